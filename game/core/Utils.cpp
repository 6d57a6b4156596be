/*
 * Turns text keys into strings from a property list on disk, cuts strings into pieces, computes
 * rectangles and builds frame animations. A text request goes from the two-part key to the cached
 * dictionary, then to the section and to the entry in it. The parsed dictionary is the one piece
 * of state kept between calls, and each access checks the file again before using it. The
 * animation helpers build an action from frame names, and the playing variant hands it to the
 * sprite.
 */
#include "game/core/Utils.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Composition.h"
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PropertyList.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace {

// The parsed dictionary, kept for as long as the file it came from is the
// one the search paths find, unchanged (same path, size and modification
// time): a new --assets folder or a replaced file is read again, and a
// broken file is parsed (and logged) once, not at every lookup.
struct DictionaryCache {
    std::string path;
    std::int64_t size = -1;
    std::int64_t modified = 0; // nanoseconds
    // Empty when the file could not be read or parsed; the identity stored beside it still
    // matches, which is how a failure is remembered.
    std::optional<engine::PlistValue> dictionary;
};

// The result points into the static cache and holds only until a later call finds the file changed
// or gone, so use it at once and do not store it.
const engine::PlistValue* dictionary() {
    static DictionaryCache cache;
    std::string path = engine::FileUtils::instance().fullPath(Utils::kDictionaryFile);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        cache = {};
        return nullptr;
    }
    // Seconds and nanoseconds are joined so that two saves within one second still differ: 5 s and
    // 20 ns give 5000000020. The cast comes first to keep the product in 64 bits.
    const std::int64_t modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (path != cache.path || st.st_size != cache.size || modified != cache.modified) {
        cache.path = path;
        cache.size = st.st_size;
        cache.modified = modified;
        std::optional<std::string> xml = engine::FileUtils::readPath(path);
        cache.dictionary = xml ? engine::parsePlist(*xml, Utils::kDictionaryFile) : std::nullopt;
    }
    return cache.dictionary ? &*cache.dictionary : nullptr;
}

} // namespace

std::string Utils::getString(const std::string& section, const std::string& key) {
    const engine::PlistValue* dictionary = ::dictionary();
    if (!dictionary) {
        engine::log("text %s,%s: the dictionary %s could not be read", section.c_str(), key.c_str(), kDictionaryFile);
        return {};
    }
    return getStringIn(*dictionary, section, key);
}

std::string Utils::getStringIn(const engine::PlistValue& dictionary, const std::string& section,
                               const std::string& key) {
    const engine::PlistValue* sectionValue = dictionary.get(section);
    if (!sectionValue || !sectionValue->isDict()) {
        engine::log("text %s,%s: %s has no section %s", section.c_str(), key.c_str(), kDictionaryFile,
                    section.c_str());
        return {};
    }
    const engine::PlistValue* text = sectionValue->get(key);
    if (!text || !text->isString()) {
        engine::log("text %s,%s: section %s has no text %s", section.c_str(), key.c_str(), section.c_str(),
                    key.c_str());
        return {};
    }
    return text->asString();
}

std::string Utils::getTextByKey(const std::string& textKey) {
    std::size_t comma = textKey.find(',');
    // The last test catches a comma at the very end: "Menu," has its comma at 4 and a size of 5.
    if (comma == std::string::npos || comma == 0 || comma + 1 == textKey.size()) {
        engine::log("text key \"%s\" is not of the form Section,key", textKey.c_str());
        return {};
    }
    // Later commas stay in the key: "A,b,c" looks up "b,c" in section A.
    return getString(textKey.substr(0, comma), textKey.substr(comma + 1));
}

std::vector<std::string> Utils::split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (text.empty() || text == "null" || text == "NULL") return pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    // The added separator closes the last piece, so the loop needs no extra step after it: "a,b"
    // becomes "a,b,", with hits at 1 and 3.
    std::string rest = text + separator;
    for (std::size_t start = 0, at; (at = rest.find(separator, start)) != std::string::npos;
         start = at + separator.size())
        pieces.push_back(rest.substr(start, at - start));
    return pieces;
}

engine::Rect Utils::getRect(const engine::Node* node) {
    if (!node) return {};
    engine::Size size = node->getContentSize();
    engine::Vec2 p = node->getPosition();
    return {p.x - size.width / 2, p.y - size.height / 2, size.width, size.height};
}

engine::Rect Utils::shrinkRect(const engine::Rect& r, float fx, float fy) {
    float w = r.getMaxX() - r.getMinX();
    float h = r.getMaxY() - r.getMinY();
    // The origin moves by one share and the size loses two: width 100 with fx 0.1 starts 10
    // further right and is 80 wide. At 0.5 nothing is left, and beyond that the size turns
    // negative.
    return {r.getMinX() + fx * w, r.getMinY() + fy * h, w - 2 * fx * w, h - 2 * fy * h};
}

engine::Animate* Utils::createFramesAnimate(const std::vector<std::string>& names, float delayUnits,
                                            float delayPerUnit, int loops) {
    engine::Animation* animation = engine::Animation::create();
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    for (const std::string& name : names) {
        // The cache logs a name it does not know.
        if (engine::SpriteFrame* frame = cache.frame(name)) animation->addSpriteFrame(frame, delayUnits);
    }
    animation->setDelayPerUnit(delayPerUnit);
    // Zero and negative counts become 1 before the cast, which would otherwise turn -1 into a huge
    // unsigned count.
    animation->setLoops(loops > 0 ? static_cast<unsigned>(loops) : 1u);
    return engine::Animate::create(animation);
}

engine::Action* Utils::playAnimation(engine::Sprite* sprite, const std::vector<std::string>& names, float delayUnits,
                                     float delayPerUnit, int loops) {
    if (!sprite) {
        engine::log("playAnimation: no sprite to run the animation on");
        return nullptr;
    }
    // -1 has to be caught here, because createFramesAnimate() would reduce it to a single pass;
    // one pass is built and the wrapper repeats it.
    if (loops == -1) {
        engine::Animate* once = createFramesAnimate(names, delayUnits, delayPerUnit, 1);
        return sprite->runAction(engine::RepeatForever::create(once));
    }
    return sprite->runAction(createFramesAnimate(names, delayUnits, delayPerUnit, loops > 0 ? loops : 1));
}

std::string int_to_string(int n) {
    // The longest 32-bit value, -2147483648, needs 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

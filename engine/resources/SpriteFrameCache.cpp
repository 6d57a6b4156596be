/*
 * Turns atlas property lists into sprite frames and keeps them for lookup by name. loadAtlas()
 * works in two stages: it reads each description into a FrameDesc through readFrame() and
 * FieldReader, and only when all of them are good does it load the picture and fill the cache. A
 * malformed atlas therefore leaves frames_ and atlases_ as they were. Entries record the atlas
 * they came from, which is how atlasFrameNames() and unloadAtlas() find them; those made by
 * addFrame() carry an empty atlas name.
 */
#include "engine/resources/SpriteFrameCache.h"

#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PropertyList.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// What one description yields before any SpriteFrame exists. Fields the atlas leaves out keep the
// defaults given here.
struct FrameDesc {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// Reads the fields of one frame dictionary; the first problem is kept in `why`.
class FieldReader {
public:
    // Both references are kept, so the dictionary and the message string must outlive the reader.
    FieldReader(const PlistValue& dict, std::string& why) : dict_(dict), why_(why) {}

    // An absent optional key succeeds and leaves `out` as it was, so callers set their default
    // first. On failure `out` may already hold a partly read number: "12px" stores 12, stops at
    // 'p' and is refused.
    bool number(const char* key, float& out, bool required) {
        const PlistValue* v = dict_.get(key);
        if (!v) return !required || fail(key, "is missing");
        if (v->isString()) {
            // Some writers store numbers as text; accept it only when all of it is a number.
            std::string text = v->asString();
            char* end = nullptr;
            out = std::strtof(text.c_str(), &end);
            if (text.empty() || *end != '\0') return fail(key, "is not a number");
        } else if (v->isInt() || v->isReal()) {
            out = v->asFloat();
        } else {
            return fail(key, "is not a number");
        }
        // strtof accepts "inf" and "nan" as complete numbers, so they have to be caught here.
        return std::isfinite(out) || fail(key, "is not a finite number");
    }
    bool flag(const char* key, bool& out) {
        const PlistValue* v = dict_.get(key);
        if (!v) return true;
        // Integers are accepted too, with any value other than 0 counting as true.
        if (!v->isBool() && !v->isInt()) return fail(key, "is not a boolean");
        out = v->asBool();
        return true;
    }
    bool rect(const char* key, Rect& out, bool required) { return parsed(key, out, parseRect, required); }
    bool vec2(const char* key, Vec2& out, bool required) { return parsed(key, out, parseVec2, required); }
    bool size(const char* key, Size& out, bool required) { return parsed(key, out, parseSize, required); }
    bool has(const char* key) const { return dict_.get(key) != nullptr; }
    bool strings(const char* key, std::vector<std::string>& out) {
        const PlistValue* v = dict_.get(key);
        if (!v) return true;
        if (!v->isArray()) return fail(key, "is not an array");
        for (const PlistValue& s : v->array()) {
            if (!s.isString()) return fail(key, "holds a value that is not a string");
            out.push_back(s.asString());
        }
        return true;
    }

private:
    // Shared by rect(), vec2() and size(). A value that is not a string and a string that does not
    // parse end in the same message, and `out` is written only on success.
    template <class T, class Parse> bool parsed(const char* key, T& out, Parse parse, bool required) {
        const PlistValue* v = dict_.get(key);
        if (!v) return !required || fail(key, "is missing");
        std::optional<T> p = v->isString() ? parse(v->asString()) : std::nullopt;
        if (!p) return fail(key, "cannot be read");
        out = *p;
        return true;
    }
    // Always returns false, so a caller can record the problem and fail in one expression, as in
    // `!required || fail(...)`.
    bool fail(const char* key, const char* problem) {
        why_ = std::string("\"") + key + "\" " + problem;
        return false;
    }

    const PlistValue& dict_;
    std::string& why_;
};

bool validSize(Size s) { return s.width >= 0 && s.height >= 0; }

// Fills `desc` from one frame description in `format` (−1: tell by the keys).
bool readFrame(const PlistValue& dict, int format, FrameDesc& desc, std::string& why) {
    if (!dict.isDict()) {
        why = "its description is not a dictionary";
        return false;
    }
    FieldReader r(dict, why);
    // An atlas that states no format is judged frame by frame: "textureRect" means 3, else "frame"
    // means 2, else 0. Format 1 is never guessed, which does not matter as it is read exactly like
    // 2.
    if (format < 0) format = r.has("textureRect") ? 3 : r.has("frame") ? 2 : 0;
    bool haveOriginal = false;
    switch (format) {
    case 0: {
        float x = 0, y = 0, w = 0, h = 0, ow = 0, oh = 0;
        if (!r.number("x", x, true) || !r.number("y", y, true) || !r.number("width", w, true) ||
            !r.number("height", h, true) || !r.number("offsetX", desc.offset.x, false) ||
            !r.number("offsetY", desc.offset.y, false) || !r.number("originalWidth", ow, false) ||
            !r.number("originalHeight", oh, false))
            return false;
        desc.rect = Rect{x, y, w, h};
        // Some writers store the original size negated.
        desc.original = Size{std::fabs(ow), std::fabs(oh)};
        // Both halves are needed: with only "originalWidth" given, the height would be 0, so the
        // pair is dropped and the rectangle's size is used below.
        haveOriginal = r.has("originalWidth") && r.has("originalHeight");
        break;
    }
    case 1:
    case 2: {
        Rect colorRect;
        if (!r.rect("frame", desc.rect, true) || !r.vec2("offset", desc.offset, false) ||
            !r.flag("rotated", desc.rotated) || !r.rect("sourceColorRect", colorRect, false))
            return false;
        if (r.has("sourceSize")) {
            if (!r.size("sourceSize", desc.original, true)) return false;
            haveOriginal = true;
        } else {
            float ow = 0, oh = 0;
            if (!r.number("originalWidth", ow, false) || !r.number("originalHeight", oh, false)) return false;
            desc.original = Size{std::fabs(ow), std::fabs(oh)};
            haveOriginal = r.has("originalWidth") && r.has("originalHeight");
        }
        break;
    }
    case 3: {
        Size spriteSize;
        if (!r.rect("textureRect", desc.rect, true) || !r.vec2("spriteOffset", desc.offset, false) ||
            !r.flag("textureRotated", desc.rotated) || !r.size("spriteSize", spriteSize, false) ||
            !r.strings("aliases", desc.aliases))
            return false;
        if (r.has("spriteSourceSize")) {
            if (!r.size("spriteSourceSize", desc.original, true)) return false;
            haveOriginal = true;
        }
        break;
    }
    default: why = "format " + std::to_string(format) + " is not supported"; return false;
    }
    if (!validSize(desc.rect.size)) {
        why = "its rectangle has a negative size";
        return false;
    }
    // Comes after the rectangle's check, so the size copied here is already known not to be
    // negative.
    if (!haveOriginal) desc.original = desc.rect.size;
    if (!validSize(desc.original)) {
        why = "its original size is negative";
        return false;
    }
    return true;
}

// Keeps the slash, so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives "".
std::string directoryOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Takes the first non-empty string among the two metadata keys, with "realTextureFileName"
// preferred. Without one the name comes from the atlas itself: "ui/a.plist" gives "ui/a.png".
std::string pictureName(const std::string& plistFile, const PlistValue* metadata) {
    std::string picture;
    if (metadata) {
        for (const char* key : {"realTextureFileName", "textureFileName"}) {
            const PlistValue* v = metadata->get(key);
            if (v && v->isString() && !v->asString().empty()) {
                picture = v->asString();
                break;
            }
        }
    }
    if (picture.empty()) {
        std::string base = plistFile;
        // The length must exceed 6 so that a file called just ".plist" is not cut down to nothing.
        if (base.size() > 6 && base.compare(base.size() - 6, 6, ".plist") == 0) base.resize(base.size() - 6);
        return base + ".png";
    }
    // A picture named by the atlas sits beside it.
    std::string dir = directoryOf(plistFile);
    // A picture name that has a slash of its own is used as it stands, as is one with no such file
    // beside the atlas.
    if (!dir.empty() && picture.find('/') == std::string::npos && FileUtils::instance().exists(dir + picture))
        return dir + picture;
    return picture;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    // Never destroyed, like the texture cache its frames point into.
    static SpriteFrameCache* cache = new SpriteFrameCache;
    return *cache;
}

bool SpriteFrameCache::loadAtlas(const std::string& plistFile) {
    if (isAtlasLoaded(plistFile)) return true;
    std::optional<PlistValue> root = loadPlist(plistFile);
    if (!root) {
        log("atlas %s: not loaded", plistFile.c_str());
        return false;
    }
    const PlistValue* frames = root->isDict() ? root->get("frames") : nullptr;
    if (!frames || !frames->isDict()) {
        log("atlas %s: malformed, no \"frames\" dictionary; nothing loaded", plistFile.c_str());
        return false;
    }
    const PlistValue* metadata = root->get("metadata");
    if (metadata && !metadata->isDict()) {
        log("atlas %s: malformed, \"metadata\" is not a dictionary; nothing loaded", plistFile.c_str());
        return false;
    }
    // -1 stands for "not stated" and makes readFrame() choose by keys.
    int format = -1;
    if (const PlistValue* f = metadata ? metadata->get("format") : nullptr) {
        if (!f->isInt()) {
            log("atlas %s: malformed, metadata \"format\" is not an integer; nothing loaded", plistFile.c_str());
            return false;
        }
        format = f->asInt();
        // A negative number has to be refused here, or readFrame() would take it for "not stated".
        if (format < 0 || format > 3) {
            log("atlas %s: format %d is not supported; nothing loaded", plistFile.c_str(), format);
            return false;
        }
    }

    // Descriptions are collected first because a bad one may come last, and returning then must
    // leave no frames behind.
    std::vector<FrameDesc> descs;
    descs.reserve(frames->dict().size());
    for (const auto& [name, value] : frames->dict()) {
        FrameDesc desc;
        desc.name = name;
        std::string why;
        if (!readFrame(value, format, desc, why)) {
            log("atlas %s: malformed frame \"%s\": %s; nothing loaded", plistFile.c_str(), name.c_str(), why.c_str());
            return false;
        }
        descs.push_back(std::move(desc));
    }

    std::string picture = pictureName(plistFile, metadata);
    int texture = TextureCache::instance().load(picture);
    auto add = [&](const std::string& name, SpriteFrame* frame) {
        // The first owner of a name keeps it. If two atlases both hold "a.png", the entry stays
        // with the one loaded earlier, and unloading the later one does not remove it.
        if (!frames_.count(name)) frames_.emplace(name, Entry{frame, plistFile});
    };
    for (const FrameDesc& desc : descs) {
        SpriteFrame* frame = SpriteFrame::create(texture, desc.rect, desc.rotated, desc.offset, desc.original);
        frame->setName(desc.name);
        add(desc.name, frame);
        // Aliases share the frame object, so a frame found by an alias still reports the main name
        // from name().
        for (const std::string& alias : desc.aliases) add(alias, frame);
    }
    atlases_.insert(plistFile);
    return true;
}

std::vector<std::string> SpriteFrameCache::atlasFrameNames(const std::string& plistFile) const {
    std::vector<std::string> names;
    // Aliases are listed as well; names that were already taken when this atlas loaded are not,
    // since their entries belong to another owner.
    for (const auto& [name, entry] : frames_)
        if (entry.atlas == plistFile) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void SpriteFrameCache::unloadAtlas(const std::string& plistFile) {
    if (!atlases_.erase(plistFile)) return;
    for (auto it = frames_.begin(); it != frames_.end();) {
        // erase() returns the next position, so the iterator advances by hand only when the entry
        // stays.
        if (it->second.atlas == plistFile)
            it = frames_.erase(it);
        else
            ++it;
    }
}

// A miss gives null silently; frame() is the same lookup with a log line.
SpriteFrame* SpriteFrameCache::findFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

SpriteFrame* SpriteFrameCache::frame(const std::string& name) const {
    SpriteFrame* f = findFrame(name);
    if (!f) log("frame %s: not in the frame cache", name.c_str());
    return f;
}

// Unlike loadAtlas(), this replaces an existing entry. The empty atlas name also detaches the name
// from its former atlas, so unloading that atlas no longer removes it.
void SpriteFrameCache::addFrame(const std::string& name, SpriteFrame* frame) {
    if (!frame) {
        log("frame %s: null frame not added", name.c_str());
        return;
    }
    frames_[name] = Entry{frame, ""};
}

// Both are emptied together, so no atlas stays listed as loaded after its frames are gone.
void SpriteFrameCache::clear() {
    frames_.clear();
    atlases_.clear();
}

} // namespace engine

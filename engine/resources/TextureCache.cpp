/*
 * Hands out integer ids for picture names and tracks who uses them. An id is the index of an entry
 * in entries_, and ids_ maps the name back to it. load() reads just the PNG header and fills the
 * entry, retain() and release() move its use count, and purgeUnused() marks idle entries as not
 * loaded without removing them. Since no slot is ever erased, a later load() of a purged name
 * revives the same id. Lookups by id go through entry(), which turns an id outside the vector into
 * null.
 */
#include "engine/resources/TextureCache.h"

#include "engine/base/WorkCounters.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/PixelBudget.h"
#include "engine/render/RenderBackend.h"
#include "engine/resources/FileUtils.h"

#include <fstream>

namespace engine {

namespace {
const std::string kNoName;

// The cast to unsigned char stops a byte such as 0x89 from being sign-extended into the upper
// bits. Bytes 00 00 01 00 give 256. The caller must make sure that at + 3 lies inside the string.
std::uint32_t readBE32(const std::string& b, std::size_t at) {
    auto u = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k])); };
    return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}
} // namespace

TextureCache& TextureCache::instance() {
    // Never destroyed: sprite frames held by other singletons release their
    // texture uses during static destruction.
    static TextureCache* cache = new TextureCache;
    return *cache;
}

bool TextureCache::pngSize(const std::string& bytes, Size& size) {
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The 24 bytes are 8 of signature, 4 of length, 4 of type and 4 each for width and height. The
    // length test has to come first because the reads after it are unchecked.
    if (bytes.size() < 24 || bytes.compare(0, 8, signature, 8) != 0 || readBE32(bytes, 8) != 13 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    std::uint32_t w = readBE32(bytes, 16), h = readBE32(bytes, 20);
    // On every failure `size` is left as the caller passed it.
    if (!withinPixelBudget(w, h)) return false;
    size = Size{static_cast<float>(w), static_cast<float>(h)};
    return true;
}

int TextureCache::load(const std::string& file) {
    auto it = ids_.find(file);
    // A purged entry is found but not loaded, so it goes on to read the header again.
    if (it != ids_.end() && entries_[it->second].loaded) return it->second;

    std::string path = FileUtils::instance().fullPath(file);
    if (path.empty()) {
        log("texture %s: picture not found", file.c_str());
        return -1;
    }
    std::string header(24, '\0');
    ++workCounts().fileReads;
    std::ifstream in(path, std::ios::binary);
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    // A file that is short or can't be opened shrinks the header below 24 bytes, which pngSize()
    // then rejects.
    header.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    Size size;
    if (!pngSize(header, size)) {
        log("texture %s: %s is not a PNG picture of at most %lld x %lld pixels (%lld in all)", file.c_str(),
            path.c_str(), kMaxPictureSide, kMaxPictureSide, kMaxPicturePixels);
        return -1;
    }

    int id;
    if (it != ids_.end()) {
        id = it->second;
    } else {
        // Reached only after the header was accepted, so a failed name gets no entry and is tried
        // afresh on the next call.
        id = static_cast<int>(entries_.size());
        entries_.push_back(Entry{file, {}, {}, 0, false});
        ids_.emplace(file, id);
    }
    Entry& e = entries_[id];
    e.path = path;
    e.size = size;
    e.loaded = true;
    return id;
}

const TextureCache::Entry* TextureCache::entry(int id) const {
    return id >= 0 && id < static_cast<int>(entries_.size()) ? &entries_[id] : nullptr;
}

TextureCache::Entry* TextureCache::entry(int id) {
    return id >= 0 && id < static_cast<int>(entries_.size()) ? &entries_[id] : nullptr;
}

Size TextureCache::size(int id) const {
    const Entry* e = entry(id);
    return e && e->loaded ? e->size : Size{};
}

const std::string& TextureCache::path(int id) const {
    const Entry* e = entry(id);
    // The reference points into the entry or at the static empty string; loading a new name may
    // move the entries, so don't hold it across load().
    return e ? e->path : kNoName;
}

const std::string& TextureCache::name(int id) const {
    const Entry* e = entry(id);
    return e ? e->name : kNoName;
}

bool TextureCache::isLoaded(int id) const {
    const Entry* e = entry(id);
    return e && e->loaded;
}

std::size_t TextureCache::loadedCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.loaded ? 1 : 0;
    return n;
}

void TextureCache::retain(int id) {
    if (Entry* e = entry(id)) ++e->uses;
}

void TextureCache::release(int id) {
    Entry* e = entry(id);
    if (!e) return;
    // The count stops at 0. At −1, the next retain() would bring it to 0 and purgeUnused() would
    // drop a texture in use.
    if (e->uses == 0) {
        log("texture %s: released more often than retained", e->name.c_str());
        return;
    }
    --e->uses;
}

int TextureCache::useCount(int id) const {
    const Entry* e = entry(id);
    return e ? e->uses : 0;
}

void TextureCache::purgeUnused() {
    RenderBackend* backend = Director::instance().renderBackend();
    for (std::size_t id = 0; id < entries_.size(); ++id) {
        Entry& e = entries_[id];
        if (!e.loaded || e.uses > 0) continue;
        // Name, path and slot stay, which keeps the id valid for the next load().
        e.loaded = false;
        e.size = Size{};
        if (backend) backend->dropTexture(static_cast<int>(id));
    }
}

void TextureCache::reloadAll() {
    if (RenderBackend* backend = Director::instance().renderBackend()) backend->reloadTextures();
}

} // namespace engine

// The texture cache: picture files by name, each with a stable id.
//
// load(file) finds the file through FileUtils and reads its size from the PNG
// header (the render backend loads the pixels itself, by path(id), when it
// first draws the texture). The same name always gives the same id, also after
// the texture was purged and loaded again. A missing or unreadable picture
// logs one line and gives −1; every call here accepts −1 and ignores it.
//
// Usage counts: sprite frames, batches and char-map labels retain the texture
// they draw from and release it when they go. purgeUnused() drops every
// texture nobody uses (the backend is told to free it); reloadAll() asks the
// backend to reload every texture after the drawing surface was recreated.
#pragma once

#include "engine/base/Geometry.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    int load(const std::string& file);
    // 0 × 0 for −1 or a purged texture.
    Size size(int id) const;
    // The resolved file path; "" for −1.
    const std::string& path(int id) const;
    // The name the texture was loaded by; "" for −1.
    const std::string& name(int id) const;
    bool isLoaded(int id) const;
    std::size_t loadedCount() const;

    void retain(int id);
    void release(int id);
    int useCount(int id) const;

    void purgeUnused();
    void reloadAll();

    // Reads the pixel size from a PNG file image; false when it is not a PNG or
    // its size is outside the pixel budget (render/PixelBudget.h).
    static bool pngSize(const std::string& bytes, Size& size);

private:
    struct Entry {
        std::string name;
        std::string path;
        Size size;
        int uses = 0;
        bool loaded = false;
    };

    TextureCache() = default;
    const Entry* entry(int id) const;
    Entry* entry(int id);
    std::vector<Entry> entries_;
    std::unordered_map<std::string, int> ids_;
};

} // namespace engine

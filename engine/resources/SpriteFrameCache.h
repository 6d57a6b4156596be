// The sprite-frame cache: named frames, most of them read from XML atlases.
//
// An atlas is a property list with a "frames" dictionary (frame name → frame
// description) and an optional "metadata" dictionary. The frame formats are
// those of the common atlas writers:
//   0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight
//   1: frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}" (or
//      originalWidth/originalHeight)
//   2: format 1 plus rotated and sourceColorRect
//   3: textureRect, spriteOffset, textureRotated, spriteSourceSize, aliases
// metadata.format names the format; without it each frame's keys tell. The
// picture is metadata.realTextureFileName or textureFileName, looked up beside
// the atlas first, else "<atlas name>.png".
//
// Rules:
//  - Loading is all or nothing: a malformed atlas (unreadable, not a
//    dictionary, a frame with a missing or unparsable field, an unknown format)
//    logs one line naming the atlas and the problem and adds no frame.
//  - A missing picture is logged by the texture cache; the frames still load
//    (texture −1) so layout and hit tests keep their sizes.
//  - Loading an atlas that is loaded already changes nothing. A frame name that
//    is already cached keeps its first frame.
//  - unloadAtlas removes the frames that atlas added; sprites that use them
//    keep them.
//  - frame(name) of a missing frame returns null and logs one line.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/resources/SpriteFrame.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    bool loadAtlas(const std::string& plistFile);
    void unloadAtlas(const std::string& plistFile);
    bool isAtlasLoaded(const std::string& plistFile) const { return atlases_.count(plistFile) != 0; }
    // The names of the frames that atlas added and still holds, sorted.
    std::vector<std::string> atlasFrameNames(const std::string& plistFile) const;

    SpriteFrame* frame(const std::string& name) const;
    // Like frame() but silent when missing.
    SpriteFrame* findFrame(const std::string& name) const;
    // Adds or replaces a frame under `name`; a null frame is logged and ignored.
    void addFrame(const std::string& name, SpriteFrame* frame);
    void removeFrame(const std::string& name) { frames_.erase(name); }
    std::size_t frameCount() const { return frames_.size(); }
    void clear();

private:
    SpriteFrameCache() = default;

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string atlas; // "" for frames added by hand
    };
    std::unordered_map<std::string, Entry> frames_;
    std::unordered_set<std::string> atlases_;
};

} // namespace engine

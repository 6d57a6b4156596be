// The backend with no screen: it keeps what it was asked to draw so tests and
// the headless runner can look at it.
//
// render() copies the list (its node and text pointers are valid only until
// the scene changes) and counts frames. Text uses the
// fallback metric of RenderBackend.h. savePng writes a flat opaque picture of
// the requested size, which is enough to prove a capture was taken and where.
#pragma once

#include "engine/render/RenderBackend.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class NullRenderBackend : public RenderBackend {
public:
    void render(const DrawList& list, Size designSize) override;
    bool savePng(const DrawList& list, int width, int height, const std::string& path) override;
    void reloadTextures() override { ++reloads_; }
    void dropTexture(int id) override { dropped_.push_back(id); }

    std::size_t frameCount() const { return frames_; }
    Size lastDesignSize() const { return designSize_; }
    const DrawList& lastList() const { return last_; }
    const std::vector<DrawCommand>& lastCommands() const { return last_.commands(); }
    std::size_t lastCommandCount() const { return last_.size(); }
    // How many commands of `kind` the last frame had.
    std::size_t lastCount(DrawKind kind) const;
    std::size_t reloadCount() const { return reloads_; }
    const std::vector<int>& droppedTextures() const { return dropped_; }
    // The last savePng request: its command count, size and path.
    std::size_t lastSavedCommandCount() const { return savedCommands_; }
    const std::string& lastSavedPath() const { return savedPath_; }

private:
    DrawList last_;
    Size designSize_;
    std::size_t frames_ = 0;
    std::size_t reloads_ = 0;
    std::vector<int> dropped_;
    std::size_t savedCommands_ = 0;
    std::string savedPath_;
};

} // namespace engine

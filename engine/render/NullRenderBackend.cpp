/*
 * Keeps a copy of each rendered list in place of the last one, so lastCount() still works after
 * the caller refills its own.
 */
#include "engine/render/NullRenderBackend.h"

#include <algorithm>

namespace engine {

void NullRenderBackend::render(const DrawList& list, Size designSize) {
    last_ = list;
    designSize_ = designSize;
    ++frames_;
}

std::size_t NullRenderBackend::lastCount(DrawKind kind) const {
    return static_cast<std::size_t>(
        std::count_if(last_.commands().begin(), last_.commands().end(), [kind](const DrawCommand& c) { return c.kind == kind; }));
}

bool NullRenderBackend::savePng(const DrawList& list, int width, int height, const std::string& path) {
    // Noted before the base class runs, so a failed save is recorded too.
    savedCommands_ = list.size();
    savedPath_ = path;
    return RenderBackend::savePng(list, width, height, path);
}

} // namespace engine

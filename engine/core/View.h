// The drawing surface and the design resolution.
//
// Fixed-height policy: the design height always fills the surface height and
// the visible width follows the aspect ratio:
//   scale = frameHeight / designHeight,  W = frameWidth / scale.
// The visible width is at most kMaxAspect times the design height: a surface
// wider than that (a desktop window dragged to 16384 × 1) shows that width
// stretched across it instead of millions of points, so every full-screen
// thing the game makes — the share screenshot above all — stays bounded. 4:1
// is wider than any phone (about 2.7:1 at most) and than the widest desktop
// monitors (32:9, about 3.6:1), so no real screen is stretched.
// Touch points arrive in surface pixels (origin top-left, y down) and are
// converted to design points (origin lower-left, y up).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/Touch.h"

#include <cstdint>
#include <map>

namespace engine {

enum class ResolutionPolicy { FixedHeight, ExactFit };

class View {
public:
    static constexpr float kMaxAspect = 4.0f;

    View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    ~View();
    void setFrameSize(float width, float height);
    Size frameSize() const { return frame_; }
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    Size designResolution() const { return design_; }
    // The window size in design points (W × H).
    Size visibleSize() const;
    // Physical pixels per design point.
    float pixelsPerPointX() const { return scaleX_; }
    float pixelsPerPointY() const { return scale_; }
    Vec2 viewToDesign(Vec2 pixel) const;
    Vec2 designToView(Vec2 point) const;

    // Touch input in surface pixels. Each call is one event; fingers keep their
    // Touch object from began to ended/cancelled. Every moved, ended or
    // cancelled event sets the touch's previous location to its current one
    // and its current one to the event's point, also when the two are equal.
    void touchesBegan(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    void touchesMoved(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    void touchesEnded(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    void touchesCancelled(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    std::size_t activeTouchCount() const { return touches_.size(); }
    void cancelAllTouches();

private:
    void recompute();
    std::map<std::intptr_t, Touch*> touches_;
    Size frame_{1340, 640};
    Size design_{1340, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    float scale_ = 1;
    float scaleX_ = 1; // scale_, unless the width is bounded by kMaxAspect
};

} // namespace engine

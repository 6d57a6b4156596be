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
//
// A surface that changes size under a running scene (a desktop window being
// resized) does not re-lay the scene out. Each scene is built for the window
// as it is when the scene is made (frameDesignSize()); the scene on show
// keeps that size (showScene), and the frame shows it whole, scaled to fit
// and centred (engine::fitInside), with bars where the shapes differ. Touches
// map through the same fit, so a control is hit where it is drawn. The layout
// size (layoutSize(), the director's window size) is the size of the scene on
// show, except while a new scene is being made (beginScene() until the next
// showScene()): then it is the frame's, so the new scene fits the window it
// will be shown in. A frame of the shown scene's own shape (always, unless
// the surface was resized) maps exactly as the formula above says.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/Touch.h"

#include <cstdint>
#include <map>
#include <optional>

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
    // The window size in design points (W × H) that scenes lay out for.
    Size visibleSize() const { return layoutSize(); }
    Size layoutSize() const { return layout_ ? *layout_ : frameDesignSize(); }
    // The design size of the frame as it is now: what a scene made now gets.
    Size frameDesignSize() const;
    // A new scene is being made: the layout follows the frame.
    void beginScene() { layout_.reset(); }
    // The scene built for `size` is now on show.
    void showScene(Size size);
    Size shownSize() const { return shown_ ? *shown_ : frameDesignSize(); }
    // Physical pixels per design point of the scene on show.
    float pixelsPerPointX() const { return fit().scaleX; }
    float pixelsPerPointY() const { return fit().scaleY; }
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
    // How the shown scene sits in the frame.
    Fit fit() const;
    std::map<std::intptr_t, Touch*> touches_;
    Size frame_{1340, 640};
    Size design_{1340, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    float scale_ = 1;
    float scaleX_ = 1; // scale_, unless the width is bounded by kMaxAspect
    std::optional<Size> shown_;  // unset: follows the frame
    std::optional<Size> layout_; // unset: follows the frame
};

} // namespace engine

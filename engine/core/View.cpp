/*
 * Maps surface pixels to design points and back, and turns raw finger events into Touch objects
 * handed to the director's dispatcher. Changing the frame or the design size recomputes a cached
 * pair of scales; fit() then picks either those or a centred fit for a scene laid out for another
 * shape, and both conversions go through it. touches_ holds one retained Touch for each finger
 * that is down, from its began event until finish() or the destructor releases it.
 */
#include "engine/core/View.h"

#include "engine/core/Director.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <vector>

namespace engine {

View::~View() {
    // Fingers still down are forgotten without an event: nobody listens now.
    for (auto& [id, touch] : touches_) touch->release();
}

void View::setFrameSize(float width, float height) {
    frame_ = {width, height};
    recompute();
}

void View::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    policy_ = policy;
    recompute();
}

void View::recompute() {
    // Falls back to 1 while either height is not positive, because later code divides by the
    // scale.
    scale_ = design_.height > 0 && frame_.height > 0 ? frame_.height / design_.height : 1.0f;
    scaleX_ = scale_;
    const float maxWidth = kMaxAspect * design_.height;
    // With a 640 high design the bound is 2560 points. A 6400 × 640 frame has scale_ 1 and would
    // show 6400 points, so scaleX_ becomes 6400 / 2560 = 2.5 while the vertical scale stays 1.
    if (policy_ == ResolutionPolicy::FixedHeight && maxWidth > 0 && frame_.width / scale_ > maxWidth) {
        scaleX_ = frame_.width / maxWidth;
        log("view: a %g x %g surface is wider than %g:1; the game shows %g x %g points across it", frame_.width,
            frame_.height, kMaxAspect, maxWidth, design_.height);
    }
}

Size View::frameDesignSize() const {
    if (policy_ == ResolutionPolicy::ExactFit) return design_;
    // The width follows the aspect ratio; rounding keeps 1340 × 640 exact at
    // the design aspect.
    float w = frame_.width / scaleX_;
    float rounded = std::round(w);
    return {std::fabs(w - rounded) < 1e-3f ? rounded : w, design_.height};
}

void View::showScene(Size size) {
    shown_ = size;
    layout_ = size;
}

// ExactFit stretches each axis separately and ignores the shown size. A scene that matches the
// frame uses the cached scales from the corner; another shape gets bars through fitInside().
Fit View::fit() const {
    Size shown = shownSize();
    if (policy_ == ResolutionPolicy::ExactFit) return {frame_.width / design_.width, scale_, {}, true};
    if (shown == frameDesignSize()) return {scaleX_, scale_, {}, true};
    return fitInside(shown, frame_);
}

Vec2 View::viewToDesign(Vec2 pixel) const {
    Fit f = fit();
    // The surface row of the scene's lower edge, from which y is flipped: in a 1340 × 640 frame at
    // scale 1, pixel (100, 40) becomes point (100, 600). A filling fit takes the frame height
    // itself, since under ExactFit the shown size need not match the scale.
    float bottom = f.fills ? frame_.height : f.origin.y + shownSize().height * f.scaleY;
    return {(pixel.x - f.origin.x) / f.scaleX, (bottom - pixel.y) / f.scaleY};
}

// Inverse of viewToDesign(); the two must keep the same lower edge or drawing and touches drift
// apart.
Vec2 View::designToView(Vec2 point) const {
    Fit f = fit();
    float bottom = f.fills ? frame_.height : f.origin.y + shownSize().height * f.scaleY;
    return {f.origin.x + point.x * f.scaleX, bottom - point.y * f.scaleY};
}

namespace {
void dispatchTouches(TouchPhase phase, const TouchSet& set) {
    Director::instance().touchDispatcher().dispatch(phase, set);
}
} // namespace

void View::touchesBegan(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    TouchSet set;
    for (int i = 0; i < count; ++i) {
        if (touches_.count(ids[i])) continue; // a finger that is already down
        Vec2 view{xs[i], ys[i]};
        Touch* t = Touch::create(ids[i], viewToDesign(view), view);
        // This reference belongs to touches_ and is balanced by the release in finish() or in the
        // destructor.
        t->retain();
        touches_[ids[i]] = t;
        set.push_back(t);
    }
    dispatchTouches(TouchPhase::Began, set);
}

void View::touchesMoved(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    TouchSet set;
    for (int i = 0; i < count; ++i) {
        auto it = touches_.find(ids[i]);
        // Fingers that never began, or have already ended, are skipped.
        if (it == touches_.end()) continue;
        Vec2 view{xs[i], ys[i]};
        it->second->moveTo(viewToDesign(view), view);
        set.push_back(it->second);
    }
    dispatchTouches(TouchPhase::Moved, set);
}

namespace {
// Shared by ended and cancelled. Touches leave the map before the dispatch, so handlers already
// see the lower activeTouchCount(), and an id repeated in one call is handled once.
void finish(std::map<std::intptr_t, Touch*>& touches, View& view, TouchPhase phase, int count,
            const std::intptr_t ids[], const float xs[], const float ys[]) {
    TouchSet set;
    for (int i = 0; i < count; ++i) {
        auto it = touches.find(ids[i]);
        if (it == touches.end()) continue;
        // Every event moves the touch, even to where it already is: the end
        // event's previous location is then the last move's point, so a drag
        // that ends where it last moved still reads as a drag.
        Vec2 v{xs[i], ys[i]};
        it->second->moveTo(view.viewToDesign(v), v);
        set.push_back(it->second);
        touches.erase(it);
    }
    dispatchTouches(phase, set);
    // Released only after the dispatch, so the touches stay alive while handlers use them.
    for (Touch* t : set) t->release();
}
} // namespace

void View::touchesEnded(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    finish(touches_, *this, TouchPhase::Ended, count, ids, xs, ys);
}

void View::touchesCancelled(int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    finish(touches_, *this, TouchPhase::Cancelled, count, ids, xs, ys);
}

// Copies ids and last positions first, because finish() erases from the map being walked here.
// Without fingers down no event is sent.
void View::cancelAllTouches() {
    std::vector<std::intptr_t> ids;
    std::vector<float> xs, ys;
    for (auto& [id, t] : touches_) {
        ids.push_back(id);
        xs.push_back(t->viewLocation().x);
        ys.push_back(t->viewLocation().y);
    }
    if (!ids.empty()) touchesCancelled(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

} // namespace engine

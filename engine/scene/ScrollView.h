// A scroll view: a layer that shows a window (the view rectangle, its
// lower-left corner at the view's position) onto one container node, which the
// user drags around. The content offset is the container's position in the
// view's node space.
//
// Rules it guarantees:
//  - Registration: while on stage, a targeted touch handler at priority 0 that
//    does not swallow. It claims a touch only while no other touch drags it,
//    it and every ancestor are visible, and the touch lies inside the view
//    rectangle (tested in the view's own node space, so its transforms apply).
//  - Dragging moves the container with the finger along the scroll
//    direction(s), from the offset it had when the touch began, and is never
//    clamped to the container's content size (content may lie anywhere). The
//    drag starts once the finger has moved kDragThreshold points along those
//    axes; a touch that never gets that far leaves the offset bit-identical.
//  - A release (or a cancel, which ends the same way) after a moving drag may
//    coast on for a short while: a scheduled selector on the view, so
//    unscheduleAll() on the view stops it. Animated offset changes are a keyed
//    call-back on the view and stop the same way. A new touch stops both.
//  - With setBounceable(true) the view eases the container back inside its
//    content bounds once a drag (and its coasting) is over; off by default, as
//    views whose content lies past the container would otherwise be pulled
//    back.
//  - Every offset change tells the delegate (scrollViewDidScroll); zoom
//    changes too (scrollViewDidZoom).
//  - Drawing is clipped to the view rectangle (PushClip / PopClip in design
//    space around the view's subtree).
// Subclasses that override the touch handlers call these first.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <cstdint>

namespace engine {

class DrawList;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    // Finger travel (design points, along the scroll axes) before a drag starts.
    static constexpr float kDragThreshold = 5.0f;
    // Duration of setContentOffset(offset, true).
    static constexpr float kAnimatedOffsetSeconds = 0.15f;

    // A window-sized view with an empty layer as its container.
    static ScrollView* create();
    // With a null container the view makes an empty layer for it.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    bool init() override;
    bool initWithViewSize(Size viewSize, Node* container);
    const char* className() const override { return "ScrollView"; }

    virtual void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    // The view rectangle's size; also the view's content size.
    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }
    // Replaces the container (the old one is removed with clean-up). The new
    // container keeps its position, measured from its lower-left corner.
    void setContainer(Node* container);
    Node* getContainer() const { return container_.get(); }

    Vec2 getContentOffset() const;
    // Stops a running offset animation; `animated` eases over kAnimatedOffsetSeconds.
    void setContentOffset(Vec2 offset, bool animated = false);
    // Moves the offset linearly to `offset` over `seconds` (at once when ≤ 0).
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    bool isAnimatingOffset() const;
    // Scales the container about its lower-left corner.
    void setZoomScale(float scale);
    float getZoomScale() const;

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; } // not owned
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    // A touch is down and has moved past the threshold.
    bool isDragging() const { return dragging_; }
    bool isTouchTracked() const { return touch_ != nullptr; }
    bool isDecelerating() const;

    void registerTouchHandlers() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;
    void onExit() override;

protected:
    ScrollView() = default;
    // Sets the container's position and tells the delegate.
    void applyOffset(Vec2 offset);
    // Keeps only the components along the scroll direction.
    Vec2 alongDirection(Vec2 v) const;
    void endTouch();
    void deaccelerateScrolling(float dt);
    void stepOffsetAnimation(float dt);
    void stopMotion();
    // Eases the container back inside its content bounds (bounceable views).
    void relocateContainer();

    Size viewSize_;
    RefPtr<Node> container_; // also a child
    ScrollDirection direction_ = ScrollDirection::Both;
    ScrollViewDelegate* delegate_ = nullptr;
    bool bounceable_ = false;

    RefPtr<Touch> touch_; // the touch this view claimed
    bool dragging_ = false;
    Vec2 touchStartPoint_; // in the view's node space
    Vec2 touchStartOffset_;
    Vec2 velocity_; // offset change of the last move event, points per frame
    std::uint64_t lastMoveFrame_ = 0;

    Vec2 animationFrom_, animationTo_;
    double animationSeconds_ = 0, animationElapsed_ = 0;
};

} // namespace engine

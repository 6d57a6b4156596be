/*
 * Turns touches into positions of one container node, whose position is the only record of the
 * offset. Drags, coasting and timed moves all go through applyOffset, which also tells the
 * delegate. A claimed touch runs from touchBegan through touchMoved to endTouch, which starts
 * coasting, eases a bounceable view back into bounds, or leaves the container where it is.
 * Coasting and timed moves are scheduled on the view, and stopMotion ends both before a new touch
 * or container takes over.
 */
#include "engine/scene/ScrollView.h"

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Scheduling, cancelling and querying the timed move all use this key, so at most one such move is
// meant to run at a time.
const char* const kOffsetAnimationKey = "ScrollView.offsetAnimation";
// Coasting: the last move's speed (points per 1/60 s frame) shrinks by this
// factor every frame and stops below kStopSpeed, which makes a flick coast
// about six times its last frame's travel.
constexpr float kDeceleration = 0.85f;
constexpr float kStopSpeed = 0.5f;
constexpr float kFramesPerSecond = 60.0f;

} // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased(new ScrollView(), [](ScrollView* view) { return view->init(); });
}

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    return createAutoreleased(new ScrollView(),
                              [&](ScrollView* view) { return view->initWithViewSize(viewSize, container); });
}

bool ScrollView::init() { return initWithViewSize(Director::instance().windowSize(), nullptr); }

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    setViewSize(viewSize);
    // An unusable container is replaced here so that the view starts with one; setContainer would
    // refuse it and leave the view without any.
    if (!container || container->parent()) {
        if (container) log("ScrollView: the container already has a parent; using an empty one");
        container = Layer::create();
    }
    setContainer(container);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container) {
        log("ScrollView: setContainer(null) ignored");
        return;
    }
    // Must come before the parent check, because the current container normally has this view as
    // its parent and would be logged as refused.
    if (container == container_.get()) return;
    if (container->parent()) {
        log("ScrollView: the container already has a parent; ignored");
        return;
    }
    // Coasting and timed moves act on whatever container_ holds, so one left running would move
    // the new container.
    stopMotion();
    // A drag of the old container does not carry over to the new one.
    touch_ = nullptr;
    dragging_ = false;
    // The old container may have been removed or given another parent meanwhile; then only the
    // reference is dropped.
    if (container_ && container_->parent() == this) removeChild(container_, true);
    // Its position is then its lower-left corner, i.e. the content offset.
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint({0, 0});
    container_ = container;
    addChild(container);
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2{}; }

void ScrollView::applyOffset(Vec2 offset) {
    if (!container_) return;
    container_->setPosition(offset);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedOffsetSeconds);
        return;
    }
    // Cancels only the timed move. Coasting reads the current offset every step, so it carries on
    // from the new one.
    unscheduleCallback(kOffsetAnimationKey);
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    unscheduleCallback(kOffsetAnimationKey);
    // Also keeps a zero duration out of the division in stepOffsetAnimation.
    if (seconds <= kTimeEpsilon) {
        applyOffset(offset);
        return;
    }
    // Starting from the present offset lets a new move take over from a running one without a
    // jump.
    animationFrom_ = getContentOffset();
    animationTo_ = offset;
    animationSeconds_ = seconds;
    animationElapsed_ = 0;
    scheduleCallback([this](float dt) { stepOffsetAnimation(dt); }, kOffsetAnimationKey);
}

void ScrollView::stepOffsetAnimation(float dt) {
    animationElapsed_ += dt;
    // The same tolerance as timers, so a one-shot timer scheduled for the same
    // duration fires in the frame the offset arrives.
    if (animationElapsed_ >= animationSeconds_ - kTimeEpsilon) {
        // Unscheduled before the delegate is called: a delegate that starts another timed move
        // uses the same key, and cancelling afterwards would kill that move.
        unscheduleCallback(kOffsetAnimationKey);
        applyOffset(animationTo_);
        return;
    }
    // A move from 0 to 100 over 0.15 s stands at about 33.3 after 0.05 s.
    float t = static_cast<float>(animationElapsed_ / animationSeconds_);
    applyOffset(animationFrom_ + (animationTo_ - animationFrom_) * t);
}

bool ScrollView::isAnimatingOffset() const {
    return Director::instance().scheduler().isScheduled(this, kOffsetAnimationKey);
}

void ScrollView::setZoomScale(float scale) {
    if (!container_) return;
    container_->setScale(scale);
    if (delegate_) delegate_->scrollViewDidZoom(this);
}

float ScrollView::getZoomScale() const { return container_ ? container_->getScaleX() : 1.0f; }

bool ScrollView::isDecelerating() const { return isScheduled(&ScrollView::deaccelerateScrolling); }

Vec2 ScrollView::alongDirection(Vec2 v) const {
    switch (direction_) {
    case ScrollDirection::Horizontal: return {v.x, 0};
    case ScrollDirection::Vertical: return {0, v.y};
    case ScrollDirection::Both: break;
    }
    return v;
}

void ScrollView::stopMotion() {
    unschedule(&ScrollView::deaccelerateScrolling);
    unscheduleCallback(kOffsetAnimationKey);
    velocity_ = {};
}

// --- touches -------------------------------------------------------------------

void ScrollView::registerTouchHandlers() {
    // A touch claimed before touch handling was switched off never ends here.
    touch_ = nullptr;
    dragging_ = false;
    addSingleTouchHandler(0, false);
}

bool ScrollView::touchBegan(Touch* touch) {
    if (!touch || touch_ || !container_ || !isVisibleInTree()) return false;
    Vec2 local = toNodeSpace(touch->location());
    if (!Rect{0, 0, viewSize_.width, viewSize_.height}.contains(local)) return false;
    // Only a claimed touch stops the motion, and it does so before the start offset is read, so
    // the drag begins where the container now stands.
    stopMotion();
    touch_ = touch;
    dragging_ = false;
    touchStartPoint_ = local;
    touchStartOffset_ = getContentOffset();
    lastMoveFrame_ = Director::instance().frameCount();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!touch || touch != touch_.get()) return;
    // Travel is measured from the start point, not the previous event, so rounding errors do not
    // add up over a long drag.
    Vec2 travel = alongDirection(toNodeSpace(touch->location()) - touchStartPoint_);
    if (!dragging_) {
        // In a vertical view a finger going from (10, 10) to (13, 16) has travelled (0, 6), which
        // starts the drag. The offset then moves by the full 6 points, not just the 1 past the
        // threshold.
        if (travel.length() < kDragThreshold) return;
        dragging_ = true;
    }
    Vec2 offset = touchStartOffset_ + travel;
    // Must be taken before applyOffset; afterwards the difference would be zero and no drag could
    // coast.
    velocity_ = offset - getContentOffset();
    lastMoveFrame_ = Director::instance().frameCount();
    applyOffset(offset);
}

void ScrollView::touchEnded(Touch* touch) {
    // Without the null test, a null touch would match an empty touch_ and end a drag that does not
    // exist.
    if (touch && touch == touch_.get()) endTouch();
}

void ScrollView::touchCancelled(Touch* touch) {
    if (touch && touch == touch_.get()) endTouch();
}

void ScrollView::endTouch() {
    bool dragged = dragging_;
    touch_ = nullptr;
    // Cleared before coasting is scheduled, because deaccelerateScrolling unschedules itself while
    // a drag is on.
    dragging_ = false;
    if (!dragged) {
        velocity_ = {};
        return;
    }
    // A finger that rested for a frame or more before lifting does not flick.
    bool fresh = Director::instance().frameCount() <= lastMoveFrame_ + 1;
    // With the last move in frame 100, a release in frame 101 can still coast and one in frame 102
    // cannot.
    if (fresh && velocity_.length() >= kStopSpeed) {
        schedule(&ScrollView::deaccelerateScrolling);
        return;
    }
    velocity_ = {};
    if (bounceable_) relocateContainer();
}

void ScrollView::deaccelerateScrolling(float dt) {
    if (dragging_ || !container_) {
        unschedule(&ScrollView::deaccelerateScrolling);
        return;
    }
    // n frames of "move by v, then v *= k" in one step: v·(1 − kⁿ)/(1 − k).
    float frames = dt * kFramesPerSecond;
    // Coasting thus covers the same path at any frame rate. At speed 10, a step of 1/60 s moves 10
    // points and leaves 8.5; a step of 1/30 s moves 18.5 (10 + 8.5) and leaves 7.225.
    float decay = std::pow(kDeceleration, frames);
    applyOffset(getContentOffset() + velocity_ * ((1 - decay) / (1 - kDeceleration)));
    velocity_ *= decay;
    if (velocity_.length() < kStopSpeed) {
        unschedule(&ScrollView::deaccelerateScrolling);
        velocity_ = {};
        if (bounceable_) relocateContainer();
    }
}

void ScrollView::relocateContainer() {
    if (!container_) return;
    Size content = container_->getContentSize();
    // A view 300 wide over content 500 wide allows offsets from -200 to 0, so -250 eases to -200
    // and 30 to 0. Content narrower than the view gives 0 for both limits; the min also keeps the
    // lower limit from passing the upper, which std::clamp requires.
    float minX = std::min(0.0f, viewSize_.width - content.width * container_->getScaleX());
    float minY = std::min(0.0f, viewSize_.height - content.height * container_->getScaleY());
    Vec2 offset = getContentOffset();
    Vec2 target = offset;
    // The axis the view does not scroll keeps its offset, even when that lies out of bounds.
    if (direction_ != ScrollDirection::Vertical) target.x = std::clamp(offset.x, minX, 0.0f);
    if (direction_ != ScrollDirection::Horizontal) target.y = std::clamp(offset.y, minY, 0.0f);
    if (target != offset) setContentOffsetInDuration(target, kAnimatedOffsetSeconds);
}

void ScrollView::onExit() {
    // The dispatcher forgets our touch when we leave the stage.
    touch_ = nullptr;
    dragging_ = false;
    // Coasting and timed moves are not cancelled here; they stop ticking off stage and resume on
    // re-entry unless clean-up removed them.
    Layer::onExit();
}

// --- drawing -------------------------------------------------------------------

void ScrollView::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    AffineTransform world = parentToWorld * nodeToParentTransform();
    DrawCommand& clip = list.add(DrawKind::PushClip);
    clip.node = this;
    clip.transform = world;
    clip.rect = world.apply(Rect{0, 0, viewSize_.width, viewSize_.height});
    // Takes parentToWorld, not world: the base visit applies this node's transform itself, and
    // passing world would apply it twice.
    Layer::visit(list, parentToWorld);
    list.add(DrawKind::PopClip).node = this;
}

} // namespace engine

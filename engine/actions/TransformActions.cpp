/*
 * Scales and rotates nodes by interpolating from values read at the start. Each update writes
 * start plus change times t, so, unlike the position actions, it overwrites whatever else altered
 * the same property in between. t is not clamped, and values beyond 1 overshoot the end.
 */
#include "engine/actions/TransformActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

using detail::autoreleased;

ScaleTo* ScaleTo::create(double d, float scale) { return autoreleased(new ScaleTo(d, scale, scale)); }
ScaleTo* ScaleTo::create(double d, float scaleX, float scaleY) { return autoreleased(new ScaleTo(d, scaleX, scaleY)); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(double t) {
    if (!target_) return;
    target_->setScaleX(static_cast<float>(startX_ + deltaX_ * t));
    target_->setScaleY(static_cast<float>(startY_ + deltaY_ * t));
}

ScaleBy* ScaleBy::create(double d, float factor) { return autoreleased(new ScaleBy(d, factor, factor)); }
ScaleBy* ScaleBy::create(double d, float factorX, float factorY) {
    return autoreleased(new ScaleBy(d, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The end is start × factor, rounded to float once like a ScaleTo there.
    deltaX_ = static_cast<float>(startX_ * endX_) - startX_;
    deltaY_ = static_cast<float>(startY_ * endY_) - startY_;
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 2 reverses to 0.5. Zero has no inverse, so it stays 0 instead of dividing by
    // zero.
    return autoreleased(new ScaleBy(duration_, endX_ != 0 ? 1 / endX_ : 0, endY_ != 0 ? 1 / endY_ : 0));
}

RotateTo* RotateTo::create(double d, float degrees) { return autoreleased(new RotateTo(d, degrees)); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(static_cast<double>(target->getRotation()), 360.0);
    diff_ = end_ - start_;
    // Picks the shorter way round: from 350 to 10 the difference is -340, which becomes 20, and
    // the node ends at 370, the same heading as 10.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(double t) {
    if (target_) target_->setRotation(static_cast<float>(start_ + diff_ * t));
}

RotateBy* RotateBy::create(double d, float degrees) { return autoreleased(new RotateBy(d, degrees)); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Taken without wrapping, and angle_ is applied in full, so 720 makes two complete turns.
    start_ = target->getRotation();
}

void RotateBy::update(double t) {
    if (target_) target_->setRotation(static_cast<float>(start_ + angle_ * t));
}

RotateBy* RotateBy::reverse() const { return autoreleased(new RotateBy(duration_, -angle_)); }

} // namespace engine

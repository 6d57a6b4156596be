/*
 * Drives a progress display, a fake card turn and two grid effects from a running fraction t.
 * Starting an action captures what it needs from the node, and each update derives the new value
 * from that captured state and t, so startWithTarget must run before update. The grid effects
 * write only to the node's GridEffect record and leave the drawing to others.
 */
#include "engine/actions/EffectActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/platform/Log.h"
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

using detail::autoreleased;

// --- progress --------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(double d, float fromPercent, float toPercent) {
    return autoreleased(new ProgressFromTo(d, fromPercent, toPercent));
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The cast result doubles as the on switch: with any other node type timer_ is null and each
    // update does nothing.
    timer_ = dynamic_cast<ProgressTimer*>(target);
    if (!timer_) log("[actions] progress actions need a ProgressTimer, got a %s; ignored", target->className());
}

void ProgressFromTo::update(double t) {
    if (target_ && timer_) timer_->setPercentage(static_cast<float>(from_ + (double(to_) - from_) * t));
}

ProgressTo* ProgressTo::create(double d, float percent) { return autoreleased(new ProgressTo(d, percent)); }

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Replaces the placeholder 0 given by the constructor. Starting at 30 with a target of 80, t =
    // 0.5 shows 55.
    if (timer_) from_ = timer_->getPercentage();
}

// --- orbit -----------------------------------------------------------------

OrbitCamera* OrbitCamera::create(double d, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    return autoreleased(new OrbitCamera(d, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX));
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startScaleX_ = target->getScaleX();
}

void OrbitCamera::stop() {
    // Restored before the base stop, while target_ is still at hand.
    if (target_) target_->setScaleX(startScaleX_);
    ActionInterval::stop();
}

void OrbitCamera::update(double t) {
    if (!target_) return;
    // The end ignores the angle. A turn from 0 to 90 degrees would otherwise finish at cos 90 = 0
    // and leave the node with no width.
    if (t >= 1) {
        target_->setScaleX(startScaleX_);
        return;
    }
    const double angle = (angleZ_ + double(deltaAngleZ_) * t) * std::numbers::pi / 180;
    // The absolute value keeps the node from mirroring past 90 degrees: at 120 the cosine is -0.5,
    // and the scale is half the start value.
    target_->setScaleX(static_cast<float>(startScaleX_ * std::fabs(std::cos(angle))));
}

// --- grid effects ----------------------------------------------------------

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    GridEffect& g = target->gridEffect();
    g.kind = kind_;
    // Fractions are cut off and at least one cell remains, so a width of 4.7 gives 4 columns and 0
    // gives 1.
    g.columns = std::max(1, static_cast<int>(grid_.width));
    g.rows = std::max(1, static_cast<int>(grid_.height));
    g.seed = seed_;
    g.progress = 0;
}

void GridAction::update(double t) {
    // A t outside 0 to 1 is held at the nearer end.
    if (target_) target_->gridEffect().progress = static_cast<float>(std::clamp(t, 0.0, 1.0));
}

PageTurn3D* PageTurn3D::create(double d, Size grid) { return autoreleased(new PageTurn3D(d, grid)); }

ShuffleTiles* ShuffleTiles::create(double d, Size grid, unsigned seed) {
    return autoreleased(new ShuffleTiles(d, grid, seed));
}

} // namespace engine

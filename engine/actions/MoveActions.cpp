/*
 * Moves nodes along lines, hops and curves. PositionAction does the stepping for them all: it asks
 * the subclass's offsetAt for the displacement at t and adds it to a start position that follows
 * outside movement. The variants that aim at a point or an absolute path adjust their data in
 * startWithTarget, after the base call has recorded the node's position.
 */
#include "engine/actions/MoveActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::autoreleased;

void PositionAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previous_ = target->getPosition();
    start_ = previous_;
}

void PositionAction::update(double t) {
    if (!target_) return;
    // Whatever moved the node since our last step is folded into the start,
    // so it adds to our displacement instead of being overwritten.
    Vec2 now = target_->getPosition();
    // If the last step left the node at x = 15 and it is now at 18, start_ moves by 3, and so does
    // the rest of the path.
    start_ = start_ + (Vec2d(now) - Vec2d(previous_));
    target_->setPosition((start_ + offsetAt(t)).toVec2());
    // Read back from the node, because positions are floats while the sum is in doubles. Keeping
    // the unrounded sum would make the rounding look like outside movement on the next step and
    // let start_ drift.
    previous_ = target_->getPosition();
}

// --- moves -----------------------------------------------------------------

MoveBy* MoveBy::create(double d, Vec2 delta) { return autoreleased(new MoveBy(d, delta)); }

MoveBy* MoveBy::reverse() const { return autoreleased(new MoveBy(duration_, -delta_)); }

MoveTo* MoveTo::create(double d, Vec2 position) { return autoreleased(new MoveTo(d, position)); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs the start_ set by the base call: from x = 30 to 100 the delta is 70. Copies are made
    // from end_ alone, so each measures from its own start.
    delta_ = Vec2d(end_) - start_;
}

// --- jumps -----------------------------------------------------------------

JumpBy* JumpBy::create(double d, Vec2 delta, double height, int jumps) {
    return autoreleased(new JumpBy(d, delta, height, jumps));
}

JumpBy* JumpBy::reverse() const { return autoreleased(new JumpBy(duration_, -delta_, height_, jumps_)); }

Vec2d JumpBy::offsetAt(double t) const {
    // With 2 jumps, t = 0.25 gives f = 0.5, the top of the first hop, where 4·f·(1−f) is 1 and the
    // full height is added. At t = 1 f is 0, so the node lands on the delta. Zero jumps leave a
    // straight line.
    double f = std::fmod(t * jumps_, 1.0);
    // fmod keeps the sign of its input, so a negative t needs this: -0.2 becomes 0.8.
    if (f < 0) f += 1.0;
    return {delta_.x * t, delta_.y * t + height_ * 4 * f * (1 - f)};
}

JumpTo* JumpTo::create(double d, Vec2 position, double height, int jumps) {
    return autoreleased(new JumpTo(d, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = Vec2d(end_) - start_;
}

// --- Bézier ----------------------------------------------------------------

namespace {

double bezier(double a, double b, double c, double d, double t) {
    double u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

} // namespace

BezierBy* BezierBy::create(double d, const BezierConfig& config) { return autoreleased(new BezierBy(d, config)); }

BezierBy* BezierBy::reverse() const {
    const BezierConfig& c = config_;
    // The way back starts at the old end, so the control points swap places and are measured from
    // there. On one axis, controls 10 and 30 with end 40 become -10, -30 and -40.
    BezierConfig r{c.controlPoint2 - c.endPosition, c.controlPoint1 - c.endPosition, -c.endPosition};
    return autoreleased(new BezierBy(duration_, r));
}

Vec2d BezierBy::offsetAt(double t) const {
    if (t == 1.0) return Vec2d(relative_.endPosition);
    const BezierConfig& c = relative_;
    // The first point is 0 because the curve is measured from the start position.
    return {bezier(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
            bezier(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t)};
}

BezierTo* BezierTo::create(double d, const BezierConfig& config) { return autoreleased(new BezierTo(d, config)); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 s = target->getPosition();
    // Computed from config_, which stays as given because clone copies it. Overwriting config_
    // would subtract a start position again on each restart.
    relative_ = {config_.controlPoint1 - s, config_.controlPoint2 - s, config_.endPosition - s};
}

// --- Catmull-Rom -----------------------------------------------------------

CatmullRomBy* CatmullRomBy::create(double d, std::vector<Vec2> points) {
    // offsetAt reads the first and last point without checking, so an empty list must not get past
    // here.
    if (points.empty()) {
        log("[actions] CatmullRomBy::create: no points");
        return nullptr;
    }
    return autoreleased(new CatmullRomBy(d, std::move(points)));
}

Vec2d CatmullRomBy::offsetAt(double t) const {
    const std::size_t n = points_.size();
    // The single-point case must leave here, since n - 2 below is unsigned and would wrap round. A
    // t at or beyond either end stays on the end point.
    if (n == 1 || t <= 0) return Vec2d(points_.front());
    if (t >= 1) return Vec2d(points_.back());
    const double segments = static_cast<double>(n - 1);
    // Three points make two segments, so t = 0.75 gives 1.5: segment 1, with u = 0.5. The cap
    // keeps the index valid if the product rounds up to n - 1.
    const std::size_t i = std::min(static_cast<std::size_t>(t * segments), n - 2);
    const double u = t * segments - static_cast<double>(i);
    auto at = [&](std::ptrdiff_t k) {
        // The end segments lack an outer neighbour, so the end point is used twice: index -1 reads
        // point 0.
        return Vec2d(points_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(k, 0, std::ptrdiff_t(n) - 1))]);
    };
    const auto k = static_cast<std::ptrdiff_t>(i);
    Vec2d p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
    // Hermite form with tangents 0.5·(next − previous).
    Vec2d m1 = (p2 - p0) * 0.5, m2 = (p3 - p1) * 0.5;
    double u2 = u * u, u3 = u2 * u;
    double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    // At u = 0 only p1 has weight and at u = 1 only p2, so the path passes through the points and
    // adjoining segments meet.
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

CatmullRomTo* CatmullRomTo::create(double d, std::vector<Vec2> points) {
    if (points.empty()) {
        log("[actions] CatmullRomTo::create: no points");
        return nullptr;
    }
    return autoreleased(new CatmullRomTo(d, std::move(points)));
}

void CatmullRomTo::startWithTarget(Node* target) {
    // The base call leaves previous_ at the node's real position, so movement before the first
    // step shifts the path and the jump to it does not.
    CatmullRomBy::startWithTarget(target);
    // The path is absolute: measure from the origin, so the first step puts
    // the node on the first point.
    start_ = {};
}

} // namespace engine

// Position actions: moves, jumps, Bézier curves and Catmull-Rom paths.
//
// They compose additively. Each step adds the action's own displacement since
// its previous step to wherever the node is now, so two position actions on
// one node, or an action plus setPosition from game code, add up. When nobody
// else moves the node the end position is exact (start + displacement, with
// MoveTo/JumpTo landing exactly on their point). MoveTo and JumpTo fix their
// displacement (point − start) when they start.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <vector>

namespace engine {

// Positions in double precision, so that start + (end − start) lands exactly
// on the end point once converted back to float.
struct Vec2d {
    double x = 0;
    double y = 0;

    constexpr Vec2d() = default;
    constexpr Vec2d(double x_, double y_) : x(x_), y(y_) {}
    constexpr Vec2d(Vec2 v) : x(v.x), y(v.y) {} // NOLINT: widening is lossless
    constexpr Vec2d operator+(Vec2d o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2d operator-(Vec2d o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2d operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2d operator-() const { return {-x, -y}; }
    constexpr Vec2 toVec2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
};

// The shared additive stepping of every position action.
class PositionAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    explicit PositionAction(double d) : ActionInterval(d) {}
    // The displacement from the start position at fraction t.
    virtual Vec2d offsetAt(double t) const = 0;

    Vec2d start_;   // start position, shifted by everyone else's movement
    Vec2 previous_; // where this action last put the node
};

class MoveBy : public PositionAction {
public:
    static MoveBy* create(double d, Vec2 delta);
    MoveBy* reverse() const override;

protected:
    MoveBy(double d, Vec2d delta) : PositionAction(d), delta_(delta) {}
    Action* clone() const override { return new MoveBy(duration_, delta_); }
    Vec2d offsetAt(double t) const override { return delta_ * t; }
    Vec2d delta_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(double d, Vec2 position);
    void startWithTarget(Node* target) override;
    // A move to a point has no reverse.
    MoveTo* reverse() const override { return nullptr; }

protected:
    MoveTo(double d, Vec2 p) : MoveBy(d, {}), end_(p) {}
    Action* clone() const override { return new MoveTo(duration_, end_); }

private:
    Vec2 end_;
};

// Hops along a straight line: y gains height·4·f·(1−f) with f the fraction
// of the current jump.
class JumpBy : public PositionAction {
public:
    static JumpBy* create(double d, Vec2 delta, double height, int jumps);
    JumpBy* reverse() const override;

protected:
    JumpBy(double d, Vec2d delta, double height, int jumps)
        : PositionAction(d), delta_(delta), height_(height), jumps_(jumps < 0 ? 0 : jumps) {}
    Action* clone() const override { return new JumpBy(duration_, delta_, height_, jumps_); }
    Vec2d offsetAt(double t) const override;
    Vec2d delta_;
    double height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(double d, Vec2 position, double height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* reverse() const override { return nullptr; }

protected:
    JumpTo(double d, Vec2 p, double height, int jumps) : JumpBy(d, {}, height, jumps), end_(p) {}
    Action* clone() const override { return new JumpTo(duration_, end_, height_, jumps_); }

private:
    Vec2 end_;
};

// A cubic Bézier: from the start through the control points to the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Control points and end relative to the start position.
class BezierBy : public PositionAction {
public:
    static BezierBy* create(double d, const BezierConfig& config);
    BezierBy* reverse() const override;

protected:
    BezierBy(double d, const BezierConfig& c) : PositionAction(d), config_(c), relative_(c) {}
    Action* clone() const override { return new BezierBy(duration_, config_); }
    Vec2d offsetAt(double t) const override;
    BezierConfig config_;   // as given
    BezierConfig relative_; // relative to the start
};

// Control points and end in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(double d, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* reverse() const override { return nullptr; }

protected:
    BezierTo(double d, const BezierConfig& c) : BezierBy(d, c) {}
    Action* clone() const override { return new BezierTo(duration_, config_); }
};

// A Catmull-Rom path (cardinal spline, tangent factor 0.5) through the
// points; each of the n−1 segments takes an equal share of the time.
// CatmullRomTo's points are positions: it starts on the first one.
// CatmullRomBy's points are offsets from the start position.
class CatmullRomBy : public PositionAction {
public:
    // Null (with a log line) for an empty list.
    static CatmullRomBy* create(double d, std::vector<Vec2> points);

protected:
    CatmullRomBy(double d, std::vector<Vec2> p) : PositionAction(d), points_(std::move(p)) {}
    Action* clone() const override { return new CatmullRomBy(duration_, points_); }
    Vec2d offsetAt(double t) const override;
    std::vector<Vec2> points_;
};

class CatmullRomTo : public CatmullRomBy {
public:
    static CatmullRomTo* create(double d, std::vector<Vec2> points);
    void startWithTarget(Node* target) override;

protected:
    CatmullRomTo(double d, std::vector<Vec2> p) : CatmullRomBy(d, std::move(p)) {}
    Action* clone() const override { return new CatmullRomTo(duration_, points_); }
};

} // namespace engine

// Effect actions: progress displays, the orbit card flip and grid effects.
//
// ProgressTo goes from the display's percentage at start to the target;
// ProgressFromTo from a given value. Both need a ProgressTimer target.
//
// OrbitCamera is drawn as a flat approximation of a turn about the vertical
// axis: the x-scale is the start x-scale × |cos(angle)|, the angle running
// from angleZ to angleZ + deltaAngleZ (degrees). When it ends (or is stopped)
// the x-scale returns to its start value: the card is frontal again. Radius
// and the x-axis angles only matter for a real camera and are kept for
// copies.
//
// PageTurn3D and ShuffleTiles set the node's GridEffect (kind, grid size,
// seed, progress 0 → 1); the renderer draws the subtree through it. They
// never touch the node's transform, so hit tests are unaffected, and the
// effect stays in its final state after the action ends.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

class ProgressTimer;

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(double d, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    ProgressFromTo* reverse() const override { return create(duration_, to_, from_); }

protected:
    ProgressFromTo(double d, float from, float to) : ActionInterval(d), from_(from), to_(to) {}
    Action* clone() const override { return new ProgressFromTo(duration_, from_, to_); }

    float from_, to_;
    ProgressTimer* timer_ = nullptr;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(double d, float percent);
    void startWithTarget(Node* target) override;
    ProgressTo* reverse() const override { return nullptr; }

protected:
    ProgressTo(double d, float to) : ProgressFromTo(d, 0, to) {}
    Action* clone() const override { return new ProgressTo(duration_, to_); }
};

class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(double d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                               float deltaAngleX);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

protected:
    OrbitCamera(double d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                float deltaAngleX)
        : ActionInterval(d), radius_(radius), deltaRadius_(deltaRadius), angleZ_(angleZ), deltaAngleZ_(deltaAngleZ),
          angleX_(angleX), deltaAngleX_(deltaAngleX) {}
    Action* clone() const override {
        return new OrbitCamera(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
    }

private:
    float radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_;
    float startScaleX_ = 1;
};

// The shared stepping of the grid effects.
class GridAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Size gridSize() const { return grid_; }

protected:
    GridAction(double d, GridEffect::Kind kind, Size grid, unsigned seed)
        : ActionInterval(d), kind_(kind), grid_(grid), seed_(seed) {}

    GridEffect::Kind kind_;
    Size grid_;
    unsigned seed_;
};

class PageTurn3D : public GridAction {
public:
    static PageTurn3D* create(double d, Size grid);

protected:
    PageTurn3D(double d, Size grid) : GridAction(d, GridEffect::Kind::PageTurn, grid, 0) {}
    Action* clone() const override { return new PageTurn3D(duration_, grid_); }
};

// The tile order is a function of the seed alone, so a replay shuffles alike.
class ShuffleTiles : public GridAction {
public:
    static ShuffleTiles* create(double d, Size grid, unsigned seed);

protected:
    ShuffleTiles(double d, Size grid, unsigned seed) : GridAction(d, GridEffect::Kind::TileShuffle, grid, seed) {}
    Action* clone() const override { return new ShuffleTiles(duration_, grid_, seed_); }
};

} // namespace engine

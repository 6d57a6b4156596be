// Scale and rotation actions.
//
// ScaleTo goes per axis from the scale at start to the target; ScaleBy ends
// at start × factor. RotateBy adds its angle to the rotation at start.
// RotateTo reduces the start rotation modulo 360 (keeping its sign) and then
// corrects the difference to the target once by ±360, so it lands exactly on
// the target from any start within 180° of it, while targets of many turns
// still spin many turns. All of them end exactly on their end value.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double d, float scale);
    static ScaleTo* create(double d, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    Action* clone() const override { return new ScaleTo(duration_, endX_, endY_); }

    float endX_, endY_;
    double startX_ = 1, startY_ = 1;
    double deltaX_ = 0, deltaY_ = 0;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(double d, float factor);
    static ScaleBy* create(double d, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* reverse() const override;

protected:
    ScaleBy(double d, float fx, float fy) : ScaleTo(d, fx, fy) {}
    Action* clone() const override { return new ScaleBy(duration_, endX_, endY_); }
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(double d, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    RotateTo(double d, float deg) : ActionInterval(d), end_(deg) {}
    Action* clone() const override { return new RotateTo(duration_, end_); }

private:
    float end_;
    double start_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double d, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    RotateBy* reverse() const override;

protected:
    RotateBy(double d, float deg) : ActionInterval(d), angle_(deg) {}
    Action* clone() const override { return new RotateBy(duration_, angle_); }

private:
    float angle_;
    double start_ = 0;
};

} // namespace engine

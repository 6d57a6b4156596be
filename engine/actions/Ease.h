// Easing: an interval action (a single action, a sequence, a spawn or a
// repeat) run on a reshaped time curve.
//
// Every ease maps 0 to exactly 0 and 1 to exactly 1, so the wrapped action
// still starts with update(0) and ends exactly; in between the curve may leave
// [0, 1] (back and elastic overshoot). Curves (t in [0, 1]):
//   EaseIn t^rate, EaseOut t^(1/rate);
//   sine: in 1 − cos(t·π/2), out sin(t·π/2), in-out (1 − cos(π·t)) / 2;
//   back (s = 1.70158): in t²((s+1)t − s), out u²((s+1)u + s) + 1 with
//     u = t − 1, in-out the same two halves with s·1.525;
//   elastic (period p; 0 picks the curve's default, 0.3 for in and out and
//     0.45 for in-out): Penner's exponentially damped sine;
//   exponential: in 2^(10(t−1)), out 1 − 2^(−10t).
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// The raw curves, without the exact-ends rule.
namespace easing {
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double exponentialIn(double t);
double exponentialOut(double t);
double elasticIn(double t, double period);
double elasticOut(double t, double period);
double elasticInOut(double t, double period);
} // namespace easing

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    ActionInterval* innerAction() const { return inner_; }
    // The curve with exact ends: 0 → 0 and 1 → 1.
    double eased(double t) const;

protected:
    explicit ActionEase(ActionInterval* inner) : ActionInterval(inner->duration()), inner_(inner) {}
    virtual double curve(double t) const = 0;
    ActionInterval* innerCopy() const { return static_cast<ActionInterval*>(inner_->copy()); }
    static void reportNull(const char* ease);

    RefPtr<ActionInterval> inner_;
};

// An ease given by a plain curve function.
template <double (*Curve)(double)> class CurveEase : public ActionEase {
public:
    // Null (with a log line) when `action` is null.
    static CurveEase* create(ActionInterval* action) {
        if (!action) {
            reportNull("ease");
            return nullptr;
        }
        auto* e = new CurveEase(action);
        e->autorelease();
        return e;
    }

protected:
    using ActionEase::ActionEase;
    double curve(double t) const override { return Curve(t); }
    Action* clone() const override { return new CurveEase(innerCopy()); }
};

using EaseSineIn = CurveEase<&easing::sineIn>;
using EaseSineOut = CurveEase<&easing::sineOut>;
using EaseSineInOut = CurveEase<&easing::sineInOut>;
using EaseBackIn = CurveEase<&easing::backIn>;
using EaseBackOut = CurveEase<&easing::backOut>;
using EaseBackInOut = CurveEase<&easing::backInOut>;
using EaseExponentialIn = CurveEase<&easing::exponentialIn>;
using EaseExponentialOut = CurveEase<&easing::exponentialOut>;

// t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, double rate);
    double rate() const { return rate_; }

protected:
    EaseIn(ActionInterval* inner, double rate) : ActionEase(inner), rate_(rate) {}
    double curve(double t) const override;
    Action* clone() const override { return new EaseIn(innerCopy(), rate_); }
    double rate_;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, double rate);
    double rate() const { return rate_; }

protected:
    EaseOut(ActionInterval* inner, double rate) : ActionEase(inner), rate_(rate) {}
    double curve(double t) const override;
    Action* clone() const override { return new EaseOut(innerCopy(), rate_); }
    double rate_;
};

// An elastic ease: the curve takes the period.
template <double (*Curve)(double, double), int DefaultPeriodThousandths> class ElasticEase : public ActionEase {
public:
    static ElasticEase* create(ActionInterval* action, double period = 0.3) {
        if (!action) {
            reportNull("elastic ease");
            return nullptr;
        }
        auto* e = new ElasticEase(action, period);
        e->autorelease();
        return e;
    }
    // The period in use (a zero period picks the curve's default).
    double period() const { return period_; }

protected:
    ElasticEase(ActionInterval* inner, double period)
        : ActionEase(inner), period_(period == 0 ? DefaultPeriodThousandths / 1000.0 : period) {}
    double curve(double t) const override { return Curve(t, period_); }
    Action* clone() const override { return new ElasticEase(innerCopy(), period_); }
    double period_;
};

using EaseElasticIn = ElasticEase<&easing::elasticIn, 300>;
using EaseElasticOut = ElasticEase<&easing::elasticOut, 300>;
using EaseElasticInOut = ElasticEase<&easing::elasticInOut, 450>;

} // namespace engine

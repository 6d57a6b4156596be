/*
 * Reshapes time before handing it to a wrapped action. ActionEase starts and stops the inner
 * action along with itself and feeds it eased(t), which calls the subclass's curve except at the
 * two ends. The inner action is driven by update alone, so its own step is not used.
 */
#include "engine/actions/Ease.h"

#include "engine/actions/ActionSupport.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <numbers>

namespace engine {

using detail::autoreleased;

namespace easing {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
} // namespace

double sineIn(double t) { return 1 - std::cos(t * kPi / 2); }
double sineOut(double t) { return std::sin(t * kPi / 2); }
double sineInOut(double t) { return -0.5 * (std::cos(kPi * t) - 1); }

// Negative until t reaches about 0.63, which pulls the action back behind its start first.
double backIn(double t) { return t * t * ((kBack + 1) * t - kBack); }
double backOut(double t) {
    double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
double backInOut(double t) {
    double u = t * 2;
    if (u < 1) return 0.5 * (u * u * ((kBackInOut + 1) * u - kBackInOut));
    u -= 2;
    return 0.5 * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
}

// Without the special case the value at 0 would be 2^-10, about 0.001.
double exponentialIn(double t) { return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1)); }
double exponentialOut(double t) { return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t); }

// The quarter-period shift puts the sine at its peak when t = 1, so the curve lands on 1.
double elasticIn(double t, double p) {
    double s = p / 4, u = t - 1;
    return -std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / p);
}
double elasticOut(double t, double p) {
    double s = p / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
// u runs from -1 to 1, and both halves give 0.5 where they meet at u = 0.
double elasticInOut(double t, double p) {
    double s = p / 4, u = t * 2 - 1;
    if (u < 0) return -0.5 * std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / p);
    return 0.5 * std::pow(2.0, -10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
}

} // namespace easing

void ActionEase::reportNull(const char* ease) { log("[actions] %s: null action", ease); }

double ActionEase::eased(double t) const {
    if (t == 0 || t == 1) return t;
    return curve(t);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(double t) { inner_->update(eased(t)); }

EaseIn* EaseIn::create(ActionInterval* action, double rate) {
    if (!action) {
        reportNull("EaseIn");
        return nullptr;
    }
    return autoreleased(new EaseIn(action, rate));
}
// Rate 2 turns t = 0.5 into 0.25, a slow start.
double EaseIn::curve(double t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, double rate) {
    if (!action) {
        reportNull("EaseOut");
        return nullptr;
    }
    return autoreleased(new EaseOut(action, rate));
}
// Rate 2 turns t = 0.5 into about 0.71, a fast start.
double EaseOut::curve(double t) const { return std::pow(t, 1 / rate_); }

} // namespace engine

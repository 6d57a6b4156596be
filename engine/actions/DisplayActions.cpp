/*
 * Drives a node's opacity, colour and visibility from normalized time. FadeIn and FadeOut compute
 * opacity from t alone, while FadeTo, TintTo and Blink first record the node's state in
 * startWithTarget and need that call before update. Opacity and colour values pass through toByte,
 * so eased time outside 0 to 1 is clamped instead of wrapping around.
 */
#include "engine/actions/DisplayActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

using detail::autoreleased;
using detail::toByte;

FadeIn* FadeIn::create(double d) { return autoreleased(new FadeIn(d)); }
void FadeIn::update(double t) {
    if (target_) target_->setOpacity(toByte(255.0 * t));
}
ActionInterval* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(double d) { return autoreleased(new FadeOut(d)); }
void FadeOut::update(double t) {
    if (target_) target_->setOpacity(toByte(255.0 * (1 - t)));
}
ActionInterval* FadeOut::reverse() const { return FadeIn::create(duration_); }

FadeTo* FadeTo::create(double d, std::uint8_t opacity) { return autoreleased(new FadeTo(d, opacity)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

// From 200 to 100, t = 0.25 gives 175.
void FadeTo::update(double t) {
    if (target_) target_->setOpacity(toByte(start_ + (double(end_) - start_) * t));
}

TintTo* TintTo::create(double d, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return autoreleased(new TintTo(d, Color3B{r, g, b}));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(double t) {
    if (!target_) return;
    // Each channel is mixed separately from its value at start.
    auto mix = [t](std::uint8_t a, std::uint8_t b) { return toByte(a + (double(b) - a) * t); };
    target_->setColor({mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b)});
}

Blink* Blink::create(double d, unsigned times) { return autoreleased(new Blink(d, times)); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

// Needed when the blink is cut short in a hidden half. The node is restored before the base stop
// runs.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(double t) {
    if (!target_) return;
    if (t >= 1 || times_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // One slice is a hidden half and a visible half. With 2 times, slice is 0.5: t = 0.6 leaves
    // 0.1, hidden, and t = 0.8 leaves 0.3, visible.
    const double slice = 1.0 / times_;
    double m = std::fmod(t, slice);
    // fmod keeps the sign of t, so eased time below 0 is shifted into the slice.
    if (m < 0) m += slice;
    target_->setVisible(m > slice / 2);
}

} // namespace engine

// How a node shows: fades, tints and blinking.
//
// Opacity is an integer 0–255; every fade truncates. FadeIn sets 255·t and
// FadeOut 255·(1−t) whatever the opacity was before, so a fade-out restarted
// every frame keeps the node fully opaque; FadeTo and TintTo go from the
// values at start. Blink toggles visibility `times` times (the node is
// visible during the second half of each slice) and, when it ends or is
// stopped, puts back the visibility the node had when the blink started.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <cstdint>

namespace engine {

class FadeIn : public ActionInterval {
public:
    static FadeIn* create(double d);
    void update(double t) override;
    ActionInterval* reverse() const override;

protected:
    explicit FadeIn(double d) : ActionInterval(d) {}
    Action* clone() const override { return new FadeIn(duration_); }
};

class FadeOut : public ActionInterval {
public:
    static FadeOut* create(double d);
    void update(double t) override;
    ActionInterval* reverse() const override;

protected:
    explicit FadeOut(double d) : ActionInterval(d) {}
    Action* clone() const override { return new FadeOut(duration_); }
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double d, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    FadeTo(double d, std::uint8_t o) : ActionInterval(d), end_(o) {}
    Action* clone() const override { return new FadeTo(duration_, end_); }

private:
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(double d, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    TintTo(double d, Color3B c) : ActionInterval(d), end_(c) {}
    Action* clone() const override { return new TintTo(duration_, end_); }

private:
    Color3B end_;
    Color3B start_;
};

class Blink : public ActionInterval {
public:
    static Blink* create(double d, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Blink* reverse() const override { return create(duration_, times_); }

protected:
    Blink(double d, unsigned times) : ActionInterval(d), times_(times) {}
    Action* clone() const override { return new Blink(duration_, times_); }

private:
    unsigned times_;
    bool originalVisible_ = true;
};

} // namespace engine

// Instant actions: they happen on their first step and are done.
//
// Inside a sequence an instant fires when the sequence's time reaches it (one
// at the very start fires on the sequence's first step); inside a spawn it
// fires on the spawn's first step. Call-backs may stop or start actions of
// their own target, remove the target (with or without clean-up) or replace
// the scene: the action manager keeps the target and the running action alive
// until the call returns.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

#include <functional>

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(double t) override;
    ActionInstant* reverse() const override;

protected:
    Action* clone() const override { return new Show; }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(double t) override;
    ActionInstant* reverse() const override;

protected:
    Action* clone() const override { return new Hide; }
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(double t) override;
    ToggleVisibility* reverse() const override;

protected:
    Action* clone() const override { return new ToggleVisibility; }
};

// Sets the position (not additive: it is a jump to a point).
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    void update(double t) override;

protected:
    explicit Place(Vec2 p) : position_(p) {}
    Action* clone() const override { return new Place(position_); }

private:
    Vec2 position_;
};

// Mirrors a sprite or a text label horizontally; any other target gets a log
// line and is left alone.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    void update(double t) override;
    FlipX* reverse() const override;

protected:
    explicit FlipX(bool f) : flipped_(f) {}
    Action* clone() const override { return new FlipX(flipped_); }

private:
    bool flipped_;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    void update(double t) override;
    FlipY* reverse() const override;

protected:
    explicit FlipY(bool f) : flipped_(f) {}
    Action* clone() const override { return new FlipY(flipped_); }

private:
    bool flipped_;
};

// Removes the target from its parent; with clean-up its actions and
// schedules stop (this one included).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(double t) override;

protected:
    explicit RemoveSelf(bool c) : cleanup_(c) {}
    Action* clone() const override { return new RemoveSelf(cleanup_); }

private:
    bool cleanup_;
};

class CallFunc : public ActionInstant {
public:
    // Null when `fn` is empty.
    static CallFunc* create(std::function<void()> fn);
    void update(double t) override;

protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    Action* clone() const override { return new CallFunc(fn_); }

private:
    std::function<void()> fn_;
};

// Calls back with the action's target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(double t) override;

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    Action* clone() const override { return new CallFuncN(fn_); }

private:
    std::function<void(Node*)> fn_;
};

// Calls back with the action's target and a word of data the caller owns.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    void update(double t) override;

protected:
    CallFuncND(std::function<void(Node*, void*)> fn, void* data) : fn_(std::move(fn)), data_(data) {}
    Action* clone() const override { return new CallFuncND(fn_, data_); }

private:
    std::function<void(Node*, void*)> fn_;
    void* data_;
};

} // namespace engine

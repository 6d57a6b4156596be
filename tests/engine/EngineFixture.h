// A clean director with one running scene, stepped in 1/60 s frames.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

namespace enginetest {

constexpr double kFrame = 1.0 / 60.0;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        step(1); // the first frame after a start has dt 0
    }
    void TearDown() override { engine::Director::instance().reset(); }

    static void step(int frames = 1, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine::Director::instance().stepFrame(dt);
    }
    static engine::Director& director() { return engine::Director::instance(); }

    engine::Scene* scene = nullptr;
};

// One finger delivered straight through the director's dispatcher.
class Finger {
public:
    Finger(std::intptr_t id, engine::Vec2 at) : touch_(engine::Touch::create(id, at, at)) {}
    void down() { send(engine::TouchPhase::Began); }
    void moveTo(engine::Vec2 p) {
        touch_->moveTo(p, p);
        send(engine::TouchPhase::Moved);
    }
    void moveBy(engine::Vec2 d) { moveTo(touch_->location() + d); }
    void up() { send(engine::TouchPhase::Ended); }
    void cancel() { send(engine::TouchPhase::Cancelled); }
    // Changes the location without an event (the next event carries it).
    void relocate(engine::Vec2 p) { touch_->moveTo(p, p); }
    engine::Touch* get() const { return touch_.get(); }

private:
    void send(engine::TouchPhase phase) {
        engine::Director::instance().touchDispatcher().dispatch(phase, {touch_.get()});
    }
    engine::RefPtr<engine::Touch> touch_;
};

} // namespace enginetest

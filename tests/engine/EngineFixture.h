// A clean director with one running scene, stepped in 1/60 s frames.
#pragma once

#include "engine/core/Director.h"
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

} // namespace enginetest

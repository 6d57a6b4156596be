// A surface that changes size under a running scene: the scene keeps the
// size it was built for and is shown whole, fitted and centred; the next
// scene is built for the new size; touches land where things are drawn.
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        view.setFrameSize(1340, 640);
        view.setDesignResolution(1340, 640, ResolutionPolicy::FixedHeight);
        Director::instance().setView(&view);
        Director::instance().setRenderBackend(&backend);
        Director::instance().runWithScene(Scene::create());
        Director::instance().stepFrame(0);
    }
    void TearDown() override {
        Director::instance().reset();
        Director::instance().setRenderBackend(nullptr);
        Director::instance().setView(nullptr);
    }
    // A new scene made now, run at the next frame.
    void switchToNewScene() {
        Director::instance().replaceScene(Scene::create());
        Director::instance().stepFrame(1.0 / 60);
    }
    static void expectNear(Vec2 actual, Vec2 expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
        EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    }

    View view;
    NullRenderBackend backend;
};

TEST_F(ResizeTest, TheRunningSceneKeepsItsSizeAndIsShownFittedAndCentred) {
    struct Case {
        const char* what;
        float frameW, frameH;
        Vec2 pausePixel; // where the design point (1270, 590), W − 70 and H − 50 of a 1340 × 640 scene, is drawn
    } cases[] = {
        // Narrower: scaled by 900 / 1340, bars above and below.
        {"narrower", 900, 640, {1270 * 900.0f / 1340, (640 - 640 * 900.0f / 1340) / 2 + 50 * 900.0f / 1340}},
        // Wider: full height, bars left and right of 130 pixels.
        {"wider", 1600, 640, {130 + 1270, 50}},
        // Larger in both directions, high-density: scaled by 2, bars left and right.
        {"larger", 3000, 1280, {(3000 - 2680) / 2.0f + 1270 * 2, 100}},
    };
    for (const Case& c : cases) {
        view.setFrameSize(1340, 640);
        switchToNewScene();
        view.setFrameSize(c.frameW, c.frameH);
        Director::instance().stepFrame(1.0 / 60);

        EXPECT_EQ(Director::instance().windowSize(), Size(1340, 640)) << c.what;
        EXPECT_EQ(backend.lastDesignSize(), Size(1340, 640)) << c.what << ": drawn at its own size";
        expectNear(Director::instance().glToView({1270, 590}), c.pausePixel, c.what);
        expectNear(Director::instance().viewToGL(c.pausePixel), {1270, 590}, c.what);
        // A dialog opened now is laid out for the scene, not for the new frame.
        RefPtr<Layer> dialog(Layer::create());
        EXPECT_EQ(dialog->getContentSize(), Size(1340, 640)) << c.what;
    }
}

TEST_F(ResizeTest, TheNextSceneIsBuiltForTheNewSizeAndFillsTheFrame) {
    view.setFrameSize(900, 640);
    Director::instance().stepFrame(1.0 / 60);
    EXPECT_EQ(Director::instance().windowSize(), Size(1340, 640));

    // While a new scene is made (before it runs) the window size is the frame's.
    RefPtr<Scene> next(Scene::create());
    EXPECT_EQ(next->layoutSize(), Size(900, 640));
    EXPECT_EQ(Director::instance().windowSize(), Size(900, 640));
    Director::instance().replaceScene(next.get());
    Director::instance().stepFrame(1.0 / 60);

    EXPECT_EQ(Director::instance().runningScene(), next.get());
    EXPECT_EQ(Director::instance().windowSize(), Size(900, 640));
    EXPECT_EQ(backend.lastDesignSize(), Size(900, 640));
    expectNear(Director::instance().glToView({0, 0}), {0, 640}, "the lower-left corner");
    expectNear(Director::instance().glToView({900, 640}), {900, 0}, "the upper-right corner");
}

TEST_F(ResizeTest, AFrameOfTheScenesOwnShapeMapsAsWithoutAnyResize) {
    // Twice the size at the same shape (a high-density drawable): 2 pixels a point, no bars.
    view.setFrameSize(2680, 1280);
    Director::instance().stepFrame(1.0 / 60);
    expectNear(Director::instance().glToView({10, 20}), {20, 1280 - 40}, "scaled, not letterboxed");
    view.setFrameSize(1340, 640);
    expectNear(Director::instance().glToView({10, 20}), {10, 620}, "back to the size it was built for");
}

} // namespace

// The share control: the fan and its guard while it flies, the four targets'
// requests (help shares from a level carry its tag), and the screenshot.
#include "engine/core/View.h"
#include "engine/platform/Log.h"
#include "game/framework/GameScene.h"
#include "game/menus/ShareLayer.h"
#include "test_menus_fixture.h"

#include <cmath>

using engine::Vec2;
using menustest::MenusFixture;
using menustest::TaggedLevel;

namespace {

// Remembers whether the help picture was part of the last saved capture.
class CaptureBackend : public engine::NullRenderBackend {
public:
    // Scans the draw list before handing it to the base class, whose result is passed on, so the
    // saved file and the success value stay those of the normal backend. Commands may have no
    // node, hence the null check. The flag is reset at each call and speaks for the last capture
    // only.
    bool savePng(const engine::DrawList& list, int width, int height, const std::string& path) override {
        sawHelpText = false;
        for (const engine::DrawCommand& c : list.commands())
            if (c.node && c.node->getTag() == ShareLayer::kHelpTextTag) sawHelpText = true;
        size = {static_cast<float>(width), static_cast<float>(height)};
        return NullRenderBackend::savePng(list, width, height, path);
    }
    bool sawHelpText = false;
    engine::Size size;
};

// A point on screen for tap(), while the targets' positions come from the control itself.
constexpr Vec2 kShareButton{70, 62};

} // namespace

class ShareTest : public MenusFixture {
protected:
    // A share control of `mode` alone in a scene (modes 2 and 3 inside a level
    // scene of `tag`, as the HUD and the final scene hold it).
    ShareLayer* open(int mode, int tag = 19) {
        share = ShareLayer::create();
        // The mode is set before the control enters a running scene, so that the prompt, the flags
        // and the requests are those of that mode from the start.
        share->setMode(mode);
        engine::Scene* scene = engine::Scene::create();
        if (mode == ShareLayer::kModeMainMenu) {
            scene->addChild(share);
        } else {
            TaggedLevel* level = TaggedLevel::create(tag);
            scene->addChild(level);
            level->addChild(share, 100);
        }
        run(scene);
        return share;
    }
    // Converts to frames at 60 per second, rounds up and adds one, so that an action due at that
    // time has ended: 0.75 s gives 45 + 1 = 46 frames.
    void wait(double seconds) { frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }
    // The place where the target comes to rest when the fan is open. The order has to lie between
    // 0 and kTargetCount − 1.
    Vec2 fan(int order) const { return share->fanTargets()[static_cast<std::size_t>(order)]; }

    ShareLayer* share = nullptr;
};

TEST_F(ShareTest, TheButtonFansOutFourTargetsAndIgnoresPressesWhileTheyFly) {
    open(ShareLayer::kModeMainMenu);
    for (int order = 0; order < ShareLayer::kTargetCount; ++order) {
        ASSERT_NE(share->target(order), nullptr);
        EXPECT_EQ(share->target(order)->getPosition(), ShareLayer::kRestPosition);
    }
    audio->clearEvents();
    tap(kShareButton);
    EXPECT_TRUE(share->getIsOpen());
    EXPECT_EQ(audible("common_click3.mp3"), 1);
    // The press must be dropped as a whole: the fan stays open and no second click is heard.
    tap(kShareButton); // still flying
    EXPECT_TRUE(share->getIsOpen());
    EXPECT_EQ(audible("common_click3.mp3"), 1);

    wait(0.4 + 0.35); // the last target starts 0.4 s late
    for (int order = 0; order < ShareLayer::kTargetCount; ++order) {
        SCOPED_TRACE(order);
        engine::Node* t = share->target(order);
        // Target 2 is never shown, yet it flies with the others, and its end position is checked
        // like theirs.
        EXPECT_EQ(t->isVisible(), order != 2);
        EXPECT_EQ(t->getPosition(), fan(order));
        // The targets may end on any number of whole turns, so only the remainder after 360
        // degrees has to be zero.
        EXPECT_FLOAT_EQ(std::fmod(t->getRotation(), 360.0f), 0);
        EXPECT_EQ(t->runningActionCount(), 0u);
    }

    // The button again closes the fan; the targets fly home and stay shown under it.
    tap(kShareButton);
    // The state changes with the press and not at the end of the flight, which is why it is
    // checked before waiting.
    EXPECT_FALSE(share->getIsOpen());
    wait(0.75);
    EXPECT_EQ(share->target(0)->getPosition(), ShareLayer::kRestPosition);
    EXPECT_TRUE(share->target(0)->isVisible());
    EXPECT_FALSE(share->target(2)->isVisible());
    // A plain share never takes a screenshot.
    EXPECT_FALSE(std::filesystem::exists(screenshot()));
}

TEST_F(ShareTest, EachTargetSendsItsRequestAndClosesTheFan) {
    open(ShareLayer::kModeMainMenu);
    struct Case {
        int order;
        const char* json;
    } cases[] = {
        {0, R"({"group":"share", "func":"facebook", "attr":{"isHelp":false}})"},
        {1, R"({"group":"share", "func":"weixin_circle", "attr":{"isHelp":false}})"},
        {3, R"({"group":"share", "func":"qzone", "attr":{"isHelp":false}})"},
        {4, R"({"group":"share", "func":"sina_weibo", "attr":{"isHelp":false}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Each row compares the complete list of requests, so those of the row before have to go
        // first.
        host->clear();
        tap(kShareButton);
        wait(0.75);
        // The target is tapped at its resting place, which it reaches only after the wait.
        tap(fan(c.order));
        EXPECT_EQ(requests(), std::vector<std::string>{c.json});
        EXPECT_FALSE(share->getIsOpen());
        // Choosing a target hides them all at once, unlike closing the fan with the button, after
        // which they stay shown.
        for (int order = 0; order < ShareLayer::kTargetCount; ++order) EXPECT_FALSE(share->target(order)->isVisible());
        // Lets the flight home finish. The button ignores presses during it, and the next row
        // could not open the fan.
        wait(0.75);
    }
    // The hidden tencent-weibo target only logs.
    engine::LogCapture log;
    host->clear();
    // Called directly because this target is not shown. It must write its log line and send
    // nothing.
    share->menuTencentweiboShareCall(nullptr);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(log.contains("tencentweiboShare"));
}

TEST_F(ShareTest, ATargetPressedWhileTheFanOpensSendsButLeavesItOpen) {
    open(ShareLayer::kModeMainMenu);
    tap(kShareButton);
    // Three frames are 0.05 s, well inside the opening flight. The handler is called directly, as
    // the target has not yet reached the place where it could be tapped.
    frames(3);
    share->menuQzoneShareCall(share->target(3));
    EXPECT_EQ(requests(), std::vector<std::string>{R"({"group":"share", "func":"qzone", "attr":{"isHelp":false}})"});
    EXPECT_TRUE(share->getIsOpen());
    wait(0.75);
    EXPECT_TRUE(share->target(3)->isVisible());
    EXPECT_EQ(share->target(3)->getPosition(), fan(3));
}

TEST_F(ShareTest, AHelpShareFromLevel19CarriesItsTag) {
    open(ShareLayer::kModeLevel, 19);
    // Opening the level has made its tag the current one, and the request below carries the same
    // 19.
    EXPECT_EQ(LevelControler::shareControler()->getCurrentLevelTag(), 19);
    EXPECT_FALSE(GameConfig::shareConfig()->getIsPassAllLevelShareHelp());
    tap(kShareButton);
    wait(0.75);
    tap(fan(3));
    EXPECT_EQ(requests(),
              std::vector<std::string>{R"({"group":"share", "func":"qzone", "attr":{"isHelp":true, "levelTag":19}})"});
}

// The help picture is there while the capture is drawn and gone once the press has been handled.
// The backend sees the first state and childByTag the second.
TEST_F(ShareTest, EveryHelpOpeningSavesTheScreenWithTheHelpPictureWhichThenGoes) {
    CaptureBackend capture;
    // Installed before the scene opens, so that the capture made by the first press goes through
    // it.
    engine::Director::instance().setRenderBackend(&capture);
    open(ShareLayer::kModeLevel);
    engine::LogCapture log;
    tap(kShareButton);
    EXPECT_TRUE(std::filesystem::exists(screenshot()));
    EXPECT_TRUE(capture.sawHelpText);
    EXPECT_EQ(capture.size, engine::Size(1340, 640));
    EXPECT_EQ(share->childByTag(ShareLayer::kHelpTextTag), nullptr);
    EXPECT_TRUE(log.contains("saveToFile share.png 1"));

    wait(0.75);
    tap(kShareButton); // closing takes no picture
    wait(0.75);
    // Without removing the first picture, the check after the second opening would pass even if
    // nothing new had been saved.
    std::filesystem::remove(screenshot());
    tap(kShareButton);
    EXPECT_TRUE(std::filesystem::exists(screenshot()));
    // The capture backend is a local object, so the fixture's backend has to be back in place
    // before the function ends and the director is left with a dangling pointer.
    engine::Director::instance().setRenderBackend(&backend);
}

// A window of 16384 × 1 pixels once asked for a picture of 10,485,760 × 640.
TEST_F(ShareTest, AnExtremeWindowShapeSharesABoundedPicture) {
    // With a fixed height of 640 the visible width follows the window's shape, 16384 / 1 × 640 =
    // 10,485,760. The picture is expected to stop at 2560, four times its height, with the height
    // unchanged.
    engine::View wide;
    wide.setDesignResolution(1340, 640, engine::ResolutionPolicy::FixedHeight);
    wide.setFrameSize(16384, 1);
    engine::View* previous = engine::Director::instance().view();
    engine::Director::instance().setView(&wide);
    CaptureBackend capture;
    engine::Director::instance().setRenderBackend(&capture);
    open(ShareLayer::kModeLevel);
    engine::LogCapture log;
    share->screenShots();
    EXPECT_TRUE(log.contains("saveToFile share.png 1"));
    EXPECT_EQ(capture.size, engine::Size(2560, 640));
    // Both the backend and the view are locals that the director points to, so both are put back
    // before they go out of scope.
    engine::Director::instance().setRenderBackend(&backend);
    engine::Director::instance().setView(previous);
}

TEST_F(ShareTest, TheFinalSceneModeSharesForHelpWithoutTheHelpPicture) {
    open(ShareLayer::kModeFinal, 49);
    EXPECT_TRUE(GameConfig::shareConfig()->getIsPassAllLevelShareHelp());
    // The prompt sits on the other side of the control here: x is −125, against 125 in the main
    // menu.
    EXPECT_EQ(share->childByTag(ShareLayer::kPromptTag)->getPosition(), Vec2(-125, 142));
    tap(kShareButton);
    EXPECT_TRUE(std::filesystem::exists(screenshot()));
    EXPECT_EQ(share->childByTag(ShareLayer::kHelpTextTag), nullptr);
    wait(0.75);
    tap(fan(0));
    // The request has the same form as a help share from a level, with the final scene's 49 as its
    // tag.
    EXPECT_EQ(requests(), std::vector<std::string>{
                              R"({"group":"share", "func":"facebook", "attr":{"isHelp":true, "levelTag":49}})"});
}

TEST_F(ShareTest, AFailedScreenshotIsLoggedAndTheShareStillGoesOut) {
    open(ShareLayer::kModeLevel);
    // A folder in the way: the picture cannot be moved into place.
    std::filesystem::create_directories(screenshot() / "in-the-way");
    engine::LogCapture log;
    tap(kShareButton);
    // The 0 at the end marks the failure, where a saved picture logs 1. The folder is not empty,
    // so a file cannot be moved over it, and it must still be there afterwards.
    EXPECT_TRUE(log.contains("saveToFile share.png 0"));
    EXPECT_TRUE(std::filesystem::is_directory(screenshot()));
    wait(0.75);
    tap(fan(4));
    EXPECT_EQ(requests(), std::vector<std::string>{
                              R"({"group":"share", "func":"sina_weibo", "attr":{"isHelp":true, "levelTag":19}})"});
}

TEST_F(ShareTest, ThePromptBlinksThenGoesAndShowsTheCoinPictureWhenTheHostAsks) {
    // Set before the control is created, so that the prompt starts with the coin picture.
    GameConfig::shareConfig()->setShareAddCoinPic(1);
    open(ShareLayer::kModeMainMenu);
    engine::Node* prompt = share->childByTag(ShareLayer::kPromptTag);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(static_cast<engine::Sprite*>(prompt)->spriteFrame(),
              engine::SpriteFrameCache::instance().frame("sharePrompt2_1.png"));
    EXPECT_EQ(prompt->getPosition(), Vec2(125, 142));
    wait(6.4);
    EXPECT_NE(share->childByTag(ShareLayer::kPromptTag), nullptr);
    // The prompt is still there after about 6.4 s and gone about 0.2 s later. It is looked up by
    // tag each time, because the pointer taken above may no longer be valid once it has been
    // removed.
    wait(0.2);
    EXPECT_EQ(share->childByTag(ShareLayer::kPromptTag), nullptr);
}

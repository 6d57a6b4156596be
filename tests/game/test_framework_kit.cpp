// The level-writing kit: touch sign-up, placing frames, ending after a delay,
// drag marks, and the value helpers (tilt windows, free fall, label texts).
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "game/framework/GameScene.h"
#include "game/framework/LevelKit.h"
#include "test_framework_fixture.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Vec2;
using frameworktest::FrameworkFixture;

namespace {

// A level written on the kit: a fu card at C, then a frame that does not
// exist, then one that must never be placed.
class KitLevel : public GameScene {
public:
    // The level is initialised before it gets its tag and touch kind; if that fails, the callback
    // returns false without setting either.
    static KitLevel* create(TouchKind touches) {
        return engine::createAutoreleased(new KitLevel(), [touches](KitLevel* l) {
            if (!l->initWithTextureName("f_to")) return false;
            l->setLevelTag(7);
            l->signUpForTouches(touches);
            return true;
        });
    }
    const char* className() const override { return "KitLevel"; }
    // place() gives null for a frame that is not in the cache, and each return stops the build
    // there. The card is placed, the second call fails, and neither the third object nor the flag
    // is reached.
    void initScene() override {
        const Vec2 C = centre();
        addPrompts("Level_FTo", {"prompt_1", "strategy_1"});
        // The assignment inside the condition is intended: it keeps the card for the tests and
        // checks it for null in one step.
        if (!(card = place("fu.png", C + Vec2{10, 0}, 3, 42))) return;
        if (!place("no-such-frame.png", C)) return;
        place("teaching.png", C);
        builtToTheEnd = true;
    }
    // The base class decides first, and a touch it refuses counts as nothing. An accepted touch
    // beside the card raises singles only; one on the resting card raises both counters.
    bool touchBegan(engine::Touch* touch) override {
        if (!GameScene::touchBegan(touch)) return false;
        ++singles;
        if (pickUp(touch, card)) ++pickedUp;
        return true;
    }
    // Called for every move, whether or not the card was picked up; dragBy() has to leave a card
    // alone that is not held.
    void touchMoved(engine::Touch* touch) override { dragBy(card, touch); }
    void touchEnded(engine::Touch*) override { putDown(card); }
    // Records the size of each set, not the touches, so one tap with one finger adds a single
    // entry of 1.
    void multiTouchBegan(const engine::TouchSet& touches) override { sets.push_back(touches.size()); }

    using GameScene::callGameWin;
    using GameScene::gameOverAfter;
    using GameScene::gameWinAfter;
    using GameScene::kHeld;
    using GameScene::kResting;
    using GameScene::setDisplayFrame;
    using GameScene::stopAndRun;

    // Stays null if the first place() fails. It is a plain pointer, good only as long as the level
    // keeps the sprite.
    engine::Sprite* card = nullptr;
    bool builtToTheEnd = false;
    int singles = 0, pickedUp = 0;
    std::vector<std::size_t> sets;
};

class KitTest : public FrameworkFixture {
protected:
    // Makes a new scene for the level and steps one frame, so initScene() has run when this
    // returns. The scene owns the level: a test that starts another one and still reads the first
    // must hold it in a RefPtr.
    KitLevel* start(GameScene::TouchKind touches = GameScene::TouchKind::Single) {
        KitLevel* l = KitLevel::create(touches);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(l);
        run(scene);
        return l;
    }
};

} // namespace

TEST_F(KitTest, PlacingStopsTheBuildAtAMissingFrame) {
    KitLevel* l = start();
    ASSERT_NE(l->card, nullptr);
    EXPECT_EQ(l->card->parent(), l->getActors()) << "placed into the level's sprite batch";
    EXPECT_EQ(l->card->getPosition(), centre() + Vec2(10, 0));
    EXPECT_EQ(l->card->zOrder(), 3);
    EXPECT_EQ(l->card->getTag(), 42);
    EXPECT_FALSE(l->builtToTheEnd);
    // The count of 1 is the card; the frame after the missing one exists in the cache, so it would
    // have been a second child if the build had gone on.
    EXPECT_EQ(l->getActors()->childCount(), 1u) << "nothing after the missing frame";
    EXPECT_EQ(l->getMessages(), (std::vector<std::string>{"倒过来", "攻略"})) << "prompts in order";
}

TEST_F(KitTest, TheBaseSignsTheLevelUpForWhatItChoseAndOffWhenItLeaves) {
    const Vec2 C = centre();
    KitLevel* single = start(GameScene::TouchKind::Single);
    tap(C);
    EXPECT_EQ(single->singles, 1);
    EXPECT_TRUE(single->sets.empty());

    // The reference keeps this level alive after the next start() has replaced its scene, so that
    // its sets can still be read at the end. The first level needs none because it is not read
    // again.
    engine::RefPtr<KitLevel> multi = start(GameScene::TouchKind::Multi);
    tap(C);
    EXPECT_EQ(multi->sets, (std::vector<std::size_t>{1}));
    EXPECT_EQ(multi->singles, 0);

    engine::RefPtr<KitLevel> none = start(GameScene::TouchKind::None);
    tap(C);
    // Both counters are added so that one check covers single and multi touches.
    EXPECT_EQ(none->singles + none->sets.size(), 0u);
    EXPECT_EQ(multi->sets.size(), 1u) << "the level that left gets nothing more";
}

TEST_F(KitTest, AHeldItemFollowsTheFingerAndIsPutDownOnRelease) {
    KitLevel* l = start();
    engine::Sprite* card = l->card;
    const Vec2 home = card->getPosition();

    down(0, home + Vec2(200, 0)); // beside the card: nothing is picked up
    up(0, home + Vec2(200, 0));
    EXPECT_EQ(l->pickedUp, 0);

    // The state is forced by hand. The press on the card finds it held and does not pick it up,
    // and the release puts it down all the same, which makes it resting again for the next part.
    card->setUserData(KitLevel::kHeld); // not resting: cannot be picked up again
    down(0, home);
    up(0, home);
    EXPECT_EQ(l->pickedUp, 0);
    EXPECT_EQ(card->getUserData(), KitLevel::kResting);

    down(0, home);
    EXPECT_EQ(l->pickedUp, 1);
    // Each move adds its distance from the previous point: (30, -20) first, then (20, 0), together
    // (50, -20). Adding the distance from the start each time would give (80, -40).
    move(0, home + Vec2(30, -20));
    move(0, home + Vec2(50, -20));
    EXPECT_EQ(card->getPosition(), home + Vec2(50, -20)) << "moved by each touch delta";
    up(0, home + Vec2(50, -20));
    EXPECT_EQ(card->getUserData(), KitLevel::kResting);
    // This drag uses another finger and travels 30 points; the card must not follow, since the
    // release before left it resting.
    down(1, home + Vec2(300, 0)); // a later drag beside it leaves it where it is
    move(1, home + Vec2(330, 0));
    up(1, home + Vec2(330, 0));
    EXPECT_EQ(card->getPosition(), home + Vec2(50, -20));
}

TEST_F(KitTest, SetDisplayFrameSwapsThePictureAtOnceAndAMissingFrameChangesNothing) {
    KitLevel* l = start();
    engine::SpriteFrame* teaching = engine::SpriteFrameCache::instance().findFrame("teaching.png");
    KitLevel::setDisplayFrame(l->card, "teaching.png");
    EXPECT_EQ(l->card->spriteFrame(), teaching);
    // The size follows the new frame as well; without that, the hit box would still be that of the
    // old picture.
    EXPECT_EQ(l->card->getContentSize(), teaching->originalSize());
    EXPECT_EQ(l->card->runningActionCount(), 0u) << "no action: the sprite is not busy afterwards";
    KitLevel::setDisplayFrame(l->card, "no-such-frame.png");
    EXPECT_EQ(l->card->spriteFrame(), teaching);
    // A null sprite is accepted and ignored; the check is that the call returns.
    KitLevel::setDisplayFrame(nullptr, "teaching.png");
}

TEST_F(KitTest, StopAndRunLeavesOnlyTheNewAction) {
    KitLevel* l = start();
    // Both actions would run for 5 seconds, so they are still active when stopAndRun() replaces
    // them.
    l->card->runAction(engine::RotateBy::create(5, 90));
    l->card->runAction(engine::ScaleTo::create(5, 2));
    KitLevel::stopAndRun(l->card, engine::MoveBy::create(0.5, {100, 0}));
    EXPECT_EQ(l->card->runningActionCount(), 1u);
    const Vec2 from = l->card->getPosition();
    // 40 frames are about 0.67 seconds, enough for the half-second move to finish. No frame was
    // stepped between starting the rotation and stopping it, so the angle must be exactly 0.
    frames(40);
    EXPECT_EQ(l->card->getPosition(), from + Vec2(100, 0));
    EXPECT_EQ(l->card->getRotation(), 0);
}

// The delay of 1.5 seconds is 90 frames. After 88 the level must still be open, and after 91 it
// must have ended.
TEST_F(KitTest, TheLevelEndsAfterTheDelayOnTheNodeThatRunsIt) {
    struct Case {
        bool win;
        bool onCard; // the delay runs on the card, whose actions are then stopped
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.win ? "win" : "over") << (c.onCard ? " on the card" : ""));
        KitLevel* l = start();
        // Null leaves the card out of it; only the last row lets the delay run as an action of the
        // card.
        engine::Node* runner = c.onCard ? static_cast<engine::Node*>(l->card) : nullptr;
        if (c.win)
            l->gameWinAfter(1.5, "Level_FTo,win_Text_1", runner);
        else
            l->gameOverAfter(1.5, "Level_FTo,over_Text_1", runner);
        frames(88);
        EXPECT_FALSE(l->getIsGameOver()) << "not before the delay";
        // With the card's actions stopped, 88 + 10 = 98 frames pass, well beyond the delay, and
        // the level still has not ended. A level that uses an actor as runner must not stop that
        // actor's actions before the end.
        if (c.onCard) {
            l->card->stopAllActions();
            frames(10);
            EXPECT_FALSE(l->getIsGameOver()) << "stopping the runner's actions cancels the end";
            continue;
        }
        frames(3);
        EXPECT_TRUE(l->getIsGameOver());
        // The win dialog exists only after a win, so this tells the two endings apart.
        EXPECT_EQ(l->getPGameWin() != nullptr, c.win);
        // The texts are gathered in child order, parents first, so the last one belongs to the
        // dialog, which was added after the level's own content.
        EXPECT_EQ(texts().back(), c.win ? "赢了" : "输了") << "the dialog shows the key's text";
    }
}

TEST(LevelKitValues, TiltWindowsIncludeTheirBoundsAtSinglePrecision) {
    // The samples are doubles and the bounds are floats, so a sample is converted before it is
    // compared. The double -1.16 lies a little below -1.16f and would miss the z window without
    // that step, although the bound is meant to be included.
    const TiltWindow flat{.x = {-0.2f, 0.25f}, .y = {-0.31f, 0.3f}, .z = {-1.16f, -0.9f}};
    const TiltWindow upright{.y = {0.7f, 2.0f}}; // x and z left out: anything goes
    struct Case {
        engine::Acceleration sample;
        bool flat, upright;
    } cases[] = {
        {{0, 0, -1, 0}, true, false},
        {{-0.2, 0.3, -0.9, 0}, true, false}, // every bound included
        {{0.25, -0.31, -1.16, 0}, true, false},
        {{0.2501, 0, -1, 0}, false, false}, // just outside on x
        {{0, 0, -0.89, 0}, false, false},
        {{0, 0.7, -0.5, 0}, false, true}, // 0.7 as a double equals 0.7f once converted
        {{5, 0.69999, 7, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sample.x << "," << c.sample.y << "," << c.sample.z);
        EXPECT_EQ(flat.contains(c.sample), c.flat);
        EXPECT_EQ(upright.contains(c.sample), c.upright);
    }
}

TEST(LevelKitValues, PeakSquareIsTheLargestTenfoldAxisSquared) {
    // The sign does not matter: -0.15 is the largest axis by size, ten times it is -1.5, and its
    // square is 2.25.
    EXPECT_FLOAT_EQ(peakSquare({0.1, -0.15, 0.05, 0}), 2.25f); // free fall: below 4
    EXPECT_FLOAT_EQ(peakSquare({0, 0, -1, 0}), 100.0f);        // at rest
    EXPECT_GT(peakSquare({1.5, 0, 0, 0}), 200.0f);             // a jolt
}

TEST(LevelKitValues, StrFormatWritesLabelTexts) {
    EXPECT_EQ(strFormat("00:%02d", 7), "00:07");
    // The width of 4 is only a minimum, so the rounded value keeps all five characters.
    EXPECT_EQ(strFormat("%04.2f", 19.987), "19.99");
    EXPECT_EQ(strFormat("%d", -3), "-3");
    // 300 characters and the exclamation mark make 301, which forces the formatter past its fixed
    // buffer; a cut text would fail the comparison.
    const std::string longText(300, 'x');
    EXPECT_EQ(strFormat("%s!", longText.c_str()), longText + "!") << "longer than the small buffer";
}

// The dialogs and layers around a level: how a dialog passes touches to its
// menu, the strategy dialog's paid-levels bit set, the HUD's labels, the
// floating feedback and the shared explosion.
#include "engine/platform/KeyValueStore.h"
#include "game/framework/GameSceneTemplate.h"
#include "game/framework/GeneralBoom.h"
#include "game/framework/ModalLayer.h"
#include "game/framework/RaidersLayer.h"
#include "game/framework/SurfaceLayer.h"
#include "game/levels/GameSceneFTo.h"
#include "test_framework_fixture.h"

#include <algorithm>
#include <climits>
#include <cstring>

using frameworktest::FrameworkFixture;

namespace {

// A dialog with one 100 × 100 button at the centre that counts its presses.
class CountingDialog : public ModalLayer {
public:
    // Construction and init() are kept apart because init() is handed over as a callback that
    // reports success.
    static CountingDialog* create() {
        return engine::createAutoreleased(new CountingDialog(), [](CountingDialog* d) { return d->init(); });
    }
    // With its anchor in the middle, the button reaches 50 points to each side of the centre, so a
    // touch 300 points to the right misses it. The callback holds a bare pointer to this dialog,
    // so the button must not be pressed after the dialog is gone.
    void onCreateMenu() override {
        engine::MenuItem* button = engine::MenuItem::create([this](engine::Ref*) { ++presses; });
        button->setContentSize({100, 100});
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(centre());
        getMenu()->addChild(button);
    }
    int presses = 0;
};

// Looks at direct children only; a label nested inside another child is not counted.
int labelsIn(engine::Node* node) {
    return static_cast<int>(std::count_if(node->children().begin(), node->children().end(),
                                          [](engine::Node* n) { return dynamic_cast<engine::Label*>(n) != nullptr; }));
}

// Returns the first SurfaceLayer among the level's direct children, or null, so callers assert on
// the result before they use it.
SurfaceLayer* feedbackOf(GameScene* level) {
    for (engine::Node* child : level->children())
        if (auto* layer = dynamic_cast<SurfaceLayer*>(child)) return layer;
    return nullptr;
}

} // namespace

class DialogTouchTest : public FrameworkFixture {
protected:
    // The base set-up comes first because the scene needs its frames and dictionary. The template
    // level below is won by a tap, so its game-over flag tells whether a touch got past the dialog
    // at z-order 900.
    void SetUp() override {
        FrameworkFixture::SetUp();
        run(GameSceneTemplate::scene());
        dialog = CountingDialog::create();
        running()->addChild(dialog, 900);
    }
    // Not owned here: the running scene holds the dialog as its child.
    CountingDialog* dialog = nullptr;
};

TEST_F(DialogTouchTest, SwallowsEveryTouchAndActivatesOnlyAReleasedPress) {
    const engine::Vec2 button = centre(), outside = centre() + engine::Vec2{300, 0};
    tap(outside);
    EXPECT_EQ(dialog->presses, 0);
    EXPECT_FALSE(level()->getIsGameOver()); // the level below saw nothing

    tap(button);
    EXPECT_EQ(dialog->presses, 1);

    // A press that slides off the button before the finger lifts does not count, so the total
    // stays at 1.
    down(0, button);
    move(0, outside);
    up(0, outside);
    EXPECT_EQ(dialog->presses, 1);

    // A cancelled touch does not press the button even though it ends right on it, and it clears
    // the flag that is set while a finger is held on the menu.
    down(0, button);
    cancel(0, button);
    EXPECT_EQ(dialog->presses, 1);
    EXPECT_FALSE(dialog->getTouchMenu());
}

TEST_F(DialogTouchTest, ASecondFingerNeverReachesTheMenu) {
    const engine::Vec2 button = centre();
    // Finger 0 owns the menu from here. Finger 1 goes down and up on the same button without a
    // press and without clearing the flag, so lifting finger 0 still completes its own press: 0,
    // then 1.
    down(0, button);
    down(1, button);
    up(1, button);
    EXPECT_EQ(dialog->presses, 0);
    EXPECT_TRUE(dialog->getTouchMenu());
    up(0, button);
    EXPECT_EQ(dialog->presses, 1);
    EXPECT_FALSE(level()->getIsGameOver());
}

using StrategyTest = FrameworkFixture;

TEST_F(StrategyTest, BitSetArithmetic) {
    // Each row gives the set, the position asked for, the set after adding that position, and
    // whether it was there before. Adding a bit twice changes nothing: position 19 turns 1 into
    // 524289, and 524289 stays as it is.
    struct Case {
        int bits, position, after;
        bool had;
    } cases[] = {
        {1, 0, 1, true},
        {1, 19, 1 | (1 << 19), false},
        {1 | (1 << 19), 19, 1 | (1 << 19), true},
        {1, 31, static_cast<int>(0x80000001u), false}, // the last bit turns the stored int negative
        {static_cast<int>(0x80000001u), 31, static_cast<int>(0x80000001u), true},
        {-1, 32, -1, false}, // no position 32 in one set, not even when every bit is set
        {1, -1, 1, false},   // a negative position is no bit, not a crash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(RaidersLayer::hasStrategyBit(c.bits, c.position), c.had);
        EXPECT_EQ(RaidersLayer::withStrategyBit(c.bits, c.position), c.after);
    }
}

// Tags 0–31 keep their bit in the first key, 32–63 in the second, so a
// walkthrough paid for once opens free later on every level; tags count
// modulo 256 and positions from 64 on have no bit.
TEST_F(StrategyTest, PaysOncePerLevelAndRemembersItOnDisk) {
    // Every row starts with 5 points and uses the strategy three times. Tag 19 pays once and then
    // finds its bit, 5 - 1 = 4. Tag 64 has no bit to remember it by and pays each time, 5 - 3 = 2.
    // Tag 259 is 3 modulo 256 and uses position 3, while -1 becomes 255, past the last position.
    struct Case {
        int tag;
        int pointsAfterThreeUses;
        const char* key; // where the bit lands; null: nowhere
        int position;
    } cases[] = {
        {0, 5, RaidersLayer::kStoreKey, 0}, // paid from the start
        {19, 4, RaidersLayer::kStoreKey, 19},
        {31, 4, RaidersLayer::kStoreKey, 31},
        {32, 4, RaidersLayer::kStoreKeyFrom32, 0},
        {48, 4, RaidersLayer::kStoreKeyFrom32, 16},
        {256 + 3, 4, RaidersLayer::kStoreKey, 3},
        {64, 2, nullptr, 0},
        {-1, 2, nullptr, 0},
        {INT_MIN, 5, RaidersLayer::kStoreKey, 0}, // wraps to position 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Both sets go back to their defaults for each row, so a bit paid for in an earlier row
        // cannot make a later one free.
        store->setInt(RaidersLayer::kStoreKey, RaidersLayer::kStoreDefault);
        store->setInt(RaidersLayer::kStoreKeyFrom32, RaidersLayer::kStoreDefaultFrom32);
        GameConfig::shareConfig()->setStrategyLeft(5);
        LevelControler::shareControler()->setCurrentLevelTag(c.tag);
        RaidersLayer* dialog = RaidersLayer::create();
        for (int i = 0; i < 3; ++i) dialog->menuUse(nullptr);
        EXPECT_EQ(GameConfig::shareConfig()->getStrategyLeft(), c.pointsAfterThreeUses);
        EXPECT_EQ(RaidersLayer::isLookStrategy(c.tag), c.key != nullptr);
        if (c.key) { // remembered on disk at once, not only in memory
            EXPECT_TRUE(RaidersLayer::hasStrategyBit(flushedInt(c.key).value_or(0), c.position));
        }
        // The first set must still be 1, which is position 0 alone: paying for tag 32 must not
        // touch it, although that tag also lands on position 0 of its own set.
        if (c.key == RaidersLayer::kStoreKeyFrom32) { // and the other set is left alone
            EXPECT_EQ(flushedInt(RaidersLayer::kStoreKey).value_or(RaidersLayer::kStoreDefault), 1);
        }
    }
}

TEST_F(StrategyTest, WithoutPointsTheOfferPageStaysAndNothingIsPaid) {
    // The scene runs first because the panel layer used below belongs to the running level.
    run(LevelControler::shareControler()->getSceneByTag(1));
    GameConfig::shareConfig()->setStrategyLeft(0);
    PanelLayer* hud = level()->getPanelLayer();
    // Opening the dialog also pauses the director, which is checked before any button is used.
    hud->raiderCallbakc(nullptr);
    RaidersLayer* dialog = hud->getRaidersLayer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(engine::Director::instance().isPaused());
    // With 0 points a use shows one message, leaves the offer visible and sets no bit for tag 1,
    // so a refused payment does not open the walkthrough.
    dialog->menuUse(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "你的攻略数不够!");
    EXPECT_TRUE(dialog->getShow_strategy_left()->isVisible());
    EXPECT_FALSE(RaidersLayer::isLookStrategy(1));

    hud->raiderCallbakc(nullptr); // already open: nothing
    EXPECT_EQ(hud->getRaidersLayer(), dialog);
    // Rejecting has to undo everything that opening did: the panel's pointer is cleared, and both
    // the director's pause and the config's pause flag are lifted.
    dialog->menuReject(nullptr);
    EXPECT_EQ(hud->getRaidersLayer(), nullptr);
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_FALSE(GameConfig::shareConfig()->getIsPause());
}

using HudTest = FrameworkFixture;

TEST_F(HudTest, DeathLabelReadsDiedNTimesAtStartAndLivesAfterADeath) {
    // The two forms differ in wording as well as in number: the first is used when a level starts,
    // the second once a death has happened in it.
    EXPECT_EQ(PanelLayer::deadLabelAtStart(9), "死9次");
    EXPECT_EQ(PanelLayer::deadLabelAfterDeath(10), "命: 10");

    // The count is stored before the scene is built, because the label takes its starting text
    // from it. One death then turns 4 into 5 and switches the label to the other form.
    GameConfig::shareConfig()->setDeadCount(4);
    run(LevelControler::shareControler()->getSceneByTag(1));
    PanelLayer* hud = level()->getPanelLayer();
    EXPECT_EQ(hud->getDeadCountTTF()->getString(), "死4次");
    level()->gameOver(nullptr, nullptr);
    frames(1);
    EXPECT_EQ(hud->getDeadCountTTF()->getString(), "命: 5");
}

TEST_F(HudTest, ASkipAtTheFrontierFliesInAsOneLabelOfMinus100) {
    GameConfig::shareConfig()->setScore(100);
    // Current and last tag are both 1, which puts the level at the frontier, where a skip costs
    // coins. The score of 100 covers the price exactly and ends at 0.
    LevelControler::shareControler()->setCurrentLevelTag(1);
    LevelControler::shareControler()->setLastLevelTag(1);
    run(LevelControler::shareControler()->getSceneByTag(1));
    SurfaceLayer* feedback = feedbackOf(level());
    ASSERT_NE(feedback, nullptr);
    level()->getPanelLayer()->skipCallback(nullptr);
    frames(1);
    ASSERT_EQ(labelsIn(feedback), 1);
    EXPECT_EQ(dynamic_cast<engine::Label*>(feedback->children().back())->getString(), "-100");
    EXPECT_EQ(GameConfig::shareConfig()->getScore(), 0);
    EXPECT_TRUE(GameConfig::shareConfig()->getIsPass());
    // After one and a half seconds at 60 frames a second the floating label has removed itself,
    // and the panel shows the new score.
    frames(90);
    EXPECT_EQ(labelsIn(feedback), 0);
    EXPECT_EQ(level()->getPanelLayer()->getScore()->getString(), "0");
}

// A prompt costs 20 coins: 45 falls to 25, then to 5. After both prompts the dictionary's "no_msg"
// text comes up for nothing, so the last 5 coins stay.
TEST_F(HudTest, TipShowsEachPromptOnceAndTheFreeTextAfterwards) {
    GameConfig::shareConfig()->setScore(45);
    run(LevelControler::shareControler()->getSceneByTag(1));
    // Added after the level has set up its own prompt, so this text is the second one shown.
    level()->getMessages().push_back("第二条");
    PanelLayer* hud = level()->getPanelLayer();
    const char* expected[] = {"倒过来", "第二条", "没有提示了", "没有提示了"};
    const int coins[] = {25, 5, 5, 5};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        hud->messageCallback(nullptr);
        // The score check below also covers this call: had it counted, the first round would end
        // at 5 coins instead of 25, or the wrong text would be up.
        hud->messageCallback(nullptr); // the bubble is up: nothing
        auto shown = texts(hud->getMessageNode());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], expected[i]);
        EXPECT_EQ(GameConfig::shareConfig()->getScore(), coins[i]);
        // The bubble stays for 5 seconds, 300 frames; one more frame takes it past its end so that
        // the next round can ask again.
        frames(5 * 60 + 1);
        EXPECT_FALSE(hud->isShowingMessage());
    }
    // No message came up in any round: with 5 coins left, the free text must not lead to a
    // complaint about too few coins.
    EXPECT_TRUE(messages.empty());
}

using BoomTest = FrameworkFixture;

TEST_F(BoomTest, TwoExplosionsEachRemoveOnlyTheirOwnSprite) {
    run(GameSceneTemplate::scene());
    GeneralBoom* first = GeneralBoom::create({100, 100});
    running()->addChild(first);
    frames(30);
    GeneralBoom* second = GeneralBoom::create({300, 100});
    running()->addChild(second);
    // Compares the class name exactly instead of casting, so a child whose class reports another
    // name is not counted as a blast.
    auto blasts = [](GeneralBoom* b) {
        return std::count_if(b->children().begin(), b->children().end(),
                             [](engine::Node* n) { return std::strcmp(n->className(), "Sprite") == 0; });
    };
    EXPECT_EQ(blasts(first), 1);
    EXPECT_EQ(blasts(second), 1);
    // The second explosion is only 40 frames old here, so it must keep its sprite while the first,
    // started 30 frames earlier, loses its own.
    frames(40); // the first is 70 frames old: past its second
    EXPECT_EQ(blasts(first), 0);
    EXPECT_EQ(blasts(second), 1);
    // Only the sprite goes; the explosion node itself stays in the scene.
    EXPECT_EQ(first->parent(), running());
    frames(30);
    EXPECT_EQ(blasts(second), 0);
}

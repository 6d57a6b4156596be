// The level registry and the level base: which tag plays what, the win and
// lose flows with progress, coins and the comment prompt, text keys, the keys
// and what leaving a level leaves behind.
#include "engine/platform/Log.h"
#include "engine/scene/Sprite.h"
#include "game/framework/GameSceneTemplate.h"
#include "game/framework/ModalLayer4GameOver.h"
#include "game/levels/GameSceneFTo.h"
#include "test_framework_fixture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

using frameworktest::FrameworkFixture;

namespace {

// A level with a tag of the test's choosing and nothing on screen.
class TestLevel : public GameScene {
public:
    // A null texture name must be accepted, since this level has no pictures of its own. The tag
    // is set only after the initialisation has succeeded.
    static TestLevel* create(int tag) {
        return engine::createAutoreleased(new TestLevel(), [tag](TestLevel* l) {
            if (!l->initWithTextureName(nullptr)) return false;
            l->setLevelTag(tag);
            return true;
        });
    }
    const char* className() const override { return "TestLevel"; }
    void initScene() override {}
};

// The level becomes the scene's first child, which is where the fixture's level() looks for it.
engine::Scene* sceneWith(engine::Node* level) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(level);
    return scene;
}

// Counts direct children whose class name matches exactly; each comparison adds 0 or 1.
int countChildren(engine::Node* node, const char* className) {
    int n = 0;
    for (engine::Node* child : node->children()) n += std::strcmp(child->className(), className) == 0;
    return n;
}

} // namespace

using RegistryTest = FrameworkFixture;

TEST_F(RegistryTest, EveryTagResolvesToItsLevelOrTheTemplate) {
    // Runs from 0 to 50, one past the final scene's tag, so both ends of the table are crossed. A
    // tag without a built level must still give a scene with one child, the template.
    for (int tag = 0; tag <= 50; ++tag) {
        SCOPED_TRACE(tag);
        engine::Scene* scene = LevelControler::shareControler()->getSceneByTag(tag);
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->children().size(), 1u);
        const char* expected =
            LevelControler::isLevelBuilt(tag) ? LevelControler::levelClassName(tag) : "GameSceneTemplate";
        EXPECT_STREQ(scene->children().front()->className(), expected);
    }
    EXPECT_STREQ(LevelControler::levelClassName(1), "GameSceneFTo");
    EXPECT_TRUE(LevelControler::isLevelBuilt(1));
    EXPECT_STREQ(LevelControler::levelClassName(19), "GameSceneLevel_3");
    EXPECT_STREQ(LevelControler::levelClassName(48), "Level_12");
    EXPECT_STREQ(LevelControler::levelClassName(49), "GameSceneFinal");
    // Tag 0 and negative tags are not levels and must be answered without reading the table
    // outside its bounds.
    EXPECT_FALSE(LevelControler::isLevelBuilt(0));
    EXPECT_FALSE(LevelControler::isLevelBuilt(-3));
}

// Tags 0, 50 and -1 lie outside the table and get the default picture. Tag 33 has that same
// picture, so its row alone does not tell a table entry from the default.
TEST_F(RegistryTest, CoversFollowTheTableAndEverythingElseGetsTheDefault) {
    LevelControler* levels = LevelControler::shareControler();
    struct Case {
        int tag;
        const char* cover;
    } cases[] = {{1, "f_to_cover.png"},      {24, "snake_cover.png"},    {25, "conver_rectangle.png"},
                 {33, "conver_maximum.png"}, {40, "conver_Titanic.png"}, {48, "conver_who_idea.png"},
                 {49, "coming-soon.png"},    {0, "conver_maximum.png"},  {50, "conver_maximum.png"},
                 {-1, "conver_maximum.png"}};
    for (const Case& c : cases) EXPECT_STREQ(levels->getSceneCoverByTag(c.tag), c.cover) << c.tag;
}

TEST_F(RegistryTest, TagsStartAt25AndEveryChangeIsFlushedAtOnce) {
    LevelControler* levels = LevelControler::shareControler();
    EXPECT_EQ(levels->getCurrentLevelTag(), 25);
    EXPECT_EQ(levels->getLastLevelTag(), 25);
    levels->setCurrentLevelTag(7);
    levels->setLastLevelTag(9);
    EXPECT_EQ(flushedInt("key_current_level"), 7);
    EXPECT_EQ(flushedInt("key_last_level"), 9);
    // Dropping the shared object makes the next call build a new one from the store, so the last
    // two checks read stored tags and not the ones still in memory.
    LevelControler::purgeControler();
    EXPECT_EQ(LevelControler::shareControler()->getCurrentLevelTag(), 7);
    EXPECT_EQ(LevelControler::shareControler()->getLastLevelTag(), 9);
}

// The current tag may be 0 to 49, the last tag only 1 to 49, and each falls back by itself: with 7
// and -7 the current tag stays 7 and only the last becomes 25. With -1 and 0 both are out of
// range.
TEST_F(RegistryTest, StoredTagsOutsideTheirRangeFallBackTo25) {
    struct Case {
        int current, last, wantCurrent, wantLast;
    } cases[] = {
        {0, 1, 0, 1}, {49, 49, 49, 49}, {INT_MIN, INT_MAX, 25, 25}, {-1, 0, 25, 25}, {50, 50, 25, 25}, {7, -7, 7, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + std::to_string(c.last));
        // The stored tags are read when the shared object is created; without the purge the old
        // object would answer with the previous row's tags.
        LevelControler::purgeControler();
        store->setInt("key_current_level", c.current);
        store->setInt("key_last_level", c.last);
        // The capture must be in place before the shared object is created, because the warning is
        // logged while the tags are read.
        engine::LogCapture log;
        LevelControler* levels = LevelControler::shareControler();
        EXPECT_EQ(levels->getCurrentLevelTag(), c.wantCurrent);
        EXPECT_EQ(levels->getLastLevelTag(), c.wantLast);
        // The log must speak up exactly when a tag was replaced: a silent fallback fails, and so
        // does a warning about a valid pair.
        EXPECT_EQ(log.contains("outside"), c.wantCurrent != c.current || c.wantLast != c.last);
    }
}

// Making the scene is not enough to compare here: the test runs it, and the tag must then be
// current both in memory and on disk.
TEST_F(RegistryTest, EnteringALevelMakesItCurrent) {
    run(LevelControler::shareControler()->getSceneByTag(1));
    EXPECT_EQ(LevelControler::shareControler()->getCurrentLevelTag(), 1);
    EXPECT_EQ(flushedInt("key_current_level"), 1);
}

using WinLoseTest = FrameworkFixture;

// The node's unscaled box, centred on its position or from its lower-left corner.
TEST_F(WinLoseTest, HitTestsUseTheUnscaledBox) {
    run(sceneWith(TestLevel::create(2)));
    engine::Node* node = engine::Node::create();
    node->setContentSize({40, 20});
    node->setPosition({100, 100});
    node->setScale(3); // not applied
    // The centred box spans 80 to 120 by 90 to 110, the lower-left one 100 to 140 by 100 to 120,
    // edges included. So (80, 90) hits only the first and (140, 120) only the second. With the
    // scale of 3 applied, (79, 100) would be inside the centred box.
    struct Case {
        engine::Vec2 at;
        bool centred, leftDown;
    } cases[] = {{{100, 100}, true, true},  {{80, 90}, true, false},   {{120, 110}, true, true},
                 {{121, 100}, false, true}, {{140, 120}, false, true}, {{79, 100}, false, false},
                 {{100, 121}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        engine::RefPtr<engine::Touch> touch = engine::Touch::create(0, c.at, c.at);
        EXPECT_EQ(level()->checkTouch(touch, node, 0.5f, 0.5f), c.centred);
        EXPECT_EQ(level()->checkTouchLeftDown(touch, node, 0.5f, 0.5f), c.leftDown);
    }
    // A null touch is a miss, not a crash.
    EXPECT_FALSE(level()->checkTouch(nullptr, node));
}

// Tag 4 is also the last tag, so the first win pays 300 + 10 = 310 and moves the last tag to 5. A
// second payment would give 320. The late loss must open no dialog and count no death.
TEST_F(WinLoseTest, WinningTheFrontierPaysTenOnceAndASecondWinIsIgnored) {
    LevelControler::shareControler()->setLastLevelTag(4);
    run(sceneWith(TestLevel::create(4)));
    GameScene* lvl = level();
    lvl->gameWin(nullptr, "Level_FTo,win_Text_1");
    lvl->gameWin(nullptr, "Level_FTo,win_Text_1");
    lvl->gameOver(nullptr, "Level_FTo,over_Text_1");
    EXPECT_EQ(GameConfig::shareConfig()->getScore(), 310);
    EXPECT_EQ(LevelControler::shareControler()->getLastLevelTag(), 5);
    EXPECT_EQ(countChildren(lvl, "ModalLayer4GameWin"), 1);
    EXPECT_EQ(countChildren(lvl, "ModalLayer4GameOver"), 0);
    EXPECT_EQ(GameConfig::shareConfig()->getDeadCount(), 0);
    EXPECT_TRUE(lvl->getIsGameOver());
    ASSERT_NE(lvl->getPGameWin(), nullptr);
    EXPECT_EQ(lvl->getPGameWin()->getMessageLabel()->getString(), "赢了");
}

// Level 4 was passed long ago when the last tag is 9, so winning it again leaves the 300 coins and
// the last tag alone.
TEST_F(WinLoseTest, WinningBelowTheFrontierMovesNothing) {
    LevelControler::shareControler()->setLastLevelTag(9);
    run(sceneWith(TestLevel::create(4)));
    level()->gameWin(nullptr, "Level_FTo,win_Text_1");
    EXPECT_EQ(GameConfig::shareConfig()->getScore(), 300);
    EXPECT_EQ(LevelControler::shareControler()->getLastLevelTag(), 9);
}

TEST_F(WinLoseTest, CommentPromptOnlyForTagsAbove30NotDivisibleBy3) {
    // 31 and 34 are above 30 and leave a remainder of 1 when divided by 3, so they prompt. 29
    // fails only because it is too low, 33 only because it is divisible, and the last row only
    // because the comment is already done.
    struct Case {
        int tag;
        bool commentFinished;
        bool prompts;
    } cases[] = {{29, false, false}, {30, false, false}, {31, false, true},
                 {33, false, false}, {34, false, true},  {31, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A new config for each row: the link flag set by tag 31 would otherwise still be up when
        // tag 33 is checked.
        GameConfig::purgeConfig();
        GameConfig::shareConfig()->setIsCommentFinish(c.commentFinished);
        // The level is never put into a scene, so gameWin() must also work on one that is not
        // running.
        GameScene* lvl = TestLevel::create(c.tag);
        lvl->gameWin(nullptr, nullptr);
        EXPECT_EQ(GameConfig::shareConfig()->getIsCommentLink(), c.prompts);
    }
}

TEST_F(WinLoseTest, BadTextKeysAreShownAsTheyAreAndLogged) {
    // A key is a section and an entry name joined by a comma. Whatever cannot be looked up comes
    // back unchanged, so the player sees the key itself instead of an empty dialog. A null in the
    // last column means that the log is not checked for that row.
    struct Case {
        const char* key;
        const char* shown;
        const char* logged;
    } cases[] = {{"Level_FTo,win_Text_1", "赢了", nullptr},
                 {"NoCommaHere", "NoCommaHere", "no comma"},
                 {"Level_FTo,no_such_key", "Level_FTo,no_such_key", "no_such_key"},
                 {"No_Section,win_Text_1", "No_Section,win_Text_1", "No_Section"},
                 {",", ",", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::LogCapture log;
        EXPECT_EQ(GameScene::textForKey(c.key), c.shown);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
    EXPECT_EQ(GameScene::textForKey(nullptr), "");

    run(sceneWith(TestLevel::create(3)));
    // A key that cannot be resolved must not keep the level from ending.
    level()->gameOver(nullptr, "broken");
    EXPECT_TRUE(level()->getIsGameOver());
    EXPECT_EQ(level()->showStrategyText(nullptr, nullptr), "");
}

TEST_F(WinLoseTest, BackKeyOpensAndClosesThePauseMenuButNotAfterTheEnd) {
    run(sceneWith(TestLevel::create(2)));
    GameScene* lvl = level();
    // The first press opens the menu and pauses in two places, the config's flag and the director.
    // The same key then has to undo both, so it must still be delivered while the director is
    // paused.
    engine::Director::instance().keyDispatcher().dispatchBack();
    EXPECT_TRUE(lvl->getMenuIsShow());
    EXPECT_TRUE(GameConfig::shareConfig()->getIsPause());
    EXPECT_TRUE(engine::Director::instance().isPaused());
    // While the menu is up the level refuses touches before it looks at them, which is why a null
    // touch can be passed.
    EXPECT_FALSE(lvl->touchBegan(nullptr));
    engine::Director::instance().keyDispatcher().dispatchBack();
    EXPECT_FALSE(lvl->getMenuIsShow());
    EXPECT_FALSE(engine::Director::instance().isPaused());
    // The menu is gone from the children at once; no frame has been stepped since it was closed.
    EXPECT_EQ(countChildren(lvl, "ModalLayer4Menu"), 0);

    // Once the level has ended, neither the back key nor the menu key may open the pause menu over
    // the dialog or set the pause flag.
    lvl->gameOver(nullptr, nullptr);
    engine::Director::instance().keyDispatcher().dispatchBack();
    engine::Director::instance().keyDispatcher().dispatchMenu();
    EXPECT_FALSE(lvl->getMenuIsShow());
    EXPECT_FALSE(GameConfig::shareConfig()->getIsPause());
}

// Whatever the level was doing when it is left, the next scene starts with
// the engine running, unpaused and silent.
TEST_F(WinLoseTest, LeavingALevelInAnyStateLeavesTheEngineRunningAndSilent) {
    // Each row puts a running level 1 into one state before it is left. Pauses, mutes, open
    // dialogs and endings still under way all have to be cleaned up by the level as it leaves.
    struct Case {
        const char* name;
        std::function<void(GameSceneFTo*)> prepare;
    } cases[] = {
        {"playing", [](GameSceneFTo*) {}},
        {"pause menu", [](GameSceneFTo* l) { l->showMenu(); }},
        {"paused and muted",
         [](GameSceneFTo* l) {
             // The menu has to be shown first, because the sound button's callback belongs to the
             // menu layer.
             l->showMenu();
             l->getMenuLayer()->closeTheSoundCallback(nullptr);
         }},
        {"strategy dialog", [](GameSceneFTo* l) { l->getPanelLayer()->raiderCallbakc(nullptr); }},
        {"skipping", [](GameSceneFTo* l) { l->getPanelLayer()->skipCallback(nullptr); }},
        {"won", [](GameSceneFTo* l) { l->gameWin(nullptr, "Level_FTo,win_Text_1"); }},
        {"lost", [](GameSceneFTo* l) { l->gameOver(nullptr, "Level_FTo,over_Text_1"); }},
        {"winning",
         [](GameSceneFTo* l) {
             l->onAcceleration({0, 0.9, 0, 0});
         }},
        {"exploding",
         [this](GameSceneFTo*) {
             // The finger goes down on the left firecracker and is never lifted, so the level is
             // left in the middle of a touch.
             down(0, centre() + engine::Vec2{-321, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One row turns the sound off; without this reset the later rows would start muted, and
        // their checks for silence would prove little.
        GameConfig::shareConfig()->setIsMute4Effect(false);
        GameConfig::shareConfig()->setIsMute4BackgroundMusic(false);
        run(LevelControler::shareControler()->getSceneByTag(1));
        auto* lvl = dynamic_cast<GameSceneFTo*>(level());
        ASSERT_NE(lvl, nullptr);
        // A looping effect never ends by itself, so an empty effect list afterwards shows that
        // leaving the level stopped it.
        audio->playEffect("loop.mp3", true);
        c.prepare(lvl);
        // Three frames let the prepared state get under way without letting a delayed ending
        // finish.
        frames(3);
        engine::Director::instance().replaceScene(GameSceneTemplate::scene());
        // The new scene is on stage after this frame, and only then are the old level's leftovers
        // checked.
        frames(1);
        EXPECT_STREQ(level()->className(), "GameSceneTemplate");
        EXPECT_FALSE(engine::Director::instance().isPaused());
        EXPECT_FALSE(GameConfig::shareConfig()->getIsPause());
        EXPECT_EQ(audio->currentTrack(), "");
        EXPECT_TRUE(audio->effects().empty());
        // Clears the director so that the next row starts without this row's scene.
        engine::Director::instance().reset();
    }
}

TEST_F(WinLoseTest, TheTemplateIsWonByATapAndLeadsToLevelOne) {
    run(GameSceneTemplate::scene());
    tap(centre());
    GameScene* lvl = level();
    ASSERT_NE(lvl->getPGameWin(), nullptr);
    EXPECT_EQ(lvl->getPGameWin()->getMessageLabel()->getString(), "恭喜过关，\n好像很厉害的样子!");
    // toNext() asks for the scene change and the following frame carries it out, so the level must
    // be fetched again instead of reusing the old pointer.
    lvl->getPGameWin()->toNext();
    frames(1);
    EXPECT_STREQ(level()->className(), "GameSceneFTo");
}

// "Next" goes to the following tag: after the last level that is the final scene.
TEST_F(WinLoseTest, NextAfterTheLastLevelIsTheFinalScene) {
    run(sceneWith(TestLevel::create(48)));
    level()->gameWin(nullptr, nullptr);
    level()->getPGameWin()->toNext();
    frames(1);
    EXPECT_EQ(LevelControler::shareControler()->getCurrentLevelTag(), 49);
    // If the scene that came up has no level in front, the comparison fails on an empty name
    // instead of reading through a null pointer.
    EXPECT_STREQ(level() ? level()->className() : "", LevelControler::levelClassName(49));
}

TEST_F(WinLoseTest, LostDialogCountsOneDeathAndRewardsEveryTenth) {
    // The reward depends on the count after the death: 9 becomes 10 and pays 300 + 5 = 305, 10
    // becomes 11 and pays nothing, 19 becomes 20 and pays again. Starting at -1 gives 0, which is
    // divisible by ten but must not pay.
    struct Case {
        int deathsBefore;
        int coinsAfter;
        bool redLine;
    } cases[] = {{0, 300, false}, {9, 305, true}, {10, 300, false}, {19, 305, true}, {-1, 300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deathsBefore);
        // Coins are set back to 300 for each row, so a reward from an earlier row does not add up.
        GameConfig::shareConfig()->setScore(300);
        GameConfig::shareConfig()->setDeadCount(c.deathsBefore);
        run(sceneWith(TestLevel::create(3)));
        level()->gameOver(nullptr, nullptr);
        EXPECT_EQ(GameConfig::shareConfig()->getDeadCount(), c.deathsBefore + 1);
        EXPECT_EQ(GameConfig::shareConfig()->getScore(), c.coinsAfter);
        auto labels = texts();
        // The count must be exactly 1 when the reward is paid: the line may be neither missing nor
        // shown twice.
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "死满10次，送你5金币!"), c.redLine ? 1 : 0);
        engine::Director::instance().reset();
    }
}

using FrameworkLevelOneTest = FrameworkFixture;

namespace {

// The teaching hints on level 1's sprite batch.
std::vector<engine::Node*> teachingHints(GameScene* level) {
    std::vector<engine::Node*> out;
    engine::SpriteFrame* hint = engine::SpriteFrameCache::instance().findFrame("teaching.png");
    if (level && level->getActors())
        for (engine::Node* child : level->getActors()->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->spriteFrame() == hint)
                out.push_back(sprite);
    return out;
}

} // namespace

// One hint every 8 s, each replacing the last, and still after the level was lost.
TEST_F(FrameworkLevelOneTest, TheHintComesEvery8sOneAtATimeAlsoAfterTheEnd) {
    run(LevelControler::shareControler()->getSceneByTag(1));
    // 8 seconds are 480 frames. With the one frame from run() the level is 478 frames old here and
    // has no hint; four more make 482, and the first one is up.
    frames(8 * 60 - 3);
    EXPECT_TRUE(teachingHints(level()).empty());
    frames(4);
    ASSERT_EQ(teachingHints(level()).size(), 1u);
    // Holding the first hint keeps its memory from being reused, so a different address below
    // really means a different sprite, and its parent can still be read after its removal.
    engine::RefPtr<engine::Node> first(teachingHints(level())[0]);

    level()->gameOver(nullptr, "Level_FTo,over_Text_1");
    // This brings the level to 962 frames, past the second mark at 960. The list still has one
    // entry, but a new one: the old hint was taken off the batch.
    frames(8 * 60);
    ASSERT_EQ(teachingHints(level()).size(), 1u);
    EXPECT_NE(teachingHints(level())[0], first.get());
    EXPECT_EQ(first->parent(), nullptr);
}

// A missing picture stops the scene building at that object: without the right
// firecracker the left one still loses the level, and there is no hint timer.
TEST_F(FrameworkLevelOneTest, AScenePartlyBuiltStillPlaysWhatItHas) {
    // The frame has to go before the scene is built, because the build looks it up only then.
    engine::SpriteFrameCache::instance().removeFrame("firecracker01.png");
    run(LevelControler::shareControler()->getSceneByTag(1));
    tap(centre() + engine::Vec2{-321, 0});
    // This tilt wins an undisturbed level 1, but here it comes after the left firecracker was
    // touched, so it must not bring up a win.
    level()->onAcceleration({0, 0.9, 0, 0});
    // Ten seconds are longer than the hint's 8, so an empty hint list means that the timer was
    // never started.
    frames(10 * 60);
    EXPECT_EQ(countChildren(level(), "ModalLayer4GameOver"), 1);
    EXPECT_EQ(level()->getPGameWin(), nullptr);
    EXPECT_TRUE(teachingHints(level()).empty());
}

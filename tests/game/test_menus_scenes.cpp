// The main menu, the about scene, the start-up promotion and the final scene:
// the sound switch, the keys, the level-48 flag, the promotion's texts and
// flags, and the way from the last level to the final scene and on.
#include "engine/platform/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "game/framework/PanelLayer.h"
#include "game/menus/AboutScene.h"
#include "game/menus/GameSceneFinal.h"
#include "game/menus/LevelSelectorScene.h"
#include "game/menus/MainScene.h"
#include "game/menus/StartShowScene.h"
#include "test_menus_fixture.h"

using engine::Vec2;
using menustest::MenusFixture;
using menustest::TaggedLevel;

namespace {

// Looks only at the direct children of the node tagged kMenuTag and picks the first whose dynamic
// type is a toggle. Null means either no such node or no toggle in it, so a caller has to check
// before using the result.
engine::MenuItemToggle* soundToggle(MainScene* menu) {
    engine::Node* items = menu->childByTag(MainScene::kMenuTag);
    if (!items) return nullptr;
    for (engine::Node* child : items->children())
        if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(child)) return toggle;
    return nullptr;
}

// Matches by dynamic type, so an object of a class derived from T counts as well. Grandchildren
// are not searched.
template <class T> bool hasChildOf(engine::Node* node) {
    for (engine::Node* child : node->children())
        if (dynamic_cast<T*>(child)) return true;
    return false;
}

} // namespace

using MainMenuTest = MenusFixture;

// Each row stores two mute flags, opens the menu and presses the switch once. The shown state
// follows the effects flag alone: with only the music muted it is 0, with only the effects muted
// it is 1. The press then gives both flags one value, and that value is muted only when neither
// was muted before.
TEST_F(MainMenuTest, TheSoundSwitchStartsFromTheStoredFlagAndMovesBothHalves) {
    struct Case {
        bool effectsMuted, musicMuted;
        std::size_t shownState;
        bool mutedAfter;
        // Counts clicks that can be heard. In the first row the flags change before the click is
        // played, so the expected number is 0.
        int clicksHeard;
    } cases[] = {
        {false, false, 0, true, 0}, // turning off: the click is already silent
        {true, false, 1, false, 1},
        {false, true, 0, false, 1},
        {true, true, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effectsMuted << c.musicMuted);
        GameConfig* config = GameConfig::shareConfig();
        config->setIsMute4Effect(c.effectsMuted);
        config->setIsMute4BackgroundMusic(c.musicMuted);
        // The director and the config hold separate pause marks. Both are set here so that the
        // checks after an unmuting press have something to find cleared.
        engine::Director::instance().pause(); // as a level may leave it
        config->setIsPause(true);
        run(MainScene::scene());
        MainScene* menu = top<MainScene>();
        ASSERT_NE(menu, nullptr);
        engine::MenuItemToggle* toggle = soundToggle(menu);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->getSelectedIndex(), c.shownState);
        EXPECT_EQ(toggle->getPosition(), Vec2(1340 - 60, 55));

        // Drops the sounds recorded while the menu opened, so that the click count belongs to the
        // press alone.
        audio->clearEvents();
        toggle->activate();
        EXPECT_EQ(config->getIsMute4Effect(), c.mutedAfter);
        EXPECT_EQ(config->getIsMute4BackgroundMusic(), c.mutedAfter);
        // The picture follows the switch, also from a store that held only one half.
        EXPECT_EQ(toggle->getSelectedIndex(), c.mutedAfter ? 1u : 0u);
        // The halves have separate keys and are compared as 1 and 0, so a press that wrote only
        // one of them fails here.
        EXPECT_EQ(flushedInt("key_b_effect"), c.mutedAfter ? 1 : 0);
        EXPECT_EQ(flushedInt("key_b_background_music"), c.mutedAfter ? 1 : 0);
        EXPECT_EQ(audible("common_click3.mp3"), c.clicksHeard);
        EXPECT_EQ(audio->isMusicPlaying(), !c.mutedAfter);
        // Only a press that turns the sound on is expected to lift the pause. The first row ends
        // muted and makes no statement about it.
        if (!c.mutedAfter) {
            EXPECT_FALSE(engine::Director::instance().isPaused());
            EXPECT_FALSE(config->getIsPause());
        }
        // The rows share one fixture. The pause is lifted by hand because a row that ends muted
        // may still have it, and the next row must start without this row's scene.
        engine::Director::instance().resume();
        config->setIsPause(false);
        engine::Director::instance().reset();
    }
}

TEST_F(MainMenuTest, MusicThatAlreadyPlaysGoesOnAndTheBackKeyOnlyAsksTheHost) {
    run(MainScene::scene());
    engine::Director::instance().replaceScene(MainScene::scene());
    frames(2);
    int starts = 0;
    // The comparison binds tighter than +=, so each playMusic event adds 1 and any other event
    // adds 0. The list covers both menus, and a total of 1 means the second one left the running
    // track alone.
    for (const engine::AudioEvent& e : audio->events()) starts += e.op == "playMusic";
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(audio->currentTrack(), MainScene::kMusic);

    MainScene* menu = top<MainScene>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getShareLayer(), nullptr);
    EXPECT_EQ(menu->getShareLayer()->getMode(), ShareLayer::kModeMainMenu);
    // Without this, calls made while the menus opened would be counted too. Two keys follow but
    // one call is expected, so the menu key must cause none.
    host->clear();
    engine::Director::instance().keyDispatcher().dispatchBack();
    engine::Director::instance().keyDispatcher().dispatchMenu();
    frames(2);
    ASSERT_EQ(host->calls().size(), 1u);
    const engine::NativeCall& call = host->calls()[0];
    EXPECT_EQ(call.className, "com.velmorin.utils.JavaExitUtils");
    EXPECT_EQ(call.method, "showTipDialog");
    EXPECT_EQ(call.args,
              (std::vector<engine::NativeArg>{std::string("提示"), std::string("你确定要退出游戏？"), true}));
    // The dialog is the host's business: asking for it must not leave the scene by itself.
    EXPECT_STREQ(topClass(), "MainScene");
}

TEST_F(MainMenuTest, TheHeadBlinksForeverAndTheButtonsLeadOn) {
    run(MainScene::scene());
    engine::Node* items = top<MainScene>()->childByTag(MainScene::kMenuTag);
    ASSERT_NE(items, nullptr);
    // The items are reached by index below, 1 for the head and 2 for the feedback button, so this
    // test depends on the order in which the menu adds them.
    ASSERT_EQ(items->childCount(), 4u);
    auto* head = dynamic_cast<engine::MenuItemSprite*>(items->children()[1]);
    ASSERT_NE(head, nullptr);
    // (670, 320) is the middle of the 1340 × 640 design area, which puts the head at (780, 503).
    EXPECT_EQ(head->getPosition(), Vec2(670 + 110, 320 + 183));
    // Twelve frames of 0.12 s; it is still running long after one cycle.
    frames(200);
    // One cycle takes 12 × 0.12 = 1.44 s, and 200 frames at 60 per second are about 3.3 s, so a
    // blink that ran once would be over. The action runs on the item's normal image and not on the
    // item.
    EXPECT_EQ(head->normalImage()->runningActionCount(), 1u);

    host->clear();
    // Activated directly, so no screen position is involved. Feedback only sends a request, which
    // leaves the menu in place for the head to be pressed next.
    static_cast<engine::MenuItem*>(items->children()[2])->activate();
    EXPECT_EQ(requests(), std::vector<std::string>{R"({"group":"inside", "func":"feedback", "attr":{}})"});
    head->activate();
    frames(2);
    EXPECT_STREQ(topClass(), "AboutScene");
}

using AboutTest = MenusFixture;

// Level 47 has to come first: opening the scene at 48 sets the flag, and the check that it is
// still false would fail afterwards.
TEST_F(AboutTest, OnlyLevel48CurrentArmsTheFlagAndShowsTheExtraButton) {
    LevelControler::shareControler()->setCurrentLevelTag(47);
    run(AboutScene::scene());
    EXPECT_EQ(top<AboutScene>()->getIdeaButton(), nullptr);
    EXPECT_FALSE(GameConfig::shareConfig()->getIsWhoIdeaLevel());

    // The tag is set before the scene is created, because the extra button and the flag depend on
    // the level that is current at that time.
    LevelControler::shareControler()->setCurrentLevelTag(48);
    engine::Director::instance().replaceScene(AboutScene::scene());
    frames(2);
    AboutScene* about = top<AboutScene>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(GameConfig::shareConfig()->getIsWhoIdeaLevel());
    engine::MenuItemSprite* idea = about->getIdeaButton();
    ASSERT_NE(idea, nullptr);
    EXPECT_EQ(idea->getPosition(), Vec2(670 + 86, 320 + 201));

    // Opening the scene has already set the flag. It is cleared so that the check after the tap
    // proves the button sets it too.
    GameConfig::shareConfig()->setIsWhoIdeaLevel(false);
    tap(idea->getPosition());
    EXPECT_TRUE(GameConfig::shareConfig()->getIsWhoIdeaLevel());
    engine::SpriteFrame* pressed = engine::SpriteFrameCache::instance().frame("US_button_2.png");
    // Frames are compared by pointer with the cached one. Both images must show the pressed frame,
    // so the button keeps that look after the finger is lifted.
    EXPECT_EQ(static_cast<engine::Sprite*>(idea->normalImage())->spriteFrame(), pressed);
    EXPECT_EQ(static_cast<engine::Sprite*>(idea->selectedImage())->spriteFrame(), pressed);

    // A tap anywhere else is claimed by the screen and does nothing.
    tap({900, 100});
    EXPECT_STREQ(topClass(), "AboutScene");
    engine::Director::instance().keyDispatcher().dispatchBack();
    frames(2);
    EXPECT_STREQ(topClass(), "MainScene");
}

using PromotionTest = MenusFixture;

// The scene watches the config while it is open: 30 frames without host texts keep the built-in
// ones, and one frame after the list arrives both labels have changed.
TEST_F(PromotionTest, TheHostsTextsReplaceTheBuiltInOnesOnceTheyArrive) {
    run(StartShowScene::scene());
    StartShowScene* promotion = top<StartShowScene>();
    ASSERT_NE(promotion, nullptr);
    // The cast is unchecked and the lookup is not tested for null, so this may only be called with
    // tags that belong to labels of the promotion.
    auto text = [&](int tag) { return static_cast<engine::Label*>(promotion->childByTag(tag))->getString(); };
    frames(30);
    EXPECT_EQ(text(StartShowScene::kTitleTag), "最新原创手游");
    EXPECT_EQ(text(StartShowScene::kSubtitleTag), "最新手游！等你来战！");

    GameConfig::shareConfig()->setShowGameKeyText({"新游戏", "快来玩", "http://example.invalid"});
    frames(1);
    EXPECT_EQ(text(StartShowScene::kTitleTag), "新游戏");
    EXPECT_EQ(text(StartShowScene::kSubtitleTag), "快来玩");
    // The check has stopped: later texts change nothing.
    GameConfig::shareConfig()->setShowGameKeyText({"别的", "别的"});
    frames(2);
    EXPECT_EQ(text(StartShowScene::kTitleTag), "新游戏");
}

// The list is set before the scene opens, so this also covers texts that are already waiting. The
// log capture has to exist before the run to catch the message about the lone text.
TEST_F(PromotionTest, ASingleHostTextOnlyReplacesTheTitle) {
    GameConfig::shareConfig()->setShowGameKeyText({"只有标题"});
    engine::LogCapture log;
    run(StartShowScene::scene());
    frames(1);
    StartShowScene* promotion = top<StartShowScene>();
    EXPECT_EQ(static_cast<engine::Label*>(promotion->childByTag(StartShowScene::kTitleTag))->getString(), "只有标题");
    EXPECT_EQ(static_cast<engine::Label*>(promotion->childByTag(StartShowScene::kSubtitleTag))->getString(),
              "最新手游！等你来战！");
    EXPECT_TRUE(log.contains("one promotion text"));
}

// Close is tried first because it must leave no trace. After Go the flag is set and a request is
// recorded, and the checks for false and for an empty list could no longer hold.
TEST_F(PromotionTest, GoRecordsTheFollowAndAsksTheHostCloseOnlyLeaves) {
    run(StartShowScene::scene());
    top<StartShowScene>()->menuStartGameCloseButton(nullptr);
    frames(2);
    EXPECT_STREQ(topClass(), "MainScene");
    EXPECT_FALSE(GameConfig::shareConfig()->getIsShowGameKey());
    EXPECT_TRUE(requests().empty());

    engine::Director::instance().replaceScene(StartShowScene::scene());
    frames(2);
    top<StartShowScene>()->menuStartGameShowGameKeyCallback(nullptr);
    frames(2);
    EXPECT_STREQ(topClass(), "MainScene");
    EXPECT_TRUE(GameConfig::shareConfig()->getIsShowGameKey());
    EXPECT_EQ(flushedInt("key_is_ShowGameKey"), 1);
    EXPECT_EQ(requests(), std::vector<std::string>{R"({"group":"about", "func":"showGameKeyText", "attr":{}})"});
}

using FinalTest = MenusFixture;

// The sign is dropped, so −7 reads as 7, and zero is written out like any other count.
TEST_F(FinalTest, TheDeathLineShowsTheCountsSize) {
    EXPECT_EQ(GameSceneFinal::deathText(0), "死的好惨!\n惨死: 0次!");
    EXPECT_EQ(GameSceneFinal::deathText(123), "死的好惨!\n惨死: 123次!");
    EXPECT_EQ(GameSceneFinal::deathText(-7), "死的好惨!\n惨死: 7次!");
}

// Follows the whole way: the win moves the frontier from 48 to 49, going on makes 49 the current
// level, and the final scene opens with that tag.
TEST_F(FinalTest, WinningLevel48AtTheFrontierLeadsToTheFinalSceneAndOn) {
    LevelControler* levels = LevelControler::shareControler();
    levels->setCurrentLevelTag(48);
    levels->setLastLevelTag(48);
    GameConfig::shareConfig()->setDeadCount(123);
    engine::Scene* scene = engine::Scene::create();
    TaggedLevel* last = TaggedLevel::create(48);
    scene->addChild(last);
    run(scene);
    last->gameWin(nullptr, "Level_FTo,win_Text_1");
    // The frontier has already moved at the win, before the next scene is asked for.
    EXPECT_EQ(levels->getLastLevelTag(), 49);
    last->gotoNextLevelScene();
    frames(2);

    GameSceneFinal* final = top<GameSceneFinal>();
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(levels->getCurrentLevelTag(), 49);
    EXPECT_EQ(final->getLevelTag(), 49);
    EXPECT_FALSE(hasChildOf<PanelLayer>(final));
    ASSERT_NE(final->getShareLayer(), nullptr);
    EXPECT_EQ(final->getShareLayer()->getMode(), ShareLayer::kModeFinal);
    EXPECT_TRUE(GameConfig::shareConfig()->getIsPassAllLevelShareHelp());
    EXPECT_EQ(audio->currentTrack(), MainScene::kMusic);
    std::vector<std::string> shown = texts();
    // The search compares whole strings, line break included, but does not care where in the list
    // the text stands. The 123 is the dead count stored at the start.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "死的好惨!\n惨死: 123次!"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "恭喜你\n全部通关!"), shown.end());

    engine::Director::instance().keyDispatcher().dispatchBack();
    frames(2);
    // Compares the pointer and not just the class, so a back key that opened a fresh final scene
    // would fail as well.
    EXPECT_EQ(top<GameSceneFinal>(), final);

    ASSERT_NE(final->getMenu(), nullptr);
    ASSERT_EQ(final->getMenu()->childCount(), 2u);
    EXPECT_FLOAT_EQ(final->getMenu()->children()[1]->getScale(), 1.2f);
    tap(final->getMenu()->children()[1]->getPosition());
    frames(2);
    LevelSelectorScene* selector = top<LevelSelectorScene>();
    ASSERT_NE(selector, nullptr);
    // Level 49 is current by now, and with four levels to a page (49 − 1) / 4 gives page 12, the
    // one after the last level page.
    EXPECT_EQ(selector->pageView()->getCurPage(), 12);
    // Leaving the final scene left the engine running and its music stopped,
    // then the selector started the menu music again.
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_EQ(audio->currentTrack(), MainScene::kMusic);

    // The second button has left the final scene, so a new one is opened to try the first button,
    // which leads to the main menu.
    engine::Director::instance().replaceScene(GameSceneFinal::scene());
    frames(2);
    tap(top<GameSceneFinal>()->getMenu()->children()[0]->getPosition());
    frames(2);
    EXPECT_STREQ(topClass(), "MainScene");
}

// The level selector and its tiles: the opening page, pages and dots from the
// more-version list, locks by frontier, what a tap does, and the highlight.
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/menus/LevelItemNode.h"
#include "game/menus/LevelSelectorScene.h"
#include "test_menus_fixture.h"

#include <climits>

using engine::Vec2;
using menustest::MenusFixture;

namespace {

// Tile k (1 … 4) relative to its page's centre, and on screen for the showing page.
Vec2 tileOffset(int k) {
    // Counts left to right, then down: k = 3 is the lower left tile at (−139.2, −40). The index is
    // not checked, so k has to stay within 1 to 4.
    const Vec2 offsets[] = {{-139.2f, 160}, {139.2f, 160}, {-139.2f, -40}, {139.2f, -40}};
    return offsets[k - 1];
}
// Adds the middle of the 1340 × 640 design area, so tile 1 is at (530.8, 480). The point is right
// only for the page that is showing.
Vec2 tileOnScreen(int k) { return Vec2{670, 320} + tileOffset(k); }

// Numbers the entries from 0, so games(2) ends with the name 游戏1 and the url u1, the values the
// tests look for. With n = 0 the list is empty.
GameConfig::MoreVersionList games(int n) {
    GameConfig::MoreVersionList list;
    for (int i = 0; i < n; ++i)
        list.push_back({{"name", "游戏" + std::to_string(i)}, {"url", "u" + std::to_string(i)}});
    return list;
}

// Compares frame pointers and not pictures. The check in the middle keeps a sprite without a frame
// from matching a name for which the cache gives null.
bool showsFrame(engine::Node* node, const char* frame) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && sprite->spriteFrame() &&
           sprite->spriteFrame() == engine::SpriteFrameCache::instance().frame(frame);
}

} // namespace

class SelectorTest : public MenusFixture {
protected:
    // Both tags are set before the scene is created, because the opening page and the locks depend
    // on them at that time. Each call replaces the selector, so tiles or pages taken from an
    // earlier one should not be used afterwards.
    LevelSelectorScene* open(int current, int last) {
        LevelControler::shareControler()->setCurrentLevelTag(current);
        LevelControler::shareControler()->setLastLevelTag(last);
        run(LevelSelectorScene::scene());
        selector = top<LevelSelectorScene>();
        return selector;
    }
    // Tiles carry the tags 1 to 4 within their page. The cast yields null when the page has no
    // such child or the child is not a tile, as on a page without levels.
    LevelItemNode* tile(int page, int k) const {
        return dynamic_cast<LevelItemNode*>(selector->pageView()->getPage(page)->childByTag(k));
    }
    // Counts only children with the plain dot frame. The highlight shows dots-2.png and is left
    // out, so the result should equal the page count.
    int dotCount() const {
        int n = 0;
        for (engine::Node* child : selector->children()) n += showsFrame(child, "dots-1.png");
        return n;
    }

    // Refreshed by open() and null before its first call. The helpers tile() and dotCount() use it
    // unchecked.
    LevelSelectorScene* selector = nullptr;
};

// Four levels share a page, so the expected page is (tag − 1) / 4: tag 25 gives 24 / 4 = 6 and tag
// 49 gives 12. Tag 0 is expected on page 0 too.
TEST_F(SelectorTest, OpensOnTheCurrentLevelsPageWithItsDotHighlighted) {
    struct Case {
        int current, page;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {6, 1}, {25, 6}, {45, 11}, {48, 11}, {49, 12}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        ASSERT_NE(open(c.current, 48), nullptr);
        EXPECT_EQ(selector->pageView()->getCurPage(), c.page);
        // Pages are 1340 wide and the content moves left, so page 6 means an offset of −8040.
        EXPECT_EQ(selector->pageView()->getContentOffset(), Vec2(-1340.0f * c.page, 0));
        // Each dot has its page number as its tag, which is how the dot under the highlight is
        // found.
        EXPECT_EQ(selector->childByTag(LevelSelectorScene::kCurrentDotTag)->getPosition(),
                  selector->childByTag(c.page)->getPosition() + Vec2(1.1f, 0.3f));
    }
    // A stored tag that has no page (only a damaged store holds one) opens the first page.
    engine::LogCapture log;
    // By the same sum 300 would be page 74, while the pages here end at 12.
    open(300, 48);
    EXPECT_EQ(selector->pageView()->getCurPage(), 0);
    EXPECT_TRUE(log.contains("no page"));
    // The ends of the int range have no page either, and do not overflow.
    open(INT_MIN, 48);
    // Taking 1 from INT_MIN overflows a signed int, which is undefined in C++, so the range has to
    // be checked before any such sum.
    EXPECT_EQ(selector->pageView()->getCurPage(), 0);
    open(INT_MAX, 48);
    EXPECT_EQ(selector->pageView()->getCurPage(), 0);
}

TEST_F(SelectorTest, PagesAndDotsFollowTheMoreVersionList) {
    GameConfig* config = GameConfig::shareConfig();
    open(1, 25);
    // The 48 levels fill 12 pages and one closing page follows, which makes 13.
    EXPECT_EQ(selector->pageView()->getPageCount(), 13);
    EXPECT_EQ(dotCount(), 13);
    EXPECT_EQ(selector->childByTag(0)->getPosition(), Vec2(670 - 210, 130));
    engine::Node* last = selector->pageView()->getPage(12);
    ASSERT_EQ(last->childCount(), 2u);
    EXPECT_TRUE(showsFrame(last->children()[0], "coming-soon.png"));
    // The figure next to it walks: two frames, forever.
    EXPECT_EQ(last->children()[1]->getPosition(), Vec2(-145, 70));
    EXPECT_EQ(last->children()[1]->runningActionCount(), 1u);

    config->setMoreVersion(games(2));
    config->setIsHidden(false);
    open(1, 25);
    // Two offered games replace the single closing page, so 12 + 2 = 14. The first game is on page
    // 12 and the second on page 13.
    EXPECT_EQ(selector->pageView()->getPageCount(), 14);
    EXPECT_EQ(dotCount(), 14);
    engine::Node* second = selector->pageView()->getPage(13);
    ASSERT_NE(second->childByTag(10001), nullptr);
    EXPECT_TRUE(showsFrame(second->childByTag(10001), "more-version.png"));
    EXPECT_EQ(texts(second), std::vector<std::string>{"游戏1"});

    // The two games are still in the config. Hiding them keeps the count at 14, but both pages now
    // show the coming-soon picture.
    config->setIsHidden(true);
    config->setIsOtherMoreGame(true);
    open(1, 25);
    EXPECT_EQ(selector->pageView()->getPageCount(), 14);
    for (int page : {12, 13})
        EXPECT_TRUE(showsFrame(selector->pageView()->getPage(page)->children()[0], "coming-soon.png"));
}

// The button stays in the menu as its second item in every case and is only made invisible. Being
// hidden wins over having other games.
TEST_F(SelectorTest, TheMoreGamesButtonShowsOnlyWhenTheHostOffersOtherGames) {
    GameConfig* config = GameConfig::shareConfig();
    struct Case {
        bool hidden, other, visible;
    } cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        config->setIsHidden(c.hidden);
        config->setIsOtherMoreGame(c.other);
        open(1, 25);
        engine::Node* menu = nullptr;
        // Compares the class name exactly. If several children matched, the last would be taken.
        for (engine::Node* child : selector->children())
            if (std::strcmp(child->className(), "Menu") == 0) menu = child;
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->childCount(), 2u);
        EXPECT_EQ(menu->children()[1]->isVisible(), c.visible);
    }
}

// 120 games would need 12 + 120 = 132 pages, and the list is cut so that 99 remain. Dots are
// tagged by page number and the highlight has a tag among the same children, so a dot that reached
// that tag could be found in its place.
TEST_F(SelectorTest, TooManyOtherGamesAreCutSoTheDotTagsStayApart) {
    GameConfig::shareConfig()->setMoreVersion(games(120));
    GameConfig::shareConfig()->setIsHidden(false);
    engine::LogCapture log;
    open(1, 25);
    EXPECT_EQ(selector->pageView()->getPageCount(), 99);
    EXPECT_TRUE(log.contains("other games offered"));
    EXPECT_TRUE(showsFrame(selector->childByTag(LevelSelectorScene::kCurrentDotTag), "dots-2.png"));
}

// Page 2 holds levels 9 to 12. With the frontier at 10, tiles 1 and 2 are open, while 3 and 4 are
// locked.
TEST_F(SelectorTest, TilesBeyondTheFrontierAreLockedAndOnlyClick) {
    open(10, 10);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        LevelItemNode* t = tile(2, k);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getLevelTag(), 8 + k);
        EXPECT_EQ(t->getIsLock(), 8 + k > 10);
        EXPECT_EQ(t->getPosition(), tileOffset(k));
    }
    EXPECT_TRUE(tile(11, 4)->getIsLock());
    // The lock is drawn over the cover, and the number over both.
    LevelItemNode* locked = tile(2, 4);
    engine::SpriteBatchNode* pictures = locked->getLevelImageactors();
    ASSERT_EQ(pictures->childCount(), 2u);
    EXPECT_TRUE(showsFrame(pictures->children()[0], "fingers_cover.png"));
    EXPECT_TRUE(showsFrame(pictures->children()[1], "lock-level.png"));
    EXPECT_EQ(pictures->zOrder(), 2);
    engine::Node* number = nullptr;
    for (engine::Node* child : locked->children())
        if (dynamic_cast<engine::Label*>(child)) number = child;
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(number)->getString(), "12");
    EXPECT_EQ(number->zOrder(), 3);
    EXPECT_EQ(number->getPosition(), Vec2(-95, -55));

    audio->clearEvents();
    // The locked tile is tapped first because it keeps the selector open. The tap on level 9
    // leaves it, and nothing more could be tried here.
    tap(tileOnScreen(4)); // level 12
    frames(2);
    EXPECT_EQ(audible("common_click3.mp3"), 1);
    EXPECT_STREQ(topClass(), "LevelSelectorScene");

    tap(tileOnScreen(1)); // level 9
    frames(2);
    // The expected class depends on whether level 9 has a scene of its own; if not, the template
    // scene opens instead.
    EXPECT_STREQ(topClass(), LevelControler::isLevelBuilt(9) ? LevelControler::levelClassName(9) : "GameSceneTemplate");
}

// The upper tiles are centred at x = 530.8 and 809.2 and are 240 wide, so they cover 410.8 to
// 650.8 and 689.2 to 929.2, and x = 670 falls in the gap. They are 160 high around y = 480 and end
// at 560, below the second tap at 580.
TEST_F(SelectorTest, TapsHitTheTileBoxIncludingItsNumberAndNothingBetween) {
    open(1, 48);
    audio->clearEvents();
    tap({670, 480});    // between the two upper tiles
    tap({530.8f, 580}); // above the upper left tile
    frames(2);
    EXPECT_EQ(audible("common_click3.mp3"), 0);
    EXPECT_STREQ(topClass(), "LevelSelectorScene");
    // The number sits at (−95, −55) in the tile, inside its 240 × 160 box.
    tap(tileOnScreen(1) + Vec2(-95, -55));
    frames(2);
    EXPECT_EQ(audible("common_click3.mp3"), 1);
    EXPECT_STREQ(topClass(), "GameSceneFTo");
}

TEST_F(SelectorTest, TheOtherGamePictureAsksForItsEntry) {
    GameConfig::shareConfig()->setMoreVersion(games(2));
    GameConfig::shareConfig()->setIsHidden(false);
    open(1, 25);
    // The second game is on page 13, which has to be showing for the tap to reach its picture. The
    // u1 in the log proves that the page maps to its own entry and not to the first.
    selector->pageView()->setCurPage(13);
    engine::LogCapture log;
    audio->clearEvents();
    tap({670, 320 + 70});
    EXPECT_TRUE(log.contains("goMoreVresion: u1"));
    EXPECT_EQ(audible("common_click3.mp3"), 1);
}

TEST_F(SelectorTest, APageChangeClicksAndMovesTheHighlight) {
    open(6, 25);
    audio->clearEvents();
    // The callback is called directly, without a swipe. Level 6 opened page 1, so the highlight
    // has to move from dot 1 to dot 2.
    selector->scrollViewScrollEnd(selector->pageView()->getPage(2), 2);
    EXPECT_EQ(audible("touchmove.mp3"), 1);
    EXPECT_EQ(selector->childByTag(LevelSelectorScene::kCurrentDotTag)->getPosition(),
              selector->childByTag(2)->getPosition() + Vec2(1.1f, 0.3f));
}

// Level 26 is tile 2 of page 6, since 6 × 4 + 2 = 26. A frontier equal to the level counts as
// reached, so moving it from 25 to 26 opens the tile.
TEST_F(SelectorTest, ItIsRebuiltSoANewlyReachedLevelShowsOpen) {
    open(26, 25);
    EXPECT_TRUE(tile(6, 2)->getIsLock());
    open(26, 26);
    EXPECT_FALSE(tile(6, 2)->getIsLock());
}

TEST_F(SelectorTest, BackGoesHomeAndTheMenuMusicIsKept) {
    open(1, 25);
    EXPECT_EQ(audio->currentTrack(), "marlowick_bg_music.mp3");
    // The selector's own events are dropped, so a playMusic event found below could only come from
    // going home.
    audio->clearEvents();
    selector->onBackKey();
    frames(2);
    EXPECT_STREQ(topClass(), "MainScene");
    for (const engine::AudioEvent& e : audio->events()) EXPECT_NE(e.op, "playMusic");
}

TEST_F(SelectorTest, ATileWithoutACoverOfItsOwnShowsTheDefaultCover) {
    LevelControler::shareControler()->setLastLevelTag(48);
    engine::Scene* scene = engine::Scene::create();
    // The tile stands in a plain scene, without a selector or page. The frontier is set to 48
    // before it is created, so 33 is open and the cover is the only picture, with no lock above
    // it.
    LevelItemNode* odd = LevelItemNode::create(33, {240, 160});
    scene->addChild(odd);
    run(scene);
    ASSERT_NE(odd->getLevelImageactors(), nullptr);
    ASSERT_EQ(odd->getLevelImageactors()->childCount(), 1u);
    engine::Node* cover = odd->getLevelImageactors()->children()[0];
    EXPECT_TRUE(showsFrame(cover, "conver_maximum.png"));
    EXPECT_FLOAT_EQ(cover->getScale(), 0.92f);
    EXPECT_FALSE(odd->getIsLock());
}

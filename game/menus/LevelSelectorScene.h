// The level selector: the 48 levels as tiles, four to a page, on a horizontal
// paged view, then one or more extra pages (other games the host offers, or a
// "more coming" page), a row of page dots, a back button and a button for
// more games.
//
// It opens on the current level's page. A tap on an open tile starts that
// level; a locked tile (beyond the frontier) only clicks. The layer keeps no
// state of its own: the view and the dots are found again through the scene
// graph, and everything is rebuilt each time the selector is shown.
#pragma once

#include "engine/scene/Layer.h"
#include "game/menus/PagedScrollView.h"

class LevelItemNode;

class LevelSelectorScene : public engine::Layer, public PagedScrollViewDelegate {
public:
    static constexpr int kLevelPages = 12;
    static constexpr int kTilesPerPage = 4;
    // Dots are tagged with their page index; the highlight uses this tag, so
    // there are never more pages than this.
    static constexpr int kCurrentDotTag = 100;
    // More-version pictures are tagged with this plus their entry's index.
    static constexpr int kMoreVersionTagBase = 10000;
    static constexpr float kDotSpacing = 35;
    static constexpr float kDotsY = 130;

    static engine::Scene* scene();
    static LevelSelectorScene* create();
    bool init() override;
    const char* className() const override { return "LevelSelectorScene"; }

    // Level pages, then one page per more-version entry (at least one).
    static int pageCount();
    // The page holding `levelTag` (49, the final scene, gives the first extra page).
    static int pageOfLevel(int levelTag);

    void scrollViewInitPage(PagedScrollView* view, engine::Node* page, int index) override;
    void scrollViewClick(engine::Vec2 offset, engine::Vec2 tapPoint, engine::Node* page, int index) override;
    void scrollViewScrollEnd(engine::Node* page, int index) override;

    void selectedLevel(LevelItemNode* tile);
    void backItemCall(engine::Ref* sender);
    void recommendedCall(engine::Ref* sender);

    void onEnterFinished() override;
    void onBackKey() override;
    void onMenuKey() override {}

    PagedScrollView* pageView() const;

protected:
    LevelSelectorScene() = default;

private:
    void initLevelPage(engine::Node* page, int index);
    void initExtraPage(engine::Node* page, int index);
};

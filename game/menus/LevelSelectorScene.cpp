/*
 * Lets the player page through level tiles and extra pages, with a row of dots marking the current
 * page. init creates the paged view with this layer as its delegate; the view's callbacks then
 * fill a page, report a tap or report the end of a scroll. Tags tie the parts together: dots carry
 * their page index, tiles their place on the page, and pictures of other games a base plus their
 * entry. A tap is matched to a page child by its box, and the tag or type of that child decides
 * what opens.
 */
#include "game/menus/LevelSelectorScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/app/CommonInterface.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/SurfaceLayer.h"
#include "game/menus/LevelItemNode.h"
#include "game/menus/MainScene.h"

#include <algorithm>

using engine::Vec2;

namespace {

const char* const kClick = "common_click3.mp3";
constexpr engine::Size kTileSize{240, 160};
// Tile k of a page (1 … 4), relative to the page's centre: two rows of two.
constexpr Vec2 kTilePositions[LevelSelectorScene::kTilesPerPage] = {
    {-139.2f, 160}, {139.2f, 160}, {-139.2f, -40}, {139.2f, -40}};
// Used both at the start and after a scroll, so the highlight sits the same way on whichever dot
// it marks.
constexpr Vec2 kHighlightOffset{1.1f, 0.3f};
// Dot tags are the page indices from 0 up. Capping the pages below kCurrentDotTag keeps a dot from
// sharing the highlight's tag.
constexpr int kMaxPages = LevelSelectorScene::kCurrentDotTag - 1;

engine::Size windowSize() { return engine::Director::instance().windowSize(); }

// The dots form a row centred on the window, one per page.
Vec2 dotPosition(int index, int pages) {
    // The first dot lies half the row's width left of the middle. With 3 pages that is (1.5 - 0.5)
    // = 1 spacing, so the dots stand at -1, 0 and +1 spacings from the centre.
    const float x0 = windowSize().width / 2 - (pages / 2.0f - 0.5f) * LevelSelectorScene::kDotSpacing;
    return {x0 + LevelSelectorScene::kDotSpacing * index, LevelSelectorScene::kDotsY};
}

engine::MenuItemImage* button(const char* normal, const char* pressed, Vec2 at, engine::MenuCallback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::createWithFrameNames(normal, pressed, std::move(callback));
    if (item) item->setPosition(at);
    return item;
}

} // namespace

engine::Scene* LevelSelectorScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    LevelSelectorScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

LevelSelectorScene* LevelSelectorScene::create() {
    return engine::createAutoreleased(new LevelSelectorScene(), [](LevelSelectorScene* s) { return s->init(); });
}

// There is at least one page after the level pages, even with no other games to list;
// initExtraPage fills it with the coming-soon picture.
int LevelSelectorScene::pageCount() {
    const int entries = static_cast<int>(GameConfig::shareConfig()->getMoreVersion().size());
    const int pages = kLevelPages + std::max(1, entries);
    if (pages > kMaxPages) {
        engine::log("LevelSelectorScene: %d other games offered; showing the first %d", entries,
                    kMaxPages - kLevelPages);
        return kMaxPages;
    }
    return pages;
}

// Tags count from 1 and pages from 0: with four tiles a page, tags 1 to 4 give page 0, 5 gives 1
// and 49 gives 12. Division rounds towards zero, so tag 0 also gives 0, while -3 gives -1. The
// result is not checked against the page count; init does that.
int LevelSelectorScene::pageOfLevel(int levelTag) {
    // In 64 bits: a tag near the int range's end has no page, and must not overflow.
    return static_cast<int>((static_cast<long long>(levelTag) - 1) / kTilesPerPage);
}

bool LevelSelectorScene::init() {
    if (!engine::Layer::init()) return false;
    setKeysEnabled(true);
    const engine::Size win = windowSize();
    const float W = win.width, H = win.height;
    const int pages = pageCount();

    if (SurfaceLayer* feedback = SurfaceLayer::create()) addChild(feedback, 1000);

    PagedScrollView* view = PagedScrollView::create();
    // The paged view is the one part that init cannot do without. Missing pictures or buttons are
    // skipped instead.
    if (!view) return false;
    view->setDirection(engine::ScrollDirection::Horizontal);
    // This layer is passed in as the receiver of the scrollView callbacks, and a page is as large
    // as the window, which the tap boxes rely on.
    view->createContainer(this, pages, win);
    view->setPosition({0, 0});
    view->setViewSize(win);
    addChild(view, 1);

    int first = pageOfLevel(LevelControler::shareControler()->getCurrentLevelTag());
    // Both the view and the highlight use first, so it has to name an existing page before either
    // is placed.
    if (first < 0 || first >= pages) {
        engine::log("LevelSelectorScene: current level %d has no page; opening the first page",
                    LevelControler::shareControler()->getCurrentLevelTag());
        first = 0;
    }
    view->setCurPage(first);

    if (engine::Sprite* background = engine::Sprite::createWithFrameName("start_bg.png")) {
        background->setPosition({W / 2, H / 2});
        addChild(background, 0);
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition({0, 0});
    if (auto* back = button("back-1.png", "back-2.png", {70, 50}, [this](engine::Ref* s) { backItemCall(s); }))
        menu->addChild(back);
    if (auto* more = button("recommended_game1.png", "recommended_game2.png", {W - 122, 75},
                            [this](engine::Ref* s) { recommendedCall(s); })) {
        GameConfig* config = GameConfig::shareConfig();
        // The button is made and hidden rather than left out, so it stays in the menu.
        if (config->getIsHidden() || !config->getIsOtherMoreGame()) more->setVisible(false);
        menu->addChild(more);
    }
    // Background, menu and dots share layer 0 and are drawn in the order they were added, with the
    // paged view above them at 1.
    addChild(menu, 0);

    for (int i = 0; i < pages; ++i) {
        if (engine::Sprite* dot = engine::Sprite::createWithFrameName("dots-1.png")) {
            dot->setPosition(dotPosition(i, pages));
            dot->setScale(0.7f);
            // The page index as tag is what scrollViewScrollEnd looks the dot up by.
            addChild(dot, 0, i);
        }
    }
    if (engine::Sprite* highlight = engine::Sprite::createWithFrameName("dots-2.png")) {
        highlight->setPosition(dotPosition(first, pages) + kHighlightOffset);
        highlight->setScale(0.7f);
        addChild(highlight, 0, kCurrentDotTag);
    }
    return true;
}

// Searches the direct children by type, as no member keeps the view; null means that there is
// none.
PagedScrollView* LevelSelectorScene::pageView() const {
    for (engine::Node* child : children())
        if (auto* view = dynamic_cast<PagedScrollView*>(child)) return view;
    return nullptr;
}

// --- pages -----------------------------------------------------------------

void LevelSelectorScene::scrollViewInitPage(PagedScrollView*, engine::Node* page, int index) {
    if (!page) return;
    // Indices below kLevelPages hold levels; from there on each page stands for one entry of the
    // other-games list.
    if (index < kLevelPages)
        initLevelPage(page, index);
    else
        initExtraPage(page, index);
}

// The reverse of pageOfLevel: page 2 with four tiles holds levels 9 to 12. A tile that cannot be
// made leaves a gap and does not shift the others.
void LevelSelectorScene::initLevelPage(engine::Node* page, int index) {
    for (int k = 1; k <= kTilesPerPage; ++k) {
        LevelItemNode* tile = LevelItemNode::create(kTilesPerPage * index + k, kTileSize);
        if (!tile) continue;
        // The tag must be above 0, as scrollViewClick passes over children with other tags.
        tile->setTag(k);
        tile->setPosition(kTilePositions[k - 1]);
        page->addChild(tile);
    }
}

void LevelSelectorScene::initExtraPage(engine::Node* page, int index) {
    GameConfig* config = GameConfig::shareConfig();
    const GameConfig::MoreVersionList& others = config->getMoreVersion();
    const int entry = index - kLevelPages;
    // The bound on entry covers an index beyond the list. When a condition fails, the coming-soon
    // picture and the figure are shown instead.
    if (!others.empty() && !config->getIsHidden() && entry < static_cast<int>(others.size())) {
        if (engine::Sprite* picture = engine::Sprite::createWithFrameName("more-version.png")) {
            picture->setPosition({0, 70});
            // The entry number is packed into the tag; scrollViewClick subtracts the base to get
            // it back.
            page->addChild(picture, 0, kMoreVersionTagBase + entry);
        }
        const auto name = others[entry].find("name");
        // An entry without a name gets a blank label.
        const std::string text = name != others[entry].end() ? name->second : std::string();
        if (engine::Label* label = engine::Label::create(text, "fzktjt.ttf", 34)) {
            label->setPosition({0, 35});
            page->addChild(label);
        }
        return;
    }
    if (engine::Sprite* soon = engine::Sprite::createWithFrameName("coming-soon.png")) {
        soon->setPosition({0, 70});
        page->addChild(soon);
    }
    if (engine::Sprite* figure = engine::Sprite::createWithFrameName("man01.png")) {
        figure->setPosition({-145, 70});
        figure->runAction(engine::forever(Utils::createFramesAnimate(0.3f, 0.4f, 1, "man02.png", "man01.png")));
        page->addChild(figure);
    }
}

// --- taps and page changes --------------------------------------------------

void LevelSelectorScene::scrollViewClick(Vec2, Vec2 tapPoint, engine::Node* page, int) {
    if (!page) return;
    const engine::Size win = windowSize();
    // Page children are laid out around the window's centre.
    engine::Node* hit = nullptr;
    for (engine::Node* child : page->children()) {
        // Labels and decoration on a page are given no tag of their own; only children with a
        // positive tag are candidates for a tap.
        if (child->getTag() <= 0) continue;
        const Vec2 at = child->getPosition();
        const engine::Size size = child->getContentSize();
        // Child positions count from the page's centre, so half the window is added to reach the
        // tap's coordinates. In a 960 by 640 window the first tile, at (-139.2, 160) and 240 by
        // 160 in size, covers x from 220.8 to 460.8 and y from 400 to 560.
        const engine::Rect box(at.x - size.width / 2 + win.width / 2, at.y - size.height / 2 + win.height / 2,
                               size.width, size.height);
        if (box.contains(tapPoint)) {
            hit = child;
            // The first match in child order wins.
            break;
        }
    }
    if (!hit) return;

    VoiceUtil::playEffect(kClick, false);
    // Tested before the tile case because both kinds use the tag; this works as long as the base
    // lies above the tile tags 1 to kTilesPerPage.
    if (hit->getTag() >= kMoreVersionTagBase) {
        CommonInterface::goMoreVresion(hit->getTag() - kMoreVersionTagBase);
        return;
    }
    if (auto* tile = dynamic_cast<LevelItemNode*>(hit))
        selectedLevel(tile);
    else
        engine::log("LevelSelectorScene: tapped node %d is not a level tile", hit->getTag());
}

void LevelSelectorScene::selectedLevel(LevelItemNode* tile) {
    // A locked tile has already made its click sound by now, but nothing opens.
    if (!tile || tile->getIsLock()) return;
    engine::Scene* level = LevelControler::shareControler()->getSceneByTag(tile->getLevelTag());
    // If the level's scene cannot be made, the selector stays up and the player can choose again.
    if (!level) {
        engine::log("LevelSelectorScene: level %d could not be opened", tile->getLevelTag());
        return;
    }
    engine::Director::instance().replaceScene(level);
}

void LevelSelectorScene::scrollViewScrollEnd(engine::Node*, int index) {
    VoiceUtil::playEffect("touchmove.mp3", false);
    engine::Node* highlight = childByTag(kCurrentDotTag);
    // The range check keeps out a negative index and the highlight's own tag, which would
    // otherwise be found as its own dot and shift it by the offset again.
    engine::Node* dot = index >= 0 && index < kCurrentDotTag ? childByTag(index) : nullptr;
    if (highlight && dot) highlight->setPosition(dot->getPosition() + kHighlightOffset);
}

void LevelSelectorScene::backItemCall(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    // Without a new main menu scene, the selector simply stays.
    if (engine::Scene* menu = MainScene::scene()) engine::Director::instance().replaceScene(menu);
}

void LevelSelectorScene::recommendedCall(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    CommonInterface::goMoreGameAddress();
}

void LevelSelectorScene::onEnterFinished() {
    engine::Layer::onEnterFinished();
    // Music that is already playing runs on across the scene change; the track is started only out
    // of silence.
    if (!engine::platform::audio().isMusicPlaying()) VoiceUtil::playBackgroundMusic("marlowick_bg_music.mp3", true);
}

// The key acts as a tap on the back button, click sound included; backItemCall does not use its
// sender, so null will do.
void LevelSelectorScene::onBackKey() { backItemCall(nullptr); }

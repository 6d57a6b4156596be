// The paged view: which page a drag snaps to, when the page-changed
// notification comes, taps, cancels, and the size of a page.
#include "engine/platform/Log.h"
#include "engine/scene/Sprite.h"
#include "game/menus/PagedScrollView.h"
#include "test_menus_fixture.h"

#include <cmath>

using engine::Vec2;
using menustest::MenusFixture;

namespace {

constexpr float W = 1340, H = 640;

// A layer that owns a paged view of `pages` window-sized pages and records
// what the view tells it.
class Recorder : public engine::Layer, public PagedScrollViewDelegate {
public:
    static Recorder* create(int pages, engine::ScrollDirection direction = engine::ScrollDirection::Horizontal) {
        return engine::createAutoreleased(new Recorder(), [&](Recorder* r) { return r->build(pages, direction); });
    }
    void scrollViewInitPage(PagedScrollView*, engine::Node* page, int index) override {
        initialised.push_back(index);
        if (index == 0) {
            // A tile-sized node and a tall picture: the page takes the larger of each.
            engine::Node* tile = engine::Node::create();
            tile->setContentSize({240, 160});
            page->addChild(tile);
            engine::Node* tall = engine::Node::create();
            tall->setContentSize({100, 300});
            page->addChild(tall);
        }
    }
    void scrollViewClick(Vec2 offset, Vec2 tap, engine::Node* page, int index) override {
        clicks.push_back({offset, tap, page, index});
    }
    void scrollViewScrollEnd(engine::Node* page, int index) override { ends.push_back({page, index}); }

    struct Click {
        Vec2 offset, tap;
        engine::Node* page;
        int index;
    };
    struct End {
        engine::Node* page;
        int index;
    };
    PagedScrollView* view = nullptr;
    std::vector<int> initialised;
    std::vector<Click> clicks;
    std::vector<End> ends;

private:
    bool build(int pages, engine::ScrollDirection direction) {
        if (!engine::Layer::init()) return false;
        view = PagedScrollView::create();
        view->setDirection(direction);
        view->createContainer(this, pages, {W, H});
        view->setViewSize({W, H});
        addChild(view);
        return true;
    }
};

} // namespace

// The snap decision: one fifth of the view (268 of 1340 across, 128 of 640
// down) must be passed strictly, after the drag is cut to whole points; one
// page at most; clamped at both ends.
TEST(PagedSnapTable, OneFifthStrictlyOnePageAtMostClampedAtTheEnds) {
    struct Case {
        const char* what;
        engine::ScrollDirection direction;
        float startOffset, drag;
        int target;
    } cases[] = {
        {"left, exactly a fifth", engine::ScrollDirection::Horizontal, -6 * W, -268, 6},
        {"left, just under after truncation", engine::ScrollDirection::Horizontal, -6 * W, -268.9f, 6},
        {"left, just over", engine::ScrollDirection::Horizontal, -6 * W, -269, 7},
        {"right, exactly a fifth", engine::ScrollDirection::Horizontal, -6 * W, 268, 6},
        {"right, just over", engine::ScrollDirection::Horizontal, -6 * W, 269, 5},
        {"left, many pages long", engine::ScrollDirection::Horizontal, -6 * W, -3 * W, 7},
        {"first page, right", engine::ScrollDirection::Horizontal, 0, 300, 0},
        {"first page, left just over", engine::ScrollDirection::Horizontal, 0, -269, 1},
        {"last page, left", engine::ScrollDirection::Horizontal, -12 * W, -300, 12},
        {"last page, right just over", engine::ScrollDirection::Horizontal, -12 * W, 269, 11},
        {"start between pages counts the page it passed", engine::ScrollDirection::Horizontal, -2000, 0, 1},
        {"down, exactly a fifth", engine::ScrollDirection::Vertical, 3 * H, -128, 3},
        {"down, just over: previous page", engine::ScrollDirection::Vertical, 3 * H, -129, 2},
        {"up, just over: next page", engine::ScrollDirection::Vertical, 3 * H, 129, 4},
        {"first page, down", engine::ScrollDirection::Vertical, 0, -200, 0},
        {"last page, up", engine::ScrollDirection::Vertical, 12 * H, 200, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RefPtr<PagedScrollView> view(PagedScrollView::create());
        view->setDirection(c.direction);
        view->createContainer(nullptr, 13, {W, H});
        view->setViewSize({W, H});
        const bool across = c.direction == engine::ScrollDirection::Horizontal;
        const Vec2 start = across ? Vec2{c.startOffset, 0} : Vec2{0, c.startOffset};
        const Vec2 end = start + (across ? Vec2{c.drag, 0} : Vec2{0, c.drag});
        EXPECT_EQ(view->snapTarget(start, end), c.target);
    }
}

TEST(PagedSnapTable, MisuseIsLoggedAndCarriesOn) {
    engine::LogCapture log;
    engine::RefPtr<PagedScrollView> view(PagedScrollView::create());
    view->createContainer(nullptr, 2, {W, H});
    EXPECT_TRUE(log.contains("must call setDirection first!!!"));
    view->setDirection(engine::ScrollDirection::Both);
    EXPECT_TRUE(log.contains("both directions"));
    EXPECT_EQ(view->getDirection(), engine::ScrollDirection::Both);
    // A page narrower than a point cannot be divided by: every offset is page 0.
    engine::RefPtr<PagedScrollView> thin(PagedScrollView::create());
    thin->setDirection(engine::ScrollDirection::Horizontal);
    thin->createContainer(nullptr, 3, {0.5f, H});
    EXPECT_EQ(thin->snapTarget({-100, 0}, {-100, 0}), 0);
}

class PagedViewTest : public MenusFixture {
protected:
    Recorder* open(int pages, int page = 0) {
        recorder = Recorder::create(pages);
        recorder->view->setCurPage(page);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(recorder);
        run(scene);
        return recorder;
    }
    // A finger drag along x from `x0` to `x1`, one move per frame.
    void dragX(float x0, float x1, int steps = 10) {
        down(0, {x0, 300});
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            move(0, {x0 + (x1 - x0) * i / steps, 300});
        }
        up(0, {x1, 300});
    }
    Vec2 offset() const { return recorder->view->getContentOffset(); }

    Recorder* recorder = nullptr;
};

TEST_F(PagedViewTest, PagesAreBuiltInOrderPlacedByTheirCentresAndSizedByTheirLargestChildren) {
    open(3);
    EXPECT_EQ(recorder->initialised, (std::vector<int>{0, 1, 2}));
    PagedScrollView* view = recorder->view;
    ASSERT_NE(view->getPage(2), nullptr);
    EXPECT_EQ(view->getPage(2)->getPosition(), Vec2(W / 2 + 2 * W, H / 2));
    EXPECT_EQ(view->getPage(0)->getContentSize(), engine::Size(240, 300));
    EXPECT_EQ(view->getPage(1)->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(view->getPage(3), nullptr);
}

TEST_F(PagedViewTest, ADragPastAFifthNotifiesOnceWhenTheSnapEnds) {
    open(13, 6);
    EXPECT_TRUE(recorder->ends.empty()); // setCurPage is silent
    dragX(1000, 600);
    EXPECT_EQ(recorder->view->getCurPage(), 7);
    // 940 points are left at 2500 points a second: 0.376 s.
    frames(21);
    EXPECT_TRUE(recorder->ends.empty());
    EXPECT_NE(offset(), Vec2(-7 * W, 0));
    frames(4);
    ASSERT_EQ(recorder->ends.size(), 1u);
    EXPECT_EQ(recorder->ends[0].index, 7);
    EXPECT_EQ(recorder->ends[0].page, recorder->view->getPage(7));
    EXPECT_EQ(offset(), Vec2(-7 * W, 0));
    frames(60);
    EXPECT_EQ(recorder->ends.size(), 1u);
    EXPECT_TRUE(recorder->clicks.empty());
}

TEST_F(PagedViewTest, ShortDragsAndDragsPastTheEndsSnapBackSilently) {
    open(13, 12);
    dragX(500, 700); // right by less than a fifth
    frames(60);
    dragX(1000, 300); // left past the last page
    frames(60);
    EXPECT_EQ(offset(), Vec2(-12 * W, 0));
    EXPECT_EQ(recorder->view->getCurPage(), 12);
    EXPECT_TRUE(recorder->ends.empty());
}

TEST_F(PagedViewTest, ATapReportsThePageUnderTheOffsetAndDoesNotSnap) {
    open(13, 3);
    tap({400, 500});
    ASSERT_EQ(recorder->clicks.size(), 1u);
    EXPECT_EQ(recorder->clicks[0].index, 3);
    EXPECT_EQ(recorder->clicks[0].page, recorder->view->getPage(3));
    EXPECT_EQ(recorder->clicks[0].tap, Vec2(400, 500));
    EXPECT_EQ(recorder->clicks[0].offset, Vec2(-3 * W, 0));
    // A wobble under the drag threshold is still a tap.
    down(0, {400, 500});
    move(0, {403, 500});
    up(0, {403, 500});
    EXPECT_EQ(recorder->clicks.size(), 2u);
    frames(30);
    EXPECT_TRUE(recorder->ends.empty());
}

TEST_F(PagedViewTest, ACancelledTouchSnapsAndIsNoTap) {
    open(13, 2);
    down(0, {600, 300});
    frames(1);
    move(0, {900, 300});
    cancel(0, {900, 300});
    EXPECT_EQ(recorder->view->getCurPage(), 1);
    frames(30);
    EXPECT_EQ(offset(), Vec2(-1 * W, 0));
    ASSERT_EQ(recorder->ends.size(), 1u);
    down(0, {600, 300});
    cancel(0, {600, 300});
    frames(30);
    EXPECT_TRUE(recorder->clicks.empty());
    EXPECT_EQ(recorder->ends.size(), 1u);
    EXPECT_EQ(offset(), Vec2(-1 * W, 0));
}

// A finger that lands while the view still snaps stops the engine's offset
// animation; the view must still come to rest on a page and report the page
// change exactly once.
TEST_F(PagedViewTest, ATouchDuringTheSnapStillEndsOnAPageWithOneNotification) {
    open(13, 6);
    dragX(1000, 600);
    frames(5);
    tap({670, 300}); // a tap mid-snap
    frames(60);
    EXPECT_EQ(offset(), Vec2(-7 * W, 0));
    ASSERT_EQ(recorder->ends.size(), 1u);
    EXPECT_EQ(recorder->ends[0].index, 7);

    dragX(1000, 600);
    frames(5);
    // Mid-snap the start page is still 7: a further swipe left lands on the
    // page the view was already heading for.
    dragX(900, 500);
    frames(60);
    EXPECT_EQ(offset(), Vec2(-8 * W, 0));
    ASSERT_EQ(recorder->ends.size(), 2u);
    EXPECT_EQ(recorder->ends[1].index, 8);
}

TEST_F(PagedViewTest, PreviousAndNextStopAtTheEnds) {
    open(3, 0);
    recorder->view->scrollToPrePage();
    frames(60);
    EXPECT_EQ(recorder->view->getCurPage(), 0);
    EXPECT_TRUE(recorder->ends.empty());
    recorder->view->scrollToNextPage();
    recorder->view->scrollToNextPage(); // the first snap is still running: from page 1 to 2
    frames(60);
    EXPECT_EQ(recorder->view->getCurPage(), 2);
    recorder->view->scrollToNextPage();
    frames(60);
    EXPECT_EQ(offset(), Vec2(-2 * W, 0));
    ASSERT_EQ(recorder->ends.size(), 1u);
    EXPECT_EQ(recorder->ends[0].index, 2);
}

TEST_F(PagedViewTest, ASecondFingerDoesNotDisturbTheFirstFingersDrag) {
    open(13, 6);
    down(0, {1000, 300});
    frames(1);
    move(0, {600, 300});
    down(1, {300, 300}); // refused: the view follows one finger
    up(1, {300, 300});
    up(0, {600, 300});
    frames(60);
    EXPECT_EQ(offset(), Vec2(-7 * W, 0));
    EXPECT_EQ(recorder->ends.size(), 1u);
    EXPECT_TRUE(recorder->clicks.empty());
}

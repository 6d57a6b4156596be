/*
 * Turns free scrolling into page steps by comparing the content offset at the start and the end of
 * a touch. touchBegan stores the offset; touchEnded either treats an unchanged offset as a tap or
 * passes both offsets through snapTarget to scrollToPage, which animates the move and schedules
 * onScrollEnd for its end. Two page numbers are kept: curPage_ is where the view is heading and
 * changes at once, while reportedPage_ follows only when the delegate is told or setCurPage is
 * used. setDirection must come before createContainer, because the axis decides how the pages are
 * laid out.
 */
#include "game/menus/PagedScrollView.h"

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Log.h"
#include "engine/scene/Layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using engine::Vec2;

PagedScrollView* PagedScrollView::create() {
    return engine::createAutoreleased(new PagedScrollView(), [](PagedScrollView* v) { return v->init(); });
}

bool PagedScrollView::init() { return engine::ScrollView::init(); }

void PagedScrollView::setDirection(engine::ScrollDirection direction) {
    if (direction == engine::ScrollDirection::Both)
        engine::logAssert(false, "PagedScrollView: scrolling both directions at once is not supported");
    engine::ScrollView::setDirection(direction);
    directionSet_ = true;
}

void PagedScrollView::setSnapSpeed(float pointsPerSecond) {
    // The speed is a divisor in scrollToPage. Writing the test as !(x > 0) also catches NaN, for
    // which every comparison is false.
    if (!(pointsPerSecond > 0) || !std::isfinite(pointsPerSecond)) {
        engine::log("PagedScrollView: snap speed %f ignored (must be a positive number)", pointsPerSecond);
        return;
    }
    snapSpeed_ = pointsPerSecond;
}

bool PagedScrollView::createContainer(PagedScrollViewDelegate* delegate, int pageCount, engine::Size pageSize) {
    if (!directionSet_) engine::logAssert(false, "must call setDirection first!!!");
    pageCount_ = std::max(0, pageCount);
    pageSize_ = pageSize;
    setDelegate(delegate);

    engine::Layer* container = engine::Layer::create();
    const engine::Size visible = engine::Director::instance().visibleSize();
    for (int i = 0; i < pageCount_; ++i) {
        engine::Node* page = engine::Node::create();
        // The delegate fills the page before it is placed, sized, tagged or attached to the view,
        // so getPage(i) cannot find it during this call. Without a delegate the pages stay empty.
        if (delegate) delegate->scrollViewInitPage(this, page, i);
        // Positions and offsetOfPage must agree. With a visible width and page width of 480, page
        // 2 sits at x = 240 + 960 = 1200; its offset of -960 brings it back to 240, the centre.
        if (isHorizontal())
            page->setPosition({visible.width / 2 + i * pageSize_.width, visible.height / 2});
        else
            page->setPosition({visible.width / 2, visible.height / 2 - i * pageSize_.height});
        // The page is as large as its largest child along each axis.
        engine::Size size;
        for (engine::Node* child : page->children()) {
            const engine::Size c = child->getContentSize();
            engine::log("%f===%f", size.width, c.width);
            size.width = std::max(size.width, c.width);
            engine::log("%f===", size.width);
            size.height = std::max(size.height, c.height);
        }
        page->setContentSize(size);
        // getPage finds pages by this tag, so it has to equal the index.
        page->setTag(i);
        container->addChild(page);
    }
    setContainer(container);
    return true;
}

engine::Node* PagedScrollView::getPage(int index) const {
    engine::Node* container = getContainer();
    return container ? container->childByTag(index) : nullptr;
}

// Gives null when there is no delegate or it is only a plain scroll view delegate, so callers test
// the result.
PagedScrollViewDelegate* PagedScrollView::pagedDelegate() const {
    return dynamic_cast<PagedScrollViewDelegate*>(getDelegate());
}

Vec2 PagedScrollView::offsetOfPage(int page) const {
    return isHorizontal() ? Vec2{-page * pageSize_.width, 0} : Vec2{0, page * pageSize_.height};
}

// The offset is cut down to whole pages, not rounded to the nearest. With pages 480 wide, -470
// still counts as page 0, -480 as page 1 and -959 as page 1.
int PagedScrollView::pageUnder(Vec2 offset) const {
    const float along = isHorizontal() ? offset.x : offset.y;
    const int extent = static_cast<int>(isHorizontal() ? pageSize_.width : pageSize_.height);
    if (extent == 0) {
        engine::log("PagedScrollView: the page size is below one point; every offset counts as page 0");
        return 0;
    }
    return std::abs(static_cast<int>(along / static_cast<float>(extent)));
}

// With a view 480 wide the threshold is 96. Starting at -480 (page 1), an end at -600 is a drag of
// -120 and gives page 2, while an end at -576 is exactly -96 and stays on page 1. On the vertical
// axis a y offset that grows past the threshold gives the next page, since offsets rise with the
// page number there.
int PagedScrollView::snapTarget(Vec2 start, Vec2 end) const {
    const int startPage = pageUnder(start);
    const bool horizontal = isHorizontal();
    const int drag = static_cast<int>(horizontal ? end.x - start.x : end.y - start.y);
    const engine::Size view = getViewSize();
    const float fifth = (horizontal ? view.width : view.height) / 5;
    // Content dragged left shows the next page; content dragged up the previous one.
    const int forward = horizontal ? 1 : -1;
    int target = startPage;
    if (drag < -fifth)
        target = startPage + forward;
    else if (drag > fifth)
        target = startPage - forward;
    // The order of the two clamps matters when there are no pages: the first gives -1 and the
    // second lifts it to 0.
    if (target >= pageCount_) target = pageCount_ - 1;
    if (target < 0) target = 0;
    return target;
}

void PagedScrollView::adjustScrollView(Vec2 start, Vec2 end) { scrollToPage(snapTarget(start, end)); }

// The time follows from the distance: 480 points at the default 2500 per second take about 0.19 s.
// curPage_ changes here, not when the movement ends.
void PagedScrollView::scrollToPage(int page) {
    // Also ends any coasting the engine started when the finger lifted.
    unscheduleAll();
    const Vec2 target = offsetOfPage(page);
    const float seconds = (target - getContentOffset()).length() / snapSpeed_;
    setContentOffsetInDuration(target, seconds);
    curPage_ = page;
    // Snapping back to the page last reported schedules nothing. An earlier pending call was
    // dropped by unscheduleAll above, so only the latest move can report.
    if (curPage_ != reportedPage_) scheduleOnce(&PagedScrollView::onScrollEnd, seconds);
}

// The range check is made here because scrollToPage has none. It uses the page being headed for,
// so two quick calls from page 3 lead to page 1.
void PagedScrollView::scrollToPrePage() {
    if (curPage_ > 0) scrollToPage(curPage_ - 1);
}

void PagedScrollView::scrollToNextPage() {
    if (curPage_ < pageCount_ - 1) scrollToPage(curPage_ + 1);
}

void PagedScrollView::setCurPage(int page) {
    setContentOffset(offsetOfPage(page));
    curPage_ = page;
    // Marking the page as reported keeps this jump silent, and a call still pending from an
    // earlier snap then returns early in onScrollEnd.
    reportedPage_ = page;
}

void PagedScrollView::onScrollEnd(float) {
    if (curPage_ == reportedPage_) return;
    // Recorded before the delegate is called, so a scrollToPage made from inside the callback
    // already compares against the new page.
    reportedPage_ = curPage_;
    if (PagedScrollViewDelegate* delegate = pagedDelegate()) delegate->scrollViewScrollEnd(getPage(curPage_), curPage_);
}

bool PagedScrollView::touchBegan(engine::Touch* touch) {
    // Read before the base class handles the touch, so the start is the offset the finger found.
    const Vec2 offset = getContentOffset();
    // A second finger is refused and must not move the first one's start.
    if (!engine::ScrollView::touchBegan(touch)) return false;
    touchStartOffset_ = offset;
    return true;
}

void PagedScrollView::touchMoved(engine::Touch* touch) { engine::ScrollView::touchMoved(touch); }

void PagedScrollView::touchEnded(engine::Touch* touch) {
    const Vec2 tapPoint = touch ? touch->location() : Vec2{};
    engine::ScrollView::touchEnded(touch);
    const Vec2 end = getContentOffset();
    if (end != touchStartOffset_) {
        adjustScrollView(touchStartOffset_, end);
        return;
    }
    // Keep the view alive: the delegate may replace the scene.
    engine::RefPtr<PagedScrollView> self(this);
    // This can differ from curPage_. If a snap from page 1 to 2 is stopped at -700 with pages 480
    // wide, the tap is reported for page 1, and the last line then resumes the move to page 2. The
    // isAnimatingOffset test there leaves alone a scroll the delegate has just started.
    const int page = pageUnder(end);
    if (PagedScrollViewDelegate* delegate = pagedDelegate())
        delegate->scrollViewClick(end, tapPoint, getPage(page), page);
    // A touch that lands during a snap stops the snap's animation; a tap then
    // must not leave the view between two pages.
    if (getContentOffset() != offsetOfPage(curPage_) && !isAnimatingOffset()) scrollToPage(curPage_);
}

void PagedScrollView::touchCancelled(engine::Touch* touch) {
    engine::ScrollView::touchCancelled(touch);
    adjustScrollView(touchStartOffset_, getContentOffset());
}

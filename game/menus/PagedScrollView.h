// A scroll view of equally sized pages in one row (or column) that always
// comes to rest on a page.
//
// Pages are plain nodes made by the delegate (scrollViewInitPage), one per
// index; a page's origin is the centre of the view when that page shows, so
// its content is laid out relative to the view's centre. Page p shows at the
// content offset (−p·width, 0) horizontally, (0, p·height) vertically.
//
// After a drag the view snaps: a drag of more than a fifth of the view along
// the axis moves one page (never more, however long the drag), anything else
// snaps back; the start page is the one under the offset the touch began at,
// and the target is clamped to the pages there are. The snap runs at
// snapSpeed points per second. Once the view rests on a page other than the
// one the delegate last heard of, the delegate gets scrollViewScrollEnd, once.
// A touch that ends without moving the content is a tap: scrollViewClick with
// the page under the offset. A cancelled touch always snaps.
#pragma once

#include "engine/scene/ScrollView.h"

class PagedScrollView;

class PagedScrollViewDelegate : public engine::ScrollViewDelegate {
public:
    // Called once per page, in index order, inside createContainer: add the
    // page's content to `page` (positions relative to the view's centre).
    virtual void scrollViewInitPage(PagedScrollView* view, engine::Node* page, int index) = 0;
    // A tap: `offset` the content offset, `tapPoint` in world coordinates.
    virtual void scrollViewClick(engine::Vec2 offset, engine::Vec2 tapPoint, engine::Node* page, int index) = 0;
    // The view came to rest on a new page.
    virtual void scrollViewScrollEnd(engine::Node* page, int index) = 0;
};

class PagedScrollView : public engine::ScrollView {
public:
    static constexpr float kDefaultSnapSpeed = 2500;

    static PagedScrollView* create();
    bool init() override;
    const char* className() const override { return "PagedScrollView"; }

    // One axis only; Both is logged as unsupported (and stored anyway, and
    // then treated as vertical like every direction that is not horizontal).
    void setDirection(engine::ScrollDirection direction) override;
    // Builds every page through the delegate; call setDirection first.
    bool createContainer(PagedScrollViewDelegate* delegate, int pageCount, engine::Size pageSize);

    // Animated move to `page` (no range check: callers pass a valid page).
    void scrollToPage(int page);
    void scrollToPrePage();
    void scrollToNextPage();
    // Shows `page` at once, without a notification.
    void setCurPage(int page);
    int getCurPage() const { return curPage_; }
    int getPageCount() const { return pageCount_; }
    engine::Node* getPage(int index) const;
    float getSnapSpeed() const { return snapSpeed_; }
    void setSnapSpeed(float pointsPerSecond);

    // The page a drag from offset `start` to offset `end` comes to rest on.
    int snapTarget(engine::Vec2 start, engine::Vec2 end) const;
    // The snap after a drag: moves to snapTarget(start, end).
    void adjustScrollView(engine::Vec2 start, engine::Vec2 end);
    // The content offset that shows `page`.
    engine::Vec2 offsetOfPage(int page) const;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    virtual void onScrollEnd(float dt);

protected:
    PagedScrollView() = default;

private:
    bool isHorizontal() const { return getDirection() == engine::ScrollDirection::Horizontal; }
    // |trunc(offset / trunc(page extent))| along the axis.
    int pageUnder(engine::Vec2 offset) const;
    PagedScrollViewDelegate* pagedDelegate() const;

    bool directionSet_ = false;
    int pageCount_ = 0;
    engine::Size pageSize_;
    engine::Vec2 touchStartOffset_;
    float snapSpeed_ = kDefaultSnapSpeed;
    int curPage_ = 0;
    // The page the delegate was last told of (or shown without telling):
    // a snap that is interrupted and ends elsewhere still reports exactly once.
    int reportedPage_ = 0;
};

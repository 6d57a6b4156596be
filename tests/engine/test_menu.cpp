// Menus: which item a touch lands on, how the press follows the finger, what
// activates, and the items' own states (images, toggles, opacity).
#include "EngineFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EngineFixture;
using enginetest::Finger;

namespace {

// A layer below the menus (priority 0) that claims everything it is offered.
class Probe : public Layer {
public:
    static Probe* make() {
        auto* p = new Probe();
        p->init();
        p->autorelease();
        return p;
    }
    bool touchBegan(Touch* t) override {
        // Kept only to be counted and compared by address; the list does not own the touches.
        began.push_back(t);
        // True claims the touch, so whatever gets as far as this layer ends here.
        return true;
    }
    std::vector<Touch*> began;
};

// Menu at (100, 50) with items "a" at (50, 50) and "b" at (150, 50) in menu
// space, each 40 × 20: on screen a covers x 130–170, b x 230–270, y 90–110.
class MenuTest : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        // A plain node between scene and menu, so that tests can hide or move an ancestor without
        // touching the menu.
        holder = Node::create();
        scene->addChild(holder);
        a = makeItem("a", {50, 50});
        b = makeItem("b", {150, 50});
        // The order matters: where items overlap, the one listed first takes the touch.
        menu = Menu::createWithItems({a, b});
        // Needed because a new menu starts at the window's centre, and the points in the tests
        // count on (100, 50).
        menu->setPosition(100, 50);
        holder->addChild(menu);
    }
    MenuItem* makeItem(const std::string& name, Vec2 at) {
        // The name is copied into the call back, so it outlives this function. Each activation
        // adds to the list, which gives the order as well as the count.
        MenuItem* item = MenuItem::create([this, name](Ref*) { activated.push_back(name); });
        item->setContentSize({40, 20});
        item->setPosition(at);
        return item;
    }
    // Letters of the items that look pressed. "ab" would mean that both are, so comparing with a
    // single letter also checks that the other is not.
    std::string pressed() const {
        std::string s;
        if (a->isSelected()) s += "a";
        if (b->isSelected()) s += "b";
        return s;
    }

    Node* holder = nullptr;
    // Plain pointers: the scene tree owns these nodes. A test that takes the menu out of the tree
    // and goes on using it must hold a reference.
    Menu* menu = nullptr;
    MenuItem* a = nullptr;
    MenuItem* b = nullptr;
    std::vector<std::string> activated;
};

TEST_F(MenuTest, ANewMenuStartsAtTheWindowCentre) {
    const Size win = director().windowSize();
    Menu* fresh = Menu::create();
    EXPECT_EQ(fresh->getPosition(), (Vec2{win.width / 2, win.height / 2}));
    // At the menu's origin, which is why the item ends up exactly where the menu itself stands.
    MenuItem* item = makeItem("c", {0, 0});
    fresh->addChild(item);
    scene->addChild(fresh);
    // The item's centre is the window's centre: a finger there presses it.
    Finger finger(9, {win.width / 2, win.height / 2});
    finger.down();
    EXPECT_TRUE(item->isSelected());
    finger.up();
    EXPECT_EQ(activated, (std::vector<std::string>{"c"}));
}

TEST_F(MenuTest, BeganClaimsOnlyOnAVisibleEnabledItemUnderTheFinger) {
    struct Case {
        const char* name;
        // Changes the fresh tree before the touch. It gets the fixture as an argument, since the
        // table is built once while the nodes are rebuilt for each case.
        std::function<void(MenuTest&)> arrange;
        Vec2 point;
        bool claims;
        const char* pressed;
    };
    // In the rotated case the 40 × 20 item stands upright and covers y 80–120, so 118 hits it,
    // though it lies outside the unrotated 90–110. For the moved menu, 400 + 50 puts a at x 450;
    // for the moved ancestor, 300 + 50 + 50 puts it at y 400.
    const std::vector<Case> cases = {
        {"on item a", [](MenuTest&) {}, {150, 100}, true, "a"},
        {"on the corner of a (edges count)", [](MenuTest&) {}, {130, 90}, true, "a"},
        {"between the items", [](MenuTest&) {}, {200, 100}, false, ""},
        {"hidden item", [](MenuTest& t) { t.a->setVisible(false); }, {150, 100}, false, ""},
        {"disabled item", [](MenuTest& t) { t.a->setEnabled(false); }, {150, 100}, false, ""},
        {"hidden menu", [](MenuTest& t) { t.menu->setVisible(false); }, {150, 100}, false, ""},
        {"hidden ancestor", [](MenuTest& t) { t.holder->setVisible(false); }, {150, 100}, false, ""},
        {"disabled menu", [](MenuTest& t) { t.menu->setEnabled(false); }, {150, 100}, false, ""},
        {"invisible by opacity still hits", [](MenuTest& t) { t.menu->setOpacity(0); }, {150, 100}, true, "a"},
        // a drawn at scale 2 covers x 110–190: hit on its drawn area, outside its unscaled box.
        {"scaled item hit on its drawn area", [](MenuTest& t) { t.a->setScale(2); }, {185, 100}, true, "a"},
        {"scaled item missed past its drawn area", [](MenuTest& t) { t.a->setScale(2); }, {195, 100}, false, ""},
        {"rotated item", [](MenuTest& t) { t.a->setRotation(90); }, {150, 118}, true, "a"},
        {"moved menu: old area is empty", [](MenuTest& t) { t.menu->setPosition(400, 50); }, {150, 100}, false, ""},
        {"moved menu: hit area moved with it",
         [](MenuTest& t) { t.menu->setPosition(400, 50); },
         {450, 100},
         true,
         "a"},
        {"moved ancestor moves the hit area",
         [](MenuTest& t) { t.holder->setPosition(0, 300); },
         {150, 400},
         true,
         "a"},
        // b moved onto a and drawn above it: the list order still decides.
        {"overlap: first in list order wins",
         [](MenuTest& t) {
             t.b->setPosition(t.a->getPosition());
             t.b->setZOrder(5);
         },
         {150, 100},
         true,
         "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the tree, so it is built anew by hand. Tearing down first and setting
        // up last keeps the calls paired with those the test framework makes around the whole
        // test.
        TearDown();
        SetUp();
        c.arrange(*this);
        // Made after the rebuild, because the scene of the previous case is gone.
        Probe* probe = Probe::make();
        scene->addChild(probe);
        probe->addSingleTouchHandler(0, false);

        Finger f(1, c.point);
        f.down();
        // Tracking must follow the claim exactly: a refused touch leaves the menu waiting.
        EXPECT_EQ(menu->isTracking(), c.claims);
        EXPECT_EQ(pressed(), c.pressed);
        // A claim by the menu is swallowed; a refusal passes the touch on.
        EXPECT_EQ(probe->began.size(), c.claims ? 0u : 1u);
        f.up();
        EXPECT_EQ(pressed(), "");
    }
}

TEST_F(MenuTest, ThePressFollowsTheFingerAndOnlyTheEndActivates) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        bool cancel;
        Vec2 releaseAt; // set on the touch without a move event before the end
        std::vector<std::string> activated;
    };
    // Screen points: the middle of a, the middle of b, and a place outside both.
    const Vec2 onA{150, 100}, onB{250, 100}, nowhere{200, 300};
    // In "the end point is not tested again" the touch jumps away without a move event. The menu
    // still holds a as pressed from the start, so a activates although the finger lifts elsewhere.
    const std::vector<Case> cases = {
        {"press and release", {}, false, onA, {"a"}},
        {"slide to b then release activates b", {onB}, false, onB, {"b"}},
        {"slide off then release activates nothing", {nowhere}, false, nowhere, {}},
        {"slide off and back onto a", {nowhere, onA}, false, onA, {"a"}},
        {"the end point is not tested again", {}, false, nowhere, {"a"}},
        {"cancel activates nothing", {}, true, onA, {}},
        {"cancel after sliding to b", {onB}, true, onB, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is not rebuilt here, so activations of the case before must be cleared.
        activated.clear();
        Finger f(1, onA);
        f.down();
        ASSERT_EQ(pressed(), "a");
        for (Vec2 p : c.moves) {
            f.moveTo(p);
            // The expected item is worked out from the geometry. Taking away the menu's position
            // turns the screen point into menu space, which is enough because the holder sits at
            // the origin and nothing is scaled.
            EXPECT_EQ(pressed(), a->boundingBox().contains(p - menu->getPosition())   ? "a"
                                 : b->boundingBox().contains(p - menu->getPosition()) ? "b"
                                                                                      : "");
        }
        // Changes the point without telling the menu, so the end event may carry a place that no
        // move has reported.
        f.relocate(c.releaseAt);
        if (c.cancel)
            f.cancel();
        else
            f.up();
        EXPECT_EQ(activated, c.activated);
        EXPECT_EQ(pressed(), "");
        EXPECT_FALSE(menu->isTracking());
    }
}

TEST_F(MenuTest, OneTouchAtATimeTheSecondFingerPassesThrough) {
    Probe* probe = Probe::make();
    scene->addChild(probe);
    probe->addSingleTouchHandler(0, false);

    Finger first(1, {150, 100});
    Finger second(2, {250, 100});
    first.down();
    second.down();
    EXPECT_EQ(pressed(), "a");
    // The second finger is on b, but the menu is busy with the first and refuses it, so it goes on
    // to the layer below.
    ASSERT_EQ(probe->began.size(), 1u);
    EXPECT_EQ(probe->began[0], second.get());
    second.moveTo({150, 100}); // not the menu's touch
    second.up();
    EXPECT_TRUE(activated.empty());
    // The other finger's move and release changed nothing: the first still holds a.
    first.up();
    EXPECT_EQ(activated, std::vector<std::string>{"a"});

    // Waiting again: the next touch is taken.
    Finger third(3, {250, 100});
    third.down();
    EXPECT_EQ(pressed(), "b");
    third.up();
}

TEST_F(MenuTest, DrivenDirectlyAnEndOfAnyTouchFinishesTheTracking) {
    // A modal dialog claims every touch itself and forwards them.
    menu->setTouchEnabled(false);
    // Held here because no Finger or dispatcher looks after touches that are passed in by hand.
    RefPtr<Touch> t1 = Touch::create(1, {150, 100}, {});
    RefPtr<Touch> t2 = Touch::create(2, {250, 100}, {});
    ASSERT_TRUE(menu->touchBegan(t1));
    // Refused although it lies on b, since the first touch is being tracked.
    EXPECT_FALSE(menu->touchBegan(t2));
    menu->touchMoved(t2); // another finger's move does not steal the press
    EXPECT_EQ(pressed(), "a");
    // Whichever touch ends, the pressed item is the one that activates: a, not b under t2. Code
    // that forwards touches itself must sort out the fingers before calling.
    menu->touchEnded(t2);
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
    // The end above freed the menu, so the touch refused before is now taken.
    EXPECT_TRUE(menu->touchBegan(t2));
    // Begun by t2 and cancelled through t1, and the tracking stops all the same, without
    // activating b.
    menu->touchCancelled(t1);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, ACallBackMayRemoveTheMenuOrDisableIt) {
    // All fingers are made before the count is taken, so that it is not their objects that change
    // it later.
    Finger fb(1, {250, 100}), again(2, {250, 100}), fa(3, {150, 100}), later(4, {150, 100});
    const long before = Ref::liveCount();
    a->setCallback([this](Ref* sender) {
        activated.push_back("a");
        EXPECT_EQ(sender, a);
        // The menu is still in the middle of ending this touch, so it and its item have to stay
        // alive until the call back returns.
        menu->removeFromParent(true); // the last owner lets go inside the call
    });
    b->setCallback([this](Ref*) {
        activated.push_back("b");
        // Works from the next touch on: b has already activated, and the press after this one is
        // refused.
        menu->setEnabled(false);
    });
    fb.down();
    fb.up();
    again.down();
    EXPECT_FALSE(menu->isTracking());
    again.up();

    menu->setEnabled(true);
    fa.down();
    fa.up();
    EXPECT_EQ(activated, (std::vector<std::string>{"b", "a"}));
    // Drops whatever the pool still holds, so that the count below shows what is really left.
    AutoreleasePool::instance().drain();
    EXPECT_LT(Ref::liveCount(), before); // the menu and its items are gone
    later.down();                        // reaches no stale handler
    later.up();
    EXPECT_EQ(activated.size(), 2u);
}

TEST_F(MenuTest, LeavingTheStageOrSwitchingTouchOffWhilePressedDropsTheTracking) {
    // The holder was the menu's owner, so without this the removal below would free it.
    RefPtr<Menu> keep(menu);
    Finger f(1, {150, 100});
    f.down();
    menu->removeFromParent(false);
    EXPECT_FALSE(menu->isTracking());
    EXPECT_FALSE(a->isSelected());
    // The tracking is gone, so this release activates nothing, as the single "a" further down
    // shows.
    f.up();
    // Going back on the stage is enough to make the menu take touches again.
    holder->addChild(menu);
    Finger g(2, {150, 100});
    g.down();
    EXPECT_TRUE(menu->isTracking());
    g.up();
    EXPECT_EQ(activated, std::vector<std::string>{"a"});

    Finger h(3, {150, 100});
    h.down();
    menu->setTouchEnabled(false);
    // The press on a was dropped when touch went off. The next touch being taken, and a showing no
    // press, prove that nothing of it was left.
    h.up(); // reaches nobody
    menu->setTouchEnabled(true);
    Finger k(4, {250, 100});
    k.down();
    EXPECT_EQ(pressed(), "b");
    k.up();
    EXPECT_EQ(activated, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MenuTest, OpacityAndColourCascadeThroughItemsToTheirImages) {
    Node* image = Node::create();
    image->setContentSize({10, 10});
    MenuItemSprite* item = MenuItemSprite::create(image, nullptr, nullptr);
    menu->addChild(item);
    Node* plain = Node::create();
    // A level below the image, to show where the cascade ends.
    image->addChild(plain); // images do not pass it on further

    menu->setOpacity(102);
    item->setOpacity(128);
    // 102 × 128 = 13056, and whole-number division by 255 gives 51.
    EXPECT_EQ(image->displayedOpacity(), 102 * 128 / 255);
    EXPECT_EQ(plain->displayedOpacity(), 255);
    menu->setColor({255, 0, 0});
    EXPECT_EQ(image->displayedColor(), (Color3B{255, 0, 0}));
}

// --- items on their own ------------------------------------------------------------

class MenuItemTest : public EngineFixture {};

Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

TEST_F(MenuItemTest, SpriteItemShowsOneImageForItsStateAndSizesByTheNormalImage) {
    Node* normal = box(60, 30);
    Node* selected = box(80, 40);
    Node* disabled = box(20, 10);
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), (Size{60, 30}));
    EXPECT_EQ(item->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    // Each image is centred in the item's box.
    EXPECT_EQ(selected->getPosition(), (Vec2{-10, -5}));

    // Lists all visible images, so a one-letter answer also proves that the other two are hidden.
    auto shown = [&] {
        std::string s;
        if (normal->isVisible()) s += "n";
        if (selected->isVisible()) s += "s";
        if (disabled->isVisible()) s += "d";
        return s;
    };
    EXPECT_EQ(shown(), "n");
    item->selected();
    EXPECT_EQ(shown(), "s");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    item->setEnabled(true);
    EXPECT_EQ(shown(), "n");

    // Replacing the normal image at run time: the old one leaves, the size follows.
    RefPtr<Node> old(normal);
    Node* bigger = box(100, 50);
    item->setNormalImage(bigger);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(item->normalImage(), bigger);
    EXPECT_EQ(item->getContentSize(), (Size{100, 50}));
    // Placed again for the new box: (100 - 80) / 2 = 10 and (50 - 40) / 2 = 5.
    EXPECT_EQ(selected->getPosition(), (Vec2{10, 5}));
    item->setSelectedImage(nullptr);
    item->selected();
    EXPECT_TRUE(bigger->isVisible()); // no pressed look: the normal image stays
    // An image that belongs elsewhere is refused and nothing changes.
    Node* foreign = box(5, 5);
    // Gives the image another parent, which is what makes the item refuse it.
    Node::create()->addChild(foreign);
    item->setNormalImage(foreign);
    EXPECT_EQ(item->normalImage(), bigger);
    // The normal image gives the item its size, so there is no item without one.
    EXPECT_EQ(MenuItemSprite::create(nullptr, selected, nullptr), nullptr);
}

TEST_F(MenuItemTest, ToggleAdvancesBeforeItsCallBackAndTakesTheCurrentSize) {
    MenuItem* off = MenuItem::create();
    off->setContentSize({40, 40});
    MenuItem* on = MenuItem::create();
    on->setContentSize({60, 20});
    std::vector<std::size_t> seen;
    // Set to null first, because the call back reads this variable by reference and it gets its
    // value only when create returns.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::create(
        [&](Ref* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->getSelectedIndex());
        },
        {off, on});
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize(), (Size{40, 40}));
    EXPECT_TRUE(off->isVisible());
    EXPECT_FALSE(on->isVisible());

    toggle->activate();
    toggle->activate();
    toggle->activate();
    // It starts at 0 and moves on before the call, so the first call already sees 1, and the third
    // wraps round to 1 again.
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 0, 1}));
    EXPECT_EQ(toggle->selectedItem(), on);
    EXPECT_EQ(toggle->getContentSize(), (Size{60, 20}));
    EXPECT_FALSE(off->isVisible());

    toggle->setEnabled(false);
    // While disabled it neither moves on nor calls back.
    toggle->activate();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    toggle->setSelectedIndex(7); // out of range: logged, unchanged
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // Without items there is nothing to select, so none is made.
    EXPECT_EQ(MenuItemToggle::create(nullptr, {}), nullptr);
}

TEST_F(MenuItemTest, LabelItemZoomsWhilePressedAndGreysWhileDisabled) {
    Node* label = box(120, 30);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(0.5f);
    MenuItemLabel* item = MenuItemLabel::create(label, nullptr);
    ASSERT_NE(item, nullptr);
    // The label's unscaled size, although it is drawn at half of it.
    EXPECT_EQ(item->getContentSize(), (Size{120, 30}));
    EXPECT_EQ(label->getPosition(), (Vec2{60, 15}));
    item->selected();
    item->selected();
    // The zoom multiplies the label's own scale: 0.5 × 1.2 = 0.6. The second call must not zoom
    // again, or this would be 0.72.
    EXPECT_FLOAT_EQ(label->getScale(), 0.6f);
    item->unselected();
    EXPECT_FLOAT_EQ(label->getScale(), 0.5f);
    label->setColor({10, 200, 30});
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), (Color3B{126, 126, 126}));
    item->setEnabled(true);
    // The colour from just before the disabling comes back, not the white the label began with.
    EXPECT_EQ(label->getColor(), (Color3B{10, 200, 30}));
}

TEST_F(MenuItemTest, ImageItemFromFrameNamesIsNullWithoutItsNormalFrame) {
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    // The kept part is 90 × 40 and the original 96 × 44. The item takes the original size, as the
    // next expectations show.
    cache.addFrame("btn-1.png", SpriteFrame::create(0, {0, 0, 90, 40}, false, {}, {96, 44}));
    MenuItemImage* item = MenuItemImage::createWithFrameNames("btn-1.png", "btn-missing.png", nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), (Size{96, 44}));
    EXPECT_EQ(item->selectedImage(), nullptr); // a missing pressed frame only costs the pressed look
    EXPECT_EQ(MenuItemImage::createWithFrameNames("btn-missing.png", "btn-1.png", nullptr), nullptr);
    // The cache lives as long as the process, so the frame is removed before another test can find
    // it.
    cache.clear();
}

} // namespace

// Node geometry, spaces, draw order and defaults.
#include "EngineFixture.h"

#include "engine/actions/Script.h"
#include "engine/base/Integer.h"
#include "engine/base/Random.h"
#include "engine/render/DrawList.h"

#include <cstdlib>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// A node that draws itself as one ColorRect command pointing back to it, so a test can read a
// finished DrawList as a list of ids.
class Box : public Node {
public:
    // The creation reference goes to the autorelease pool, so the returned pointer stays valid
    // past the next drain only if something, such as a parent, has retained the box.
    static Box* make(int id, Size size = {10, 10}) {
        auto* b = new Box();
        b->id = id;
        b->setContentSize(size);
        b->autorelease();
        return b;
    }
    void draw(DrawList& list, const AffineTransform& world) override {
        DrawCommand& c = list.add(DrawKind::ColorRect);
        c.node = this;
        c.transform = world;
    }
    int id = 0;
};

using NodeTest = EngineFixture;

// Values a caller may rely on without setting them. Unlike a node that is given its size, a layer
// starts at 1340 by 640.
TEST_F(NodeTest, Defaults) {
    Node* n = Node::create();
    EXPECT_EQ(n->getTag(), -1);
    EXPECT_EQ(n->getUserData(), 0);
    EXPECT_EQ(n->getUserObject(), nullptr);
    EXPECT_EQ(n->getPosition(), Vec2{});
    EXPECT_EQ(n->getAnchorPoint(), Vec2{});
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getScale(), 1.0f);
    EXPECT_EQ(Layer::create()->getContentSize(), (Size{1340, 640}));
}

// The anchor point is the fixed point of both scaling and rotation. Half of 100 by 50 is taken off
// (200, 100), giving the corner (150, 75); at scale 2 the halves double and the corner becomes
// (100, 50). Turned by 90 degrees, width and height swap, so the left edge is 200 - 25 = 175.
// Rotation goes through floating-point trigonometry, hence the tolerance.
TEST_F(NodeTest, BoundingBoxIncludesAnchorScaleAndRotation) {
    Node* n = Box::make(0, {100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition({200, 100});
    EXPECT_EQ(n->boundingBox(), (Rect{150, 75, 100, 50}));
    n->setScale(2);
    EXPECT_EQ(n->boundingBox(), (Rect{100, 50, 200, 100}));
    n->setScale(1);
    n->setRotation(90);
    Rect r = n->boundingBox();
    EXPECT_NEAR(r.getMinX(), 175, 1e-3);
    EXPECT_NEAR(r.size.width, 50, 1e-3);
    EXPECT_NEAR(r.size.height, 100, 1e-3);
}

// The centred parent has its corner at (450, 250), so the child at (100, 50) lands on (550, 300).
// That is 50 to the right of the anchor; a clockwise quarter turn makes it 50 below, at (500,
// 250). Converting this point back must return the child's own position.
TEST_F(NodeTest, RotationIsClockwiseAndChildrenSitOnTheParentsLowerLeftCorner) {
    Node* parent = Box::make(0, {100, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition({500, 300});
    Node* child = Node::create();
    child->setPosition({100, 50}); // the parent's right edge, half way up
    parent->addChild(child);
    scene->addChild(parent);
    Vec2 w = child->toWorldSpace({});
    EXPECT_NEAR(w.x, 550, 1e-3);
    EXPECT_NEAR(w.y, 300, 1e-3);
    parent->setRotation(90); // clockwise: the right edge goes down
    w = child->toWorldSpace({});
    EXPECT_NEAR(w.x, 500, 1e-3);
    EXPECT_NEAR(w.y, 250, 1e-3);
    Vec2 back = parent->toNodeSpace(w);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 50, 1e-3);
}

// The local origin maps exactly to the position: no share of the layer's size is subtracted, as it
// would be for a box with a centred anchor.
TEST_F(NodeTest, LayersArePlacedByTheirLowerLeftCorner) {
    Layer* l = Layer::create();
    l->setPosition({10, 20});
    EXPECT_EQ(l->toWorldSpace({}), (Vec2{10, 20}));
}

TEST_F(NodeTest, DrawOrderIsZThenArrivalAndReorderGivesANewArrival) {
    Node* parent = Box::make(100);
    scene->addChild(parent);
    Box* a = Box::make(1);
    Box* b = Box::make(2);
    Box* c = Box::make(3);
    parent->addChild(a, 0);
    parent->addChild(b, 0);
    parent->addChild(c, -1);
    // Visits the parent into a fresh list on each call, so earlier results do not pile up. The
    // static_cast holds only while every drawn node under the parent is a Box.
    auto order = [&] {
        DrawList list;
        director().visitInto(list, parent);
        std::vector<int> ids;
        for (const auto& cmd : list.commands()) ids.push_back(static_cast<const Box*>(cmd.node)->id);
        return ids;
    };
    // Children with negative z come before the parent's own drawing and the rest after it; equal z
    // falls back to arrival order.
    EXPECT_EQ(order(), (std::vector<int>{3, 100, 1, 2}));
    // The z stays 0, yet the call still counts as a new arrival and moves the node behind its
    // equal.
    parent->reorderChild(a, 0);
    EXPECT_EQ(order(), (std::vector<int>{3, 100, 2, 1}));
    EXPECT_EQ(parent->children().front(), a) << "the child list keeps insertion order";
    // A hidden node adds no command, and its siblings keep their order.
    b->setVisible(false);
    EXPECT_EQ(order(), (std::vector<int>{3, 100, 1}));
}

// The second child has the lower z and would be drawn first, but the lookup ignores z. Removal by
// tag takes just one match, which leaves the second to be found.
TEST_F(NodeTest, ChildByTagFindsTheFirstInListOrder) {
    Node* p = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    p->addChild(first, 0, 17);
    p->addChild(second, -5, 17);
    EXPECT_EQ(p->childByTag(17), first);
    p->removeChildByTag(17);
    EXPECT_EQ(p->childByTag(17), second);
}

// The far edges lie at x = 9 and y = 8 and belong to the rectangle, so another one starting at x =
// 9 shares an edge with it and counts as intersecting.
TEST_F(NodeTest, RectEdgesAreInclusiveAndTouchingRectsIntersect) {
    Rect r{0, 0, 9, 8};
    EXPECT_TRUE(r.contains({9, 8}));
    EXPECT_TRUE(r.contains({0, 0}));
    EXPECT_FALSE(r.contains({9.01f, 4}));
    EXPECT_TRUE(r.intersects(Rect{9, 0, 5, 5}));
    EXPECT_FALSE(r.intersects(Rect{9.5f, 0, 5, 5}));
}

TEST_F(NodeTest, SegmentsCrossIncludingEndPointsButNotWhenParallel) {
    struct Case {
        Vec2 a, b, c, d;
        bool cross;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},    // an X
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, true},    // sharing an end point
        {{0, 0}, {10, 0}, {5, 0.01f}, {5, 10}, false}, // stops just short
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},     // parallel
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},     // collinear and overlapping: no single point
        {{0, 0}, {2, 2}, {10, 0}, {0, 10}, false},     // the lines meet beyond the first segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a.x << "," << c.a.y << " " << c.c.x << "," << c.c.y);
        EXPECT_EQ(segmentsCross(c.a, c.b, c.c, c.d), c.cross);
        // Swapping the two segments must not change the answer.
        EXPECT_EQ(segmentsCross(c.c, c.d, c.a, c.b), c.cross) << "the test is symmetric";
    }
    // The first line is y = x and the second x + y = 10, so they meet at (5, 5), past the end of
    // the first segment.
    Vec2 at;
    ASSERT_TRUE(lineIntersection({0, 0}, {2, 2}, {10, 0}, {0, 10}, &at)); // beyond the segments: the lines still meet
    EXPECT_FLOAT_EQ(at.x, 5);
    EXPECT_FLOAT_EQ(at.y, 5);
    EXPECT_FALSE(lineIntersection({0, 0}, {10, 0}, {0, 1}, {10, 1}, &at));
}

TEST_F(NodeTest, ABoxedIntegerTravelsAsAUserObject) {
    Node* boat = Node::create();
    scene->addChild(boat);
    boat->setUserObject(Integer::create(4));
    step(1); // the pool drains: the node's reference keeps the integer
    // The getter does not give the concrete type. A wrong type yields null here, which stops the
    // test before the value is read.
    auto* moored = dynamic_cast<Integer*>(boat->getUserObject());
    ASSERT_NE(moored, nullptr);
    EXPECT_EQ(moored->getValue(), 4);
}

// A node moved from one parent to another from inside a call-back: removed
// without clean-up, it must outlive its old parent's reference until the end
// of the frame, with its actions kept.
TEST_F(NodeTest, ANodeRemovedWithoutCleanUpLivesToTheEndOfTheFrame) {
    Node* from = Node::create();
    Node* to = Node::create();
    scene->addChild(from);
    scene->addChild(to);
    Node* carried = Node::create();
    from->addChild(carried);
    // The delay is long enough to be still running when the actions are counted after the move.
    carried->runAction(seq(delay(10)));
    step(1); // the creation reference is drained: only `from` holds it now
    ASSERT_EQ(carried->referenceCount(), 1u);

    // With one reference left, losing the old parent would free the node at once if it were not
    // held until the end of the frame. That gap gives the new parent time to take its own
    // reference.
    carried->removeFromParent(false);
    ASSERT_EQ(carried->parent(), nullptr); // and still alive: use it
    to->addChild(carried);
    EXPECT_EQ(carried->runningActionCount(), 1u) << "its actions survive the move";
    step(1);
    EXPECT_EQ(carried->parent(), to);
    EXPECT_EQ(carried->referenceCount(), 1u);

    // Taken before the next node exists, so the differences below count that node alone. The
    // figure serves again for the last case, as the dropped node is gone by then.
    const long before = Ref::liveCount();
    Node* dropped = Node::create();
    from->addChild(dropped);
    step(1);
    dropped->removeFromParent(false);
    EXPECT_EQ(Ref::liveCount(), before + 1) << "kept until the frame ends";
    step(1);
    EXPECT_EQ(Ref::liveCount(), before) << "then freed, as nobody took it";

    Node* cleaned = Node::create();
    from->addChild(cleaned);
    step(1);
    // No step follows before the count, and the pointer is dangling from here on.
    cleaned->removeFromParent(true);
    EXPECT_EQ(Ref::liveCount(), before) << "removal with clean-up frees at once";
}

// Both generators keep state between draws, so both are seeded anew in each round. The assertion
// stops at the first mismatch, as one wrong state would spoil the draws after it.
TEST_F(NodeTest, RandomMatchesTheCLibraryGenerator) {
    for (long seed : {0L, 1L, 100L, 1767225600L}) {
        ::srand48(seed);
        random48::seed(seed);
        for (int i = 0; i < 50; ++i) ASSERT_EQ(random48::next(), ::lrand48()) << "seed " << seed << " draw " << i;
    }
}

TEST_F(NodeTest, UserObjectIsRetained) {
    Node* n = Node::create();
    Node* obj = Node::create();
    n->setUserObject(obj);
    // One reference is the node's and the other is the creation reference, still in the pool
    // because no step has run.
    EXPECT_EQ(obj->referenceCount(), 2u);
    n->setUserObject(nullptr);
    EXPECT_EQ(obj->referenceCount(), 1u);
}

} // namespace

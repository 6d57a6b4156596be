// Sprites and the other drawing nodes: sizes, boxes and what they emit.
#include "EngineFixture.h"

#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

#include <cmath>

using namespace engine;
using enginetest::EngineFixture;

namespace {

// A 30 × 20 picture kept from a 40 × 30 original, its centre 3 right and 2 down.
SpriteFrame* trimmedFrame() { return SpriteFrame::create(-1, Rect{0, 30, 30, 20}, false, Vec2{3, -2}, Size{40, 30}); }

// The root is visited with an identity transform, so transforms in the result are relative to the
// root's own parent. The list comes back whole because points, shapes, grids, stencils and
// progress data are looked up through it; keep it alive while reading them.
DrawList visited(Node* root) {
    DrawList list;
    root->visit(list, AffineTransform::identity());
    return list;
}

// Returns a copy of the commands, which outlives the temporary list. A command's points or shape
// can't be looked up afterwards, so tests that need those call visited() instead.
std::vector<DrawCommand> drawn(Node* root) { return visited(root).commands(); }

// Copies the span into a vector because std::span has no equality operator, and EXPECT_EQ needs
// one.
std::vector<Vec2> pointsOf(const DrawList& list, const DrawCommand& c) {
    std::span<const Vec2> p = list.points(c);
    return {p.begin(), p.end()};
}

std::vector<DrawKind> kinds(const std::vector<DrawCommand>& cmds) {
    std::vector<DrawKind> k;
    for (const DrawCommand& c : cmds) k.push_back(c.kind);
    return k;
}

// Rotated boxes go through floating-point trigonometry and rarely land on exact values, so each
// edge and side gets a tolerance of a thousandth.
void expectRectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.getMinX(), want.getMinX(), 1e-3);
    EXPECT_NEAR(got.getMinY(), want.getMinY(), 1e-3);
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3);
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3);
}

using SpriteTest = EngineFixture;

} // namespace

// The expected boxes come from the 40 × 30 original and not from the 30 × 20 kept part, so
// trimming a picture doesn't shift layout.
TEST_F(SpriteTest, ContentSizeIsTheOriginalAndTheBoxFollowsScaleAndRotation) {
    Sprite* s = Sprite::createWithFrame(trimmedFrame());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{40, 30}));
    EXPECT_EQ(s->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    s->setPosition(100, 50);

    const float diag = 70 / std::sqrt(2.0f); // 45°: (40 + 30) / √2 both ways
    // Each box is centred on (100, 50) because the anchor is the middle. At scale 2 the size is 80
    // × 60, so the corner is (100 − 40, 50 − 30) = (60, 20). At 90° width and height swap, giving
    // (85, 30). A scale of −1 still has to give a box with positive width.
    struct Case {
        float sx, sy, rotation;
        Rect box;
    } cases[] = {
        {1, 1, 0, {80, 35, 40, 30}},
        {2, 2, 0, {60, 20, 80, 60}},
        {2, 0.5f, 0, {60, 42.5f, 80, 15}},
        {1, 1, 90, {85, 30, 30, 40}},
        {1, 1, 45, {100 - diag / 2, 50 - diag / 2, diag, diag}},
        {-1, 1, 0, {80, 35, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " " << c.sy << " " << c.rotation);
        s->setScaleX(c.sx);
        s->setScaleY(c.sy);
        s->setRotation(c.rotation);
        // The sprite is shared by all rows, so flips left on by the previous row are cleared
        // before the first measurement.
        s->setFlipX(false);
        s->setFlipY(false);
        expectRectNear(s->boundingBox(), c.box);
        // Flipping mirrors the picture inside its content box, so the same box is expected again
        // with both flips on.
        s->setFlipX(true);
        s->setFlipY(true);
        expectRectNear(s->boundingBox(), c.box);
    }
}

TEST_F(SpriteTest, QuadPlacesTheKeptRectByTheOffsetAndMirrorsItWhenFlipped) {
    Sprite* s = Sprite::createWithFrame(trimmedFrame());
    s->setColor(Color3B{255, 0, 10});
    s->setOpacity(128);
    // The kept rect is centred in the original and then moved by the offset: x = (40 − 30) / 2 + 3
    // = 8 and y = (30 − 20) / 2 − 2 = 3. A flip negates the offset on its axis, which gives x = 5
    // − 3 = 2 and y = 5 + 2 = 7.
    struct Case {
        bool flipX, flipY;
        Rect rect;
    } cases[] = {
        {false, false, {8, 3, 30, 20}},
        {true, false, {2, 3, 30, 20}},
        {false, true, {8, 7, 30, 20}},
        {true, true, {2, 7, 30, 20}},
    };
    for (const Case& c : cases) {
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        std::vector<DrawCommand> cmds = drawn(s);
        ASSERT_EQ(cmds.size(), 1u);
        const DrawCommand& q = cmds[0];
        EXPECT_EQ(q.kind, DrawKind::Quad);
        EXPECT_EQ(q.rect, c.rect);
        // Mirroring reaches the renderer in two parts: the moved rect above and these flags. The
        // source rect below stays the same for every combination.
        EXPECT_EQ(q.flipX, c.flipX);
        EXPECT_EQ(q.flipY, c.flipY);
        EXPECT_EQ(q.source, (Rect{0, 30, 30, 20}));
        // Opacity goes into alpha while the colour channels keep their values; 255 stays 255 at
        // opacity 128, so nothing is premultiplied here.
        EXPECT_EQ(q.color, (Color4B{255, 0, 10, 128}));
        // Node space starts at the content box's lower-left corner.
        EXPECT_EQ(q.transform.apply(Vec2{}), (Vec2{-20, -15}));
    }
}

TEST_F(SpriteTest, FramesAndMissingInput) {
    // A sprite without a frame is valid: it has zero size and emits no command until a frame is
    // set.
    Sprite* s = Sprite::create();
    EXPECT_EQ(s->getContentSize(), Size{});
    EXPECT_TRUE(drawn(s).empty());
    SpriteFrame* big = SpriteFrame::create(-1, Rect{0, 0, 64, 32}, true, Vec2{}, Size{64, 32});
    s->setSpriteFrame(big);
    EXPECT_EQ(s->spriteFrame(), big);
    // The content size follows the new frame, and it is 64 × 32 as given to create() even though
    // the frame is marked rotated. The rotation travels separately, as a flag on the command.
    EXPECT_EQ(s->getContentSize(), (Size{64, 32}));
    ASSERT_EQ(drawn(s).size(), 1u);
    EXPECT_TRUE(drawn(s)[0].rotated);

    // Capture starts after the valid calls, so the count of three below belongs to the three
    // refused ones: a null frame set, a null frame at creation and an unknown frame name.
    LogCapture logs;
    s->setSpriteFrame(nullptr);
    // A null frame is refused without clearing the sprite, which goes on showing the previous one.
    EXPECT_EQ(s->spriteFrame(), big);
    EXPECT_EQ(Sprite::createWithFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithFrameName("no-such-frame.png"), nullptr);
    EXPECT_TRUE(logs.contains("no-such-frame.png"));
    EXPECT_EQ(logs.lines().size(), 3u);
}

TEST_F(SpriteTest, BatchIsAPlainNodeDrawingAnyChildrenInOrder) {
    // The batch is created whether or not its picture can be found, and it takes neither size nor
    // anchor from it. Its children bring their own frames.
    SpriteBatchNode* batch = SpriteBatchNode::create("no-picture-for-this-batch.png");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getContentSize(), Size{});
    EXPECT_EQ(batch->getAnchorPoint(), Vec2{});
    Sprite* back = Sprite::createWithFrame(trimmedFrame());
    Sprite* front = Sprite::createWithFrame(trimmedFrame());
    Sprite* under = Sprite::createWithFrame(trimmedFrame());
    Label* text = Label::create("hi", "fzktjt.ttf", 20);
    batch->addChild(back);
    batch->addChild(front);
    // Added last but with order −1, so it must be drawn before its siblings. The other two share
    // the default order and keep the order in which they were added.
    batch->addChild(under, -1);
    back->addChild(text); // grandchildren of any kind draw too
    batch->setPosition(10, 0);
    scene->addChild(batch);

    std::vector<DrawCommand> cmds = drawn(scene);
    // Four commands for four drawing nodes: the scene and the batch emit nothing themselves. The
    // label comes right after its parent and before the next sibling, because a subtree is
    // finished before the walk moves on.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].node, under);
    EXPECT_EQ(cmds[1].node, back);
    EXPECT_EQ(cmds[2].node, text);
    EXPECT_EQ(cmds[3].node, front);
    // The sprite's centre anchor puts its corner at (−20, −15), and the batch's x of 10 moves that
    // to −10.
    EXPECT_EQ(cmds[1].transform.apply(Vec2{}), (Vec2{-10, -15})); // moved with the batch
}

TEST_F(SpriteTest, ColorLayerSizesOpacityAndNoCascade) {
    // Without an explicit size the layer takes the window's. The alpha of the creation colour
    // becomes the opacity, and getColor() returns the other three channels.
    LayerColor* full = LayerColor::create(Color4B{0, 0, 0, 200});
    EXPECT_EQ(full->getContentSize(), director().windowSize());
    EXPECT_EQ(full->getOpacity(), 200);
    EXPECT_EQ(full->getColor(), (Color3B{0, 0, 0}));

    LayerColor* handle = LayerColor::create(Color4B{96, 111, 71, 255}, 1340, 192);
    handle->setOpacity(0);
    handle->setPosition(5, 7); // placed by its lower-left corner
    EXPECT_EQ(handle->boundingBox(), (Rect{5, 7, 1340, 192}));
    Sprite* stick = Sprite::createWithFrame(trimmedFrame());
    handle->addChild(stick);
    std::vector<DrawCommand> cmds = drawn(handle);
    // A fully transparent layer still emits its rect, with alpha 0, so index 0 is the layer and
    // index 1 the child.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, DrawKind::ColorRect);
    EXPECT_EQ(cmds[0].rect, (Rect{0, 0, 1340, 192}));
    EXPECT_EQ(cmds[0].color, (Color4B{96, 111, 71, 0}));
    EXPECT_EQ(cmds[1].color.a, 255); // the children keep their own opacity
}

// Shapes stay in the node from one visit to the next and are emitted in the order they were added;
// drawing doesn't use them up.
TEST_F(SpriteTest, DrawNodeAccumulatesUntilCleared) {
    DrawNode* d = DrawNode::create();
    d->drawSegment({0, 0}, {10, 0}, 12, Color4F{0, 0, 0, 1});
    d->drawDot({5, 5}, 3, Color4F{1, 0, 0, 1});
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    d->drawPolygon(square, 4, Color4F{0, 0.5f, 0.5f, 0.02f}, 15, Color4F{1, 0, 0, 0.88f});
    {
        // Two points don't make a polygon, and neither does a null array with a count of 4. Each
        // call logs a line and adds nothing, so the command list below still holds three shapes.
        LogCapture logs;
        d->drawPolygon(square, 2, Color4F{}, 1, Color4F{});
        d->drawPolygon(nullptr, 4, Color4F{}, 1, Color4F{});
        EXPECT_EQ(logs.lines().size(), 2u);
    }
    // Set after the shapes were added, yet it shows up in their commands: opacity is applied on
    // the visit, not stored at the time of drawing.
    d->setOpacity(51);
    DrawList list = visited(d);
    // A reference into the list, which stays in scope because pointsOf() and shape() need it as
    // well as the command.
    const std::vector<DrawCommand>& cmds = list.commands();
    EXPECT_EQ(kinds(cmds), (std::vector<DrawKind>{DrawKind::Segment, DrawKind::Dot, DrawKind::Polygon}));
    EXPECT_EQ(pointsOf(list, cmds[0]), (std::vector<Vec2>{{0, 0}, {10, 0}}));
    EXPECT_EQ(list.shape(cmds[0]).width, 12);
    EXPECT_EQ(pointsOf(list, cmds[1]), (std::vector<Vec2>{{5, 5}}));
    EXPECT_EQ(pointsOf(list, cmds[2]), (std::vector<Vec2>(std::begin(square), std::end(square))));
    EXPECT_EQ(list.shape(cmds[2]).width, 15);
    // The border keeps its own alpha of 0.88 in the shape data; the node's opacity of 51 travels
    // separately in the command's colour.
    EXPECT_EQ(list.shape(cmds[2]).border, (Color4F{1, 0, 0, 0.88f}));
    EXPECT_EQ(cmds[2].color.a, 51);

    d->drawSegment({1, 1}, {2, 2}, 10, Color4F{1, 1, 0, 1});
    // Three earlier shapes plus this one. The visit above removed nothing, and clear() is what
    // empties the node.
    EXPECT_EQ(drawn(d).size(), 4u);
    d->clear();
    EXPECT_TRUE(drawn(d).empty());
}

TEST_F(SpriteTest, GridEffectBracketsTheSubtreeWithItsParameters) {
    LayerColor* page = LayerColor::create(Color4B{0, 0, 0, 255}, 40, 30);
    page->addChild(Sprite::createWithFrame(trimmedFrame()));
    // The effect is held by reference, so assigning to it changes the page itself, both here and
    // when it is switched off below.
    GridEffect& effect = page->gridEffect();
    effect = GridEffect{GridEffect::Kind::TileShuffle, 4, 3, 0.25f, 7};
    DrawList list = visited(page);
    const std::vector<DrawCommand>& cmds = list.commands();
    // The begin and end commands enclose the page's own rect as well as its child, so the effect
    // covers the page and not just what lies on it.
    EXPECT_EQ(kinds(cmds),
              (std::vector<DrawKind>{DrawKind::BeginGrid, DrawKind::ColorRect, DrawKind::Quad, DrawKind::EndGrid}));
    const DrawGrid& grid = list.grid(cmds[0]);
    // The draw list stores the kind as a plain int, hence the cast; the enum's numbering is
    // therefore part of what a renderer reads.
    EXPECT_EQ(grid.kind, static_cast<int>(GridEffect::Kind::TileShuffle));
    EXPECT_EQ(grid.columns, 4);
    EXPECT_EQ(grid.rows, 3);
    EXPECT_EQ(grid.progress, 0.25f);
    EXPECT_EQ(grid.seed, 7u);
    // The grid's area is the page's content box in node space, here 40 × 30.
    EXPECT_EQ(cmds[0].rect, (Rect{0, 0, 40, 30}));

    // Kind None removes both brackets, leaving the rect and the quad: two commands.
    effect.kind = GridEffect::Kind::None;
    EXPECT_EQ(drawn(page).size(), 2u);
}

TEST_F(SpriteTest, ClippingNodeWrapsItsContentInTheStencil) {
    DrawNode* stencil = DrawNode::create();
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    Sprite* egg = Sprite::createWithFrame(trimmedFrame());
    clip->addChild(egg);
    clip->setPosition(100, 100);
    scene->addChild(clip);
    // The stencil was handed to create() and never added as a child, so the clipper has to pass
    // entering the scene on to it. Leaving the scene is checked at the end.
    EXPECT_TRUE(stencil->isRunning());

    stencil->drawSegment({0, 0}, {5, 5}, 12, Color4F{0, 0, 0, 1});
    DrawList list = visited(scene);
    const std::vector<DrawCommand>& cmds = list.commands();
    // The stencil's shapes come between BeginStencil and EndStencil, and the content follows while
    // the stencil is in force. PopStencil must come last, or the clip would reach nodes drawn
    // later.
    EXPECT_EQ(kinds(cmds), (std::vector<DrawKind>{DrawKind::BeginStencil, DrawKind::Segment, DrawKind::EndStencil,
                                                  DrawKind::Quad, DrawKind::PopStencil}));
    EXPECT_TRUE(list.stencil(cmds[0]).inverted);
    EXPECT_EQ(cmds[1].transform.apply(Vec2{}), (Vec2{100, 100})); // the stencil lives in the clipper's space

    // A stencil that keeps growing cuts more on the next frame.
    stencil->drawSegment({5, 5}, {9, 9}, 12, Color4F{0, 0, 0, 1});
    // One more segment inside the stencil bracket makes 5 + 1 = 6, so the stencil is walked anew
    // on each visit.
    EXPECT_EQ(drawn(scene).size(), 6u);

    // A hidden clipper skips its stencil commands along with its content, so no unmatched begin or
    // pop is left in the list.
    clip->setVisible(false);
    EXPECT_TRUE(drawn(scene).empty());
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

TEST_F(SpriteTest, ProgressTimerDefaultsAndPassThrough) {
    Sprite* shine = Sprite::createWithFrame(trimmedFrame());
    ProgressTimer* p = ProgressTimer::create(shine);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getType(), ProgressTimer::Type::Radial);
    EXPECT_EQ(p->getPercentage(), 0);
    EXPECT_EQ(p->getMidpoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(p->getBarChangeRate(), (Vec2{1, 1}));
    EXPECT_EQ(p->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    // The timer takes its size from the picture it reveals: the 40 × 30 original, not the trimmed
    // part.
    EXPECT_EQ(p->getContentSize(), (Size{40, 30}));

    // Colour and opacity set on the timer are forwarded to the picture, since the picture's own
    // command is the one that carries them.
    p->setOpacity(200);
    p->setColor(Color3B{1, 2, 3});
    EXPECT_EQ(shine->getOpacity(), 200);
    EXPECT_EQ(shine->getColor(), (Color3B{1, 2, 3}));
    // Percentages are clamped to 0–100: 140 reads back as 100 and −5 as 0.
    p->setPercentage(140);
    EXPECT_EQ(p->getPercentage(), 100);
    p->setPercentage(-5);
    EXPECT_EQ(p->getPercentage(), 0);

    p->setType(ProgressTimer::Type::Bar);
    p->setMidpoint({0.5f, 1});
    p->setBarChangeRate({0, 1});
    p->setPercentage(25);
    DrawList list = visited(p);
    const std::vector<DrawCommand>& cmds = list.commands();
    // The picture's quad sits between Progress and EndProgress, so a renderer knows which drawing
    // the percentage applies to.
    EXPECT_EQ(kinds(cmds), (std::vector<DrawKind>{DrawKind::Progress, DrawKind::Quad, DrawKind::EndProgress}));
    const DrawProgress& progress = list.progress(cmds[0]);
    // The type is passed as a number, with Bar being 1. Midpoint and change rate arrive as they
    // were set.
    EXPECT_EQ(progress.type, 1);
    EXPECT_EQ(progress.percent, 25);
    EXPECT_EQ(progress.midpoint, (Vec2{0.5f, 1}));
    EXPECT_EQ(progress.barChangeRate, (Vec2{0, 1}));
    EXPECT_EQ(cmds[1].color.a, 200);
    EXPECT_EQ(cmds[1].transform.apply(Vec2{}), cmds[0].transform.apply(Vec2{})); // drawn in the timer's place

    // A text label works as the revealed picture, in the colour and opacity it had.
    Label* mark = Label::create("abc", "fzktjt.ttf", 20);
    mark->setColor(Color3B{255, 0, 0});
    mark->setOpacity(180);
    // Creation must read the label's colour and opacity, not push the timer's defaults onto it;
    // otherwise red at 180 would be lost here.
    ProgressTimer* overText = ProgressTimer::create(mark);
    EXPECT_EQ(overText->getContentSize(), mark->getContentSize());
    EXPECT_EQ(mark->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(overText->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(overText->getOpacity(), 180);
    // Index 1 is the revealed picture, since index 0 is the Progress command.
    EXPECT_EQ(drawn(overText)[1].color, (Color4B{255, 0, 0, 180}));
    EXPECT_EQ(kinds(drawn(overText)),
              (std::vector<DrawKind>{DrawKind::Progress, DrawKind::Text, DrawKind::EndProgress}));

    LogCapture logs;
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
}

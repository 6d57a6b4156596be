// The SDL renderer drawn offscreen: pixels land where the scene says, and
// nowhere else.
#include "OffscreenFixture.h"

#include "engine/platform/Log.h"
#include "engine/render/sdl/FontLibrary.h"
#include "engine/render/sdl/SdlPainter.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

#include <SDL_image.h>

#include <functional>

using namespace engine;
using sdltest::near;
using sdltest::Rgba;

namespace {

// Pure, opaque colours keep a wrong channel or a missing blend easy to see. Black is also what the
// probes expect where nothing was drawn.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kMagenta{255, 0, 255, 255};

// A point to read back and the colour it must have. Coordinates run upwards from the lower left,
// as in the scene; `what` only labels a failure.
struct Probe {
    const char* what;
    float x, y;
    Rgba expected;
};

// Tests add nodes to the inherited `scene`, call render(), then read pixels back through at(). The
// output is 400 × 200 at one pixel per point unless a test makes another backend, and most
// positions below are chosen so that probes fall a few pixels to either side of an expected edge.
class RenderTest : public sdltest::OffscreenFixture {
protected:
    // Uses EXPECT, so one wrong pixel doesn't hide the results of the remaining probes.
    void expectPixels(const std::vector<Probe>& probes) {
        for (const Probe& p : probes)
            EXPECT_TRUE(near(at(p.x, p.y), p.expected))
                << p.what << " at (" << p.x << "," << p.y << "): " << at(p.x, p.y) << " expected " << p.expected;
    }
    // A 40 × 20 sprite, left half white, right half blue.
    Sprite* picture() {
        std::string file = freshName("quad");
        writePicture(file, 40, 20, kWhite, kBlue);
        Sprite* s = Sprite::createWithImage(file);
        // ASSERT macros return without a value, so a helper that returns a pointer can only use
        // EXPECT here.
        EXPECT_NE(s, nullptr);
        return s;
    }
};

TEST_F(RenderTest, SpritesColourLayersAndAClippedScrollViewLandWhereTheSceneSays) {
    LayerColor* layer = LayerColor::create(Color4B{0, 255, 0, 255}, 100, 50);
    // A layer is placed by its lower-left corner: this one covers x 10 to 110 and y 10 to 60, so
    // the probe at x 115 is just past it.
    layer->setPosition(Vec2{10, 10});
    scene->addChild(layer);

    Sprite* plain = picture();
    // A sprite is placed by its centre: 40 × 20 at (200, 100) covers x 180 to 220 and y 90 to 110,
    // with the colours meeting at x 200.
    plain->setPosition(Vec2{200, 100});
    scene->addChild(plain);

    Sprite* flipped = picture();
    flipped->setFlipX(true);
    flipped->setPosition(Vec2{200, 40});
    scene->addChild(flipped);

    // Turned a quarter clockwise, half transparent, tinted red: the white half
    // points up and turns dim red, the blue half (no red in it) goes black.
    Sprite* turned = picture();
    turned->setPosition(Vec2{300, 100});
    // The turned sprite is 20 wide and 40 high, covering x 290 to 310 and y 80 to 120. The probe
    // at x 316 lies inside the unturned outline only, so it catches a rotation that was ignored.
    // White tinted red at opacity 128 over black gives a red of 128.
    turned->setRotation(90);
    turned->setOpacity(128);
    turned->setColor(Color3B{255, 0, 0});
    scene->addChild(turned);

    Sprite* tinted = picture(); // upright, so it takes the renderer's fastest path
    tinted->setPosition(Vec2{60, 100});
    tinted->setOpacity(128);
    tinted->setColor(Color3B{0, 255, 0});
    scene->addChild(tinted);
    // SDL keeps colour and alpha modulation on the texture itself, so a tint that was not reset
    // would show up in this sprite.
    Sprite* after = Sprite::createWithFrame(tinted->spriteFrame()); // the same texture, untinted, right after
    after->setPosition(Vec2{60, 160});
    scene->addChild(after);

    // The view shows 80 × 40 at (300, 150); its content is far larger.
    ScrollView* view = ScrollView::create(Size{80, 40});
    view->setPosition(Vec2{300, 150});
    LayerColor* content = LayerColor::create(Color4B{255, 0, 255, 255}, 300, 300);
    // Relative to the view at (300, 150), the content spans x 200 to 500 and y 50 to 350. The
    // probes left of, above and below the view all lie on it, so they are black only if the clip
    // works on those sides.
    content->setPosition(Vec2{-100, -100});
    view->getContainer()->addChild(content);
    scene->addChild(view);

    render();
    expectPixels({
        {"colour layer", 60, 35, kGreen},
        {"right of the colour layer", 115, 35, kBlack},
        {"sprite, left half", 190, 100, kWhite},
        {"sprite, right half", 210, 100, kBlue},
        {"beside the sprite", 225, 100, kBlack},
        {"flipped sprite, left half", 190, 40, kBlue},
        {"flipped sprite, right half", 210, 40, kWhite},
        {"turned sprite, top (was left)", 300, 113, Rgba{128, 0, 0, 255}},
        {"faded green sprite, left half", 50, 100, Rgba{0, 128, 0, 255}},
        {"faded green sprite, right half", 70, 100, kBlack},
        {"untinted sprite drawn next", 50, 160, kWhite},
        {"turned sprite, bottom (was right)", 300, 87, kBlack},
        {"where the unturned sprite would reach", 316, 100, kBlack},
        {"scroll view inside", 340, 170, kMagenta},
        {"scroll view content left of the view", 295, 170, kBlack},
        {"scroll view content above the view", 340, 195, kBlack},
        {"scroll view content below the view", 340, 145, kBlack},
    });
}

TEST_F(RenderTest, HighDensityOutputShowsTheSameDesignRectangle) {
    if (windowMode()) GTEST_SKIP() << "the window renderer draws these tests at one pixel per point";
    // Two output pixels per point: 400 points become 800 pixels, while the probes stay in design
    // points.
    makeBackend(2);
    Sprite* s = picture();
    s->setPosition(Vec2{200, 100});
    scene->addChild(s);
    render();
    EXPECT_EQ(backend->outputWidth(), 800);
    // The sprite covers x 180 to 220, and the probes sit two points from its edges, so even a
    // small error in scale or position shows.
    expectPixels({{"left half", 182, 100, kWhite}, {"right half", 218, 100, kBlue}, {"outside", 222, 100, kBlack}});
}

TEST_F(RenderTest, ADesignOfAnotherShapeIsFittedAndCentredWithBarsNothingIsDrawnOn) {
    if (windowMode()) GTEST_SKIP() << "reads the offscreen surface";
    // A 100 × 100 design in the 400 × 200 output: scaled by 2, 100-pixel bars left and right.
    LayerColor* layer = LayerColor::create(Color4B{0, 255, 0, 255}, 100, 100);
    scene->addChild(layer);
    Sprite* outside = picture(); // beyond the design's left edge: it would land on the bar
    // Covers design x -40 to 0, which maps to output x 20 to 100 (times 2, plus the 100-pixel
    // bar). The probe at (80, 100) would hit it if the bar were not kept clear.
    outside->setPosition(Vec2{-20, 50});
    scene->addChild(outside);
    Sprite* inside = picture();
    // Design x 30 to 70 becomes output x 160 to 240, with the halves meeting at 200; the probes at
    // 180 and 220 are the middles of the two halves.
    inside->setPosition(Vec2{50, 80});
    scene->addChild(inside);
    DrawList list;
    // The list is collected by hand so that a design size other than the fixture's can be passed
    // to the backend.
    Director::instance().visitInto(list, scene);
    backend->render(list, Size{100, 100});
    // at() reads output pixels here: the output is 400 × 200 at one pixel per point.
    expectPixels({
        {"left bar", 50, 100, kBlack},
        {"right bar", 350, 100, kBlack},
        {"the design's lower-left", 104, 4, kGreen},
        {"the design's upper-right", 296, 196, kGreen},
        {"a sprite inside, left half, twice as large", 100 + 2 * 40, 160, kWhite},
        {"a sprite inside, right half", 100 + 2 * 60, 160, kBlue},
        {"a sprite outside the design stays off the bar", 80, 100, kBlack},
    });
}

TEST_F(RenderTest, LabelsDrawInsideTheBoxTheyMeasureAndReuseTheirTexture) {
    if (!FontLibrary::instance().hasAnyFont()) GTEST_SKIP() << "no font on this machine";
    Label* label = Label::create("机关盒 Trick", "not-in-the-pack.ttf", 30);
    label->setPosition(Vec2{200, 100});
    scene->addChild(label);
    Size size = label->getContentSize();
    // The label must take its size from the same measurement the renderer's font library gives, or
    // the ink could leave its box.
    EXPECT_EQ(size, FontLibrary::instance().measure("机关盒 Trick", "not-in-the-pack.ttf", 30, Size{}));
    render();

    // Ink is there, and only inside the label's box.
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            // The text is drawn light on black, so the red channel alone separates ink from
            // background.
            bool ink = at(static_cast<float>(x), static_cast<float>(y)).r > 128;
            // Distances are taken from the label's centre at (200, 100), with one pixel of slack
            // for rounding at the edges.
            bool inBox = std::abs(x - 200) <= size.width / 2 + 1 && std::abs(y - 100) <= size.height / 2 + 1;
            (inBox ? inside : outside) += ink;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);

    // The count is taken after the first draw. An unchanged label must add nothing to it, and a
    // new string exactly one.
    std::size_t renders = backend->painter().textRenders();
    render();
    EXPECT_EQ(backend->painter().textRenders(), renders) << "same text, same texture";
    label->setString("变了");
    render();
    EXPECT_EQ(backend->painter().textRenders(), renders + 1);
}

// Ink edges: the share of inked pixels that are neither background nor full
// ink. A raster shown larger than it was made is mostly edge.
double softness(const std::function<Rgba(float, float)>& at) {
    int ink = 0, soft = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            // `at` is the function passed in, not the fixture's method, since this helper stands
            // outside the class.
            int r = at(static_cast<float>(x), static_cast<float>(y)).r;
            ink += r > 24;
            // A red of 128 counts as both ink and soft, 255 as ink only, and 10 as neither.
            soft += r > 24 && r < 232;
        }
    }
    // With no ink the result is 1.0, the softest value. That avoids dividing by zero and makes a
    // blank picture fail the caller's crispness check instead of passing it.
    return ink ? static_cast<double>(soft) / ink : 1.0;
}

TEST_F(RenderTest, AScaledLabelIsRasterisedAtTheSizeItIsDrawn) {
    if (!FontLibrary::instance().hasAnyFont()) GTEST_SKIP() << "no font on this machine";
    auto draw = [&](float fontSize, float scale) {
        // Removes the label of the previous call, so each measurement sees one label only.
        scene->removeAllChildren();
        Label* label = Label::create("机关", "", fontSize);
        label->setScale(scale);
        label->setPosition(Vec2{200, 100});
        scene->addChild(label);
        render();
        return softness([&](float x, float y) { return at(x, y); });
    };
    double large = draw(80, 1);
    // 10 pt times 8 covers the same 80 pixels as the label before it, so the two results can be
    // compared directly.
    double scaled = draw(10, 8);
    EXPECT_LT(large, 0.5) << "80 px glyphs have crisp edges";
    // The allowance is relative plus a small constant: if the large label scores 0.20, the scaled
    // one may reach 0.27. Glyphs rasterised at 10 pt and then stretched would be mostly edge and
    // go well past that.
    EXPECT_LE(scaled, large * 1.25 + 0.02) << "a 10 pt label scaled by 8 is as sharp as an 80 pt one";
}

TEST_F(RenderTest, WrappedLabelsAlignInTheirBox) {
    if (!FontLibrary::instance().hasAnyFont()) GTEST_SKIP() << "no font on this machine";
    struct Case {
        TextHAlignment h;
        float inkX; // a column that must have ink: near the left edge, the middle or the right edge
        float emptyX;
    };
    // Two 20 pt glyphs take up about 40 of the box's 200 points. Left-aligned ink therefore lies
    // near x 100 to 140 and right-aligned ink near 260 to 300, which leaves the opposite probe
    // column empty.
    for (Case c : {Case{TextHAlignment::Left, 104, 290}, Case{TextHAlignment::Right, 296, 110}}) {
        scene->removeAllChildren();
        Label* label = Label::create("一二", "", 20, Size{200, 60}, c.h, TextVAlignment::Top);
        // With the anchor at its lower-left corner, the box begins exactly at the position set
        // next.
        label->setAnchorPoint(Vec2{0, 0});
        label->setPosition(Vec2{100, 100}); // box (100,100)-(300,160)
        scene->addChild(label);
        render();
        bool inkNear = false, inkFar = false, inkLow = false;
        for (int y = 100; y < 160; ++y) {
            // Nine neighbouring columns are searched, because a glyph has blank space at its sides
            // and a single column could miss its strokes.
            for (int dx = -4; dx <= 4; ++dx) {
                inkNear |= at(c.inkX + dx, static_cast<float>(y)).r > 128;
                inkFar |= at(c.emptyX + dx, static_cast<float>(y)).r > 128;
            }
        }
        // Row 105 is five points above the bottom of the 60-point box. One line at the top ends
        // well above it, so ink here would mean the vertical alignment was ignored.
        for (int x = 100; x < 300; ++x) inkLow |= at(static_cast<float>(x), 105).r > 128;
        EXPECT_TRUE(inkNear) << static_cast<int>(c.h);
        EXPECT_FALSE(inkFar) << static_cast<int>(c.h);
        EXPECT_FALSE(inkLow) << "top-aligned text stays at the top";
    }
}

TEST_F(RenderTest, CharMapLabelsCutEachGlyphFromItsCell) {
    // A 2 × 2 map of 10 × 10 glyphs "0123": red, green / blue, white.
    std::string map = freshName("digits");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    const Rgba cells[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) {
        // Cells are numbered along the rows from the top left. Cell 3 gives x = 3 % 2 * 10 = 10
        // and y = 3 / 2 * 10 = 10, the lower-right cell.
        SDL_Rect r{i % 2 * 10, i / 2 * 10, 10, 10};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, cells[i].r, cells[i].g, cells[i].b, 255));
    }
    ASSERT_EQ(IMG_SavePNG(s, dir.file(map).c_str()), 0);
    SDL_FreeSurface(s);

    // '0' names the first cell, so a character's cell is its distance from '0': '3' is cell 3
    // (white) and '1' is cell 1 (green). 'x' lies 72 past '0', beyond the four cells; it draws
    // nothing but still takes its 10 points, which puts '2' at x 130 to 140.
    LabelAtlas* label = LabelAtlas::create("31x2", map, 10, 10, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2{100, 100});
    scene->addChild(label);
    render();
    expectPixels({{"'3'", 105, 105, kWhite}, {"'1'", 115, 105, kGreen}, {"'x' is outside the map", 125, 105, kBlack},
                  {"'2'", 135, 105, kBlue}, {"past the text", 145, 105, kBlack}});
}

TEST_F(RenderTest, DrawNodeShapes) {
    DrawNode* d = DrawNode::create();
    // With radius 10, the probe 7 points from the centre is inside and the one 13 points away is
    // outside.
    d->drawDot(Vec2{50, 150}, 10, Color4F{1, 0, 0, 1});
    // The radius of 4 also rounds the ends: the cap reaches x 304, so 302 is green and 307 is
    // black.
    d->drawSegment(Vec2{100, 20}, Vec2{300, 20}, 4, Color4F{0, 1, 0, 1});
    // The vertex (200, 130) dips between the two upper corners, so at x 200 the shape ends at y
    // 130 and the probe at y 170 must stay black. Filling the outline as if it were convex would
    // cover it.
    Vec2 concave[] = {{150, 100}, {250, 100}, {250, 180}, {200, 130}, {150, 180}};
    // The border width is 0, so only the fill is under test.
    d->drawPolygon(concave, 5, Color4F{0, 0, 1, 1}, 0, Color4F{});
    scene->addChild(d);
    render();
    expectPixels({
        {"dot centre", 50, 150, kRed},
        {"dot edge inside", 57, 150, kRed},
        {"outside the dot", 63, 150, kBlack},
        {"segment middle", 200, 20, kGreen},
        {"segment round cap", 302, 20, kGreen},
        {"past the cap", 307, 20, kBlack},
        {"polygon body", 200, 110, kBlue},
        {"polygon left arm", 155, 165, kBlue},
        {"the notch of the concave polygon", 200, 170, kBlack},
    });
}

TEST_F(RenderTest, ProgressDisplaysRevealTheirPart) {
    // `midpoint` is a fraction of the picture, with y upwards: the point a bar grows from or a
    // radial sweep turns about. `rate` picks the axes along which a bar grows.
    struct Case {
        const char* what;
        ProgressTimer::Type type;
        float percent;
        Vec2 midpoint, rate;
        std::vector<Probe> probes; // relative to the display's centre
    };
    // The picture is 40 × 20. Half a bar from the left shows x -20 to 0 around the centre; a
    // quarter from the top shows the 5 rows from y 5 to 10, so y 8 is lit and y 0 is not. The
    // radial sweep runs clockwise from the top: 25% fills the upper right, and 75% leaves only the
    // upper left dark.
    const std::vector<Case> cases = {
        {"bar from the left, 50%", ProgressTimer::Type::Bar, 50, {0, 0.5f}, {1, 0},
         {{"left quarter", -10, 0, kWhite}, {"right quarter", 10, 0, kBlack}}},
        {"bar from the top, 25%", ProgressTimer::Type::Bar, 25, {0.5f, 1}, {0, 1},
         {{"top strip", -15, 8, kWhite}, {"middle", -15, 0, kBlack}}},
        {"radial, 25%", ProgressTimer::Type::Radial, 25, {0.5f, 0.5f}, {1, 1},
         {{"upper right", 10, 5, kWhite}, {"upper left", -10, 5, kBlack}, {"lower right", 10, -5, kBlack}}},
        {"radial, 75%", ProgressTimer::Type::Radial, 75, {0.5f, 0.5f}, {1, 1},
         {{"lower left", -10, -5, kWhite}, {"upper left", -10, 5, kBlack}}},
    };
    std::string white = freshName("white");
    // Both halves are white, so a black pixel can only mean a part not revealed, never the
    // picture's own colour.
    writePicture(white, 40, 20, kWhite, kWhite);
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ProgressTimer* p = ProgressTimer::create(Sprite::createWithImage(white));
        ASSERT_NE(p, nullptr);
        p->setType(c.type);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        p->setPosition(Vec2{200, 100});
        scene->addChild(p);
        render();
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(near(at(200 + probe.x, 100 + probe.y), probe.expected))
                << c.what << ": " << probe.what << " is " << at(200 + probe.x, 100 + probe.y);
    }
}

TEST_F(RenderTest, ClippingNodeShowsItsChildrenOnlyInsideTheStencilOrOutsideWhenInverted) {
    for (bool inverted : {false, true}) {
        scene->removeAllChildren();
        DrawNode* stencil = DrawNode::create();
        // The probes at 25 and 40 points from the centre lie either side of the radius of 30. The
        // stencil's own white must not appear in the output.
        stencil->drawDot(Vec2{200, 100}, 30, Color4F{1, 1, 1, 1});
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        // The layer fills the whole output, so the stencil alone decides where green shows.
        clip->addChild(LayerColor::create(Color4B{0, 255, 0, 255}, 400, 200));
        scene->addChild(clip);
        render();
        // Inverting swaps the two expectations, so the same four probes serve both passes.
        Rgba in = inverted ? kBlack : kGreen, out = inverted ? kGreen : kBlack;
        expectPixels({{"stencil centre", 200, 100, in}, {"stencil rim", 225, 100, in}, {"outside", 240, 100, out},
                      {"far outside", 20, 20, out}});
    }
}

TEST_F(RenderTest, AStencilSpriteCountsAsItsWholeQuadUnlessAnAlphaThresholdIsSet) {
    std::string half = freshName("half");
    writePicture(half, 40, 20, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 0}); // right half transparent
    // At 1 the alpha is not consulted and the transparent half still lets the layer through; at
    // 0.5 that half, with alpha 0, is cut away. The probe at x 210 is the one that tells the two
    // apart.
    for (float threshold : {1.0f, 0.5f}) {
        scene->removeAllChildren();
        Sprite* stencil = Sprite::createWithImage(half);
        stencil->setPosition(Vec2{200, 100});
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(threshold);
        clip->addChild(LayerColor::create(Color4B{0, 255, 0, 255}, 400, 200));
        scene->addChild(clip);
        render();
        expectPixels({{"opaque half", 190, 100, kGreen},
                      {"transparent half", 210, 100, threshold >= 1 ? kGreen : kBlack},
                      {"outside the sprite", 230, 100, kBlack}});
    }
}

TEST_F(RenderTest, GridEffectsMoveThePictureButStayInTheNodesBox) {
    LayerColor* layer = LayerColor::create(Color4B{255, 0, 0, 255}, 100, 100);
    layer->setPosition(Vec2{100, 50});
    // The marker is exactly one of the four 50 × 50 tiles the effect will move, so it must turn up
    // whole in one tile's place.
    LayerColor* marker = LayerColor::create(Color4B{0, 0, 255, 255}, 50, 50); // lower-left tile
    layer->addChild(marker);
    scene->addChild(layer);

    // Held by reference and edited between renders; each render draws the effect as it stands at
    // that moment.
    GridEffect& g = layer->gridEffect();
    g.kind = GridEffect::Kind::TileShuffle;
    g.columns = 2;
    g.rows = 2;
    g.seed = 7;
    g.progress = 1;
    render();
    int blueTiles = 0;
    // These are the centres of the four tiles. Counting blue ones, instead of expecting a given
    // place, keeps the test independent of the order the seed produces.
    for (Vec2 c : {Vec2{125, 75}, Vec2{175, 75}, Vec2{125, 125}, Vec2{175, 125}}) blueTiles += near(at(c.x, c.y), kBlue);
    EXPECT_EQ(blueTiles, 1) << "one tile is blue wherever the shuffle put it";
    EXPECT_TRUE(near(at(90, 100), kBlack)) << "nothing leaves the box";

    // Only the kind and progress change here; the grid size and seed keep the values set for the
    // shuffle.
    g.kind = GridEffect::Kind::PageTurn;
    g.progress = 0.5f;
    render();
    // The layer covers x 100 to 200 and y 50 to 150, so both probes are 5 points in from opposite
    // corners. Halfway through, the turn has passed one corner and not yet reached the other.
    EXPECT_TRUE(near(at(195, 55), kBlack)) << "the lower-right corner has turned away";
    EXPECT_TRUE(near(at(105, 145), kRed)) << "the upper-left corner is still flat";
    g.progress = 1;
    render();
    EXPECT_TRUE(near(at(150, 100), kBlack)) << "the page has turned over completely";
}

TEST_F(RenderTest, SavePngWritesTheCapturedListAtOnePixelPerPoint) {
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 255, 255}, 20, 10);
    scene->addChild(layer);
    DrawList list;
    Director::instance().visitInto(list, scene);
    std::string path = dir.file("capture.png");
    ASSERT_TRUE(backend->savePng(list, 40, 30, path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    // Converting fixes the byte order to R, G, B, A, whatever format the loader returned, which
    // the pixel reader below relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 30);
    // Reads rows from the top, unlike at(). The 20 × 10 layer in the lower-left corner of a
    // picture 30 high therefore fills rows 20 to 29, and (5, 25) lies inside it.
    auto pixel = [&](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(pixel(5, 25), kBlue)) << "the layer's lower-left corner is at the picture's bottom";
    EXPECT_EQ(pixel(30, 5).a, 0) << "undrawn pixels stay transparent";
    SDL_FreeSurface(s);
    // A width of 0 must be reported as a failure.
    EXPECT_FALSE(backend->savePng(list, 0, 30, path));
}

TEST_F(RenderTest, AMissingPictureIsLoggedAndDrawsNothing) {
    std::string gone = freshName("gone");
    // The file has to exist while the sprite is created and is removed before the first render, so
    // it is the drawing step that finds it missing.
    writePicture(gone, 8, 8, kWhite, kWhite);
    Sprite* s = Sprite::createWithImage(gone);
    ASSERT_NE(s, nullptr);
    s->setPosition(Vec2{50, 50});
    scene->addChild(s);
    std::filesystem::remove(dir.file(gone));
    LogCapture logs;
    render();
    // The second frame checks that the failure is remembered: a message on every frame would make
    // the count below 2.
    render();
    EXPECT_TRUE(near(at(50, 50), kBlack));
    int mentions = 0;
    for (const auto& line : logs.lines()) mentions += line.find(gone) != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(RenderTest, FrameNamesDrawAPictureFromItsNamedCopyWhereThereIsOne) {
    // The development pack writes sheet.png and sheet.names.png; real art has no named copy.
    std::string sheet = freshName("sheet"), art = freshName("art");
    writePicture(sheet, 8, 8, kWhite, kWhite);
    // Cuts the four characters of ".png" and adds the new ending, so X.png gets its named copy at
    // X.names.png.
    writePicture(sheet.substr(0, sheet.size() - 4) + ".names.png", 8, 8, kBlue, kBlue);
    writePicture(art, 8, 8, kWhite, kWhite);
    for (auto [name, x] : {std::pair{sheet, 50.0f}, std::pair{art, 150.0f}}) {
        Sprite* s = Sprite::createWithImage(name);
        ASSERT_NE(s, nullptr);
        s->setPosition(Vec2{x, 50});
        scene->addChild(s);
    }
    render();
    EXPECT_TRUE(near(at(50, 50), kWhite)) << "off by default";
    // Switched on after both pictures have been drawn, so a texture kept from the first frame must
    // not be shown in place of the named copy.
    backend->setFrameNames(true);
    render();
    EXPECT_TRUE(near(at(50, 50), kBlue));
    EXPECT_TRUE(near(at(150, 50), kWhite)) << "a picture without a named copy is drawn as it is";
    backend->setFrameNames(false);
    render();
    EXPECT_TRUE(near(at(50, 50), kWhite)) << "and switching back draws the picture again";
}

// Translucent fills on the offscreen surface are blended by the painter
// itself; the pixels must be SDL's own, to the bit, clipped or not, on any
// background and with fractional corners.
TEST(SurfaceFill, GivesSDLsOwnPixels) {
    // The list is drawn at the surface's own size, so scaling is 1 and the fractional corners
    // below reach the painter unchanged.
    constexpr int kW = 160, kH = 90;
    auto surfaceWithNoise = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SdlPainter::kPixelFormat);
        auto* px = static_cast<Uint32*>(s->pixels);
        std::uint32_t seed = 12345;
        // Pseudo-random pixels from a fixed seed: both surfaces start out identical, with varied
        // values in every channel, alpha included. The unsigned arithmetic wraps on overflow,
        // which is well defined.
        for (int i = 0; i < kW * kH; ++i) px[i] = seed = seed * 1664525u + 1013904223u;
        return s;
    };
    DrawList list;
    auto fill = [&](Color4B colour, Rect rect) {
        DrawCommand& c = list.add(DrawKind::ColorRect);
        c.color = colour;
        c.rect = rect;
    };
    // The fills overlap, so each later one blends over what the earlier ones produced and a
    // rounding difference would carry through to the comparison.
    fill({0, 0, 0, 200}, {0, 0, kW, kH});
    fill({250, 128, 3, 77}, {10.6f, 5.3f, 70.7f, 40.9f});
    DrawCommand& clip = list.add(DrawKind::PushClip);
    // The clip covers x 30 to 80 and y 20 to 60, and both fills inside it reach past its edges.
    // Their alphas, 255 and 1, are the two ends of the blend: full cover and almost none.
    clip.rect = {30, 20, 50, 40};
    fill({20, 220, 140, 255}, {0, 0, 120, 80});
    fill({255, 255, 255, 1}, {25.5f, 10, 100, 60});
    list.add(DrawKind::PopClip);

    SDL_Surface* fast = surfaceWithNoise();
    SDL_Surface* reference = surfaceWithNoise();
    SDL_Renderer* fastRenderer = SDL_CreateSoftwareRenderer(fast);
    SDL_Renderer* referenceRenderer = SDL_CreateSoftwareRenderer(reference);
    ASSERT_TRUE(fastRenderer && referenceRenderer);
    {
        // Given the surface, the painter blends the fills itself; without it, the second painter
        // sends them through SDL. The inner scope ends both painters before their renderers are
        // destroyed.
        SdlPainter onSurface(fastRenderer, fast);
        SdlPainter throughSdl(referenceRenderer);
        onSurface.draw(list, {kW, kH}, kW, kH);
        throughSdl.draw(list, {kW, kH}, kW, kH);
        // SDL may queue drawing commands, so the pixels are final only after a flush.
        SDL_RenderFlush(fastRenderer);
        SDL_RenderFlush(referenceRenderer);
        // The counters prove that the two painters took different paths. Without them, equal
        // pixels could simply mean that both had used SDL.
        EXPECT_EQ(onSurface.surfaceFills(), 4u);
        EXPECT_EQ(throughSdl.surfaceFills(), 0u);
    }
    int differing = 0;
    // Whole 32-bit pixels are compared with no tolerance, so a difference of one in any channel,
    // alpha too, counts.
    for (int i = 0; i < kW * kH; ++i)
        differing += static_cast<Uint32*>(fast->pixels)[i] != static_cast<Uint32*>(reference->pixels)[i];
    EXPECT_EQ(differing, 0);
    // A software renderer draws into its surface, so the renderers go first and the surfaces after
    // them.
    SDL_DestroyRenderer(fastRenderer);
    SDL_DestroyRenderer(referenceRenderer);
    SDL_FreeSurface(fast);
    SDL_FreeSurface(reference);
}

} // namespace

// The drawing language of the manifests: what it accepts, what it refuses
// (with file and line), and how the painter places layers in a frame.
#include "tools/assetgen/Drawing.h"
#include "tools/assetgen/DrawingPainter.h"
#include "tools/assetgen/Manifest.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace assetgen;
using ::testing::HasSubstr;

namespace {

// The C++ escapes reach the parser as a backslash followed by a quote or an n, so the parser
// itself has to decode them. The bar inside the quoted text must not split the line, and the last
// bar has spaces around it while the first has none.
TEST(AssetgenDrawing, LayersKeepTheirPlacesOptionsAndOrder) {
    std::vector<Layer> layers;
    std::vector<std::string> errors;
    parseLayers("rrect 0.1 0.2 0.8 12pt radius=4pt fill=#f00:#0000ff80 stroke=white width=2pt alpha=0.5"
                "|text \"开 \\\"始\\\"\\n|\" -0.1 +0.5 size=20pt align=left font=mono bold shadow=#0008 flip=xy "
                "rotate=-90 | emoji 🧨 0 0 1 1 stretch",
                "m.txt:3", layers, errors);
    // errors.front() is evaluated only when the assertion fails, and then there is at least one
    // error, so the message never reads an empty vector.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(layers.size(), 3u);

    const Layer& box = layers[0];
    EXPECT_EQ(box.kind, LayerKind::RoundRect);
    ASSERT_EQ(box.numbers.size(), 4u);
    // A bare number keeps points == false, while 12pt stores 12 with points == true. The unit
    // travels with each number, so one box can mix both kinds.
    EXPECT_FLOAT_EQ(box.numbers[1].value, 0.2f);
    EXPECT_FALSE(box.numbers[1].points);
    EXPECT_FLOAT_EQ(box.numbers[3].value, 12);
    EXPECT_TRUE(box.numbers[3].points);
    // The 4pt radius stays 4 for an extent of 100: a length in points is not scaled by the
    // argument of in().
    EXPECT_FLOAT_EQ(box.radius->in(100), 4);
    EXPECT_FLOAT_EQ(box.fill->top.r, 1);
    EXPECT_FLOAT_EQ(box.fill->bottom.b, 1);
    // The last two digits of #0000ff80 are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    // The top colour has no alpha digits.
    EXPECT_NEAR(box.fill->bottom.a, 128.0f / 255, 1e-6);
    EXPECT_FLOAT_EQ(box.stroke->g, 1);
    EXPECT_FLOAT_EQ(box.alpha, 0.5f);
    EXPECT_EQ(box.where, "m.txt:3");

    const Layer& text = layers[1];
    EXPECT_EQ(text.kind, LayerKind::Text);
    EXPECT_EQ(text.content, "开 \"始\"\n|") << "a quoted text keeps spaces, quotes, breaks and bars";
    // Anchors may be negative, so a layer can start outside the frame, and an explicit plus sign
    // is read as part of the number.
    EXPECT_FLOAT_EQ(text.numbers[0].value, -0.1f);
    EXPECT_FLOAT_EQ(text.numbers[1].value, 0.5f);
    EXPECT_EQ(text.align, TextAlign::Left);
    EXPECT_EQ(text.face, TextFace::Mono);
    EXPECT_TRUE(text.bold);
    EXPECT_TRUE(text.flipX && text.flipY);
    EXPECT_FLOAT_EQ(text.rotate, -90);
    // In the four-digit form each digit is doubled, so the 8 of #0008 becomes hex 88, which is 136
    // out of 255.
    EXPECT_NEAR(text.shadow->a, 136.0f / 255, 1e-6);

    EXPECT_EQ(layers[2].kind, LayerKind::Emoji);
    EXPECT_EQ(layers[2].content, "🧨");
    EXPECT_TRUE(layers[2].stretch);
}

// Each row breaks one rule and must give exactly one error and no layer. A parser that went on to
// complain about the consequences of the first mistake would fail the count.
TEST(AssetgenDrawing, MistakesAreRefusedWithFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"sparkle 1 2", "unknown drawing word \"sparkle\""},
        {"coin.png 20 20", "a frame line starts in the first column"},
        {"rect 0 0 1 1 colour=red", "unknown option \"colour\" (fill, stroke, width, alpha, rotate)"},
        {"rect stretch fill=red", "unknown option \"stretch\""},
        {"rect 0 0 1 fill=red", "rect takes none or X Y W H, got 3 numbers"},
        {"poly 0 0 1 1 fill=red", "three or more points"},
        {"line 0 0 1 1 0.5 stroke=red", "two or more points"},
        {"rect 0 0 1 x fill=red", "\"x\" is not a number"},
        {"circle 0.5 0.5 1pt5 fill=red", "\"1pt5\" is not a number"},
        {"circle 0.5 0.5 nan fill=red", "is not a number"},
        {"rect 0 0 0 1 fill=red", "W and H must be positive"},
        {"rect fill=#12345", "fill=#12345 is not a colour"},
        {"rect fill=red:", "is not a colour"},
        {"rect fill=red alpha=1.5", "opacity from 0 to 1"},
        {"rect fill=red fill=blue", "fill is given twice"},
        {"rect", "rect needs fill= or stroke="},
        {"rect fill=red width=2pt", "width= is the width of stroke="},
        {"line 0 0 1 1", "line needs stroke="},
        {"line 0 0 1 1 stroke=red fill=red", "unknown option \"fill\""},
        {"text \"open", "a quoted text is not closed"},
        {"text \"a\\tb\"", "unknown escape"},
        {"text", "text needs what to draw"},
        {"text \"\"", "has nothing to draw"},
        {"text hi size=0", "is not a positive length"},
        {"text hi flip=z", "is not x, y or xy"},
        {"text hi font=serif", "is not a font of the pack"},
        {"text hi align=middle", "is not left, center or right"},
        {"text hi bold=yes", "bold takes no value"},
        {"emoji 🎈 0.5 0.5 stretch", "stretch needs a box"},
        {"emoji 🎈 0 0 1 1 size=0.5", "size= is for the centred form"},
        {"emoji 🎈 rotate=left", "is not an angle"},
        {"pressed", "pressed needs what to draw after it"},
        {"pressed play-1.png 2pt", "pressed takes no numbers, got 1 number"},
        {"pressed play-1.png fill=red", "unknown option \"fill\" (it takes none)"},
    };
    for (const Case& c : cases) {
        // The trace adds the drawing text to any failure below, which would otherwise not say
        // which row of the table it came from.
        SCOPED_TRACE(c.text);
        std::vector<Layer> layers;
        std::vector<std::string> errors;
        parseLayers(c.text, "m.txt:7", layers, errors);
        // This has to be an ASSERT because errors[0] is read next. It leaves the whole test, so
        // the rows after a wrong count are not tried in that run.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("m.txt:7: "));
        EXPECT_THAT(errors[0], HasSubstr(c.message));
        // A refused layer must not be appended half filled, since the caller's vector is the one
        // that would be painted.
        EXPECT_TRUE(layers.empty());
    }

    // A bad layer leaves the good ones of its line.
    std::vector<Layer> layers;
    std::vector<std::string> errors;
    // The bars cut this line into four parts: a good rect, nothing, an unknown word and a good
    // circle. Errors are appended in the order of the parts, so the empty layer is reported before
    // "sparkle".
    parseLayers("rect fill=red || sparkle | circle 0.5 0.5 0.5 fill=blue", "m.txt:8", layers, errors);
    EXPECT_EQ(layers.size(), 2u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("an empty layer"));
    EXPECT_THAT(errors[1], HasSubstr("\"sparkle\""));
}

TEST(AssetgenDrawing, IndentedLinesDrawTheFrameAbove) {
    // The atlas has only a name; parseAtlasManifest() fills in its frames and appends to errors.
    AtlasDesc atlas{"a", {}, {}};
    std::vector<std::string> errors;
    parseAtlasManifest("a.txt",
                       "    rect fill=red\n" // 1: nothing above it
                       "button.png 100 40 rrect fill=#333\n"
                       "    # a comment between the layers\n"
                       "\n"
                       "\ttext 开始 fill=white | emoji ▶️ 0.2 0.5\n"
                       "plain.png 10 10\n"
                       "bad.png 0 10\n"       // 7: refused
                       "    rect fill=blue\n" // its lines are not reported again
                       "after.png 5 5 rect fill=blue\n",
                       atlas, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("a.txt:1: an indented drawing line needs a frame line above it"));
    EXPECT_THAT(errors[1], HasSubstr("a.txt:7: "));
    ASSERT_EQ(atlas.frames.size(), 3u);
    const FrameDesc& button = atlas.frames[0];
    ASSERT_EQ(button.layers.size(), 3u);
    EXPECT_EQ(button.layers[0].kind, LayerKind::RoundRect);
    EXPECT_EQ(button.layers[1].kind, LayerKind::Text);
    EXPECT_EQ(button.layers[2].kind, LayerKind::Emoji);
    // A layer remembers the line it was written on, 5, and not the line of its frame, 2, so later
    // messages point at the drawing itself.
    EXPECT_EQ(button.layers[1].where, "a.txt:5");
    EXPECT_TRUE(atlas.frames[1].layers.empty());
    EXPECT_EQ(atlas.frames[2].layers.size(), 1u);
}

TEST(AssetgenDrawing, APressedFrameNamesTheNormalOneOfTheSameSize) {
    AtlasDesc atlas{"a", {}, {}};
    std::vector<std::string> errors;
    parseAtlasManifest("a.txt",
                       "play-2.png 100 40 pressed play-1.png\n" // 1: the normal one may come later
                       "play-1.png 100 40 rrect fill=red | text 开始\n"
                       "small.png 50 40 pressed play-1.png\n" // 3
                       "lost.png 100 40 pressed nowhere.png\n"
                       "self.png 100 40 pressed self.png\n"
                       "twice.png 100 40 pressed play-2.png\n"
                       "bare.png 100 40\n"
                       "bare-2.png 100 40 pressed bare.png\n" // 8
                       "more.png 100 40 rect fill=blue\n"
                       "    pressed play-1.png | circle 0.5 0.5 4pt fill=white\n",
                       atlas, errors);
    // Even the wrong references parse without an error, since a name can be judged only against
    // the complete atlas.
    ASSERT_TRUE(errors.empty()) << errors.front();
    linkPressedFrames(atlas, errors);
    // Messages come in manifest order and carry the line of the pressed layer. A pressed picture
    // of a pressed picture is refused, so links are never more than one step deep.
    const char* expected[] = {
        "a.txt:3: small.png: pressed \"play-1.png\": it is 100 x 40, this frame 50 x 40",
        "a.txt:4: lost.png: pressed \"nowhere.png\": there is no such frame in atlas a",
        "a.txt:5: self.png: pressed \"self.png\": a frame cannot be its own pressed picture",
        "a.txt:6: twice.png: pressed \"play-2.png\": it is a pressed picture itself",
        "a.txt:8: bare-2.png: pressed \"bare.png\": it has no drawing to press",
    };
    ASSERT_EQ(errors.size(), std::size(expected));
    // The sizes were asserted equal just above, so the index stays within expected as well as
    // within errors.
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_THAT(errors[i], HasSubstr(expected[i]));

    // at() throws when the frame has no layer, which turns a parsing failure into a test failure
    // instead of a read past the end.
    const Layer& pressed = atlas.frames[0].layers.at(0);
    EXPECT_EQ(pressed.kind, LayerKind::Pressed);
    ASSERT_EQ(pressed.pressed.size(), 2u) << "the normal frame's layers";
    EXPECT_EQ(pressed.pressed[1].content, "开始");
    const FrameDesc& more = atlas.frames.back();
    // The layers are the rect of the frame line, then the pressed layer and the circle of the
    // indented line, so the pressed one is at index 1.
    ASSERT_EQ(more.layers.size(), 3u) << "a pressed layer is a layer among others";
    EXPECT_EQ(more.layers[1].pressed.size(), 2u);
}

// --- painting ------------------------------------------------------------------

class AssetgenPaint : public ::testing::Test {
protected:
    // The painting tests need real glyphs. On a machine without the two fonts, GTEST_SKIP in SetUp
    // keeps the test body from running, and the test is reported as skipped rather than failed.
    void SetUp() override {
        fonts = DrawingFonts::installed();
        if (!fonts.hei.found() || !fonts.emoji.found())
            GTEST_SKIP() << "needs fonts-wqy-microhei and fonts-noto-color-emoji";
    }
    // Builds a one-frame description as the manifest parser would, all on "f.txt:1". It uses
    // EXPECT because gtest's ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    FrameDesc frame(const std::string& drawing, int w, int h) {
        FrameDesc f{"f.png", w, h, "f.txt:1", {}};
        std::vector<std::string> errors;
        parseLayers(drawing, "f.txt:1", f.layers, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return f;
    }
    // Runs only the painter's check, which reports problems as text and needs no canvas. The
    // default frame is 100 x 100, so a fraction of 0.3 is simply 30.
    std::vector<std::string> check(const std::string& drawing, int w = 100, int h = 100) {
        std::vector<std::string> errors;
        DrawingPainter(fonts).check(frame(drawing, w, h), errors);
        return errors;
    }
    // Straight colour of a pixel, 0–255.
    static std::vector<int> rgba(const Canvas& c, int x, int y) {
        // The canvas holds premultiplied floats, so each colour is divided by its alpha. A stored
        // red of 0.25 at alpha 0.5 gives 0.5 * 255, rounded to 128. Where alpha is 0 the colour is
        // reported as 0, which avoids a division by zero.
        const float* p = c.at(x, y);
        auto byte = [&](float v) { return static_cast<int>(std::lround(p[3] > 0 ? v / p[3] * 255 : 0)); };
        return {byte(p[0]), byte(p[1]), byte(p[2]), static_cast<int>(std::lround(p[3] * 255))};
    }
    DrawingFonts fonts;
};

TEST_F(AssetgenPaint, MissingGlyphsAndTextsThatDoNotFitAreRefused) {
    // The accepted samples include the harder inputs: a text of two lines, and a family emoji made
    // of several code points tied by zero-width joiners, which must not be reported as missing
    // glyphs.
    EXPECT_TRUE(
        check("text 开始 | text \"下一关\\n100\" size=20pt | emoji 🧨 | emoji 👨‍👩‍👧").empty());
    struct Case {
        const char* drawing;
        const char* message;
    };
    // The fit can be worked out by hand. At size=0.6 three full-width characters need about 3 * 60
    // = 180 of the 100 available. A character of size 30 that starts at x = 95 ends near 125.
    const Case cases[] = {
        {"text 开🧨始", "U+1F9E8 is not in WenQuanYi Micro Hei (a picture belongs in an emoji layer)"},
        {"emoji 福", "U+798F is not in Noto Color Emoji"},
        {"text 下一关 size=0.6", "runs out of the 100 x 100 frame"},
        {"text 关 0.95 0.5 size=0.3 align=left", "runs out of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        auto errors = check(c.drawing);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("f.txt:1: f.png: "));
        EXPECT_THAT(errors[0], HasSubstr(c.message));
    }
    // A default-constructed DrawingFonts has found no font. Each layer then gets one error naming
    // the package to install, instead of one per character.
    DrawingFonts none;
    std::vector<std::string> errors;
    DrawingPainter(none).check(frame("text 开始 | emoji 🧨", 100, 100), errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("fonts-wqy-microhei"));
    EXPECT_THAT(errors[1], HasSubstr("fonts-noto-color-emoji"));
}

TEST_F(AssetgenPaint, StrokesStayInsideGradientsRunDownAndLaterLayersCover) {
    DrawingPainter painter(fonts);
    Canvas c = painter.paint(frame("rect fill=#ff0000:#0000ff stroke=#00ff00 width=4pt"
                                   " | circle 0.75 0.5 0.2 fill=#ffffff alpha=0.5",
                                   100, 50));
    // The 4pt stroke lies wholly inside the edge, so columns 0 to 3 are pure green. A stroke
    // centred on the edge would show only two columns in the frame, and column 3 would already be
    // gradient.
    EXPECT_EQ(rgba(c, 0, 25), (std::vector<int>{0, 255, 0, 255})) << "the stroke begins at the edge";
    EXPECT_EQ(rgba(c, 3, 25), (std::vector<int>{0, 255, 0, 255}));
    // Rows 5 and 44 are just inside the stroke at the top and bottom. A linear blend over 50 rows
    // gives about 227 red and 28 blue at row 5 and the reverse at row 44, well within the limits
    // below.
    auto top = rgba(c, 30, 5), bottom = rgba(c, 30, 44);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);
    // (75, 25) is the centre of the circle, 0.75 of 100 by 0.5 of 50. The other sample is on the
    // same row, so the gradient under both is the same and any difference comes from the circle.
    auto veiled = rgba(c, 75, 25), plain = rgba(c, 30, 25);
    EXPECT_EQ(veiled[3], 255);
    EXPECT_GT(veiled[1], plain[1] + 100) << "half-white over the gradient";
    // White at alpha 0.5 lands halfway between the old value and 255: a red near 127 becomes about
    // 191. The tolerance of 3 absorbs rounding.
    EXPECT_NEAR(veiled[0], (plain[0] + 255) / 2, 3);
}

TEST_F(AssetgenPaint, EmojiAreColourfulAndMirrorAndTurnAsAsked) {
    DrawingPainter painter(fonts);
    Canvas upright = painter.paint(frame("emoji 🎈", 64, 64));
    Canvas mirrored = painter.paint(frame("emoji 🎈 flip=x", 64, 64));
    Canvas turned = painter.paint(frame("emoji 🎈 rotate=180", 64, 64));
    // Counts over the whole picture are compared instead of single pixels, so the test does not
    // depend on the exact drawing of the installed emoji font.
    int opaque = 0, red = 0, mismatches = 0, turnMismatches = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            auto p = rgba(upright, x, y);
            opaque += p[3] > 128;
            red += p[3] > 128 && p[0] > 150 && p[1] < 90;
            // Each upright pixel is compared with the place it should have moved to: flip=x sends
            // column x to 63 - x, and a half turn sends (x, y) to (63 - x, 63 - y).
            auto m = rgba(mirrored, 63 - x, y), t = rgba(turned, 63 - x, 63 - y);
            // Only alpha is compared, so this checks the outline and not the colours. Differences
            // up to 40 are ignored because resampling softens the edges.
            mismatches += std::abs(p[3] - m[3]) > 40;
            turnMismatches += std::abs(p[3] - t[3]) > 40;
        }
    EXPECT_GT(opaque, 64 * 64 / 5) << "the balloon fills a good part of its box";
    EXPECT_GT(red, opaque / 3) << "and it is red";
    // Fewer than 64 of the 4096 pixels may differ, about one and a half percent.
    EXPECT_LT(mismatches, 64) << "flip=x mirrors it left to right";
    EXPECT_LT(turnMismatches, 64) << "rotate=180 turns it upside down";
}

TEST_F(AssetgenPaint, TextIsCentredOnItsAnchorAndTurnsAboutIt) {
    DrawingPainter painter(fonts);
    // Ink bounds of the frame's dark pixels.
    auto inkBox = [](const Canvas& c, int box[4]) {
        // The bounds start inside out, so the first ink pixel sets all four. On an empty canvas
        // they stay that way, with right at -1.
        box[0] = c.width(), box[1] = c.height(), box[2] = -1, box[3] = -1;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                if (c.at(x, y)[3] > 0.5f) {
                    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
                }
    };
    int centred[4], left[4];
    inkBox(painter.paint(frame("text 下一关 size=30pt", 200, 80)), centred);
    inkBox(painter.paint(frame("text 下一关 10pt 0.5 size=30pt align=left", 200, 80)), left);
    // With no numbers the anchor is the middle of the 200 x 80 frame, (100, 40). The tolerances
    // leave room for ink that does not fill its character cell evenly.
    EXPECT_NEAR((centred[0] + centred[2]) / 2.0, 100, 3);
    EXPECT_NEAR((centred[1] + centred[3]) / 2.0, 40, 5);
    EXPECT_NEAR(left[0], 10, 3);
    // Alignment may only move the text. The same string at the same size must keep the same ink
    // width wherever it stands.
    EXPECT_EQ(left[2] - left[0], centred[2] - centred[0]);

    // 上 upside down has its long bar on top.
    Canvas turned = painter.paint(frame("text 上 size=60pt rotate=180", 80, 80));
    int box[4];
    inkBox(turned, box);
    // Counts the ink pixels of one row, by the same alpha limit as inkBox.
    auto rowInk = [&](int y) {
        int n = 0;
        for (int x = 0; x < turned.width(); ++x) n += turned.at(x, y)[3] > 0.5f;
        return n;
    };
    // The rows are taken one pixel inside the box, past the softened outer edge. The top row must
    // have more than twice the ink of the bottom one, where only the end of the upright stroke is
    // left.
    EXPECT_GT(rowInk(box[1] + 1), rowInk(box[3] - 1) * 2);
}

TEST_F(AssetgenPaint, APressedFrameIsItsNormalPictureDarkerSmallerAndLower) {
    // A red button with a green band along its top edge.
    FrameDesc normal = frame("rect fill=#ff0000 | rect 0 0 1 4pt fill=#00ff00", 60, 40);
    // The pressed frame is put together by hand, with a copy of the normal layers in
    // press.pressed. That is the state linkPressedFrames() leaves behind, so the painter is tested
    // without the manifest code.
    FrameDesc pressed{"f-2.png", 60, 40, "f.txt:2", {}};
    Layer press;
    press.kind = LayerKind::Pressed;
    press.content = "f.png";
    press.pressed = normal.layers;
    pressed.layers.push_back(press);

    DrawingPainter painter(fonts);
    Canvas up = painter.paint(normal), down = painter.paint(pressed);
    EXPECT_EQ(rgba(up, 30, 1), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(rgba(up, 30, 20), (std::vector<int>{255, 0, 0, 255}));
    // The shorter side (40) loses 2 pt at each end and the picture drops
    // 2 pt: it covers y 4 to 40 and x 3 to 57.
    EXPECT_EQ(rgba(down, 30, 2)[3], 0) << "the top edge has sunk";
    // The scale is 36 / 40 = 0.9 for both directions, so the 60 wide picture becomes 54 wide and
    // is centred with 3 free columns on each side.
    EXPECT_EQ(rgba(down, 1, 20)[3], 0) << "and the sides have moved in";
    EXPECT_EQ(rgba(down, 30, 39)[3], 255) << "the bottom edge stays in the frame";
    // Scaled by 0.9 the 4pt band covers y 4 to 7.6, so row 5 is fully inside it. Three quarters of
    // 255 is 191.25, stored as 191; alpha is not darkened.
    EXPECT_EQ(rgba(down, 30, 5), (std::vector<int>{0, 191, 0, 255})) << "the band, three quarters as bright";
    EXPECT_EQ(rgba(down, 30, 20), (std::vector<int>{191, 0, 0, 255}));
}

} // namespace

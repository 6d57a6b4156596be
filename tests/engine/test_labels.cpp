// Text labels and character-map labels: sizes that layout and hit tests rely on.
#include "EngineFixture.h"

#include "engine/platform/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;
using enginetest::EngineFixture;
namespace fs = std::filesystem;

namespace {

using LabelTest = EngineFixture;

// Keeps just the texts of the wrapped lines and drops their widths, so a case can list plain
// strings.
std::vector<std::string> lineTexts(const std::string& text, float size, float box) {
    std::vector<std::string> out;
    for (const TextLine& l : fallbackTextLines(text, size, box)) out.push_back(l.text);
    return out;
}

// A backend with a font of its own: every text measures 7 × 9.
class FixedMetrics : public NullRenderBackend {
public:
    // The box is ignored too, so a width other than 7 in a result must come from the label itself.
    Size measureText(const std::string&, const std::string&, float, Size) override { return {7, 9}; }
};

} // namespace

TEST_F(LabelTest, FallbackSizes) {
    struct Case {
        const char* text;
        float fontSize;
        // A side of zero is open and is measured from the text; any other value fixes that side.
        Size box;
        Size want;
    } cases[] = {
        {"abc", 20, {}, {30, 24}},
        {"中文", 20, {}, {40, 24}},
        {"a\nbcd", 10, {}, {15, 24}},
        {"用时: 12", 10, {}, {40, 12}},
        {"  7", 20, {}, {30, 24}}, // padding spaces count
        {"", 20, {}, {0, 0}},
        {"a\n", 10, {}, {5, 24}},
        {"aaaa bbbb cccc", 10, {50, 0}, {50, 24}}, // wraps: the box width, two lines
        {"短", 30, {190, 180}, {190, 180}},        // a full box is the size
        {"很长很长的一句话", 20, {100, 0}, {100, 48}},
    };
    // No backend measures here. A narrow character takes half the font size, a wide one all of it,
    // and a line is 1.2 times the font size high. "用时: 12" at 10 gives 2 × 10 + 4 × 5 = 40 by 12.
    // Empty text has no lines and so no height.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* l =
            Label::create(c.text, "fzktjt.ttf", c.fontSize, c.box, TextHAlignment::Center, TextVAlignment::Center);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getContentSize(), c.want);
    }
}

TEST_F(LabelTest, WrappingRules) {
    struct Case {
        const char* text;
        float box;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaaa bbbb cccc", 50, {"aaaa bbbb", "cccc"}}, // at the last space that fits
        {"abcd", 20, {"abcd"}},                        // an exact fit stays one line
        {"abcdefghij", 20, {"abcd", "efgh", "ij"}},    // a word longer than the box is cut
        {"一二三四五", 25, {"一二", "三四", "五"}},    // wide glyphs break anywhere
        {"ab 一二", 20, {"ab", "一二"}},
        {"x\n\ny", 0, {"x", "", "y"}},
        {"abc   def", 15, {"abc", "def"}}, // spaces at a break vanish
        {"abc ", 15, {"abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // At size 10 a narrow character is 5 wide and a wide one 10. In a box of 25, "一二" takes 20
        // and a third glyph would need 30, so the line breaks before it. A box of 0 means no
        // wrapping, only the text's own line ends.
        EXPECT_EQ(lineTexts(c.text, 10, c.box), c.lines);
    }
    // Nine characters of 5 make 45: the line reports its own width, not the box's 50.
    EXPECT_EQ(fallbackTextLines("aaaa bbbb", 10, 50)[0].width, 45);
}

TEST_F(LabelTest, SizeFollowsTheTextAndTheBackend) {
    Label* l = Label::create("abc", "fzktjt.ttf", 20);
    EXPECT_EQ(l->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(l->getColor(), Color3B::white());
    l->setString("abcdef");
    EXPECT_EQ(l->getString(), "abcdef");
    // Measured again at once: six characters of 10.
    EXPECT_EQ(l->getContentSize(), (Size{60, 24}));
    l->setHorizontalAlignment(TextHAlignment::Right);
    EXPECT_EQ(l->getContentSize(), (Size{60, 24}));
    l->setFlipX(true);
    EXPECT_EQ(l->getContentSize(), (Size{60, 24}));

    FixedMetrics backend;
    director().setRenderBackend(&backend);
    EXPECT_EQ(Label::create("abc", "Zapfino", 20)->getContentSize(), (Size{7, 9}));
    EXPECT_EQ(Label::create("abc", "Zapfino", 20, {0, 0}, TextHAlignment::Left, TextVAlignment::Top)->getContentSize(),
              (Size{7, 9}));
    // The fixed width wins over the backend's 7, while the open height takes its 9.
    EXPECT_EQ(
        Label::create("abc", "Zapfino", 20, {215, 0}, TextHAlignment::Left, TextVAlignment::Top)->getContentSize(),
        (Size{215, 9}));
    // The backend is a local of this test, so the director must let go of it before it is
    // destroyed.
    director().setRenderBackend(nullptr);

    LogCapture logs;
    EXPECT_EQ(Label::create("x", "fzktjt.ttf", 0), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(LabelTest, TextCommandCarriesTheLayout) {
    Label* l = Label::create("第一行\n2", "fzyhjt.ttf", 24, {190, 180}, TextHAlignment::Right, TextVAlignment::Bottom);
    l->setColor(Color3B{10, 20, 30});
    l->setOpacity(99);
    DrawList list;
    l->visit(list, AffineTransform::identity());
    ASSERT_EQ(list.size(), 1u);
    const DrawCommand& t = list.commands()[0];
    EXPECT_EQ(t.kind, DrawKind::Text);
    const DrawText& layout = list.text(t);
    EXPECT_EQ(*layout.text, "第一行\n2");
    EXPECT_EQ(*layout.font, "fzyhjt.ttf");
    EXPECT_EQ(layout.fontSize, 24);
    // The alignments travel as numbers. Right and Bottom are both 2 here.
    EXPECT_EQ(layout.hAlign, 2);
    EXPECT_EQ(layout.vAlign, 2);
    EXPECT_EQ(layout.box, (Size{190, 180}));
    EXPECT_EQ(t.rect, (Rect{0, 0, 190, 180}));
    // The label's colour and its opacity arrive as one value, with the opacity as the fourth part.
    EXPECT_EQ(t.color, (Color4B{10, 20, 30, 99}));

    l->setString("");
    // Without this the command of the first visit would still be counted. Empty text adds none,
    // even though the label has a fixed box.
    list.clear();
    l->visit(list, AffineTransform::identity());
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(LabelTest, CharMapLabel) {
    char pattern[] = "/tmp/trickbox-labels-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path root = pattern;
    // This fixture's search path is changed by the test itself, so the old list is kept and put
    // back at the end.
    std::vector<std::string> savedPaths = FileUtils::instance().searchPaths();
    FileUtils::instance().addSearchPath(root.string(), true);
    // Two rows of six 12 × 20 glyphs: '.', '/', '0' … '9'.
    ASSERT_TRUE(writePngFile((root / "lbl_time.png").string(), 72, 40, std::vector<std::uint8_t>(72 * 40 * 4, 255)));

    LabelAtlas* digits = LabelAtlas::create("0.00", "lbl_time.png", 12, 20, '.');
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getAnchorPoint(), Vec2{});
    // Four characters in cells of 12 × 20.
    EXPECT_EQ(digits->getContentSize(), (Size{48, 20}));
    digits->setString("19.98");
    EXPECT_EQ(digits->getContentSize(), (Size{60, 20}));

    digits->setString("9./ A"); // ' ' and 'A' are not in the map: empty cells
    DrawList list;
    digits->visit(list, AffineTransform::identity());
    // Five characters but three commands: the two unknown ones draw nothing, though each still
    // takes up its cell.
    ASSERT_EQ(list.size(), 3u);
    const auto& c = list.commands();
    EXPECT_EQ(c[0].kind, DrawKind::CharMap);
    EXPECT_EQ(c[0].source, (Rect{60, 20, 12, 20})); // '9' is glyph 11: second row, last column
    EXPECT_EQ(c[0].rect, (Rect{0, 0, 12, 20}));
    EXPECT_EQ(c[1].source, (Rect{0, 0, 12, 20}));  // '.'
    EXPECT_EQ(c[2].source, (Rect{12, 0, 12, 20})); // '/'
    // Third character, so x is 2 × 12 = 24.
    EXPECT_EQ(c[2].rect, (Rect{24, 0, 12, 20}));

    LogCapture logs;
    LabelAtlas* blind = LabelAtlas::create("12", "lbl_absent.png", 12, 20, '.');
    ASSERT_NE(blind, nullptr);
    // The size needs only the text and the cell size, so it is right without the picture. Drawing
    // does need it, and the visit below adds nothing.
    EXPECT_EQ(blind->getContentSize(), (Size{24, 20}));
    EXPECT_TRUE(logs.contains("lbl_absent.png"));
    list.clear();
    blind->visit(list, AffineTransform::identity());
    EXPECT_EQ(list.size(), 0u);
    // A cell width of zero is refused, even with a picture that exists.
    EXPECT_EQ(LabelAtlas::create("1", "lbl_time.png", 0, 20, '.'), nullptr);

    FileUtils::instance().setSearchPaths(savedPaths);
    fs::remove_all(root);
}

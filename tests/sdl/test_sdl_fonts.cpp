// Text metrics with real fonts: where fonts come from, how lines wrap, and
// the fallback when there is no font at all.
#include "OffscreenFixture.h"

#include "engine/platform/Log.h"
#include "engine/render/sdl/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>

using namespace engine;

namespace {

// Each test starts from an empty temporary directory as the only search path and a cleared font
// library, so a font name resolves either to a file the test puts there or to the fallback. The
// library and FileUtils are process-wide singletons, so TearDown has to undo what a test changed.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp before `saved` is filled, yet TearDown still runs. Its check for
        // an empty list keeps it from wiping the search paths.
        if (!systemCjkFont().found()) GTEST_SKIP() << "no CJK font on this machine";
        saved = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({dir.path() + "/"});
        FontLibrary::instance().clear();
    }
    void TearDown() override {
        FontLibrary::instance().setStandIn(std::nullopt);
        if (!saved.empty()) FileUtils::instance().setSearchPaths(saved);
    }
    FontLibrary& fonts = FontLibrary::instance();
    sdltest::TempDir dir;
    std::vector<std::string> saved;
};

TEST_F(FontTest, APackFontWinsAndAMissingOneFallsBackToTheSystemCjkFontLoggedOnce) {
    std::filesystem::create_directories(dir.file("fonts"));
    // The copy has the same glyphs as the system font, so only the resolved path can tell which of
    // the two won.
    std::filesystem::copy_file(systemCjkFont().path, dir.file("fonts/title.ttf"));
    LogCapture logs;
    EXPECT_EQ(fonts.resolvedPath("title.ttf"), dir.file("fonts/title.ttf"));
    EXPECT_EQ(fonts.resolvedPath("title"), dir.file("fonts/title.ttf")) << "a bare name finds NAME.ttf";
    EXPECT_EQ(fonts.resolvedPath("fzktjt.ttf"), systemCjkFont().path);
    // The name is looked up again and then measured with, so the count below covers repeated use.
    fonts.resolvedPath("fzktjt.ttf");
    fonts.measure("中文", "fzktjt.ttf", 20, Size{});
    int mentions = 0;
    for (const auto& l : logs.lines()) mentions += l.find("fzktjt.ttf") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    EXPECT_EQ(fonts.resolvedPath("../etc/passwd"), systemCjkFont().path) << "names never leave the search paths";
}

TEST_F(FontTest, LinesWrapAtSpacesBetweenWideGlyphsAndInsideLongWords) {
    float line = fonts.layout("x", "", 20, 0).lineHeight;
    float word = fonts.measure("word", "", 20, Size{}).width;
    // Box widths are multiples of measured widths, so the cases don't depend on which CJK font is
    // installed.
    float han = fonts.measure("中", "", 20, Size{}).width;
    ASSERT_GT(line, 0);
    // A box of 0 means no wrapping. At 2.5 words wide, two words and their space fit and the third
    // wraps; at 3.5 glyphs, six wide glyphs split three and three. The empty line in "a\nb\n\nc"
    // counts, giving 4, and a glyph wider than its box still gets a line.
    struct Case {
        const char* text;
        float box;
        std::size_t lines;
    };
    for (Case c : {Case{"word word word", 0, 1}, Case{"word word word", word * 2.5f, 2},
                   Case{"word word word", word * 1.2f, 3}, Case{"中中中中中中", han * 3.5f, 2},
                   Case{"wordwordword", word * 2.05f, 2}, Case{"a\nb\n\nc", 0, 4}, Case{"中", 1, 1}}) {
        TextLayout l = fonts.layout(c.text, "", 20, c.box);
        EXPECT_EQ(l.lines.size(), c.lines) << c.text << " in " << c.box;
        EXPECT_FLOAT_EQ(l.size.height, line * static_cast<float>(c.lines)) << c.text;
        for (const auto& ln : l.lines) {
            // One wide glyph is 3 bytes of UTF-8 and may overflow its box, as in the last case, so
            // lines that short are exempt.
            if (c.box > 0 && ln.text.size() > 3) {
                EXPECT_LE(ln.width, c.box + 0.01f) << c.text << ": " << ln.text;
            }
        }
        EXPECT_TRUE(l.realFont);
    }
    EXPECT_EQ(fonts.layout("word word", "", 20, word * 1.5f).lines[0].text, "word") << "the breaking space is dropped";
    EXPECT_EQ(fonts.measure("", "", 20, Size{}), (Size{0, 0}));
    Size a = fonts.measure("word", "", 20, Size{});
    Size b = fonts.measure("word", "", 40, Size{});
    EXPECT_NEAR(b.width / a.width, 2, 0.15);
}

TEST_F(FontTest, WithNoFontAtAllTheFallbackMetricStandsInWithOneLogLine) {
    fonts.setStandIn(FontFile{});
    LogCapture logs;
    for (const char* text : {"中文 text", "another\nline"})
        EXPECT_EQ(fonts.measure(text, "missing.ttf", 18, Size{40, 0}),
                  RenderBackend::fallbackTextSize(text, 18, Size{40, 0}));
    EXPECT_FALSE(fonts.layout("x", "other.ttf", 18, 0).realFont);
    // Two font names and three calls still give one line, so the message is not repeated per name.
    EXPECT_EQ(logs.lines().size(), 1u);
}

// A character the font has no glyph for (WenQuanYi has ✓ but no ✗) is cut
// into a run of its own in a face that has it; the rest stays in one run.
TEST_F(FontTest, ACharacterTheFontLacksIsDrawnWithAFaceThatHasIt) {
    constexpr char32_t kCross = 0x2717;
    _TTF_Font* font = fonts.font("", 40);
    ASSERT_NE(font, nullptr);
    // The test needs a base font without the cross and another installed font with it; otherwise
    // there is no fallback to observe.
    if (TTF_GlyphIsProvided32(font, kCross)) GTEST_SKIP() << "the CJK font draws the cross itself";
    if (!fontWithChar(kCross).found()) GTEST_SKIP() << "no installed font has the cross";

    ASSERT_EQ(fonts.runs(font, 40, "中文 ok").size(), 1u);
    const std::vector<FontLibrary::Run> runs = fonts.runs(font, 40, "回答情况: ✗");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].font, font);
    EXPECT_EQ(runs[0].text, "回答情况: ");
    EXPECT_NE(runs[1].font, font);
    EXPECT_EQ(runs[1].text, "✗");
    EXPECT_TRUE(TTF_GlyphIsProvided32(runs[1].font, kCross));
    EXPECT_EQ(fonts.lineWidth(font, 40, "回答情况: ✗"),
              fonts.lineWidth(font, 40, "回答情况: ") + fonts.lineWidth(font, 40, "✗"));

    // The drawn line is as wide as its runs and has ink where the cross is.
    SDL_Surface* line = fonts.renderLine(font, 40, "回答情况: ✗");
    ASSERT_NE(line, nullptr);
    // The cross starts where the text before it ends, so ink from this column on is the cross's.
    const int crossFrom = fonts.lineWidth(font, 40, "回答情况: ");
    EXPECT_NEAR(line->w, fonts.lineWidth(font, 40, "回答情况: ✗"), 2);
    int ink = 0;
    SDL_LockSurface(line);
    // Byte 3 of each four-byte pixel is read as its alpha; rows are stepped by pitch because they
    // may be padded.
    for (int y = 0; y < line->h; ++y)
        for (int x = crossFrom; x < line->w; ++x)
            ink += static_cast<const Uint8*>(line->pixels)[y * line->pitch + x * 4 + 3] > 128;
    SDL_UnlockSurface(line);
    SDL_FreeSurface(line);
    EXPECT_GT(ink, 40);
}

} // namespace

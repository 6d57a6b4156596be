// The development pack generator: manifest and text parsing, packing, and the
// files it writes as the engine reads them.
#include "OffscreenFixture.h"

#include "engine/render/sdl/FontLocator.h"
#include "engine/resources/PropertyList.h"
#include "engine/resources/SpriteFrameCache.h"
#include "tools/assetgen/DrawingPainter.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Packer.h"
#include "tools/assetgen/SheetPainter.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>

using namespace assetgen;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Parses `text` as though it were the file a.txt. The atlas is filled even when errors come back,
// so a test can check what was kept as well as what was refused.
std::vector<std::string> atlasErrors(const std::string& text, AtlasDesc& atlas) {
    std::vector<std::string> errors;
    parseAtlasManifest("a.txt", text, atlas, errors);
    return errors;
}

TEST(AssetgenManifest, BadLinesAreReportedWithFileAndLine) {
    struct Case {
        const char* line;
        const char* message;
        std::size_t frames = 1; // a frame whose drawing is wrong still counts, so its later lines are checked
    };
    // Most rows are refused as frames and leave only the good line's frame. "a 1 2 3" has a valid
    // size, so its frame is kept and just the drawing word is reported, which makes two.
    for (Case c : {Case{"only_name", "expected `frame-name WIDTH HEIGHT"}, Case{"a 1", "expected"},
                   Case{"a 1 2 3", "unknown drawing word \"3\"", 2}, Case{"a 0 5", "must be positive"},
                   Case{"a 5 -2", "must be positive"}, Case{"a 5 x", "not a whole number"},
                   Case{"a 5.5 3", "not a whole number"}, Case{"\"Alarm Clock_01.png 5 5", "closing quote"},
                   Case{"\"\" 5 5", "at least one character"}, Case{"\"a b\" 5", "expected"}}) {
        AtlasDesc atlas{"a", {}, {}};
        // The line under test comes fourth, after a comment, a blank line and a good frame. The
        // expected "a.txt:4: " thus shows that skipped lines are counted too.
        auto errors = atlasErrors(std::string("# comment\n\nok 1 1\n") + c.line + "\n", atlas);
        // Exactly one error: a bad line must not set off a second message about the same mistake.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_THAT(errors[0], HasSubstr("a.txt:4: ")) << c.line;
        EXPECT_THAT(errors[0], HasSubstr(c.message)) << c.line;
        EXPECT_EQ(atlas.frames.size(), c.frames) << "good lines still count";
    }
}

TEST(AssetgenManifest, ANameWithASpaceIsQuoted) {
    AtlasDesc atlas{"a", {}, {}};
    auto errors = atlasErrors("\"Alarm Clock_01.png\" 120 90 rect fill=red\n\"cloud_ smile.png\" 4 5\n", atlas);
    // The message is evaluated only when the check fails, and then the list has a first element to
    // print.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(atlas.frames.size(), 2u);
    EXPECT_EQ(atlas.frames[0].name, "Alarm Clock_01.png");
    EXPECT_EQ(atlas.frames[0].width, 120);
    EXPECT_EQ(atlas.frames[0].height, 90);
    EXPECT_EQ(atlas.frames[0].layers.size(), 1u) << "the drawing after the size still counts";
    EXPECT_EQ(atlas.frames[1].name, "cloud_ smile.png");
}

TEST(AssetgenManifest, AFrameNameMayAppearOnceAcrossAllFragmentsOfAnAtlas) {
    AtlasDesc atlas{"UI", {}, {}};
    std::vector<std::string> errors;
    parseAtlasManifest("UI.hud.txt", "coin.png 10 10\n", atlas, errors);
    // The same atlas object goes through both calls, which is how the second file's coin.png is
    // found to clash with the first file's.
    parseAtlasManifest("UI.menus.txt", "play.png 5 5\ncoin.png 20 20  \n", atlas, errors);
    ASSERT_EQ(errors.size(), 1u);
    // The error stands at the later use and also names the earlier one, so both places can be
    // found from one message.
    EXPECT_THAT(errors[0], HasSubstr("UI.menus.txt:2"));
    EXPECT_THAT(errors[0], HasSubstr("UI.hud.txt:1"));
    // coin.png from the first file and play.png remain; the repeated coin.png is not added.
    EXPECT_EQ(atlas.frames.size(), 2u);
    // Fragments share the part before the first dot, so UI.hud.txt and UI.menus.txt both feed UI.
    // An empty name marks a file that is not a manifest.
    EXPECT_EQ(atlasNameOf("UI.hud.txt"), "UI");
    EXPECT_EQ(atlasNameOf("f_to.txt"), "f_to");
    EXPECT_EQ(atlasNameOf("notes.md"), "");
}

TEST(AssetgenText, KeysValuesEscapesAndErrors) {
    TextSection section{"Common", {}};
    std::vector<std::string> errors;
    // The backslashes are doubled for C++: the file itself holds \n, which becomes a line break,
    // and two backslashes, which become one. The byte order mark in front has to be skipped, or
    // the first line would not be recognised as a comment and would add a fourth error.
    parseTextSection("Common.txt",
                     "\xEF\xBB\xBF# texts\n"
                     "  title  =  机关盒  \n"
                     "tip = 上\\n下\n"
                     "formula = a = b # not a comment\n"
                     "path = C:\\\\dir\n"
                     "empty =\n"
                     "no equals sign\n"
                     " = no key\n"
                     "title = again\n",
                     section, errors);
    // Nine lines less one comment and three bad ones leave five entries, in file order.
    ASSERT_EQ(section.entries.size(), 5u);
    EXPECT_EQ(section.entries[0].key, "title");
    EXPECT_EQ(section.entries[0].value, "机关盒");
    EXPECT_EQ(section.entries[1].value, "上\n下");
    // Only the first equals sign splits the line, and a # after the start of the line belongs to
    // the value.
    EXPECT_EQ(section.entries[2].value, "a = b # not a comment");
    EXPECT_EQ(section.entries[3].value, "C:\\dir");
    // A key with nothing after the equals sign is a valid entry with an empty value, unlike a line
    // without a key.
    EXPECT_EQ(section.entries[4].value, "");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], HasSubstr("Common.txt:7"));
    EXPECT_THAT(errors[1], HasSubstr("Common.txt:8"));
    EXPECT_THAT(errors[2], HasSubstr("Common.txt:9"));
    // A repeated key is reported with both lines, 9 and 2, and the first value stays, as the check
    // on entry 0 shows.
    EXPECT_THAT(errors[2], HasSubstr("Common.txt:2"));
}

TEST(AssetgenPacker, FramesNeverOverlapAndStayOnTheSheet) {
    std::vector<FrameDesc> frames;
    // A fixed formula gives varied sizes that are the same on every run: widths from 10 to 159 and
    // heights from 8 to 97. Frame 1, for example, is 47 by 61.
    for (int i = 0; i < 120; ++i)
        frames.push_back({"f" + std::to_string(i), 10 + (i * 37) % 150, 8 + (i * 53) % 90, "", {}});
    std::string error;
    auto sheet = pack(frames, error);
    // Has to stop the test on failure, because the sheet is dereferenced from here on.
    ASSERT_TRUE(sheet) << error;
    EXPECT_LE(sheet->width, kMaxSheetSide);
    EXPECT_LE(sheet->height, kMaxSheetSide);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Placements are matched to frames by index, so the packer has to answer in input order,
        // whatever order it places them in.
        const Placement& a = sheet->placements[i];
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + frames[i].width, sheet->width);
        EXPECT_LE(a.y + frames[i].height, sheet->height);
        // Starting after i visits each pair once: 120 frames make 7140 pairs.
        for (std::size_t k = i + 1; k < frames.size(); ++k) {
            const Placement& b = sheet->placements[k];
            // Two frames are apart when one of the four sides leaves a gap of at least kPadding.
            // If a starts at x 0 and is 47 wide, b is clear on that side from x 47 + kPadding;
            // overlapping on one axis is fine as long as the other separates them.
            bool apart = a.x + frames[i].width + kPadding <= b.x || b.x + frames[k].width + kPadding <= a.x ||
                         a.y + frames[i].height + kPadding <= b.y || b.y + frames[k].height + kPadding <= a.y;
            EXPECT_TRUE(apart) << frames[i].name << " and " << frames[k].name;
        }
    }
}

TEST(AssetgenPacker, FramesThatCannotFitOneSheetAreAnError) {
    std::string error;
    // The frame alone is exactly as wide as a sheet may be, so it is the padding that makes it too
    // large.
    EXPECT_FALSE(pack({{"wide", kMaxSheetSide, 10, "", {}}}, error)) << "no room for the padding";
    EXPECT_THAT(error, HasSubstr("do not fit"));
    // Twenty frames of 1500 by 1500 cover 45 million pixels. The packer has to report that they do
    // not fit, not spread them over several sheets.
    std::vector<FrameDesc> many(20, FrameDesc{"big", 1500, 1500, "", {}});
    for (std::size_t i = 0; i < many.size(); ++i) many[i].name += std::to_string(i);
    EXPECT_FALSE(pack(many, error));
    // `error` has been through the failures above, so success is read from the returned sheet and
    // not from the text.
    EXPECT_TRUE(pack({{"one", 1, 1, "", {}}}, error));
}

TEST(AssetgenPainter, LongNamesBreakOverLinesToStayLegibleInSmallBoxes) {
    const engine::FontFile& cjk = engine::systemCjkFont();
    // Text widths depend on the font, so without one the line counts below would mean nothing.
    if (!cjk.found()) GTEST_SKIP() << "no CJK font through fontconfig";
    // SDL_ttf may already have been started elsewhere in this process; it is initialised here only
    // if it has not.
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    // A font file can be a collection of several faces, so the index found with the path has to be
    // passed along.
    TTF_Font* font = TTF_OpenFontIndex(cjk.path.c_str(), 17, cjk.index);
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* name;
        int w, h;
        std::size_t lines; // 0: nothing legible fits
    };
    // The same long name appears with two boxes: 52 by 52 gives three lines, while 12 by 6 is too
    // small for legible text and gives none. The box decides, not the name alone.
    const Case cases[] = {
        {"play.png", 200, 60, 1},
        {"recommend_game_close_1.png", 52, 52, 3},
        {"start_manhead01.png", 110, 44, 2},
        {"图标_金币.png", 34, 34, 2},
        {"recommend_game_close_1.png", 12, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameLayout layout = layoutName(font, c.name, c.w, c.h);
        ASSERT_EQ(layout.lines.size(), c.lines);
        // With no lines there is nothing to join or measure, and the checks below would fail for
        // no reason.
        if (layout.lines.empty()) continue;
        std::string joined;
        for (const auto& l : layout.lines) joined += l;
        EXPECT_EQ(joined, c.name) << "no character is lost or repeated";
        // Scale times line height is the height a line really gets on the sheet. The scale may
        // shrink the text to fit but not enlarge it beyond the font's own size.
        EXPECT_GE(layout.scale * TTF_FontLineSkip(font), kMinLegibleHeight);
        EXPECT_LE(layout.scale, 1.0f);
        int w = 0, h = 0;
        TTF_SizeUTF8(font, c.name, &w, &h);
        // The scale the unbroken name would need, limited by width, by height and by 1. A name 260
        // wide in a box 52 wide gets 0.2 at best, so a broken layout has to reach more than 0.22
        // to be worth its extra lines.
        float oneLine = std::min({1.0f, float(c.w) / w, float(c.h) / TTF_FontLineSkip(font)});
        if (c.lines > 1) {
            EXPECT_GT(layout.scale, oneLine * 1.1f) << "breaking the name made it larger";
        }
    }
    TTF_CloseFont(font);
}

// --- the tool, end to end ------------------------------------------------------

class AssetgenRun : public ::testing::Test {
protected:
    // Runs the real tool through the shell and returns its exit status. Paths are put in single
    // quotes and so must not contain one, while `flags` is left bare so that it can hold several
    // words. Each run overwrites the log, so log() shows the latest run only.
    int run(const std::string& atlases, const std::string& text, const std::string& flags = "") {
        std::string cmd = std::string("'") + SDL_TEST_ASSETGEN + "' --atlases '" + atlases + "' --text '" + text +
                          "' --out '" + out.path() + "' " + flags + " > '" + out.path() + "/log' 2>&1";
        int status = std::system(cmd.c_str());
        // A tool that was ended by a signal has no exit status; -1 keeps it apart from the 0 and 1
        // the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const {
        std::ifstream in(out.path() + "/log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string fixtures = std::string(SDL_TEST_SOURCE_DIR) + "/fixtures";
    sdltest::TempDir out;
};

// A sheet as straight RGBA bytes, read back from its PNG.
class SheetPixels {
public:
    // Converting to RGBA32 fixes the byte order as r, g, b, a whatever the PNG held, and at()
    // relies on that. If loading fails the surface stays null, so loaded() has to be checked
    // before the size or a pixel is read.
    explicit SheetPixels(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~SheetPixels() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    // A copy would free the same surface a second time.
    SheetPixels(const SheetPixels&) = delete;
    SheetPixels& operator=(const SheetPixels&) = delete;
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Pixel (x, y) of `frame`, counted from its top-left corner.
    std::vector<int> at(const engine::SpriteFrame& frame, int x, int y) const {
        // The frame's rectangle gives its top-left corner on the sheet. For a frame at (100, 20),
        // pixel (4, 4) lies in row 24 and column 104, at byte 24 * pitch + 416. Rows are stepped
        // by pitch, since they may be longer than width * 4. Nothing checks the range, so x and y
        // have to stay inside the frame.
        engine::Rect r = frame.rect();
        const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) +
                        static_cast<int>(r.origin.y + y) * surface_->pitch + static_cast<int>(r.origin.x + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

TEST_F(AssetgenRun, WritesAnAtlasAndADictionaryTheEngineReads) {
    ASSERT_EQ(run(fixtures + "/atlases", fixtures + "/text"), 0) << log();

    // The search paths and the frame cache are shared by the whole process, so the test puts the
    // paths back and unloads its atlas at the end.
    auto saved = engine::FileUtils::instance().searchPaths();
    engine::FileUtils::instance().setSearchPaths({out.path() + "/"});
    auto& frames = engine::SpriteFrameCache::instance();
    ASSERT_TRUE(frames.loadAtlas("demo.plist"));
    engine::SpriteFrame* coin = frames.findFrame("图标_金币.png");
    engine::SpriteFrame* panel = frames.findFrame("panel.png");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(coin->originalSize(), (engine::Size{40, 40}));
    EXPECT_EQ(panel->rect().size, (engine::Size{300, 90}));
    EXPECT_GE(coin->texture(), 0) << "the sheet exists";

    // The box is the frame's own colour just inside its outline.
    SheetPixels sheet(out.path() + "/demo.png");
    ASSERT_TRUE(sheet.loaded());
    Rgb expected = frameColor("panel.png");
    EXPECT_EQ(sheet.at(*panel, 4, 4), (std::vector<int>{expected.r, expected.g, expected.b, 255}));

    auto dict = engine::parsePlist(*engine::FileUtils::readPath(out.path() + "/zh_Language.plist"));
    ASSERT_TRUE(dict);
    const engine::PlistValue* demo = dict->get("Demo");
    ASSERT_NE(demo, nullptr);
    // XML reserves the ampersand and the angle brackets, so getting them back unchanged takes
    // escaping by the writer and decoding by the reader.
    EXPECT_EQ(demo->get("title")->asString(), "机关 & <盒子>");
    EXPECT_EQ(demo->get("two_lines")->asString(), "第一行\n第二行");
    EXPECT_EQ(demo->get("with_equals")->asString(), "a = b");

    frames.unloadAtlas("demo.plist");
    engine::FileUtils::instance().setSearchPaths(saved);
}

TEST_F(AssetgenRun, ABadManifestFailsTheRunAndLeavesTheLastPackAlone) {
    sdltest::TempDir src;
    std::filesystem::create_directories(src.path() + "/atlases");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tool reads it.
    std::ofstream(src.path() + "/atlases/ui.txt") << "ok.png 10 10\n";
    std::ofstream(src.path() + "/atlases/old.txt") << "old.png 10 10\n";
    // No text folder was created under `src`; the run has to succeed without one.
    ASSERT_EQ(run(src.path() + "/atlases", src.path() + "/text"), 0) << log();
    auto before = *engine::FileUtils::readPath(out.path() + "/ui.plist");

    // Two mistakes in one fragment: a name already used in ui.txt and a width of zero. Both have
    // to be reported by the same run, so it may not stop at the first.
    std::ofstream(src.path() + "/atlases/ui.more.txt") << "ok.png 12 12\nbad.png 0 4\n";
    EXPECT_EQ(run(src.path() + "/atlases", src.path() + "/text"), 1);
    EXPECT_THAT(log(), HasSubstr("ui.more.txt:1"));
    EXPECT_THAT(log(), HasSubstr("ui.more.txt:2"));
    // The good frames of ui.txt must not be written either: one bad fragment leaves the earlier
    // output byte for byte as it was.
    EXPECT_EQ(*engine::FileUtils::readPath(out.path() + "/ui.plist"), before);

    // A manifest that is gone takes its generated files with it.
    std::filesystem::remove(src.path() + "/atlases/ui.more.txt");
    std::filesystem::remove(src.path() + "/atlases/old.txt");
    // With the bad fragment gone the run succeeds again, and only then are the files of the
    // removed old.txt cleared away.
    ASSERT_EQ(run(src.path() + "/atlases", src.path() + "/text"), 0) << log();
    EXPECT_FALSE(std::filesystem::exists(out.path() + "/old.plist"));
    EXPECT_FALSE(std::filesystem::exists(out.path() + "/old.png"));
    EXPECT_TRUE(std::filesystem::exists(out.path() + "/ui.png"));
}

TEST_F(AssetgenRun, DrawnFramesKeepTheirSizeWithTheirLayersWherePlaced) {
    // The emoji and the word are drawn with these fonts, so the test is skipped where either is
    // missing.
    if (!DrawingFonts::installed().emoji.found() || !DrawingFonts::installed().hei.found())
        GTEST_SKIP() << "needs fonts-wqy-microhei and fonts-noto-color-emoji";
    sdltest::TempDir src;
    std::filesystem::create_directories(src.path() + "/atlases");
    // Indented lines add layers to the frame above them, painted in order, with positions as
    // fractions of the frame. On the 120 by 60 card the second rect covers x from 60 on, and the
    // circle is centred at (30, 30) with a radius of 10. The pixel checks below follow from these
    // numbers.
    std::ofstream(src.path() + "/atlases/drawn.txt") << "card.png 120 60\n"
                                                        "    rect fill=#0000ff\n"
                                                        "    rect 0.5 0 0.5 1 fill=#ff0000\n"
                                                        "    circle 0.25 0.5 10pt fill=#00ff00\n"
                                                        "firecracker.png 80 160 emoji 🧨\n"
                                                        "word.png 100 40 text 开始 fill=black\n"
                                                        "plain.png 30 30\n";
    // A pressed picture may name a frame of another file of its atlas.
    std::ofstream(src.path() + "/atlases/drawn.pressed.txt") << "card-2.png 120 60 pressed card.png\n";
    ASSERT_EQ(run(src.path() + "/atlases", src.path() + "/text"), 0) << log();

    auto saved = engine::FileUtils::instance().searchPaths();
    engine::FileUtils::instance().setSearchPaths({out.path() + "/"});
    auto& frames = engine::SpriteFrameCache::instance();
    ASSERT_TRUE(frames.loadAtlas("drawn.plist"));
    engine::SpriteFrame* card = frames.findFrame("card.png");
    engine::SpriteFrame* cracker = frames.findFrame("firecracker.png");
    engine::SpriteFrame* word = frames.findFrame("word.png");
    ASSERT_TRUE(card && cracker && word);
    EXPECT_EQ(card->originalSize(), (engine::Size{120, 60}));
    EXPECT_EQ(cracker->originalSize(), (engine::Size{80, 160}));
    EXPECT_EQ(word->rect().size, (engine::Size{100, 40}));

    SheetPixels sheet(out.path() + "/drawn.png");
    ASSERT_TRUE(sheet.loaded());
    using Px = std::vector<int>;
    EXPECT_EQ(sheet.at(*card, 5, 5), (Px{0, 0, 255, 255})) << "the bottom layer shows where nothing covers it";
    EXPECT_EQ(sheet.at(*card, 115, 55), (Px{255, 0, 0, 255})) << "the right half is red over it";
    EXPECT_EQ(sheet.at(*card, 30, 30), (Px{0, 255, 0, 255})) << "the dot sits in the middle of the left half";
    // 22 pixels above the dot's centre, well outside its radius of 10, so the blue below still
    // shows.
    EXPECT_EQ(sheet.at(*card, 30, 8), (Px{0, 0, 255, 255})) << "and is 10 pt in radius";
    engine::SpriteFrame* pressed = frames.findFrame("card-2.png");
    ASSERT_TRUE(pressed);
    // Three quarters of 255 is 191, so red and blue are darkened alike while alpha stays full.
    EXPECT_EQ(sheet.at(*pressed, 100, 30), (Px{191, 0, 0, 255})) << "the pressed card is the card, darker";
    EXPECT_EQ(sheet.at(*pressed, 5, 5), (Px{0, 0, 191, 255}));
    // The picture is moved down inside a frame of the same size, which leaves the top row clear.
    EXPECT_EQ(sheet.at(*pressed, 60, 0)[3], 0) << "and sunk";

    int opaque = 0, red = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 80; ++x) {
            // The emoji's exact look depends on the installed font, so the test counts pixels
            // against loose limits instead of comparing colours: more than 1280 of the 12800 have
            // to be mostly opaque, and over a quarter of those clearly red.
            Px p = sheet.at(*cracker, x, y);
            opaque += p[3] > 128;
            red += p[3] > 128 && p[0] > 150 && p[1] < 90;
        }
    EXPECT_GT(opaque, 80 * 160 / 10) << "the emoji frame is not blank";
    EXPECT_GT(red, opaque / 4) << "a firecracker is red";

    int ink = 0;
    // Row 20 is the middle of the 40 high frame. A handful of covered pixels proves that the text
    // was drawn without fixing its shapes.
    for (int x = 0; x < 100; ++x) ink += sheet.at(*word, x, 20)[3] > 128;
    EXPECT_GT(ink, 5) << "the word crosses the middle row";
    EXPECT_EQ(sheet.at(*word, 1, 1)[3], 0) << "around it the frame is clear";

    // The developers' copy writes the names over the drawings.
    SheetPixels named(out.path() + "/drawn.names.png");
    ASSERT_TRUE(named.loaded());
    EXPECT_EQ(named.width(), sheet.width());
    // The rectangle read from drawn.plist is used on both sheets, which works only if they share
    // one layout. The point is the centre of the card, where the name is written over the drawing.
    EXPECT_NE(named.at(*card, 60, 30), sheet.at(*card, 60, 30));

    frames.unloadAtlas("drawn.plist");
    engine::FileUtils::instance().setSearchPaths(saved);
}

TEST_F(AssetgenRun, UndrawnFramesWithTheSwitchAndUnknownWordsAreRefusedWithFileAndLine) {
    sdltest::TempDir src;
    std::filesystem::create_directories(src.path() + "/atlases");
    std::ofstream(src.path() + "/atlases/ui.txt") << "drawn.png 10 10 rect fill=red\nplain.png 10 10\n";
    ASSERT_EQ(run(src.path() + "/atlases", src.path() + "/text"), 0) << "a plain frame is a labelled box" << log();
    // The sheet from the accepted run, kept to show that neither refused run below touches it.
    auto before = *engine::FileUtils::readPath(out.path() + "/ui.png");

    EXPECT_EQ(run(src.path() + "/atlases", src.path() + "/text", "--require-drawings"), 1);
    EXPECT_THAT(log(), HasSubstr("ui.txt:2: frame \"plain.png\" has no drawing"));
    EXPECT_THAT(log(), Not(HasSubstr("ui.txt:1")));

    std::ofstream(src.path() + "/atlases/ui.txt") << "drawn.png 10 10\n    sparkle 0.5 0.5\nplain.png 10 10\n";
    EXPECT_EQ(run(src.path() + "/atlases", src.path() + "/text"), 1);
    EXPECT_THAT(log(), HasSubstr("ui.txt:2: unknown drawing word \"sparkle\""));
    EXPECT_EQ(*engine::FileUtils::readPath(out.path() + "/ui.png"), before) << "nothing was written";
}

} // namespace

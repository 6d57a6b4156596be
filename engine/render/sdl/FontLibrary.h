// Fonts and text layout with real glyph metrics (SDL2_ttf).
//
// A label names a font ("fzktjt.ttf", "fonts/title.ttf", or a family such as
// "Arial"). The library resolves it once per name: a file of that name (or
// "fonts/NAME", or NAME + ".ttf") found through FileUtils, else the
// CJK-capable system font from fontconfig, so Chinese text always renders.
// A name that falls back is logged once. Only when no font exists at all does
// the engine's fallback metric (RenderBackend.h) stand in, with one log line.
// A character the font has no glyph for is measured and drawn with an
// installed face that has it (fontconfig), so that a ✗ in a Chinese font is a
// ✗ and not a box; without such a face it stays the font's missing-glyph box.
//
// Layout rules (the same as the fallback metric, with real advances):
// "\n" starts a new line; with a box width > 0 lines wrap greedily at the last
// space that fits, or between two wide glyphs, or inside a word longer than the
// box (at least one character per line); trailing spaces of a wrapped line do
// not count. The size is (widest line, lines × line skip). Fonts open at whole
// pixel sizes, unhinted (measuring and drawing alike); a fractional size is
// measured at the nearest whole size and scaled, so a 20.5 pt label measures
// 20.5/21 of a 21 pt one.
//
// Layouts are cached by (text, font, size, box width): a label that is set to
// the same text again is not measured again.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/sdl/FontLocator.h"

#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

struct LaidOutLine {
    std::string text;
    float width = 0; // design points
};

struct TextLayout {
    std::vector<LaidOutLine> lines;
    float lineHeight = 0; // distance between baselines, design points
    Size size;
    bool realFont = false; // false: the fallback metric made it
};

class FontLibrary {
public:
    static FontLibrary& instance();
    ~FontLibrary();

    TextLayout layout(const std::string& text, const std::string& font, float size, float boxWidth);
    Size measure(const std::string& text, const std::string& font, float size, Size box) {
        return layout(text, font, size, box.width).size;
    }

    // The font for `name` at a whole pixel size, or null when no font exists.
    _TTF_Font* font(const std::string& name, int pixelSize);
    // A line in `font` at `pixelSize`, cut into runs of one font each: the
    // characters the font lacks go to a face that has them.
    struct Run {
        _TTF_Font* font = nullptr;
        std::string text;
    };
    std::vector<Run> runs(_TTF_Font* font, int pixelSize, const std::string& line);
    // The line's advance in pixels, every run in its own font.
    int lineWidth(_TTF_Font* font, int pixelSize, const std::string& line);
    // The line in white on transparent (RGBA), its runs on the font's
    // baseline; null when there is nothing to draw or SDL_ttf fails.
    SDL_Surface* renderLine(_TTF_Font* font, int pixelSize, const std::string& line);

    // The file `name` resolves to ("" when none).
    std::string resolvedPath(const std::string& name);
    bool hasAnyFont();

    // Replaces the system stand-in (tests: an empty FontFile means "no system
    // font"); drops every cached font and layout.
    void setStandIn(std::optional<FontFile> standIn);
    void clear();

private:
    FontLibrary();
    struct Resolved {
        std::string path;
        int index = 0;
    };
    const Resolved& resolve(const std::string& name);
    const FontFile& standIn();
    _TTF_Font* open(const Resolved& r, int pixelSize);
    // A face for a character the label's font lacks, or null.
    _TTF_Font* fallbackFor(char32_t cp, int pixelSize);

    bool ttfReady_ = false;
    std::optional<FontFile> standInOverride_;
    std::unordered_map<std::string, Resolved> resolved_;
    std::unordered_map<char32_t, Resolved> fallbacks_;        // by character; an empty path: no face has it
    std::map<std::pair<std::string, int>, _TTF_Font*> fonts_; // (path#index, size)
    bool loggedNoFont_ = false;

    // LRU of layouts.
    using LayoutList = std::list<std::pair<std::string, TextLayout>>;
    LayoutList lru_;
    std::unordered_map<std::string, LayoutList::iterator> cache_;
    std::unordered_set<std::size_t> laidOut_; // hashes of every key laid out since the last clear()
};

} // namespace engine

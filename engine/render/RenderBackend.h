// The renderer interface: what turns a draw list into pixels, measures text
// and writes pictures.
//
// The engine core never draws by itself. Each frame the director hands the
// draw list of the running scene to the backend set on it; the null backend
// records it (tests, headless runner), the SDL backend draws it.
//
// Text metrics. Label sizes drive layout and hit tests, so they must be the
// same in every run. `engine::measureText` asks the director's backend; with
// no backend, or a backend that has no real fonts, the fallback metric holds:
//   - a wide glyph (CJK ideographs, kana, hangul, full-width forms) is
//     fontSize wide, every other code point 0.5 · fontSize;
//   - a line is 1.2 · fontSize high; "\n" starts a new line;
//   - with a box width > 0, lines wrap greedily: at the last space that fits,
//     or between any two wide glyphs, or inside a word longer than the box;
//   - the size is (widest line, lines × line height); empty text is 0 × 0.
//
// PNG output. savePng writes a complete RGBA PNG of width × height pixels to
// `path`; callers that need atomic replacement write to a temporary name and
// rename (RenderTexture does). encodePng is the engine's own minimal encoder
// (zlib stored blocks, no compression) for backends with no image library.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Draws one frame; designSize is the window in design points.
    virtual void render(const DrawList& list, Size designSize) = 0;
    // The laid-out size of `text`; the default is the fallback metric.
    virtual Size measureText(const std::string& text, const std::string& font, float size, Size box);
    // Renders `list` into a width × height picture and writes it as a PNG.
    // The default writes a flat opaque black picture of the right size.
    virtual bool savePng(const DrawList& list, int width, int height, const std::string& path);
    // The surface was recreated: reload every texture from its file.
    virtual void reloadTextures() {}
    // The texture cache dropped texture `id`: free its pixels.
    virtual void dropTexture(int id) { (void)id; }

    static Size fallbackTextSize(const std::string& text, float fontSize, Size box);
};

// Measures through the director's backend, or with the fallback metric.
Size measureText(const std::string& text, const std::string& font, float size, Size box);

// One laid-out line of the fallback metric: its bytes in the text and width.
struct TextLine {
    std::string text;
    float width = 0;
};
// The fallback layout itself (lines in order), for backends that draw text
// without a font and want to place it the way it was measured.
std::vector<TextLine> fallbackTextLines(const std::string& text, float fontSize, float boxWidth);

// A PNG file image of `rgba` (width × height × 4 bytes, rows top to bottom).
// Returns an empty vector when the sizes are not positive or do not match.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);
// Writes encodePng's result to `path`; false (logged) on any failure.
bool writePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace engine

// Painting a packed atlas: a frame with a drawing as its drawing says
// (DrawingPainter.h), every other frame a box in a colour of its own,
// outlined, with its name written on it, so placeholder art shows what it
// stands for. A second sheet, for developers, is the same picture with every
// drawn frame's name written over it on a dark band.
//
// The colour comes from a hash of the frame name, so a frame keeps its colour
// from build to build however the sheet is packed. Names are drawn with the
// font given to the painter (a CJK-capable one, so Chinese names read); a name
// wider than its box is broken over up to three lines (after '_', '-' or a
// space, before the extension, or between wide characters) when that lets it
// be drawn larger, and scaled down to fit; boxes too small for legible text
// stay plain. With no font the boxes are drawn without names.
#pragma once

#include "tools/assetgen/DrawingPainter.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Packer.h"

#include <SDL_pixels.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace assetgen {

struct Rgb {
    std::uint8_t r, g, b;
};

// The fill colour of frame `name`.
Rgb frameColor(const std::string& name);

// Text lower than this many pixels is not drawn: it would be a smudge.
inline constexpr float kMinLegibleHeight = 5;

// How a frame's name is written in a box of boxW × boxH pixels with `font`:
// its lines and the factor the rendered block is scaled by (at most 1).
// No lines when no layout is legible.
struct NameLayout {
    std::vector<std::string> lines;
    float scale = 0;
};
NameLayout layoutName(_TTF_Font* font, const std::string& name, int boxW, int boxH);

class SheetPainter {
public:
    // `fontPath` "" = no names. A font that cannot be opened counts as none.
    SheetPainter(const std::string& fontPath, int fontIndex);
    ~SheetPainter();
    SheetPainter(const SheetPainter&) = delete;
    SheetPainter& operator=(const SheetPainter&) = delete;

    bool hasFont() const { return !fontPath_.empty(); }
    // Paints `atlas` as packed in `sheet` and writes it as a PNG to `path`,
    // then (unless `namesPath` is "") the named copy to `namesPath`; false
    // with `error` set on failure.
    bool paint(const AtlasDesc& atlas, const Sheet& sheet, DrawingPainter& drawings, const std::string& path,
               const std::string& namesPath, std::string& error);

private:
    _TTF_Font* font(int pointSize);
    void paintBox(SDL_Surface* s, const FrameDesc& f, const Placement& p);
    // The name of `f` centred in its box, `border` points in from its edge.
    void writeName(SDL_Surface* s, const FrameDesc& f, const Placement& p, int border, SDL_Color ink, bool backing);

    std::string fontPath_;
    int fontIndex_ = 0;
    std::map<int, _TTF_Font*> fonts_;
};

} // namespace assetgen

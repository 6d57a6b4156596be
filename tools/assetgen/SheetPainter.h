// Painting a packed atlas: every frame a box in a colour of its own, outlined,
// with its name written on it, so placeholder art shows what it stands for.
//
// The colour comes from a hash of the frame name, so a frame keeps its colour
// from build to build however the sheet is packed. Names are drawn with the
// font given to the painter (a CJK-capable one, so Chinese names read); a name
// wider than its box is scaled down to fit, and boxes too small for legible
// text stay plain. With no font the boxes are drawn without names.
#pragma once

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Packer.h"

#include <cstdint>
#include <map>
#include <string>

struct _TTF_Font;

namespace assetgen {

struct Rgb {
    std::uint8_t r, g, b;
};

// The fill colour of frame `name`.
Rgb frameColor(const std::string& name);

class SheetPainter {
public:
    // `fontPath` "" = no names. A font that cannot be opened counts as none.
    SheetPainter(const std::string& fontPath, int fontIndex);
    ~SheetPainter();
    SheetPainter(const SheetPainter&) = delete;
    SheetPainter& operator=(const SheetPainter&) = delete;

    bool hasFont() const { return !fontPath_.empty(); }
    // Paints `atlas` as packed in `sheet` and writes it as a PNG to `path`;
    // false with `error` set on failure.
    bool paint(const AtlasSpec& atlas, const Sheet& sheet, const std::string& path, std::string& error);

private:
    _TTF_Font* font(int pointSize);

    std::string fontPath_;
    int fontIndex_ = 0;
    std::map<int, _TTF_Font*> fonts_;
};

} // namespace assetgen

// Painting a frame's drawing (Drawing.h) into a canvas of the frame's size.
//
// The pack draws with named fonts so it looks the same on every machine:
// text in WenQuanYi Micro Hei (`font=hei`) or WenQuanYi Micro Hei Mono
// (`font=mono`), pictures from Noto Color Emoji, found through fontconfig.
// Emoji come from the font's colour bitmaps (one fixed size), trimmed to
// what they show and then scaled, turned and mirrored by the canvas; text is
// rendered at its pixel size, so it stays sharp.
//
// Placement, in the frame's points (y down):
//  - shapes as Drawing.h says; rect, rrect, ellipse and circle keep their
//    stroke inside their outline (a shape of the whole box keeps its whole
//    outline); star, poly and line are stroked along their points, half
//    inside and half outside, with round joins;
//  - an emoji's picture is centred in its box (or on its centre) and keeps
//    its proportions unless `stretch`;
//  - a text block (its lines, each aligned by `align`) is centred on CY and
//    starts at, is centred on or ends at CX; rotation and mirroring turn it
//    about that anchor. An outline grows the block by its width on each side;
//    a shadow falls down-right by a sixteenth of the size (at least 1 pt);
//  - a pressed layer paints its frame's layers, darkens them to three
//    quarters, shrinks them about the centre so the shorter side loses 4 pt
//    and moves them down 2 pt: the picture sinks into its place and never
//    leaves the frame.
//
// Rules: check() runs before anything is written and reports, as file:line,
// every glyph a font lacks, a text that does not fit inside its frame, and a
// drawing that needs a font that is not installed; paint() draws what
// check() accepted (a glyph that slipped through draws as the font's
// missing-glyph box, never a crash).
#pragma once

#include "engine/render/sdl/FontLocator.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Manifest.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace assetgen {

struct DrawingFonts {
    engine::FontFile hei, mono, emoji;
    // The pack's fonts as installed (empty entries for the missing ones).
    static DrawingFonts installed();
};

class DrawingPainter {
public:
    explicit DrawingPainter(DrawingFonts fonts);
    ~DrawingPainter();
    DrawingPainter(const DrawingPainter&) = delete;
    DrawingPainter& operator=(const DrawingPainter&) = delete;

    void check(const FrameDesc& frame, std::vector<std::string>& errors);
    Canvas paint(const FrameDesc& frame);

private:
    struct TextBlock;
    _TTF_Font* font(TextFace face, int pixels);
    _TTF_Font* emojiFont();
    bool layoutText(const Layer& layer, const FrameDesc& frame, TextBlock& block);
    void paintShape(Canvas& canvas, const Layer& layer, const FrameDesc& frame);
    void paintEmoji(Canvas& canvas, const Layer& layer, const FrameDesc& frame);
    void paintText(Canvas& canvas, const Layer& layer, const FrameDesc& frame);
    void paintPressed(Canvas& canvas, const Layer& layer, const FrameDesc& frame);
    const Image* emojiPicture(const std::string& content);

    DrawingFonts fonts_;
    std::map<std::tuple<int, int>, _TTF_Font*> textFonts_;
    _TTF_Font* emoji_ = nullptr;
    bool emojiTried_ = false;
    std::map<std::string, Image> emojiPictures_;
};

} // namespace assetgen

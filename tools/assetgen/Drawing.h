// The drawing language of the atlas manifests: what a frame looks like,
// written beside its size and painted by the generator at build time.
//
// A frame line may carry layers after its size, and indented lines under it
// add more; `|` separates layers on one line. Layers are painted in the order
// they are written, the first at the bottom:
//
//   pause-1.png 70 70 circle 0.5 0.5 0.46 fill=#3a7bd5 stroke=white width=3pt
//       rect 0.34 0.28 0.1 0.44 fill=white | rect 0.56 0.28 0.1 0.44 fill=white
//
// Places and sizes are fractions of the frame's box (x of its width, y of its
// height, (0, 0) the top-left corner, y downwards as in a picture) or points
// with `pt` (`12pt`). A length that belongs to no axis (a radius, a stroke
// width, a text or emoji size) is a fraction of the box's shorter side.
//
//   rect    [X Y W H]            rectangle (no numbers: the whole box)
//   rrect   [X Y W H]            rounded rectangle, radius=L (default: a quarter
//                                of its shorter side)
//   ellipse [X Y W H]            ellipse in that box
//   circle  CX CY R              circle
//   star    CX CY R              star (a burst, a spark, a firework) of
//                                points=N (default 5) tips, its notches at
//                                inner=F of the radius (default 0.5)
//   poly    X1 Y1 X2 Y2 X3 Y3 …  closed polygon
//   line    X1 Y1 X2 Y2 …        open line through the points (round ends)
//   emoji   E [CX CY] [X Y W H]  a colour emoji, centred on CX CY at size=L
//                                (default 0.8), or fitted to the box X Y W H
//                                (`stretch` fills it), or to the whole frame
//   text    T [CX CY]            text in the Chinese font; T is one word or
//                                "quoted" (\" a quote, \\ a backslash, \n a
//                                line break)
//   pressed NAME                 the drawing of frame NAME of the same atlas
//                                (of the same size, not itself pressed),
//                                pressed: a shade darker, a little smaller
//                                and moved down 2 pt, so a button's pressed
//                                picture stays its normal one (the reader
//                                fills `pressed` in, see Manifest.h)
//
// Options, `key=value` or a bare flag:
//   fill=C      inside colour (shapes, text; default black for text);
//               `fill=C1:C2` runs from C1 at the top to C2 at the bottom
//   stroke=C    outline colour (the colour of a `line`); width=L its width
//               (default 0.04)
//   alpha=A     opacity 0–1 of the whole layer
//   rotate=D    degrees clockwise about the layer's centre (emoji and text:
//               about their anchor)
//   flip=x|y|xy mirror left-right, upside down or both (emoji, text), before
//               rotate
//   size=L      emoji: its longer side; text: the font size (default 0.5)
//   shadow=C    a drop shadow under an emoji or a text
//   align=left|center|right   the text starts at, is centred on, or ends at CX
//   font=hei|mono, bold       WenQuanYi Micro Hei (default) or its monospaced
//                             face; bold thickens the strokes
// Colours: #rgb, #rgba, #rrggbb, #rrggbbaa, or one of the names in
// colourNames().
//
// Rules: parsing needs no fonts; every problem is reported as "file:line:
// what" and the layer is left out, so one run lists every mistake. Glyphs
// are checked against the fonts when the drawing is painted (see
// DrawingPainter.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// A length in a frame: a fraction of a side of its box, or points.
struct Length {
    float value = 0;
    bool points = false;
    float in(float side) const { return points ? value : value * side; }
};

// Straight (not premultiplied) colour, each channel 0–1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// A flat colour (top == bottom) or a gradient from top to bottom.
struct Paint {
    Colour top, bottom;
};

enum class LayerKind { Rect, RoundRect, Ellipse, Circle, Star, Polygon, Line, Emoji, Text, Pressed };
enum class TextAlign { Left, Center, Right };
enum class TextFace { Hei, Mono };

struct Layer {
    LayerKind kind = LayerKind::Rect;
    std::vector<Length> numbers; // the positional numbers, as written
    std::optional<Paint> fill;
    std::optional<Colour> stroke, shadow;
    std::optional<Length> width, radius, size;
    float alpha = 1;
    float rotate = 0; // degrees clockwise
    int points = 5;   // a star's tips
    float inner = 0.5f;
    bool flipX = false, flipY = false, stretch = false, bold = false;
    TextAlign align = TextAlign::Center;
    TextFace face = TextFace::Hei;
    std::string content; // the emoji, the text (escapes resolved) or the pressed frame's name
    std::string where;   // "file:line"
    std::vector<Layer> pressed; // Pressed: the named frame's layers, once linked
};

// Parses the layers in `text` (one manifest line's worth, `|`-separated) and
// appends the good ones to `layers`; problems go to `errors` as "where: …".
void parseLayers(const std::string& text, const std::string& where, std::vector<Layer>& layers,
                 std::vector<std::string>& errors);

// The words a layer may start with, and the colour names, for messages and
// the README.
const std::vector<std::string>& layerWords();
const std::vector<std::string>& colourNames();

// `#…` or a colour name; nullopt when it is neither.
std::optional<Colour> parseColour(const std::string& text);

} // namespace assetgen

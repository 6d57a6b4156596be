/*
 * Turns a frame's layers into pixels and reports beforehand what would keep them from drawing
 * properly. check() and paint() lean on the same helpers: font() and emojiFont() open fonts on
 * first use, emojiPicture() caches trimmed pictures, and layoutText() computes the block that
 * check() measures and paintText() draws, so both agree on its size and place. paint() walks the
 * layers in order onto one canvas and picks a painter by kind; paintPressed() calls paint() again
 * for the layers copied into it. Font handles are cached and shared between layers, so
 * layoutText() sets their style and outline afresh each time.
 */
#include "tools/assetgen/DrawingPainter.h"

#include "engine/render/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace assetgen {

namespace {

// The family names serve twice: installed() looks the fonts up by them and check() prints them in
// its messages, so both change together.
constexpr const char* kHeiFamily = "WenQuanYi Micro Hei";
constexpr const char* kMonoFamily = "WenQuanYi Micro Hei Mono";
constexpr const char* kEmojiFamily = "Noto Color Emoji";
// The colour bitmaps of the emoji font come in one size; asking for it
// avoids a second scaling.
constexpr int kEmojiStrike = 109;
// Default sizes are fractions of the frame's shorter side unless noted. On a 100 x 40 frame an
// emoji is 32 long, text is 20 pixels and a stroke is 1.6 wide.
constexpr float kDefaultEmojiSize = 0.8f;
constexpr float kDefaultTextSize = 0.5f;
constexpr float kDefaultStrokeWidth = 0.04f;
constexpr float kDefaultTextOutline = 0.08f; // of the text size
// layoutText() refuses larger sizes, which also bounds the glyph surfaces a manifest can ask for.
constexpr int kMaxTextPixels = 2048;
constexpr float kPressedShade = 0.75f; // of each colour channel
constexpr float kPressedInset = 2;     // points off each end of the shorter side
constexpr float kPressedDrop = 2;      // points down

float shorter(const FrameDesc& f) { return static_cast<float>(std::min(f.width, f.height)); }

// Pads to at least four hex digits, so 0x41 gives U+0041 and 0x1F600 gives U+1F600. Even eight
// digits with the prefix and the terminator take 11 of the 16 bytes.
std::string codePointName(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Starts with one line and opens another at each break, so the result is never empty: "" gives one
// empty line and "a\n" gives "a" and "". The empty lines still count towards the block's height.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// Straight-alpha RGBA of a rendered glyph run, as a picture.
Image pictureOf(SDL_Surface* surface) {
    // A null surface, or one that cannot be converted, yields the default image, so callers can
    // pass a failed render straight in. The surface stays the caller's to free; only the converted
    // copy is freed here.
    Image image;
    if (!surface) return image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba) {
        image = imageFromRgba8(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
        SDL_FreeSurface(rgba);
    }
    return image;
}

// Adds the alpha of `picture` into `mask` (w wide) at (x, y).
void addAlpha(std::vector<float>& mask, int w, int h, const Image& picture, int x, int y) {
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            int mx = x + px, my = y + py;
            // Glyphs may reach past the measured line box; pixels outside the mask are dropped
            // instead of being written out of bounds.
            if (mx < 0 || my < 0 || mx >= w || my >= h) continue;
            float& m = mask[static_cast<std::size_t>(my) * w + mx];
            // Keeps the larger alpha instead of summing, so where neighbouring lines overlap the
            // cover stays within 1.
            m = std::max(m, picture.at(px, py)[3]);
        }
}

// Source-over blending into a destination whose colour is already multiplied by its alpha.
// Half-covered opaque red over an empty pixel gives red 0.5 and alpha 0.5, not red 1.
void overColour(float* dst, const Colour& c, float cover) {
    float a = c.a * cover;
    float k = 1 - a;
    dst[0] = c.r * a + dst[0] * k;
    dst[1] = c.g * a + dst[1] * k;
    dst[2] = c.b * a + dst[2] * k;
    dst[3] = a + dst[3] * k;
}

Contour ellipseContour(float cx, float cy, float rx, float ry) {
    // The number of sides grows with the radii so that curves stay smooth: radii 10 and 10 give 30
    // sides, 5 and 5 would give 15 and are raised to 24, and large ellipses stop at 360.
    int sides = std::clamp(static_cast<int>(std::ceil((rx + ry) * 1.5f)), 24, 360);
    Contour c;
    for (int k = 0; k < sides; ++k) {
        float t = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(sides);
        c.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return c;
}

// The first tip points straight up.
Contour starContour(Point centre, float radius, int tips, float inner) {
    Contour c;
    // Tips and notches alternate, even k on the outer radius and odd k on the inner one. Five tips
    // make ten points, 36 degrees apart, starting at -90 degrees, which is up because y grows
    // downwards.
    for (int k = 0; k < 2 * tips; ++k) {
        float t = std::numbers::pi_v<float> * (static_cast<float>(k) / static_cast<float>(tips) - 0.5f);
        float r = k % 2 == 0 ? radius : radius * inner;
        c.push_back({centre.x + r * std::cos(t), centre.y + r * std::sin(t)});
    }
    return c;
}

Contour roundRectContour(float x, float y, float w, float h, float r) {
    // Half the shorter side is the largest radius that fits; beyond it the corner arcs would
    // cross. A radius of zero gives the plain four corners, in the same clockwise order as the
    // arcs.
    r = std::clamp(r, 0.0f, std::min(w, h) / 2);
    if (r <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    // Steps per quarter turn follow the radius: 10 gives 10 steps, hence 11 points per corner and
    // 44 in all, while a radius of 1 still gets 3 steps. The straight edges need no points of
    // their own, since the end of one arc joins the start of the next.
    int steps = std::clamp(static_cast<int>(std::ceil(r)), 3, 48);
    Contour c;
    const Point centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int corner = 0; corner < 4; ++corner) {
        // Clockwise on a y-down picture: top-right, bottom-right, bottom-left, top-left.
        float from = (static_cast<float>(corner) - 1) * std::numbers::pi_v<float> / 2;
        for (int k = 0; k <= steps; ++k) {
            float t = from + std::numbers::pi_v<float> / 2 * static_cast<float>(k) / static_cast<float>(steps);
            c.push_back({centres[corner].x + r * std::cos(t), centres[corner].y + r * std::sin(t)});
        }
    }
    return c;
}

void turn(Contour& c, Point centre, float degrees) {
    // Unturned shapes keep their exact coordinates instead of picking up rounding from the
    // transform.
    if (degrees == 0) return;
    Affine t = Affine::translate(-centre.x, -centre.y)
                   .then(Affine::rotate(degrees))
                   .then(Affine::translate(centre.x, centre.y));
    for (Point& p : c) p = t.apply(p);
}

void verticalExtent(const std::vector<Contour>& contours, float& top, float& bottom) {
    // The start values are inverted so that the first point replaces both. Without points they
    // stay inverted, so the caller tests for an empty list first.
    top = 1e30f, bottom = -1e30f;
    for (const Contour& c : contours)
        for (Point p : c) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
}

} // namespace

DrawingFonts DrawingFonts::installed() {
    return {engine::fontFamily(kHeiFamily), engine::fontFamily(kMonoFamily), engine::fontFamily(kEmojiFamily)};
}

// The measured layout of one text layer. `widths` runs parallel to `lines`, `font` is borrowed
// from the painter's cache and must not be closed here, and `toCanvas` maps block pixels, with the
// outline's corner at (0, 0), to frame points.
struct DrawingPainter::TextBlock {
    TTF_Font* font = nullptr;
    std::vector<std::string> lines;
    std::vector<int> widths;
    int skip = 0, widest = 0, outline = 0, shadow = 0;
    int width = 0, height = 0; // the block with its outline, without its shadow
    Affine toCanvas;
};

DrawingPainter::DrawingPainter(DrawingFonts fonts) : fonts_(std::move(fonts)) {
    // SDL_ttf may already be running, so it is started only when needed. The destructor closes the
    // fonts but does not shut the library down; a TTF_Quit elsewhere has to wait until the painter
    // is gone.
    if (!TTF_WasInit()) TTF_Init();
}

DrawingPainter::~DrawingPainter() {
    // Failed opens are cached as null, so the handles are tested before closing.
    for (auto& [_, f] : textFonts_)
        if (f) TTF_CloseFont(f);
    if (emoji_) TTF_CloseFont(emoji_);
}

// Opens each face and size once and keeps the handle until the painter ends. A null result is
// cached as well, so a missing font is not looked for again with every layer. Bold is not part of
// the key: it is a setting on the shared handle, which layoutText() renews.
_TTF_Font* DrawingPainter::font(TextFace face, int pixels) {
    auto key = std::make_tuple(static_cast<int>(face), pixels);
    if (auto it = textFonts_.find(key); it != textFonts_.end()) return it->second;
    const engine::FontFile& file = face == TextFace::Mono ? fonts_.mono : fonts_.hei;
    TTF_Font* f = file.found() ? TTF_OpenFontIndex(file.path.c_str(), pixels, file.index) : nullptr;
    textFonts_[key] = f;
    return f;
}

_TTF_Font* DrawingPainter::emojiFont() {
    if (!emojiTried_ && fonts_.emoji.found())
        emoji_ = TTF_OpenFontIndex(fonts_.emoji.path.c_str(), kEmojiStrike, fonts_.emoji.index);
    // Set even when nothing could be opened, so later calls return the null at once.
    emojiTried_ = true;
    return emoji_;
}

// Returns null when the emoji font is unavailable and an image of width 0 when the text renders to
// nothing; callers test for both. The pointer refers into a std::map, whose elements stay put as
// others are added, so it remains valid while the painter lives.
const Image* DrawingPainter::emojiPicture(const std::string& content) {
    if (auto it = emojiPictures_.find(content); it != emojiPictures_.end()) return &it->second;
    TTF_Font* f = emojiFont();
    if (!f) return nullptr;
    // Rendered in white because colour bitmaps bring their own colours.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, content.c_str(), SDL_Color{255, 255, 255, 255});
    Image full = pictureOf(surface);
    if (surface) SDL_FreeSurface(surface);
    int x = 0, y = 0, w = 0, h = 0;
    // The font's own margins are cut off here, so sizes and boxes apply to the visible picture and
    // centring is not thrown off by empty space.
    Image trimmed = opaqueBounds(full, x, y, w, h) ? crop(full, x, y, w, h) : Image{};
    return &emojiPictures_.emplace(content, std::move(trimmed)).first->second;
}

// Measures the block and builds its transform without drawing. It returns false, leaving the block
// partly filled, when the size is out of range or the font cannot be opened; check() reports that
// and paintText() draws nothing.
bool DrawingPainter::layoutText(const Layer& layer, const FrameDesc& frame, TextBlock& block) {
    float side = shorter(frame);
    int pixels = static_cast<int>(std::lround(layer.size ? layer.size->in(side) : kDefaultTextSize * side));
    if (pixels < 1 || pixels > kMaxTextPixels) return false;
    block.font = font(layer.face, pixels);
    if (!block.font) return false;
    // The handle is shared by layers of the same face and size, so the style is set both ways. It
    // must precede the measuring, because bold changes the widths.
    TTF_SetFontStyle(block.font, layer.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    // The widths must be those of the bare glyphs; the outline is added once, to the block,
    // further down.
    TTF_SetFontOutline(block.font, 0);
    block.lines = splitLines(layer.content);
    block.skip = std::max(1, TTF_FontLineSkip(block.font));
    for (const std::string& line : block.lines) {
        int w = 0, h = 0;
        // An empty line, or one that cannot be measured, counts as width 0 but still gets an
        // entry, which keeps `widths` in step with `lines`.
        if (!line.empty() && TTF_SizeUTF8(block.font, line.c_str(), &w, &h) != 0) w = 0;
        block.widths.push_back(w);
        block.widest = std::max(block.widest, w);
    }
    if (layer.stroke) {
        float width = layer.width ? layer.width->in(side) : kDefaultTextOutline * static_cast<float>(pixels);
        // Whole pixels, at least one, because SDL_ttf takes the outline as an integer. Text of 20
        // pixels has a default outline of 1.6, rounded to 2, which makes the block 4 wider and 4
        // higher.
        block.outline = std::max(1, static_cast<int>(std::lround(width)));
    }
    if (layer.shadow) block.shadow = std::max(1, pixels / 16);
    block.width = block.widest + 2 * block.outline;
    block.height = block.skip * static_cast<int>(block.lines.size()) + 2 * block.outline;

    float anchorX = layer.align == TextAlign::Left    ? 0.0f
                    : layer.align == TextAlign::Right ? static_cast<float>(block.width)
                                                      : static_cast<float>(block.width) / 2;
    float anchorY = static_cast<float>(block.height) / 2;
    float cx = layer.numbers.size() == 2 ? layer.numbers[0].in(static_cast<float>(frame.width))
                                         : static_cast<float>(frame.width) / 2;
    float cy = layer.numbers.size() == 2 ? layer.numbers[1].in(static_cast<float>(frame.height))
                                         : static_cast<float>(frame.height) / 2;
    Affine& t = block.toCanvas;
    // The order matters: the anchor is moved to the origin first, so mirroring and turning leave
    // it in place, and only then does it go to (cx, cy).
    t = Affine::translate(-anchorX, -anchorY)
            .then(Affine::scale(layer.flipX ? -1.0f : 1.0f, layer.flipY ? -1.0f : 1.0f))
            .then(Affine::rotate(layer.rotate))
            .then(Affine::translate(cx, cy));
    // Upright or upside down, glyph pixels land on whole pixels and stay sharp.
    if (std::fabs(t.b) < 1e-4f && std::fabs(t.c) < 1e-4f) {
        // Rounding the offset is what does this: a block 41 wide centred at 50 would start at 29.5
        // and smear each column over two pixels, so it starts at 30. The scale entries become
        // exactly 1 or -1 to remove what the rotation's sine and cosine left behind.
        t = {t.a < 0 ? -1.0f : 1.0f, 0, 0, t.d < 0 ? -1.0f : 1.0f, std::round(t.tx), std::round(t.ty)};
    }
    return true;
}

// Appends messages and carries on with the next layer, so one run shows the problems of the whole
// frame. It stops at the first bad code point of a layer and skips that layer's later tests.
void DrawingPainter::check(const FrameDesc& frame, std::vector<std::string>& errors) {
    for (const Layer& layer : frame.layers) {
        const std::string at = layer.where + ": " + frame.name + ": ";
        if (layer.kind == LayerKind::Emoji) {
            TTF_Font* f = emojiFont();
            if (!f) {
                errors.push_back(at + "emoji needs the font " + kEmojiFamily +
                                 " (Debian package fonts-noto-color-emoji), which is not installed");
                continue;
            }
            bool good = true;
            for (std::size_t i = 0; i < layer.content.size();) {
                char32_t cp = 0;
                i += engine::utf8::decode(layer.content, i, cp);
                // Joiners and presentation selectors shape a sequence; they have no picture of their own.
                if (cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E) continue;
                // TTF_GlyphIsProvided takes 16 bits; a code point such as 0x1F600 would be cut to
                // 0xF600 and the wrong glyph tested, so higher ones go through the 32-bit call.
                if (cp > 0xFFFF ? !TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))
                                : !TTF_GlyphIsProvided(f, static_cast<Uint16>(cp))) {
                    errors.push_back(at + "emoji \"" + layer.content + "\": " + codePointName(cp) + " is not in " +
                                     kEmojiFamily);
                    good = false;
                    break;
                }
            }
            // Renders the sequence for real, which catches content whose parts are present or
            // skipped but which leaves no visible pixel, such as a lone joiner. The picture stays
            // cached for paint().
            const Image* picture = good ? emojiPicture(layer.content) : nullptr;
            if (good && (!picture || picture->width == 0))
                errors.push_back(at + "emoji \"" + layer.content + "\" draws nothing");
            continue;
        }
        if (layer.kind != LayerKind::Text) continue;
        const char* family = layer.face == TextFace::Mono ? kMonoFamily : kHeiFamily;
        // Which glyphs a face holds does not depend on the size, so one fixed size serves the
        // lookup even when the layer's own size is invalid.
        TTF_Font* probe = font(layer.face, 32);
        if (!probe) {
            errors.push_back(at + "text needs the font " + family +
                             " (Debian package fonts-wqy-microhei), which is not installed");
            continue;
        }
        bool good = true;
        for (std::size_t i = 0; i < layer.content.size() && good;) {
            char32_t cp = 0;
            i += engine::utf8::decode(layer.content, i, cp);
            // Line breaks are consumed by splitLines() and never reach the font, so they need no
            // glyph.
            if (cp == '\n') continue;
            bool provided = cp > 0xFFFF ? TTF_GlyphIsProvided32(probe, static_cast<Uint32>(cp))
                                        : TTF_GlyphIsProvided(probe, static_cast<Uint16>(cp));
            if (!provided) {
                errors.push_back(at + "text \"" + layer.content + "\": " + codePointName(cp) + " is not in " + family +
                                 (cp >= 0x2600 ? " (a picture belongs in an emoji layer)" : ""));
                good = false;
            }
        }
        if (!good) continue;
        TextBlock block;
        if (!layoutText(layer, frame, block)) {
            errors.push_back(at + "text \"" + layer.content + "\": the size must be 1 to " +
                             std::to_string(kMaxTextPixels) + " pt");
            continue;
        }
        // All four corners are mapped because a turned block's extremes can lie at any of them. A
        // 40 x 10 block turned by 90 degrees needs 10 across and 40 down. The shadow is not part
        // of the measured box.
        float lowX = 1e30f, highX = -1e30f, lowY = 1e30f, highY = -1e30f;
        for (Point corner :
             {Point{0, 0}, Point{static_cast<float>(block.width), 0}, Point{0, static_cast<float>(block.height)},
              Point{static_cast<float>(block.width), static_cast<float>(block.height)}}) {
            Point p = block.toCanvas.apply(corner);
            lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
            lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
        }
        // A point of slack: the line box includes the font's own spacing.
        constexpr float kSlack = 1;
        if (lowX < -kSlack || lowY < -kSlack || highX > static_cast<float>(frame.width) + kSlack ||
            highY > static_cast<float>(frame.height) + kSlack) {
            char box[160];
            std::snprintf(box, sizeof box,
                          "is %d x %d pt and runs out of the %d x %d frame (from %.0f,%.0f to %.0f,%.0f)", block.width,
                          block.height, frame.width, frame.height, lowX, lowY, highX, highY);
            errors.push_back(at + "text \"" + layer.content + "\" " + box + "; make it smaller or move it");
        }
    }
}

// Layers are painted in list order, so later ones cover earlier ones. The recursion through
// paintPressed() ends after one level, because linkPressedFrames() copies only layers that are not
// pressed themselves.
Canvas DrawingPainter::paint(const FrameDesc& frame) {
    Canvas canvas(frame.width, frame.height);
    for (const Layer& layer : frame.layers) {
        switch (layer.kind) {
        case LayerKind::Emoji: paintEmoji(canvas, layer, frame); break;
        case LayerKind::Text: paintText(canvas, layer, frame); break;
        case LayerKind::Pressed: paintPressed(canvas, layer, frame); break;
        default: paintShape(canvas, layer, frame); break;
        }
    }
    return canvas;
}

// Builds the shape's contours in frame points, then paints the fill and, over it, the stroke.
// Point shapes are stroked along their path; box shapes get a band inside their outline.
void DrawingPainter::paintShape(Canvas& canvas, const Layer& layer, const FrameDesc& frame) {
    const float W = static_cast<float>(frame.width), H = static_cast<float>(frame.height), side = shorter(frame);
    const auto& n = layer.numbers;
    float stroke = layer.width ? layer.width->in(side) : kDefaultStrokeWidth * side;
    Mask fill(frame.width, frame.height), band(frame.width, frame.height);
    std::vector<Contour> inside, ring;

    if (layer.kind == LayerKind::Polygon || layer.kind == LayerKind::Line || layer.kind == LayerKind::Star) {
        Contour points;
        Point centre;
        if (layer.kind == LayerKind::Star) {
            // Star and circle read their first three numbers without testing the count, so a layer
            // of these kinds must carry them.
            centre = {n[0].in(W), n[1].in(H)};
            points = starContour(centre, n[2].in(side), layer.points, layer.inner);
        } else {
            float lowX = 1e30f, highX = -1e30f, lowY = 1e30f, highY = -1e30f;
            // Numbers come in x, y pairs; the bound i + 1 keeps the read inside the list. The
            // middle of the points' bounding box becomes the centre of rotation.
            for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
                Point p{n[i].in(W), n[i + 1].in(H)};
                lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
                lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
                points.push_back(p);
            }
            centre = {(lowX + highX) / 2, (lowY + highY) / 2};
        }
        turn(points, centre, layer.rotate);
        bool closed = layer.kind != LayerKind::Line;
        // An open line encloses nothing, so `inside` stays empty and the fill below is skipped.
        if (closed) inside.push_back(points);
        if (layer.stroke) band.stroke(points, closed, stroke);
    } else {
        // Without four numbers a box shape covers the whole frame; a circle becomes the square box
        // around it.
        float x = 0, y = 0, w = W, h = H;
        if (layer.kind == LayerKind::Circle) {
            float r = n[2].in(side);
            x = n[0].in(W)-r, y = n[1].in(H)-r, w = h = 2 * r;
        } else if (n.size() == 4) {
            x = n[0].in(W), y = n[1].in(H), w = n[2].in(W), h = n[3].in(H);
        }
        Point centre{x + w / 2, y + h / 2};
        // The shape's outline moved in by `inset` on each side, not yet turned. It is empty once
        // nothing is left: a box 10 wide with an inset of 5 has no inside.
        auto outline = [&](float inset) {
            float iw = w - 2 * inset, ih = h - 2 * inset;
            if (iw <= 0 || ih <= 0) return Contour{};
            if (layer.kind == LayerKind::Rect) return roundRectContour(x + inset, y + inset, iw, ih, 0);
            if (layer.kind == LayerKind::RoundRect) {
                float r = layer.radius ? layer.radius->in(side) : std::min(w, h) / 4;
                // The corner radius shrinks with the inset so that both arcs share a centre and
                // the band keeps its width round the corner: radius 20 with a stroke of 5 gives 15
                // inside.
                return roundRectContour(x + inset, y + inset, iw, ih, std::max(0.0f, r - inset));
            }
            return ellipseContour(centre.x, centre.y, iw / 2, ih / 2);
        };
        Contour outer = outline(0);
        turn(outer, centre, layer.rotate);
        inside.push_back(outer);
        if (layer.stroke) {
            // The stroke is the band between the outline and the outline moved
            // in by its width: the inner contour runs the other way.
            Contour inner = outline(stroke);
            std::reverse(inner.begin(), inner.end());
            turn(inner, centre, layer.rotate);
            ring.push_back(outer);
            // A stroke too thick to leave an inside has no inner contour, and the band then fills
            // the whole shape.
            if (!inner.empty()) ring.push_back(inner);
            band.fill(ring);
        }
    }

    if (layer.fill && !inside.empty()) {
        fill.fill(inside);
        float top, bottom;
        // Measured after turning, so the fill's top and bottom colours fall on the highest and
        // lowest points of the shape as it stands on the frame.
        verticalExtent(inside, top, bottom);
        canvas.paint(fill, *layer.fill, top, bottom, layer.alpha);
    }
    // Both ends have the same colour, so there is no gradient and the extent can be 0, 0.
    if (layer.stroke) canvas.paint(band, Paint{*layer.stroke, *layer.stroke}, 0, 0, layer.alpha);
}

void DrawingPainter::paintEmoji(Canvas& canvas, const Layer& layer, const FrameDesc& frame) {
    const Image* picture = emojiPicture(layer.content);
    if (!picture || picture->width == 0) return;
    const float W = static_cast<float>(frame.width), H = static_cast<float>(frame.height);
    const float pw = static_cast<float>(picture->width), ph = static_cast<float>(picture->height);
    const auto& n = layer.numbers;
    float cx = W / 2, cy = H / 2, sx = 1, sy = 1;
    // Two numbers give a centre, and the size applies to the longer side of the trimmed picture: a
    // 100 x 50 picture at size 40 becomes 40 x 20. Four numbers, or none, give a box to fit into.
    if (n.size() == 2) {
        cx = n[0].in(W), cy = n[1].in(H);
        float size = layer.size ? layer.size->in(shorter(frame)) : kDefaultEmojiSize * shorter(frame);
        sx = sy = size / std::max(pw, ph);
    } else {
        float x = 0, y = 0, w = W, h = H;
        if (n.size() == 4) x = n[0].in(W), y = n[1].in(H), w = n[2].in(W), h = n[3].in(H);
        cx = x + w / 2, cy = y + h / 2;
        sx = w / pw, sy = h / ph;
        // The smaller factor fits both ways: a 100 x 50 picture in a 40 x 40 box has factors 0.4
        // and 0.8, and 0.4 makes it 40 x 20.
        if (!layer.stretch) sx = sy = std::min(sx, sy);
    }
    Affine place = Affine::translate(-pw / 2, -ph / 2)
                       .then(Affine::scale(layer.flipX ? -sx : sx, layer.flipY ? -sy : sy))
                       .then(Affine::rotate(layer.rotate))
                       .then(Affine::translate(cx, cy));
    if (layer.shadow) {
        Image silhouette = makeImage(picture->width, picture->height);
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x)
                overColour(silhouette.at(x, y), *layer.shadow, picture->at(x, y)[3]);
        float d = std::max(1.0f, std::max(pw * sx, ph * sy) / 16);
        // The shift is appended after the placement, so the shadow's direction ignores turning and
        // mirroring. It is drawn first to lie beneath the picture.
        canvas.draw(silhouette, place.then(Affine::translate(d, d)), layer.alpha);
    }
    canvas.draw(*picture, place, layer.alpha);
}

// Collects the cover of glyphs and outline in two masks the size of the block, colours them into
// one picture, and leaves turning and placing to a single draw. Colouring before the transform
// makes the gradient turn with the text.
void DrawingPainter::paintText(Canvas& canvas, const Layer& layer, const FrameDesc& frame) {
    TextBlock block;
    if (!layoutText(layer, frame, block)) return;
    const int w = block.width, h = block.height;
    std::vector<float> glyphs(static_cast<std::size_t>(w) * h, 0.0f), outline(glyphs.size(), 0.0f);
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        if (line.empty()) continue;
        int shift = layer.align == TextAlign::Left    ? 0
                    : layer.align == TextAlign::Right ? block.widest - block.widths[i]
                                                      : (block.widest - block.widths[i]) / 2;
        int top = static_cast<int>(i) * block.skip;
        if (block.outline > 0) {
            // The outlined rendering is larger by the outline on each side, so it goes at the
            // line's corner and the plain glyphs one outline further in. Resetting to 0 before the
            // second render matters, since both use the same handle.
            TTF_SetFontOutline(block.font, block.outline);
            SDL_Surface* s = TTF_RenderUTF8_Blended(block.font, line.c_str(), white);
            addAlpha(outline, w, h, pictureOf(s), shift, top);
            if (s) SDL_FreeSurface(s);
            TTF_SetFontOutline(block.font, 0);
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(block.font, line.c_str(), white);
        addAlpha(glyphs, w, h, pictureOf(s), shift + block.outline, top + block.outline);
        if (s) SDL_FreeSurface(s);
    }

    Image picture = makeImage(w, h), silhouette = makeImage(layer.shadow ? w : 0, layer.shadow ? h : 0);
    const float textTop = static_cast<float>(block.outline);
    const float textHeight = static_cast<float>(block.skip * static_cast<int>(block.lines.size()));
    const Paint paint = layer.fill ? *layer.fill : Paint{Colour{}, Colour{}};
    for (int y = 0; y < h; ++y) {
        // The gradient spans all lines together and is sampled at pixel centres. With an outline
        // of 2 and a text height of 20, row 11 gives 9.5 / 20 = 0.475; rows in the outline's
        // margin clamp to the end colours.
        float t = std::clamp((static_cast<float>(y) + 0.5f - textTop) / textHeight, 0.0f, 1.0f);
        const Colour& a = paint.top;
        const Colour& b = paint.bottom;
        Colour ink{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
        for (int x = 0; x < w; ++x) {
            std::size_t here = static_cast<std::size_t>(y) * w + x;
            float* px = picture.at(x, y);
            // The outline goes down first and the glyph over it, so the ink stays whole. This mask
            // is above 0 only if layoutText() saw a stroke, which is what makes the dereference
            // valid.
            if (outline[here] > 0) overColour(px, *layer.stroke, outline[here]);
            if (glyphs[here] > 0) overColour(px, ink, glyphs[here]);
            if (layer.shadow) overColour(silhouette.at(x, y), *layer.shadow, std::max(glyphs[here], outline[here]));
        }
    }
    // The shadow falls down-right on the frame however the text is turned.
    if (layer.shadow) {
        float d = static_cast<float>(block.shadow);
        canvas.draw(silhouette, block.toCanvas.then(Affine::translate(d, d)), layer.alpha);
    }
    canvas.draw(picture, block.toCanvas, layer.alpha);
}

void DrawingPainter::paintPressed(Canvas& canvas, const Layer& layer, const FrameDesc& frame) {
    // A stand-alone frame with the same size and the layers linkPressedFrames() copied, so their
    // relative sizes resolve exactly as they do in the normal frame.
    const FrameDesc normal{frame.name, frame.width, frame.height, layer.where, layer.pressed};
    Image picture = paint(normal).image();
    // Only the three colour channels are scaled; the alpha stays, so the picture darkens without
    // becoming more transparent.
    for (std::size_t i = 0; i < picture.px.size(); i += 4)
        for (std::size_t k = 0; k < 3; ++k) picture.px[i + k] *= kPressedShade;
    const float W = static_cast<float>(frame.width), H = static_cast<float>(frame.height), side = shorter(frame);
    // A shorter side of 40 gives 36 / 40 = 0.9. Sides of 8 or less are not shrunk, as the inset
    // would eat too much of them.
    const float scale = side > 4 * kPressedInset ? (side - 2 * kPressedInset) / side : 1.0f;
    // The drop is limited to the gap the shrinking opened below the picture. At scale 0.9 and
    // height 40 that gap is 2, just enough; unshrunk frames have no gap and do not move.
    const float drop = std::min(kPressedDrop, (1 - scale) * H / 2);
    Affine place = Affine::translate(-W / 2, -H / 2)
                       .then(Affine::scale(scale, scale))
                       .then(Affine::translate(W / 2, H / 2 + drop));
    canvas.draw(picture, place, layer.alpha);
}

} // namespace assetgen

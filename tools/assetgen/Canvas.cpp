/*
 * Draws antialiased shapes and scaled pictures into a float RGBA image in plain software.
 * Mask::fill and Mask::stroke turn contours into a coverage value per pixel, and Canvas::paint
 * lays a vertical gradient through that coverage. Canvas::draw skips the mask and samples a
 * picture through an inverse transform. Both blend with the same `over` step, which needs colours
 * premultiplied by alpha. imageFromRgba8 therefore multiplies on the way in, and Canvas::rgba8
 * divides again on the way out.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace assetgen {

namespace {

// Scan lines per pixel row. Coverage is exact along x but comes in steps of 1/16 along y, and the
// cost of a fill grows with this number.
constexpr int kRowSamples = 16;

// The colour of `paint` at height `t` (0 top, 1 bottom), premultiplied.
void premultipliedAt(const Paint& paint, float t, float alpha, float out[4]) {
    const Colour& a = paint.top;
    const Colour& b = paint.bottom;
    // Colour and alpha are blended separately and multiplied only afterwards, so the hue runs
    // evenly even when one end is transparent. With alpha 1 at the top, 0 at the bottom, t 0.5 and
    // `alpha` 0.5, al is 0.25.
    float r = a.r + (b.r - a.r) * t, g = a.g + (b.g - a.g) * t, bl = a.b + (b.b - a.b) * t;
    float al = (a.a + (b.a - a.a) * t) * alpha;
    out[0] = r * al;
    out[1] = g * al;
    out[2] = bl * al;
    out[3] = al;
}

void over(float* dst, const float src[4], float cover) {
    float k = 1 - src[3] * cover;
    for (int i = 0; i < 4; ++i) dst[i] = src[i] * cover + dst[i] * k;
}

// Averages blocks of 2 by 2 pixels, which is right only because the colours are premultiplied. Odd
// sizes round up, so 5 becomes 3, and the missing neighbours count as transparent. The sums rely
// on makeImage starting at zero.
Image halve(const Image& src) {
    Image out = makeImage((src.width + 1) / 2, (src.height + 1) / 2);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float* o = out.at(x, y);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = 2 * x + dx, sy = 2 * y + dy;
                    if (sx >= src.width || sy >= src.height) continue;
                    const float* s = src.at(sx, sy);
                    for (int i = 0; i < 4; ++i) o[i] += s[i] * 0.25f;
                }
        }
    return out;
}

} // namespace

// Applies this transform first and `n` second, and the order matters. Scaling by 2 and then moving
// by 10 takes x = 3 to 16, while moving first takes it to 26.
Affine Affine::then(const Affine& n) const {
    return {n.a * a + n.c * b, n.b * a + n.d * b,          n.a * c + n.c * d,
            n.b * c + n.d * d, n.a * tx + n.c * ty + n.tx, n.b * tx + n.d * ty + n.ty};
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse. The result is then all zeros instead of
    // a division by zero.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Clockwise holds because y grows downwards: 90 degrees take (1, 0) to (0, 1), which is below the
// origin on screen.
Affine Affine::rotate(float degreesClockwise) {
    float r = degreesClockwise * std::numbers::pi_v<float> / 180;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// The bounds start inside out, with the minimum at the size and the maximum at -1, so the first
// covered pixel sets all four.
Mask::Mask(int width, int height)
    : width_(width), height_(height), cover_(static_cast<std::size_t>(width) * height, 0.0f), row_(width, 0.0f),
      minX_(width), maxX_(-1), minY_(height), maxY_(-1) {}

// Adds the area inside the contours by the non-zero winding rule. Each contour is closed from its
// last point to its first. All contours of one call share the winding count, so an inner contour
// running the other way cuts a hole, whereas separate calls can only add area.
void Mask::fill(const std::vector<Contour>& contours) {
    // Stored from top to bottom, so y0 < y1. `dir` keeps the original direction, 1 for down and -1
    // for up.
    struct Edge {
        float x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    float lowX = 1e30f, highX = -1e30f, lowY = 1e30f, highY = -1e30f;
    for (const Contour& c : contours) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            Point p = c[i], q = c[(i + 1) % c.size()];
            lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
            lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
            // A level edge crosses no scan line and would divide by zero below. Its points have
            // already been counted in the bounds.
            if (p.y == q.y) continue;
            edges.push_back(p.y < q.y ? Edge{p.x, p.y, q.x, q.y, 1} : Edge{q.x, q.y, p.x, p.y, -1});
        }
    }
    if (edges.empty()) return;
    int y0 = std::max(0, static_cast<int>(std::floor(lowY)));
    // The last row touched: a shape ending at exactly 5.0 stops at row 4, one ending at 5.2 at row
    // 5.
    int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(highY)) - 1);
    int x0 = std::max(0, static_cast<int>(std::floor(lowX)));
    int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(highX)) - 1);
    if (y0 > y1 || x0 > x1) return;

    std::vector<std::pair<float, int>> crossings;
    // Adds one scan line's share to each pixel by the width it overlaps. A span from 1.25 to 3.5
    // gives pixel 1 0.75, pixel 2 1 and pixel 3 0.5, each divided by 16.
    auto addSpan = [&](float a, float b) {
        a = std::max(a, 0.0f);
        b = std::min(b, static_cast<float>(width_));
        if (b <= a) return;
        int first = static_cast<int>(a), last = std::min(width_ - 1, static_cast<int>(std::ceil(b)) - 1);
        for (int x = first; x <= last; ++x)
            row_[x] += (std::min(b, static_cast<float>(x + 1)) - std::max(a, static_cast<float>(x))) / kRowSamples;
    };
    for (int y = y0; y <= y1; ++y) {
        std::fill(row_.begin() + x0, row_.begin() + x1 + 1, 0.0f);
        for (int k = 0; k < kRowSamples; ++k) {
            float sy = static_cast<float>(y) + (static_cast<float>(k) + 0.5f) / kRowSamples;
            crossings.clear();
            // An edge includes its upper end but not its lower one, so a corner where two edges
            // meet on a scan line is not counted twice.
            for (const Edge& e : edges)
                if (e.y0 <= sy && sy < e.y1)
                    crossings.emplace_back(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
            // The winding count is only meaningful when the crossings are walked from left to
            // right.
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            float start = 0;
            for (auto [x, dir] : crossings) {
                int before = winding;
                winding += dir;
                if (before == 0 && winding != 0)
                    start = x;
                else if (before != 0 && winding == 0)
                    addSpan(start, x);
            }
        }
        float* out = &cover_[static_cast<std::size_t>(y) * width_];
        for (int x = x0; x <= x1; ++x) {
            // Rounding can push the sum slightly over 1. Taking the larger of old and new coverage
            // keeps overlapping fills from adding up: 0.5 over 0.5 stays 0.5.
            float c = std::min(1.0f, row_[x]);
            if (c <= 0) continue;
            out[x] = std::max(out[x], c);
            minX_ = std::min(minX_, x), maxX_ = std::max(maxX_, x);
            minY_ = std::min(minY_, y), maxY_ = std::max(maxY_, y);
        }
    }
}

// Fills one rectangle per segment and a disc at every point. They overlap at the joins, which is
// harmless because fill keeps the larger coverage. A single point gives just a dot.
void Mask::stroke(const Contour& points, bool closed, float width) {
    float half = width / 2;
    if (points.empty() || half <= 0) return;
    std::size_t segments = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        Point p = points[i], q = points[(i + 1) % points.size()];
        float dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
        // Repeated points have no direction and would divide by zero. Their discs are still drawn.
        if (len == 0) continue;
        float nx = -dy / len * half, ny = dx / len * half;
        fill({{{p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny}}});
    }
    // Round joins and ends.
    int sides = std::clamp(static_cast<int>(std::ceil(width * 1.5f)), 12, 64);
    for (Point p : points) {
        Contour disc;
        for (int k = 0; k < sides; ++k) {
            float t = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(sides);
            disc.push_back({p.x + half * std::cos(t), p.y + half * std::sin(t)});
        }
        fill({disc});
    }
}

Image makeImage(int width, int height) {
    Image image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.px.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0.0f);
    return image;
}

// Expects straight alpha. `pitch` is the length of a row in bytes and may be larger than width *
// 4. A red of 255 with alpha 51 is stored as 0.2.
Image imageFromRgba8(const std::uint8_t* bytes, int width, int height, int pitch) {
    Image image = makeImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* s = bytes + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x) * 4;
            float a = static_cast<float>(s[3]) / 255;
            float* d = image.at(x, y);
            for (int i = 0; i < 3; ++i) d[i] = static_cast<float>(s[i]) / 255 * a;
            d[3] = a;
        }
    return image;
}

// Finds the smallest box around all pixels that are not fully transparent. Columns 3 to 7 give x =
// 3 and w = 5. If there are none, it returns false and leaves the four outputs untouched.
bool opaqueBounds(const Image& image, int& x, int& y, int& w, int& h) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int py = 0; py < image.height; ++py)
        for (int px = 0; px < image.width; ++px)
            if (image.at(px, py)[3] > 0) {
                x0 = std::min(x0, px), x1 = std::max(x1, px);
                y0 = std::min(y0, py), y1 = std::max(y1, py);
            }
    if (x1 < 0) return false;
    x = x0, y = y0, w = x1 - x0 + 1, h = y1 - y0 + 1;
    return true;
}

// The box may reach beyond the image, and those pixels stay transparent. An x of -2 thus adds two
// empty columns on the left.
Image crop(const Image& image, int x, int y, int w, int h) {
    Image out = makeImage(w, h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            int sx = x + px, sy = y + py;
            if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
            std::copy_n(image.at(sx, sy), 4, out.at(px, py));
        }
    return out;
}

// Mask and canvas share their pixel coordinates and nothing is clipped here, so the mask's covered
// area has to lie within the canvas.
void Canvas::paint(const Mask& mask, const Paint& paint, float top, float bottom, float alpha) {
    if (mask.empty()) return;
    float colour[4];
    float span = bottom - top;
    for (int y = mask.minY(); y <= mask.maxY(); ++y) {
        // Measured at the middle of the row: from 10 to 20, row 10 gets 0.05 and row 19 gets 0.95.
        // An empty or reversed span uses the top colour throughout.
        float t = span > 0 ? std::clamp((static_cast<float>(y) + 0.5f - top) / span, 0.0f, 1.0f) : 0.0f;
        premultipliedAt(paint, t, alpha, colour);
        for (int x = mask.minX(); x <= mask.maxX(); ++x) {
            float cover = mask.at(x, y);
            if (cover > 0) over(image_.at(x, y), colour, cover);
        }
    }
}

void Canvas::draw(const Image& picture, const Affine& toCanvas, float alpha) {
    if (picture.width == 0 || picture.height == 0) return;
    const Image* src = &picture;
    Image reduced;
    Affine place = toCanvas;
    // The root of the area factor, a mean scale when x and y differ. Zero means that the picture
    // collapses to nothing, and returning here also keeps the inverse below valid.
    float scale = std::sqrt(std::fabs(place.a * place.d - place.b * place.c));
    if (scale == 0) return;
    // The sampling below reads just four texels per pixel and would skip some in a strong
    // reduction. Halving first avoids that: 0.2 becomes 0.4 and then 0.8 after two rounds.
    while (scale < 0.5f && src->width > 1 && src->height > 1) {
        reduced = halve(*src);
        src = &reduced;
        // Each texel of the halved picture covers two of the old ones, so the transform first
        // doubles the coordinates to keep the picture in place.
        place = Affine::scale(2, 2).then(place);
        scale *= 2;
    }
    float lowX = 1e30f, highX = -1e30f, lowY = 1e30f, highY = -1e30f;
    for (Point corner :
         {Point{0, 0}, Point{static_cast<float>(src->width), 0}, Point{0, static_cast<float>(src->height)},
          Point{static_cast<float>(src->width), static_cast<float>(src->height)}}) {
        Point p = place.apply(corner);
        lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
        lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
    }
    int x0 = std::max(0, static_cast<int>(std::floor(lowX))), x1 = std::min(width() - 1, static_cast<int>(highX));
    int y0 = std::max(0, static_cast<int>(std::floor(lowY))), y1 = std::min(height() - 1, static_cast<int>(highY));
    Affine back = place.inverse();
    // Outside the picture everything reads as transparent, so its edges blend softly into the
    // canvas.
    auto texel = [&](int x, int y, int channel) {
        if (x < 0 || y < 0 || x >= src->width || y >= src->height) return 0.0f;
        return src->at(x, y)[channel];
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Goes backwards from the pixel's centre to the picture, so no canvas pixel is left
            // out. Taking off 0.5 puts texel centres on whole numbers: unscaled, pixel 3 maps to
            // 3.5, then 3, and copies texel 3 unchanged.
            Point uv = back.apply({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            float u = uv.x - 0.5f, v = uv.y - 0.5f;
            int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
            // -1 is still allowed because the neighbour at 0 lies inside and contributes.
            if (i < -1 || j < -1 || i >= src->width || j >= src->height) continue;
            float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
            float colour[4];
            for (int ch = 0; ch < 4; ++ch) {
                float top = texel(i, j, ch) * (1 - fu) + texel(i + 1, j, ch) * fu;
                float bottom = texel(i, j + 1, ch) * (1 - fu) + texel(i + 1, j + 1, ch) * fu;
                colour[ch] = (top * (1 - fv) + bottom * fv) * alpha;
            }
            if (colour[3] > 0) over(image_.at(x, y), colour, 1);
        }
}

std::vector<std::uint8_t> Canvas::rgba8() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width()) * height() * 4);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            const float* p = image_.at(x, y);
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * width() + x) * 4];
            float a = p[3];
            // Divides the alpha out again: 0.2 at alpha 0.2 gives 255. Fully transparent pixels
            // become black, which avoids dividing by zero.
            for (int i = 0; i < 3; ++i) o[i] = a > 0 ? byte(p[i] / a) : 0;
            o[3] = byte(a);
        }
    return out;
}

} // namespace assetgen

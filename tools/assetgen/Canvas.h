// The generator's own small rasteriser: anti-aliased shapes and transformed
// pictures painted into one frame, in memory, without SDL.
//
// A Mask holds how much of each pixel a shape covers (0–1). fill() adds the
// inside of closed contours (non-zero winding, so a contour inside another
// that runs the other way cuts a hole); stroke() adds a band along a line
// with round ends and joins. Coverage is exact across a pixel and sampled 16
// times down it, which keeps edges smooth at any slope. Adding to a mask
// keeps the larger coverage, so overlapping pieces of one shape do not
// darken where they meet.
//
// A Canvas is premultiplied RGBA, 0–1 per channel, transparent at first.
// Everything is composited "over" what is already there; rgba8() gives the
// straight-alpha bytes a PNG holds. Pixel (x, y) covers [x, x+1) × [y, y+1),
// y downwards; anything outside the canvas is clipped.
//
// draw() maps a picture through an affine transform (scale, rotation,
// mirroring) with bilinear filtering; a picture drawn at less than half its
// size is first halved (box filter) until it is not, so small emoji stay
// smooth instead of speckled.
#pragma once

#include "tools/assetgen/Drawing.h"

#include <cstdint>
#include <vector>

namespace assetgen {

struct Point {
    float x = 0, y = 0;
};
using Contour = std::vector<Point>;

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine then(const Affine& next) const; // this, then `next`
    Affine inverse() const;
    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotate(float degreesClockwise); // clockwise on a y-down picture
};

class Mask {
public:
    Mask(int width, int height);
    void fill(const std::vector<Contour>& contours);
    void stroke(const Contour& points, bool closed, float width);
    float at(int x, int y) const { return cover_[static_cast<std::size_t>(y) * width_ + x]; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return maxY_ < minY_; }
    // The rows and columns anything was added to (inclusive).
    int minX() const { return minX_; }
    int maxX() const { return maxX_; }
    int minY() const { return minY_; }
    int maxY() const { return maxY_; }

private:
    int width_, height_;
    std::vector<float> cover_;
    std::vector<float> row_;
    int minX_, maxX_, minY_, maxY_;
};

// A picture, premultiplied RGBA 0–1.
struct Image {
    int width = 0, height = 0;
    std::vector<float> px;
    float* at(int x, int y) { return &px[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const float* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * width + x) * 4]; }
};
Image makeImage(int width, int height);
// From straight-alpha RGBA bytes, `pitch` bytes a row.
Image imageFromRgba8(const std::uint8_t* bytes, int width, int height, int pitch);
// The smallest rectangle holding every pixel with some alpha; false when none has.
bool opaqueBounds(const Image& image, int& x, int& y, int& w, int& h);
Image crop(const Image& image, int x, int y, int w, int h);

class Canvas {
public:
    Canvas(int width, int height) : image_(makeImage(width, height)) {}
    int width() const { return image_.width; }
    int height() const { return image_.height; }

    // Covers `mask` with `paint`, whose gradient runs from y = top to bottom.
    void paint(const Mask& mask, const Paint& paint, float top, float bottom, float alpha);
    // `picture` placed by `toCanvas` (picture pixels → canvas points).
    void draw(const Image& picture, const Affine& toCanvas, float alpha);
    // Premultiplied RGBA of pixel (x, y).
    const float* at(int x, int y) const { return image_.at(x, y); }
    const Image& image() const { return image_; }
    // Straight-alpha RGBA bytes, rows top to bottom.
    std::vector<std::uint8_t> rgba8() const;

private:
    Image image_;
};

} // namespace assetgen

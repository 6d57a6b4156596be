// Plain value types for design-space geometry and colours.
//
// Coordinates are design points with the origin at the lower-left corner and
// y pointing up. Rotations on nodes are degrees, clockwise positive.
// Rect::contains includes the edges; Rect::intersects counts touching edges.
// Segments and lines: segmentsCross(a, b, c, d) is true when segment a–b and
// segment c–d have exactly one point in common, their end points included
// (parallel or collinear segments never cross); lineIntersection gives the
// point where the infinite lines through them meet, false for parallel lines.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Angle of the vector in radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    static Vec2 forAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }
    static constexpr Vec2 zero() { return {}; }
};

inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
inline float distance(Vec2 a, Vec2 b) { return a.distance(b); }

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges included: a point on the border is inside.
    constexpr bool contains(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching edges count as intersecting.
    constexpr bool intersects(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWith(const Rect& r) const {
        float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
        float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Axis-aligned box of the transformed rectangle.
    Rect apply(const Rect& r) const {
        Vec2 p[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                     apply(Vec2{r.getMinX(), r.getMaxY()}), apply(Vec2{r.getMaxX(), r.getMaxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // this applied after `inner`: result(p) = this(inner(p)).
    constexpr AffineTransform operator*(const AffineTransform& inner) const {
        return {a * inner.a + c * inner.b,         b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,         b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx,  b * inner.tx + d * inner.ty + ty};
    }
    AffineTransform inverted() const {
        float det = a * d - b * c;
        if (det == 0) return {};
        float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

// How a picture of `content` (design points) is shown whole in `frame`
// (pixels): scaled by one factor on both axes so that it fits, and centred,
// the rest of the frame left as bars. When the bars would be less than a
// pixel the content fills the frame exactly instead (a factor per axis), so a
// frame of the content's own shape shows it edge to edge.
struct Fit {
    float scaleX = 1, scaleY = 1; // pixels per point
    Vec2 origin;                  // the content's top-left corner in the frame (pixels, y down)
    bool fills = true;            // no bars
};

inline Fit fitInside(Size content, Size frame) {
    if (!(content.width > 0) || !(content.height > 0) || !(frame.width > 0) || !(frame.height > 0)) return {};
    float s = std::min(frame.width / content.width, frame.height / content.height);
    float spareX = frame.width - content.width * s, spareY = frame.height - content.height * s;
    if (spareX < 1 && spareY < 1) return {frame.width / content.width, frame.height / content.height, {}, true};
    return {s, s, {spareX / 2, spareY / 2}, false};
}

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
    Color4B toColor4B() const {
        auto c = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return {c(r), c(g), c(b), c(a)};
    }
};

namespace detail {
// Line a–b meets line c–d at a + s·(b − a) = c + t·(d − c); false when the
// lines are parallel. Computed in double so that near-parallel lines of a
// scene's size still give a stable point.
inline bool lineParameters(Vec2 a, Vec2 b, Vec2 c, Vec2 d, double& s, double& t) {
    const double rx = double(b.x) - a.x, ry = double(b.y) - a.y;
    const double qx = double(d.x) - c.x, qy = double(d.y) - c.y;
    const double denom = rx * qy - ry * qx;
    if (denom == 0) return false;
    const double wx = double(c.x) - a.x, wy = double(c.y) - a.y;
    s = (wx * qy - wy * qx) / denom;
    t = (wx * ry - wy * rx) / denom;
    return true;
}
} // namespace detail

inline bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    double s = 0, t = 0;
    return detail::lineParameters(a, b, c, d, s, t) && s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

inline bool lineIntersection(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2* at) {
    double s = 0, t = 0;
    if (!detail::lineParameters(a, b, c, d, s, t)) return false;
    if (at)
        *at = {static_cast<float>(a.x + s * (double(b.x) - a.x)), static_cast<float>(a.y + s * (double(b.y) - a.y))};
    return true;
}

} // namespace engine

/*
 * Builds and cuts lists of triangles, keeping no state between calls. The shape functions work out
 * corner points and append them three at a time. clipTriangles takes such a list, trims each
 * triangle against four sides in turn and rebuilds what is left with fan(), which also serves
 * fillPolygon when ear clipping gets stuck. polygonOutline is a chain of segment() results, and
 * segment() hands a stroke without direction to circle(). Input with nothing to draw, such as a
 * radius of zero, two polygon points or zero percent, gives an empty list.
 */
#include "engine/render/sdl/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tess {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A polygon of n points gives n - 2 triangles. Testing i + 1 < size() instead of i < size() - 1
// keeps the unsigned arithmetic from wrapping on an empty span.
void fan(std::span<const Vec2> poly, Triangles& out) {
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
        out.push_back(poly[0]);
        out.push_back(poly[i]);
        out.push_back(poly[i + 1]);
    }
}

// Half the sum of the cross products of neighbouring points, the last one paired with the first.
// fillPolygon needs just its sign, which tells the winding.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
    return a / 2;
}

// Needs a, b, c in positive winding. A point on an edge counts as inside, so it also stops that
// triangle from being cut as an ear.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// One side of Sutherland–Hodgman: keep where keep(p) ≥ 0.
template <class F>
std::vector<Vec2> clipSide(const std::vector<Vec2>& poly, F dist) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float da = dist(a), db = dist(b);
        if (da >= 0) out.push_back(a);
        // The edge crosses the side, so da and db differ in sign and the divisor cannot be zero.
        // With da = 3 and db = -1 the new point lies 3/4 of the way from a to b.
        if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

} // namespace

int circleSegments(float radiusPixels) {
    // A radius of 20 gives 15 segments; a radius of 4 gives 3, raised to 8; a radius of 200 gives
    // 150, cut to 128.
    return std::clamp(static_cast<int>(std::ceil(radiusPixels * 0.75f)), 8, 128);
}

Triangles circle(Vec2 centre, float radius, int segments) {
    Triangles out;
    // Written as a negated comparison so that a NaN radius is refused too.
    if (!(radius > 0) || segments < 3) return out;
    out.reserve(static_cast<std::size_t>(segments) * 3);
    for (int i = 0; i < segments; ++i) {
        // Both angles come from the index instead of a running sum, so one slice's end is the next
        // slice's start and rounding errors do not pile up.
        float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        out.push_back(centre);
        out.push_back(centre + Vec2::forAngle(a0) * radius);
        out.push_back(centre + Vec2::forAngle(a1) * radius);
    }
    return out;
}

Triangles segment(Vec2 from, Vec2 to, float radius, int segments) {
    Triangles out;
    if (!(radius > 0)) return out;
    Vec2 dir = (to - from).normalized();
    // Without a direction there is no normal to widen the stroke along, so a single disc stands in
    // for it.
    if (dir == Vec2{}) return circle(from, radius, segments);
    // The direction turned by a quarter and scaled to the radius, which makes the rectangle twice
    // the radius wide.
    Vec2 n{-dir.y * radius, dir.x * radius};
    Vec2 q[4] = {from + n, to + n, to - n, from - n};
    out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    // Half discs at both ends make the caps round.
    int half = std::max(2, segments / 2);
    // The cap at from starts on the +n side and turns half a circle backwards to -n. For a
    // direction of (1, 0) that is 90 to 270 degrees. The cap at to subtracts the same offsets and
    // so faces the other way.
    float base = dir.angle() + std::numbers::pi_v<float> / 2;
    for (int i = 0; i < half; ++i) {
        float a0 = base + std::numbers::pi_v<float> * i / half, a1 = base + std::numbers::pi_v<float> * (i + 1) / half;
        out.insert(out.end(), {from, from + Vec2::forAngle(a0) * radius, from + Vec2::forAngle(a1) * radius});
        out.insert(out.end(), {to, to - Vec2::forAngle(a0) * radius, to - Vec2::forAngle(a1) * radius});
    }
    return out;
}

Triangles fillPolygon(std::span<const Vec2> input) {
    Triangles out;
    if (input.size() < 3) return out;
    std::vector<Vec2> poly(input.begin(), input.end());
    // The corner test and insideTriangle below both assume positive winding.
    if (signedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
    std::vector<std::size_t> idx(poly.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::size_t guard = 0;
    // A pass either removes one corner or leaves the function, so n - 3 passes are enough and the
    // n * n bound is a backstop.
    while (idx.size() > 3 && guard++ < input.size() * input.size()) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            Vec2 a = poly[idx[(i + idx.size() - 1) % idx.size()]], b = poly[idx[i]], c = poly[idx[(i + 1) % idx.size()]];
            if ((b - a).cross(c - b) <= 0) continue; // reflex or flat corner
            bool empty = true;
            for (std::size_t k : idx) {
                Vec2 p = poly[k];
                // Compared by value and not by index, so a repeated point that coincides with a
                // corner does not block the ear.
                if (p == a || p == b || p == c) continue;
                if (insideTriangle(p, a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // Erasing shifts the indices and changes the neighbours' corners, so the search starts
            // again from the first corner.
            break;
        }
        if (!clipped) {
            // Ears already cut must go, or the fan over the whole input would cover them a second
            // time.
            out.clear();
            fan(input, out);
            return out;
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {poly[idx[0]], poly[idx[1]], poly[idx[2]]});
    return out;
}

Triangles polygonOutline(std::span<const Vec2> points, float radius, int segments) {
    Triangles out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The modulo closes the outline. A single point is paired with itself and ends up as a
        // disc.
        Triangles s = segment(points[i], points[(i + 1) % points.size()], radius, segments);
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

Triangles barRegion(Rect box, float percent, Vec2 midpoint, Vec2 rate) {
    Triangles out;
    float alpha = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    if (alpha <= 0) return out;
    // With r = 0 the fraction is 1 and the axis is full; with r = 1 it equals alpha. For alpha
    // 0.25, mid 0.5 and r = 1 the range is 0.375 to 0.625, while mid 0 would give 0 to 0.25.
    auto span = [&](float mid, float r) {
        float f = (1 - r) + r * alpha; // the covered fraction on this axis
        float lo = mid * (1 - f);
        return std::pair{lo, lo + f};
    };
    auto [x0, x1] = span(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(rate.x, 0.0f, 1.0f));
    auto [y0, y1] = span(std::clamp(midpoint.y, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
    auto at = [&](float u, float v) {
        return Vec2{box.origin.x + u * box.size.width, box.origin.y + v * box.size.height};
    };
    out.insert(out.end(), {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y0), at(x1, y1), at(x0, y1)});
    return out;
}

Triangles radialRegion(Rect box, float percent, Vec2 midpoint) {
    Triangles out;
    float alpha = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    if (alpha <= 0) return out;
    auto at = [&](Vec2 n) {
        return Vec2{box.origin.x + n.x * box.size.width, box.origin.y + n.y * box.size.height};
    };
    if (alpha >= 1) {
        out.insert(out.end(), {at({0, 0}), at({1, 0}), at({1, 1}), at({0, 0}), at({1, 1}), at({0, 1})});
        return out;
    }
    Vec2 m{std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
    float sweep = alpha * kTwoPi;
    // Where a ray from m at clockwise angle a (0 = up) leaves the unit square.
    auto exitPoint = [&](float a) {
        // Sine goes to x and cosine to y, so angle 0 points along +y and growing angles turn
        // towards +x.
        Vec2 d{std::sin(a), std::cos(a)};
        float t = 1e9f;
        // The nearest side in the direction of travel wins. Components within 1e-6 of zero are
        // skipped, as dividing by them would give a huge or undefined distance.
        if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
        return m + d * t;
    };
    auto clockwiseAngle = [&](Vec2 p) {
        // The swapped arguments match exitPoint's angle convention, and negative results move up a
        // turn so that they compare with sweep.
        float a = std::atan2(p.x - m.x, p.y - m.y);
        return a < 0 ? a + kTwoPi : a;
    };
    std::vector<Vec2> rim{exitPoint(0)};
    for (Vec2 corner : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        float a = clockwiseAngle(corner);
        // Strict on both ends: a corner exactly at the start or the end is already supplied by
        // exitPoint.
        if (a > 0 && a < sweep) rim.push_back(corner);
    }
    std::sort(rim.begin() + 1, rim.end(), [&](Vec2 p, Vec2 q) { return clockwiseAngle(p) < clockwiseAngle(q); });
    rim.push_back(exitPoint(sweep));
    // For 50 % about the centre the rim is (0.5, 1), (1, 1), (1, 0), (0.5, 0), giving three
    // triangles that cover the right half.
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) out.insert(out.end(), {at(m), at(rim[i]), at(rim[i + 1])});
    return out;
}

Triangles clipTriangles(const Triangles& triangles, Rect r) {
    Triangles out;
    float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        std::vector<Vec2> poly{triangles[i], triangles[i + 1], triangles[i + 2]};
        poly = clipSide(poly, [&](Vec2 p) { return p.x - x0; });
        // Fewer than three points means nothing with an area is left, so the remaining sides are
        // skipped.
        if (poly.size() >= 3) poly = clipSide(poly, [&](Vec2 p) { return x1 - p.x; });
        if (poly.size() >= 3) poly = clipSide(poly, [&](Vec2 p) { return p.y - y0; });
        if (poly.size() >= 3) poly = clipSide(poly, [&](Vec2 p) { return y1 - p.y; });
        if (poly.size() >= 3) fan(poly, out);
    }
    return out;
}

float area(const Triangles& t) {
    float a = 0;
    // The absolute value is taken per triangle, so winding does not matter, but overlapping
    // triangles count more than once.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) a += std::fabs((t[i + 1] - t[i]).cross(t[i + 2] - t[i])) / 2;
    return a;
}

} // namespace engine::tess

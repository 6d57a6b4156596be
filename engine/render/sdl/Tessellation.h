// Turning the draw list's shapes into triangles.
//
// Everything here is plain geometry in one coordinate space (whatever the
// caller passes in); results are triangle lists, three points per triangle.
// The renderer uses it for draw-node shapes and for the parts of a picture a
// progress display reveals.
//
// Rules:
//  - circle() and segment() use enough segments that a circle of the given
//    radius (in the output's pixels) looks round: circleSegments(r).
//  - fillPolygon() triangulates any simple polygon, either winding (ear
//    clipping); a self-intersecting one falls back to a fan from its first
//    point, which is exact for convex input.
//  - barRegion()/radialRegion() give the revealed part of `box` for a
//    percentage 0-100: a bar grows from `midpoint` (normalised in the box)
//    along the axes whose change rate is non-zero (rate 0 = always full on that
//    axis); a radial display sweeps clockwise from twelve o'clock about the
//    midpoint. 0 % reveals nothing and 100 % the whole box.
//  - clipTriangles() keeps the parts of triangles inside an axis-aligned
//    rectangle.
#pragma once

#include "engine/base/Geometry.h"

#include <span>
#include <vector>

namespace engine::tess {

using Triangles = std::vector<Vec2>;

int circleSegments(float radiusPixels);
Triangles circle(Vec2 centre, float radius, int segments);
Triangles segment(Vec2 from, Vec2 to, float radius, int segments);
Triangles fillPolygon(std::span<const Vec2> points);
// Each edge of the closed polygon as a round-capped segment of `radius`.
Triangles polygonOutline(std::span<const Vec2> points, float radius, int segments);

Triangles barRegion(Rect box, float percent, Vec2 midpoint, Vec2 rate);
Triangles radialRegion(Rect box, float percent, Vec2 midpoint);
Triangles clipTriangles(const Triangles& triangles, Rect rect);

float area(const Triangles& triangles);

} // namespace engine::tess

/*
 * Fills the side storage that commands refer to by index. add() calls addParams() for kinds with
 * parameters, which appends a default entry and stores its position in the command; clear()
 * empties all the vectors together, as an index means nothing without its entry.
 */
#include "engine/render/DrawList.h"

namespace engine {

namespace {

template <class T>
std::uint32_t append(std::vector<T>& side) {
    side.emplace_back();
    return static_cast<std::uint32_t>(side.size() - 1);
}

} // namespace

void DrawList::clear() {
    commands_.clear();
    texts_.clear();
    shapes_.clear();
    points_.clear();
    progress_.clear();
    stencils_.clear();
    grids_.clear();
}

void DrawList::addParams(DrawCommand& c) {
    switch (c.kind) {
    case DrawKind::Text: c.params = append(texts_); break;
    case DrawKind::Polygon:
    case DrawKind::Segment:
    case DrawKind::Dot: c.params = append(shapes_); break;
    case DrawKind::Progress: c.params = append(progress_); break;
    case DrawKind::BeginStencil: c.params = append(stencils_); break;
    case DrawKind::BeginGrid: c.params = append(grids_); break;
    default: break;
    }
}

DrawCommand& DrawList::addShape(DrawKind kind, std::span<const Vec2> points) {
    DrawCommand& c = add(kind);
    DrawShape& s = shape(c);
    // Taken before the insert: after a 4-point polygon, a 2-point segment gets firstPoint 4.
    s.firstPoint = static_cast<std::uint32_t>(points_.size());
    s.pointCount = static_cast<std::uint32_t>(points.size());
    points_.insert(points_.end(), points.begin(), points.end());
    return c;
}

std::span<const Vec2> DrawList::points(const DrawCommand& c) const {
    const DrawShape& s = shape(c);
    // The view points into points_, so adding another shape may invalidate it.
    return std::span<const Vec2>(points_).subspan(s.firstPoint, s.pointCount);
}

} // namespace engine

/*
 * Records shapes as primitives and replays the whole list into the draw list on each draw. The
 * draw calls only append, so the cost of a frame grows with the list until clear() empties it.
 */
#include "engine/scene/DrawNode.h"

#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"

namespace engine {

DrawNode* DrawNode::create() {
    return createAutoreleased(new DrawNode, [](DrawNode* d) { return d->init(); });
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    // Segments and dots have no separate border: both colours are the same and `width` carries the
    // radius.
    primitives_.push_back(Primitive{DrawKind::Segment, {from, to}, color, color, radius});
}

void DrawNode::drawDot(Vec2 position, float radius, Color4F color) {
    primitives_.push_back(Primitive{DrawKind::Dot, {position}, color, color, radius});
}

void DrawNode::drawPolygon(const Vec2* points, int count, Color4F fill, float borderWidth, Color4F border) {
    if (!points || count < 3) {
        log("DrawNode::drawPolygon: %d point(s) do not make a polygon; ignored", points ? count : 0);
        return;
    }
    // The points are copied, so the caller's array may go away after the call.
    primitives_.push_back(
        Primitive{DrawKind::Polygon, std::vector<Vec2>(points, points + count), fill, border, borderWidth});
}

void DrawNode::draw(DrawList& list, const AffineTransform& world) {
    std::uint8_t alpha = displayedOpacity();
    for (const Primitive& p : primitives_) {
        DrawCommand& cmd = list.addShape(p.kind, p.points);
        cmd.node = this;
        cmd.transform = world;
        // The shape carries its own colours, so the command colour is white and brings in only the
        // node's opacity.
        cmd.color = Color4B{255, 255, 255, alpha};
        DrawShape& shape = list.shape(cmd);
        shape.fill = p.fill;
        shape.border = p.border;
        shape.width = p.width;
    }
}

} // namespace engine

// A drawing node: round-capped thick segments, filled dots and filled
// polygons with a border, in the node's own space.
//
// Primitives accumulate in the order they are drawn until clear(); each frame
// the node emits all of them, in that order. Its content size stays 0 × 0 (the
// primitives may lie anywhere). The node's opacity scales the primitives'
// alpha; visibility (hide, show, blink) hides them all.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    void drawDot(Vec2 position, float radius, Color4F color);
    // A polygon of `count` ≥ 3 points; fewer (or no points) is logged and ignored.
    void drawPolygon(const Vec2* points, int count, Color4F fill, float borderWidth, Color4F border);
    void clear() { primitives_.clear(); }
    std::size_t primitiveCount() const { return primitives_.size(); }

    void draw(DrawList& list, const AffineTransform& world) override;
    const char* className() const override { return "DrawNode"; }

protected:
    DrawNode() = default;

private:
    struct Primitive {
        DrawKind kind;
        std::vector<Vec2> points;
        Color4F fill, border;
        float width = 0;
    };
    std::vector<Primitive> primitives_;
};

} // namespace engine

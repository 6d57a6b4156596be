// The draw list: what one visit of the scene graph asks the renderer to draw,
// in drawing order. Backends (null, SDL) consume it; tests read it.
//
// Every command carries the node-to-design-space transform of the node that
// emitted it and its final colour (tint × displayed opacity). Geometry inside
// a command is in that node's space.
//
// A command holds only what a quad needs, so that it is small and trivially
// copyable: a frame of many sprites writes little memory, and clearing the
// list costs nothing. The few kinds that need more (text layout, draw-node
// shapes and their points, progress, stencil and grid parameters) keep it in
// the list beside the commands; `params` indexes it and the typed accessors
// (text(), shape(), points(), progress(), stencil(), grid()) read it. add()
// gives every such kind default parameters, so the accessors always find some.
// clear() keeps the storage, so a list refilled every frame stops allocating.
//
// Bracketing kinds nest properly: PushClip/PopClip, BeginStencil/EndStencil/
// PopStencil, BeginGrid/EndGrid and Progress/EndProgress always come in
// matched pairs, so a backend can keep a simple stack.
#pragma once

#include "engine/base/Geometry.h"

#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Node;

enum class DrawKind : std::uint8_t {
    Quad,      // a textured rectangle (sprite frame)
    Text,      // a TTF label
    CharMap,   // one glyph of a character-map label (a quad cut from the map)
    ColorRect, // a filled rectangle (colour layer)
    Polygon,   // a filled polygon with a border (draw node)
    Segment,   // a round-capped thick line (draw node)
    Dot,       // a filled circle (draw node)
    Progress,  // a progress display: the commands up to EndProgress are its
               // sprite's content, revealed by `percent`
    PushClip,  // clip to `rect` (design space) until the matching PopClip
    PopClip,
    BeginStencil, // commands until EndStencil form a stencil mask
    EndStencil,   // following commands until PopStencil are masked (outside it if inverted)
    PopStencil,
    BeginGrid, // commands until EndGrid are drawn through a grid effect
    EndGrid,
    EndProgress,
};

struct DrawCommand {
    DrawKind kind = DrawKind::Quad;
    bool rotated = false; // Quad / CharMap: the frame is stored rotated in its texture
    bool flipX = false, flipY = false;
    Color4B color;              // tint and opacity
    const Node* node = nullptr; // the emitting node (valid while drawing)
    AffineTransform transform;  // node space → design space

    // Quad / CharMap / Progress source: texture id from the texture cache and
    // the frame rectangle in texture pixels.
    int texture = -1;
    // Where this kind's parameters sit in the list (kinds that have some).
    std::uint32_t params = 0;
    Rect source;
    // Where the quad lies in node space (trimmed frames are offset inside the
    // node's content box); the box of a text, colour rect, progress or grid.
    Rect rect;
};
static_assert(std::is_trivially_copyable_v<DrawCommand>);

// Text: the label draws its own string; these point at its layout.
struct DrawText {
    const std::string* text = nullptr;
    const std::string* font = nullptr;
    float fontSize = 0;
    int hAlign = 0, vAlign = 0; // 0 left/top, 1 centre, 2 right/bottom
    Size box;                   // the label's box; width 0 = no wrapping
};

// Polygon / Segment / Dot. The points are read with DrawList::points().
struct DrawShape {
    Color4F fill, border;
    float width = 0; // segment radius / border width / dot radius
    std::uint32_t firstPoint = 0, pointCount = 0;
};

// Progress: type 0 radial, 1 bar; percentage 0-100, midpoint and rate.
struct DrawProgress {
    int type = 0;
    float percent = 0;
    Vec2 midpoint, barChangeRate;
};

// BeginStencil.
struct DrawStencil {
    bool inverted = false;
    // At 1 every drawn stencil pixel counts; below 1 only pixels whose alpha
    // exceeds it.
    float alphaThreshold = 1;
};

// BeginGrid: the node's GridEffect at the time of the visit.
struct DrawGrid {
    int kind = 0, columns = 0, rows = 0;
    float progress = 0;
    unsigned seed = 0;
};

class DrawList {
public:
    void clear();
    DrawCommand& add(DrawKind kind) {
        DrawCommand& c = commands_.emplace_back();
        c.kind = kind;
        if (hasParams(kind)) addParams(c);
        return c;
    }
    // A shape command with its points copied into the list.
    DrawCommand& addShape(DrawKind kind, std::span<const Vec2> points);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }
    void reserve(std::size_t n) { commands_.reserve(n); }

    // The parameters of a command of this list; the kind must match.
    DrawText& text(const DrawCommand& c) { return at(texts_, c, c.kind == DrawKind::Text); }
    const DrawText& text(const DrawCommand& c) const { return at(texts_, c, c.kind == DrawKind::Text); }
    DrawShape& shape(const DrawCommand& c) { return at(shapes_, c, isShape(c.kind)); }
    const DrawShape& shape(const DrawCommand& c) const { return at(shapes_, c, isShape(c.kind)); }
    std::span<const Vec2> points(const DrawCommand& c) const;
    DrawProgress& progress(const DrawCommand& c) { return at(progress_, c, c.kind == DrawKind::Progress); }
    const DrawProgress& progress(const DrawCommand& c) const { return at(progress_, c, c.kind == DrawKind::Progress); }
    DrawStencil& stencil(const DrawCommand& c) { return at(stencils_, c, c.kind == DrawKind::BeginStencil); }
    const DrawStencil& stencil(const DrawCommand& c) const {
        return at(stencils_, c, c.kind == DrawKind::BeginStencil);
    }
    DrawGrid& grid(const DrawCommand& c) { return at(grids_, c, c.kind == DrawKind::BeginGrid); }
    const DrawGrid& grid(const DrawCommand& c) const { return at(grids_, c, c.kind == DrawKind::BeginGrid); }

    static bool isShape(DrawKind k) { return k == DrawKind::Polygon || k == DrawKind::Segment || k == DrawKind::Dot; }
    static bool hasParams(DrawKind k) {
        return k == DrawKind::Text || isShape(k) || k == DrawKind::Progress || k == DrawKind::BeginStencil ||
               k == DrawKind::BeginGrid;
    }

private:
    void addParams(DrawCommand& c);
    // Side storage `side` (const or not) at the command's index.
    template <class Side>
    static auto at(Side& side, const DrawCommand& c, [[maybe_unused]] bool kindMatches) -> decltype(side[0]) {
        assert(kindMatches && c.params < side.size());
        return side[c.params];
    }

    std::vector<DrawCommand> commands_;
    std::vector<DrawText> texts_;
    std::vector<DrawShape> shapes_;
    std::vector<Vec2> points_;
    std::vector<DrawProgress> progress_;
    std::vector<DrawStencil> stencils_;
    std::vector<DrawGrid> grids_;
};

} // namespace engine

// The draw list: what one visit of the scene graph asks the renderer to draw,
// in drawing order. Backends (null, SDL) consume it; tests read it.
//
// Every command carries the node-to-design-space transform of the node that
// emitted it and its final colour (tint × displayed opacity). Geometry inside
// a command is in that node's space.
//
// Bracketing kinds nest properly: PushClip/PopClip, BeginStencil/EndStencil/
// PopStencil, BeginGrid/EndGrid and Progress/EndProgress always come in
// matched pairs, so a backend can keep a simple stack.
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>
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
    EndStencil,   // following commands until PopStencil are masked (inverted if flag)
    PopStencil,
    BeginGrid, // commands until EndGrid are drawn through a grid effect
    EndGrid,
    EndProgress,
};

struct DrawCommand {
    DrawKind kind = DrawKind::Quad;
    const Node* node = nullptr; // the emitting node (valid while drawing)
    AffineTransform transform;  // node space → design space
    Color4B color;              // tint and opacity

    // Quad / CharMap / Progress source: texture id from the texture cache and
    // the frame rectangle in texture pixels.
    int texture = -1;
    Rect source;
    bool rotated = false;
    bool flipX = false, flipY = false;
    // Where the quad lies in node space (trimmed frames are offset inside the
    // node's content box).
    Rect rect;

    // Text: the label draws its own string; these are copies of its layout.
    const std::string* text = nullptr;
    const std::string* font = nullptr;
    float fontSize = 0;
    int hAlign = 0, vAlign = 0; // 0 left/top, 1 centre, 2 right/bottom
    Size textBox;               // the label's box; width 0 = no wrapping

    // Draw-node geometry.
    std::vector<Vec2> points;
    Color4F fill, border;
    float width = 0; // segment radius / border width / dot radius

    // Progress: type 0 radial, 1 bar; percentage 0-100, midpoint and rate.
    int progressType = 0;
    float percent = 0;
    Vec2 midpoint, barChangeRate;

    // Clip / grid / stencil parameters.
    bool flag = false; // stencil: inverted
    // Stencil: at 1 every drawn stencil pixel counts; below 1 only pixels whose
    // alpha exceeds it.
    float alphaThreshold = 1;
    int gridKind = 0, gridColumns = 0, gridRows = 0;
    float gridProgress = 0;
    unsigned gridSeed = 0;
};

class DrawList {
public:
    void clear() { commands_.clear(); }
    DrawCommand& add(DrawKind kind) {
        commands_.emplace_back();
        commands_.back().kind = kind;
        return commands_.back();
    }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::size_t size() const { return commands_.size(); }
    void reserve(std::size_t n) { commands_.reserve(n); }

private:
    std::vector<DrawCommand> commands_;
};

} // namespace engine

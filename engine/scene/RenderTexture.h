// Render-to-texture: captures what a node draws and saves it as a PNG.
//
// begin() starts a capture, visit(node) adds that node's subtree as it would
// be drawn on screen (the running scene, typically), end() closes it. The
// capture is a draw list; saveToFile renders it through the director's
// backend (or the null backend when none is set) into a width × height PNG
// in the writable directory. The file is replaced atomically: written under
// a temporary name, then renamed over the target, so a failed save leaves
// the old file as it was. Save in the same call-back as the capture: the
// list points at the nodes it came from.
//
// The target itself is a node of width × height with a sprite child of that
// size (anchor (0.5, 0.5)); the sprite has no picture of its own (texture −1),
// since captures are kept as draw lists, not pixels.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Sprite;

class RenderTexture : public Node {
public:
    // Null (logged) unless both sizes are positive and within the pixel
    // budget (render/PixelBudget.h).
    static RenderTexture* create(int width, int height);

    Sprite* sprite() const { return sprite_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    void begin();
    using Node::visit;
    void visit(Node* node);
    void end();
    bool isCapturing() const { return capturing_; }
    const DrawList& capture() const { return capture_; }

    // Writes the capture as PNG `fileName` (a plain relative name) into the
    // writable directory; false with a log line on any failure.
    bool saveToFile(const std::string& fileName);

    const char* className() const override { return "RenderTexture"; }

protected:
    RenderTexture() = default;

private:
    bool initWith(int width, int height);

    int width_ = 0;
    int height_ = 0;
    Sprite* sprite_ = nullptr; // a child
    DrawList capture_;
    bool capturing_ = false;
};

} // namespace engine

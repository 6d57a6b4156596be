// A sprite: a node that draws one sprite frame.
//
// Anchor (0.5, 0.5); the content size is the frame's original (untrimmed)
// size, so trimmed frames lay out and hit-test like the full picture. The
// drawn quad is the frame's kept rectangle placed by its offset inside the
// content box. Flipping mirrors the picture inside the content box and never
// changes the bounding box. Colour multiplies the texture; opacity does not
// cascade to children.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite (no frame, size 0 × 0) that draws nothing.
    static Sprite* create();
    // Null (the frame cache logs the name) when the frame is missing.
    static Sprite* createWithFrameName(const std::string& name);
    // Null when `frame` is null.
    static Sprite* createWithFrame(SpriteFrame* frame);
    // A whole picture file; a missing picture is logged and gives a sprite of
    // size 0 × 0 that draws nothing.
    static Sprite* createWithImage(const std::string& file);

    bool init() override;

    // A null frame is logged and changes nothing.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* spriteFrame() const { return frame_.get(); }
    int texture() const { return frame_ ? frame_->texture() : -1; }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void draw(DrawList& list, const AffineTransform& world) override;
    const char* className() const override { return "Sprite"; }

protected:
    Sprite() = default;

private:
    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine

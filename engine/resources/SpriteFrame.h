// A sprite frame: one picture inside a texture.
//
// `rect` is where the picture lies in the texture, in texture pixels, with
// the picture's upright width and height (a rotated frame occupies
// rect.height × rect.width pixels there, turned 90° clockwise). Trimmed
// frames keep their untrimmed `originalSize`; `offset` is how far the centre
// of the kept rectangle sits from the centre of the original (y up).
// A frame holds a use of its texture for as long as it lives, so a texture
// the frame cache or any sprite still needs is never purged.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(int texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);
    ~SpriteFrame() override;

    int texture() const { return texture_; }
    Rect rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Where the kept rectangle lies inside the original box (origin at the
    // box's lower-left), mirrored as a flipped sprite draws it. Inline: every
    // sprite asks for it every frame.
    Rect placement(bool flipX, bool flipY) const {
        float dx = flipX ? -offset_.x : offset_.x;
        float dy = flipY ? -offset_.y : offset_.y;
        return {(originalSize_.width - rect_.size.width) / 2 + dx, (originalSize_.height - rect_.size.height) / 2 + dy,
                rect_.size.width, rect_.size.height};
    }

private:
    SpriteFrame(int texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

    int texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

} // namespace engine

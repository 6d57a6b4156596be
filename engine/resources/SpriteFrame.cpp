#include "engine/resources/SpriteFrame.h"

#include "engine/resources/TextureCache.h"

namespace engine {

SpriteFrame::SpriteFrame(int texture, Rect rect, bool rotated, Vec2 offset, Size originalSize)
    : texture_(texture), rect_(rect), rotated_(rotated), offset_(offset), originalSize_(originalSize) {
    TextureCache::instance().retain(texture_);
}

SpriteFrame::~SpriteFrame() { TextureCache::instance().release(texture_); }

SpriteFrame* SpriteFrame::create(int texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
    return createAutoreleased(new SpriteFrame(texture, rect, rotated, offset, originalSize),
                              [](SpriteFrame*) { return true; });
}

Rect SpriteFrame::placement(bool flipX, bool flipY) const {
    float dx = flipX ? -offset_.x : offset_.x;
    float dy = flipY ? -offset_.y : offset_.y;
    return {(originalSize_.width - rect_.size.width) / 2 + dx, (originalSize_.height - rect_.size.height) / 2 + dy,
            rect_.size.width, rect_.size.height};
}

} // namespace engine

/*
 * Ties one use of a texture to the lifetime of a frame: the constructor retains it and the
 * destructor releases it.
 */
#include "engine/resources/SpriteFrame.h"

#include "engine/resources/TextureCache.h"

namespace engine {

SpriteFrame::SpriteFrame(int texture, Rect rect, bool rotated, Vec2 offset, Size originalSize)
    : texture_(texture), rect_(rect), rotated_(rotated), offset_(offset), originalSize_(originalSize) {
    TextureCache::instance().retain(texture_);
}

SpriteFrame::~SpriteFrame() { TextureCache::instance().release(texture_); }

// The init callback has nothing left to set up, so it just reports success.
SpriteFrame* SpriteFrame::create(int texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
    return createAutoreleased(new SpriteFrame(texture, rect, rotated, offset, originalSize),
                              [](SpriteFrame*) { return true; });
}

} // namespace engine

/*
 * Builds sprites from a frame, a cached frame name or a whole picture file, and turns the current
 * frame into one quad command per draw. The factories share create() and setSpriteFrame(), which
 * keeps the frame, the content size and a batch parent's picture check in step.
 */
#include "engine/scene/Sprite.h"

#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/SpriteBatchNode.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased(new Sprite, [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no frame given");
        return nullptr;
    }
    Sprite* s = create();
    if (s) s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().frame(name);
    return frame ? createWithFrame(frame) : nullptr;
}

Sprite* Sprite::createWithImage(const std::string& file) {
    Sprite* s = create();
    if (!s) return nullptr;
    int id = TextureCache::instance().load(file);
    if (id < 0) return s;
    Size size = TextureCache::instance().size(id);
    // The frame covers the whole picture: its rectangle starts at the origin and is as large as
    // the original size, so nothing counts as trimmed.
    SpriteFrame* frame = SpriteFrame::create(id, Rect{Vec2{}, size}, false, Vec2{}, size);
    frame->setName(file);
    s->setSpriteFrame(frame);
    return s;
}

bool Sprite::init() {
    setAnchorPoint(Vec2{0.5f, 0.5f});
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite::setSpriteFrame: null frame ignored");
        return;
    }
    frame_ = frame;
    setContentSize(frame->originalSize());
    // The cast gives null for a missing parent or a plain node. Checking here catches a frame
    // changed after the sprite joined a batch.
    if (auto* batch = dynamic_cast<SpriteBatchNode*>(parent_)) batch->checkChildTexture(this);
}

void Sprite::draw(DrawList& list, const AffineTransform& world) {
    if (!frame_) return;
    Rect source = frame_->rect();
    // These returns come before list.add(), so no half-filled command is left in the list.
    if (source.size.width <= 0 || source.size.height <= 0) return;
    DrawCommand& cmd = list.add(DrawKind::Quad);
    cmd.node = this;
    cmd.transform = world;
    Color3B c = displayedColor();
    cmd.color = Color4B{c.r, c.g, c.b, displayedOpacity()};
    cmd.texture = frame_->texture();
    cmd.source = source;
    cmd.rotated = frame_->isRotated();
    cmd.flipX = flipX_;
    cmd.flipY = flipY_;
    cmd.rect = frame_->placement(flipX_, flipY_);
}

} // namespace engine

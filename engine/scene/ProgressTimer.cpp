/*
 * Keeps the size, colour and opacity of a held sprite mirrored on the display itself, so layout
 * and the colour cascade can work on the display while the sprite supplies the picture. The
 * setters clamp their input, so draw can copy the stored values into its command unchecked. A
 * display without a sprite draws nothing.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
} // namespace

ProgressTimer* ProgressTimer::create(Node* sprite) {
    if (!sprite) {
        log("ProgressTimer: no sprite given");
        return nullptr;
    }
    return createAutoreleased(new ProgressTimer, [&](ProgressTimer* p) {
        if (!p->init()) return false;
        p->setAnchorPoint(Vec2{0.5f, 0.5f});
        p->setSprite(sprite);
        return true;
    });
}

void ProgressTimer::setSprite(Node* sprite) {
    if (!sprite) {
        log("ProgressTimer::setSprite: null sprite ignored");
        return;
    }
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
    // The display shows its picture as it was handed over (a red label stays
    // red): the picture's colour and opacity become the display's own.
    Node::setOpacity(sprite->getOpacity());
    // The qualified calls skip this class's overrides, which would send the same values straight
    // back to the sprite.
    Node::setColor(sprite->getColor());
}

// Each axis is clamped on its own: (1.5, -0.2) becomes (1, 0).
void ProgressTimer::setMidpoint(Vec2 p) { midpoint_ = Vec2{clamp01(p.x), clamp01(p.y)}; }

void ProgressTimer::setBarChangeRate(Vec2 rate) { barChangeRate_ = Vec2{clamp01(rate.x), clamp01(rate.y)}; }

void ProgressTimer::setPercentage(float percent) { percent_ = std::clamp(percent, 0.0f, 100.0f); }

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

void ProgressTimer::setColor(Color3B color) {
    Node::setColor(color);
    if (sprite_) sprite_->setColor(color);
}

void ProgressTimer::draw(DrawList& list, const AffineTransform& world) {
    if (!sprite_) return;
    // A label sprite can change its text (and size) after it was handed over.
    if (!(sprite_->getContentSize() == contentSize_)) setContentSize(sprite_->getContentSize());
    {
        // The braces end the use of cmd before the sprite's draw adds more commands to the list.
        DrawCommand& cmd = list.add(DrawKind::Progress);
        cmd.node = this;
        cmd.transform = world;
        Color3B c = displayedColor();
        cmd.color = Color4B{c.r, c.g, c.b, displayedOpacity()};
        cmd.rect = Rect{Vec2{}, contentSize_};
        list.progress(cmd) = DrawProgress{type_ == Type::Radial ? 0 : 1, percent_, midpoint_, barChangeRate_};
    }
    // Calling draw rather than visit, with the display's own transform, leaves out the sprite's
    // children and its own position, scale and rotation.
    sprite_->draw(list, world);
    list.add(DrawKind::EndProgress).node = this;
}

} // namespace engine

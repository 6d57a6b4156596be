/*
 * Stores a fill colour as the node's own colour and opacity and emits one rectangle over the
 * content box. Later colour, opacity or size changes therefore show on the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/DrawList.h"

namespace engine {

LayerColor* LayerColor::create(Color4B color) {
    return createAutoreleased(new LayerColor,
                              [&](LayerColor* l) { return l->initWith(color, Director::instance().windowSize()); });
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    return createAutoreleased(new LayerColor, [&](LayerColor* l) { return l->initWith(color, Size{width, height}); });
}

bool LayerColor::initWith(Color4B color, Size size) {
    if (!Layer::init()) return false;
    // Must follow Layer::init(), which sets the window size and would overwrite the requested one.
    setContentSize(size);
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& world) {
    DrawCommand& cmd = list.add(DrawKind::ColorRect);
    cmd.node = this;
    cmd.transform = world;
    Color3B c = displayedColor();
    // Uses the displayed values, not the ones given at creation.
    cmd.color = Color4B{c.r, c.g, c.b, displayedOpacity()};
    cmd.rect = Rect{Vec2{}, contentSize_};
}

} // namespace engine

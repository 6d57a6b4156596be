// A colour layer: a layer that fills its content box with one colour.
//
// Window-sized unless a size is given; positioned by its lower-left corner
// like every layer. Its opacity starts as the colour's alpha and, as with
// every layer, does not cascade: children of a transparent colour layer stay
// visible.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);

    void draw(DrawList& list, const AffineTransform& world) override;
    const char* className() const override { return "LayerColor"; }

protected:
    LayerColor() = default;

private:
    bool initWith(Color4B color, Size size);
};

} // namespace engine

// The levels' shared explosion: a layer that, once on stage, plays a
// one-second two-frame blast at a point and then removes the blast sprite
// (the layer itself stays where the level put it). Each blast removes only
// its own sprite, so several may overlap.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "game/framework/ElseScene.h"

class GeneralBoom : public ElseScene {
public:
    static GeneralBoom* create(engine::Vec2 point);
    bool init(engine::Vec2 point);
    const char* className() const override { return "GeneralBoom"; }

    void addBoomAnimate(engine::Vec2 point);
    void removeBoomAnimate(engine::Node* sprite);

protected:
    GeneralBoom() = default;
};

// A progress display: reveals part of a sprite (or a text label) by a
// percentage, as a sweep around a centre (radial) or a growing bar.
//
// Anchor (0.5, 0.5); content size = its sprite's. The sprite is not a child:
// the display draws the sprite's own content in its place, between a Progress
// command (type, percentage, midpoint, bar change rate) and EndProgress.
// Defaults: radial, 0 %, midpoint (0.5, 0.5), bar change rate (1, 1).
// Radial sweeps clockwise from 12 o'clock around the midpoint. A bar grows
// from the midpoint along the axes whose change rate is 1 (midpoint (0.5, 1)
// with rate (0, 1) reveals from the top down). The display takes its sprite's
// colour and opacity as its own when it is given the sprite; opacity and
// colour set on the display later pass to the sprite. Percentages are clamped
// to 0–100.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null (logged) when `sprite` is null.
    static ProgressTimer* create(Node* sprite);

    void setSprite(Node* sprite);
    Node* sprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setMidpoint(Vec2 p);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return barChangeRate_; }
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }

    void setOpacity(std::uint8_t opacity) override;
    void setColor(Color3B color) override;

    void draw(DrawList& list, const AffineTransform& world) override;
    const char* className() const override { return "ProgressTimer"; }

protected:
    ProgressTimer() = default;

private:
    RefPtr<Node> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    float percent_ = 0;
};

} // namespace engine

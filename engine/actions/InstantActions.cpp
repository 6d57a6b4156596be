/*
 * Implements the one-shot actions, whose whole effect happens inside update and ignores the time
 * passed in. Those that change a node do nothing without a target, while the call-back actions
 * rely on create having refused an empty function. Reversing builds a new action with the opposite
 * setting and does not look up what the node was like before.
 */
#include "engine/actions/InstantActions.h"

#include "engine/actions/ActionSupport.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

using detail::autoreleased;

namespace {

// Sprites and text labels mirror; anything else is reported and left alone.
template <class Apply> void flip(Node* target, const char* action, Apply apply) {
    // Returns before the log line, which reads the target's class name. The generic lambda passed
    // as apply is compiled for both Sprite and Label, so a setter used in it must exist on both.
    if (!target) return;
    if (auto* sprite = dynamic_cast<Sprite*>(target))
        apply(*sprite);
    else if (auto* label = dynamic_cast<Label*>(target))
        apply(*label);
    else
        log("[actions] %s needs a sprite or a label, got a %s; ignored", action, target->className());
}

} // namespace

Show* Show::create() { return autoreleased(new Show); }
void Show::update(double) {
    if (target_) target_->setVisible(true);
}
// Defined here because Hide is still undeclared where the header declares Show.
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide); }
void Hide::update(double) {
    if (target_) target_->setVisible(false);
}
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility); }
void ToggleVisibility::update(double) {
    if (target_) target_->setVisible(!target_->isVisible());
}
// Toggling is its own inverse: a visible node is hidden by the first run and shown again by the
// second.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }

Place* Place::create(Vec2 position) { return autoreleased(new Place(position)); }
void Place::update(double) {
    if (target_) target_->setPosition(position_);
}

FlipX* FlipX::create(bool flipped) { return autoreleased(new FlipX(flipped)); }
void FlipX::update(double) {
    flip(target_, "FlipX", [this](auto& node) { node.setFlipX(flipped_); });
}
// The reverse sets the opposite flag and restores nothing. A node already flipped before
// FlipX(true) ends up unflipped after the reverse.
FlipX* FlipX::reverse() const { return create(!flipped_); }

FlipY* FlipY::create(bool flipped) { return autoreleased(new FlipY(flipped)); }
void FlipY::update(double) {
    flip(target_, "FlipY", [this](auto& node) { node.setFlipY(flipped_); });
}
FlipY* FlipY::reverse() const { return create(!flipped_); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
void RemoveSelf::update(double) {
    if (target_) target_->removeFromParent(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    // Calling an empty std::function throws, so it is refused here and update can call fn_ without
    // a test.
    if (!fn) {
        log("[actions] CallFunc::create: empty call-back");
        return nullptr;
    }
    return autoreleased(new CallFunc(std::move(fn)));
}
void CallFunc::update(double) { fn_(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    if (!fn) {
        log("[actions] CallFuncN::create: empty call-back");
        return nullptr;
    }
    return autoreleased(new CallFuncN(std::move(fn)));
}
// The target is passed on as it stands, with no null test, unlike in the actions that change the
// node themselves.
void CallFuncN::update(double) { fn_(target_); }

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    if (!fn) {
        log("[actions] CallFuncND::create: empty call-back");
        return nullptr;
    }
    return autoreleased(new CallFuncND(std::move(fn), data));
}
// Only the pointer is stored, and clone copies that same pointer. The data must therefore outlive
// this action and its copies for as long as any of them may still fire.
void CallFuncND::update(double) { fn_(target_, data_); }

} // namespace engine

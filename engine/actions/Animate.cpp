/*
 * Builds frame lists and plays them on a sprite by time lookup. An Animate fixes its duration and
 * its table of frame starts when it is made; update then turns normalized time into seconds within
 * the current loop and searches that table. The frames themselves are read from the shared
 * Animation on each update, so list and table must stay in step while it plays.
 */
#include "engine/actions/Animate.h"

#include "engine/actions/ActionSupport.h"
#include "engine/platform/Log.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::autoreleased;

Animation* Animation::create() { return autoreleased(new Animation); }

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, double delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame, double delayUnits) {
    if (!frame) {
        log("[actions] Animation: null sprite frame skipped");
        return;
    }
    if (delayUnits < 0) delayUnits = 0;
    frames_.push_back({frame, delayUnits});
    totalUnits_ += delayUnits;
}

// Starts cover a single loop: delays of 1, 2 and 1 units at 0.1 s give 0, 0.1 and 0.3.
Animate::Animate(Animation* animation) : ActionInterval(animation->duration()), animation_(animation) {
    double units = 0;
    for (const auto& f : animation->frames()) {
        starts_.push_back(units * animation->delayPerUnit());
        units += f.delayUnits;
    }
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("[actions] Animate::create: null animation");
        return nullptr;
    }
    return autoreleased(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) log("[actions] Animate needs a sprite, got a %s; ignored", target->className());
    // Forces the first update to set a frame, even when the same Animate is run again.
    shown_ = -1;
}

void Animate::update(double t) {
    const auto& frames = animation_->frames();
    if (!target_ || !sprite_ || frames.empty()) return;
    // The last frame is the answer at t >= 1 and for a list with no measurable length.
    std::size_t index = frames.size() - 1;
    const double loopLength = animation_->loopDuration();
    if (t < 1 && loopLength > kTimeEpsilon) {
        // Seconds into the current loop; a loop boundary reached within the
        // time tolerance counts as reached.
        double loopPos = std::max(0.0, t) * animation_->loops();
        // With 3 loops, t = 0.5 gives loopPos 1.5, so loop 1 and half a loop into it. The
        // tolerance can round up past loopPos, hence the clamp at 0 below.
        double loop = std::floor(loopPos + kTimeEpsilon / loopLength);
        double into = std::max(0.0, (loopPos - loop) * loopLength);
        // Finds the first start later than now and steps back one. Frames sharing a start, as zero
        // delays cause, resolve to the last of them.
        auto it = std::upper_bound(starts_.begin(), starts_.end(), into + kTimeEpsilon);
        index = it == starts_.begin() ? 0 : static_cast<std::size_t>(it - starts_.begin()) - 1;
    }
    if (static_cast<long>(index) == shown_) return;
    shown_ = static_cast<long>(index);
    sprite_->setSpriteFrame(frames[index].frame);
}

} // namespace engine

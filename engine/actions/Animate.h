// Frame animations: an Animation lists sprite frames with their delays; an
// Animate plays one on a sprite.
//
// Duration = Σ delay units × delay per unit × loops. Frame i is shown once
// the time passes its start (the first frame at the very start); each loop
// restarts the list; when the animate ends the last frame stays (the frame
// the sprite had before is not restored). A sprite frame is only set when the
// shown frame changes.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/resources/SpriteFrame.h"

#include <vector>

namespace engine {

class Sprite;

class Animation : public Ref {
public:
    struct Frame {
        RefPtr<SpriteFrame> frame;
        double delayUnits = 1;
    };

    static Animation* create();
    // Every frame one delay unit long; null frames are skipped with a log line.
    static Animation* create(const std::vector<SpriteFrame*>& frames, double delayPerUnit, unsigned loops = 1);

    // A null frame is skipped with a log line; negative delays count as 0.
    void addSpriteFrame(SpriteFrame* frame, double delayUnits = 1);
    const std::vector<Frame>& frames() const { return frames_; }
    void setDelayPerUnit(double seconds) { delayPerUnit_ = seconds < 0 ? 0 : seconds; }
    double delayPerUnit() const { return delayPerUnit_; }
    // Loops of the frame list inside one Animate; 0 counts as 1.
    void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
    unsigned loops() const { return loops_; }
    double totalDelayUnits() const { return totalUnits_; }
    // One loop, in seconds.
    double loopDuration() const { return totalUnits_ * delayPerUnit_; }
    double duration() const { return loopDuration() * loops_; }

private:
    Animation() = default;

    std::vector<Frame> frames_;
    double totalUnits_ = 0;
    double delayPerUnit_ = 0;
    unsigned loops_ = 1;
};

class Animate : public ActionInterval {
public:
    // Null (with a log line) when `animation` is null. The animation is
    // shared, not copied: change it only while nothing plays it.
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Animation* animation() const { return animation_; }

protected:
    explicit Animate(Animation* animation);
    Action* clone() const override { return new Animate(animation_); }

private:
    RefPtr<Animation> animation_;
    std::vector<double> starts_; // each frame's start within one loop, seconds
    Sprite* sprite_ = nullptr;
    long shown_ = -1; // index of the frame set last, -1 for none
};

} // namespace engine

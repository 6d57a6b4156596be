// Actions: timed changes of a node, stepped by the action manager once per
// frame while the director runs and the node is on stage and not paused.
//
// The stepping rule every action follows:
//  - runAction calls startWithTarget at once, which reads the start values.
//  - The first step applies update(0) and does not count that frame's dt.
//    Later steps add dt to the elapsed time and apply
//    update(min(1, elapsed / duration)).
//  - The last step applies exactly update(1): end values are exact. A
//    zero-duration action applies update(1) on its first step.
//  - An action is done when elapsed >= duration (within kTimeEpsilon, so
//    1/60 s frames add up to whole seconds without drift); the manager removes
//    it in the same pass, right after that final update.
//  - One action instance runs on one target; copy() makes a fresh, unstarted
//    twin for another target.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Tolerance for "elapsed reached duration" comparisons, in seconds.
constexpr double kTimeEpsilon = 1e-6;

class Action : public Ref {
public:
    // A fresh, unstarted copy (autoreleased).
    Action* copy() const;
    // The reverse action where one exists (autoreleased), else null.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(double dt) = 0;
    // Applies the state at fraction t in [0, 1] (eases may pass outside it).
    virtual void update(double t) { (void)t; }
    virtual bool isDone() const { return true; }
    virtual double duration() const { return 0; }

    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    // A new heap copy of this action with the same parameters, unstarted, with
    // one reference owned by the caller.
    virtual Action* clone() const = 0;
    friend class ActionManager;

    // The tag comes first so that it fills the space the reference count
    // leaves in its 8 bytes: every action is 8 bytes smaller.
    int tag_ = -1;
    Node* target_ = nullptr; // not retained: the action manager keeps it alive
};

// An action with a duration (instants have duration 0). The duration is
// final here, so composites read it without a virtual call.
class FiniteTimeAction : public Action {
public:
    double duration() const final { return duration_; }
    void setDuration(double d) { duration_ = d; }

protected:
    double duration_ = 0;
};

// Happens at once: its first step applies update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

// Runs over its duration following the stepping rule above.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    double elapsed() const { return elapsed_; }
    bool isFirstStepDone() const { return !firstStep_; }

protected:
    explicit ActionInterval(double d = 0) { duration_ = d < 0 ? 0 : d; }
    double elapsed_ = 0;
    bool firstStep_ = true;
};

} // namespace engine

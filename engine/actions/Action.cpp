/*
 * Holds the run state of actions: starting binds the target and rewinds progress, stepping turns
 * dt into the fraction given to update().
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

Action* Action::copy() const {
    Action* a = clone();
    a->autorelease();
    return a;
}

void Action::startWithTarget(Node* target) { target_ = target; }

// ActionManager::add refuses an action whose target is set, so clearing it permits a restart.
void Action::stop() { target_ = nullptr; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(double) {
    done_ = true;
    update(1);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void ActionInterval::step(double dt) {
    if (firstStep_) {
        firstStep_ = false;
        elapsed_ = 0;
        if (duration_ <= kTimeEpsilon) {
            elapsed_ = duration_;
            update(1);
            return;
        }
        update(0);
        return;
    }
    elapsed_ += dt;
    double t = duration_ <= kTimeEpsilon ? 1.0 : elapsed_ / duration_;
    // Ten steps of 0.1 sum to 0.9999999999999999; for duration 1 this still gives exactly 1.
    if (elapsed_ >= duration_ - kTimeEpsilon) t = 1.0;
    update(std::clamp(t, 0.0, 1.0));
}

// Without the firstStep_ test, a zero-duration action would count as done before its update(1).
bool ActionInterval::isDone() const { return !firstStep_ && elapsed_ >= duration_ - kTimeEpsilon; }

} // namespace engine

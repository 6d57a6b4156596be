/*
 * Runs actions inside other actions by turning the parent's time into each child's own. Sequence
 * and Spawn scale t to seconds and Repeat scales it to runs, then they drive children through
 * startWithTarget, update and stop; RepeatForever keeps its own clock in step, and Speed passes on
 * a scaled dt. A child that finishes gets update(1) and then stop. Since update may run a
 * call-back that stops or restarts the parent, the looping composites compare run_ with a saved
 * value before touching their progress again.
 */
#include "engine/actions/Composition.h"

#include "engine/actions/ActionSupport.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::autoreleased;

namespace {

// Non-null components, each retained; nulls are reported and dropped.
std::vector<RefPtr<FiniteTimeAction>> collectComponents(const std::vector<FiniteTimeAction*>& actions,
                                                        const char* who) {
    std::vector<RefPtr<FiniteTimeAction>> out;
    out.reserve(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i])
            out.emplace_back(actions[i]);
        else
            log("[actions] %s::create: component %zu is null; skipped", who, i);
    }
    return out;
}

// The cast is unchecked: a component's copy() must return a finite-time action.
FiniteTimeAction* copyOf(const FiniteTimeAction* a) { return static_cast<FiniteTimeAction*>(a->copy()); }

// Null covers both a component without a reverse and a reverse that is not a finite-time action;
// the callers then give up the whole reversal.
FiniteTimeAction* reverseOf(const FiniteTimeAction* a, const char* who) {
    auto* r = dynamic_cast<FiniteTimeAction*>(a->reverse());
    if (!r) log("[actions] %s::reverse: a component has no reverse", who);
    return r;
}

} // namespace

// --- DelayTime ---------------------------------------------------------------

DelayTime* DelayTime::create(double d) { return autoreleased(new DelayTime(d)); }

// --- Sequence ----------------------------------------------------------------

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) {
    // Running total, so each part stores its end and the previous part's end serves as its start:
    // durations 1, 0 and 2 give ends 1, 1 and 3. The duration is read before the pointer is moved
    // out.
    double end = 0;
    parts_.reserve(actions.size());
    for (auto& a : actions) {
        end += a->duration();
        parts_.push_back(Part{std::move(a), end});
    }
    duration_ = end;
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(collectComponents(actions, "Sequence")));
}

Action* Sequence::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(parts_.size());
    for (const Part& p : parts_) copies.emplace_back(copyOf(p.action));
    return new Sequence(std::move(copies));
}

// Both the order and each component are reversed. One missing reverse abandons the result rather
// than leaving a gap in the timing.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(parts_.size());
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        FiniteTimeAction* r = reverseOf(it->action, "Sequence");
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    // Tells an update still on the call stack that its position is out of date.
    ++run_;
}

void Sequence::stop() {
    // Only the component in progress needs stopping: earlier ones were stopped as they finished
    // and later ones have not started.
    if (target_ && current_ < parts_.size() && currentStarted_) parts_[current_].action->stop();
    currentStarted_ = false;
    ++run_;
    ActionInterval::stop();
}

// Finishes every component the time has passed, then gives the rest of the time to the one it
// lands in. With parts of 1 s and 2 s, t = 0.5 is 1.5 s: the first completes and the second gets
// update(0.25).
void Sequence::update(double t) {
    if (!target_) return;
    // Taken before any call-back can run, together with the run number that the check after
    // update(1) relies on.
    Node* const target = target_;
    const unsigned run = run_;
    const double time = t * duration_;
    const std::size_t n = parts_.size();
    while (current_ < n) {
        const Part& part = parts_[current_];
        FiniteTimeAction* a = part.action;
        if (!currentStarted_) {
            currentStarted_ = true;
            a->startWithTarget(target);
        }
        const double start = current_ ? parts_[current_ - 1].end : 0.0;
        const double d = a->duration();
        bool reached;
        // An exact t of 1 finishes all remaining components whatever rounding did to the ends.
        // Otherwise the last timed component is never finished here, so eased time beyond 1 still
        // reaches it through the update below.
        if (t == 1.0)
            reached = true;
        else if (d <= kTimeEpsilon)
            reached = time >= start - kTimeEpsilon;
        else
            reached = current_ + 1 < n && time >= part.end - kTimeEpsilon;
        if (!reached) {
            a->update((time - start) / d);
            return;
        }
        a->update(1);
        if (run_ != run) return; // a call-back stopped or restarted us
        // Reached only if nobody stopped the sequence meanwhile; stop() would already have stopped
        // this component, and a second stop must not follow.
        a->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// --- Spawn -------------------------------------------------------------------

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions) : actions_(std::move(actions)) {
    double longest = 0;
    for (const auto& a : actions_) longest = std::max(longest, a->duration());
    duration_ = longest;
    // One flag per component, in the same order as actions_.
    finished_.assign(actions_.size(), false);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(collectComponents(actions, "Spawn")));
}

Action* Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(actions_.size());
    for (const auto& a : actions_) copies.emplace_back(copyOf(a));
    return new Spawn(std::move(copies));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(actions_.size());
    for (const auto& a : actions_) {
        FiniteTimeAction* r = reverseOf(a, "Spawn");
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // Changed before the components start, so an older update cannot mistake the new run for its
    // own.
    ++run_;
    for (const auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Components that ended early had their stop in update, so they are skipped here.
    if (target_)
        for (std::size_t i = 0; i < actions_.size(); ++i)
            if (!finished_[i]) actions_[i]->stop();
    ++run_;
    ActionInterval::stop();
}

// Every unfinished component sees the same clock. With parts of 1 s and 2 s, t = 0.5 is 1 s: the
// first finishes and the second gets update(0.5).
void Spawn::update(double t) {
    if (!target_) return;
    const unsigned run = run_;
    const double time = t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const double d = a->duration();
        // Several components can tie for longest; each of them waits for t = 1 unless its length
        // is within the tolerance of zero.
        const bool longest = d >= duration_ - kTimeEpsilon;
        const bool reached = t == 1.0 || d <= kTimeEpsilon || (!longest && time >= d - kTimeEpsilon);
        if (reached) {
            a->update(1);
            if (run_ != run) return;
            a->stop();
            // Set after update(1) and the run check, so a stop() made from the call-back still
            // stops this component.
            finished_[i] = true;
        } else {
            a->update(time / d);
            if (run_ != run) return;
        }
    }
}

// --- Repeat ------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->duration() * times), inner_(action), times_(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("[actions] Repeat::create: null action");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Action* Repeat::clone() const { return new Repeat(copyOf(inner_), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = reverseOf(inner_, "Repeat");
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    ++run_;
    // With zero times the inner action is never started, and update and stop leave it alone too.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last run the inner action has already been stopped by update.
    if (target_ && completed_ < times_) inner_->stop();
    ++run_;
    ActionInterval::stop();
}

// Completes the runs that t has passed, then places the remainder in the current one. For 3 times
// at t = 0.5, runs is 1.5: one run is completed and the next gets update(0.5).
void Repeat::update(double t) {
    if (!target_ || completed_ >= times_) return;
    Node* const target = target_;
    const unsigned run = run_;
    const double d = inner_->duration();
    double runs = times_;
    unsigned complete = times_;
    // At t = 1, or when a run has no measurable length, complete stays at times_ and all the
    // remaining runs happen in this call.
    if (t != 1.0 && d > kTimeEpsilon) {
        runs = t * times_;
        // Snap to a run boundary reached within the time tolerance, so frame
        // times adding up to a boundary finish that run in that frame; the
        // last run only finishes at t = 1 (eased time may pass beyond it).
        const double whole = std::floor(runs + kTimeEpsilon / d);
        complete = whole <= 0 ? 0 : static_cast<unsigned>(std::min(whole, double(times_ - 1)));
    }
    while (completed_ < complete) {
        inner_->update(1);
        if (run_ != run) return;
        inner_->stop();
        ++completed_;
        // The next run starts only after the previous one ended, so it reads the values that run
        // left on the node.
        if (completed_ < times_) inner_->startWithTarget(target);
    }
    if (completed_ < times_) {
        double local = runs - completed_;
        // Snapping can finish a run slightly early, leaving a tiny negative remainder. In the
        // first run a negative value comes from eased time and is passed on.
        if (completed_ > 0 && local < 0) local = 0;
        inner_->update(local);
    }
}

// --- RepeatForever -----------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log("[actions] RepeatForever::create: null action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

Action* RepeatForever::clone() const { return new RepeatForever(copyOf(inner_)); }

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = reverseOf(inner_, "RepeatForever");
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
    ++run_;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    ++run_;
    Action::stop();
}

// Returns false when a call-back stopped or restarted the loop; the caller must then leave without
// using elapsed_.
bool RepeatForever::completeRun(unsigned run) {
    Node* const target = target_;
    inner_->update(1);
    if (run_ != run) return false;
    inner_->stop();
    inner_->startWithTarget(target);
    return true;
}

void RepeatForever::step(double dt) {
    if (!target_) return;
    const unsigned run = run_;
    const double d = inner_->duration();
    // A run shorter than the time tolerance completes once per frame.
    if (d <= kTimeEpsilon) {
        // Returning after one run matters: the loop below could never use up time with a
        // zero-length run.
        firstStep_ = false;
        completeRun(run);
        return;
    }
    if (firstStep_) {
        firstStep_ = false;
        elapsed_ = 0;
        inner_->update(0);
        return;
    }
    elapsed_ += dt;
    // A long frame may hold several runs: with d = 1 and 2.5 s elapsed, two complete and the third
    // gets update(0.5).
    while (elapsed_ >= d - kTimeEpsilon) {
        if (!completeRun(run)) return;
        // Keeps the surplus for the next run; the clamp absorbs a boundary accepted slightly
        // early.
        elapsed_ = std::max(0.0, elapsed_ - d);
    }
    inner_->update(elapsed_ / d);
}

// --- Speed -------------------------------------------------------------------

Speed* Speed::create(Action* action, double rate) {
    // Written as a negated comparison so that a NaN rate is refused as well.
    if (!action || !(rate > 0)) {
        log("[actions] Speed::create: needs an action and a positive rate");
        return nullptr;
    }
    return autoreleased(new Speed(action, rate));
}

Action* Speed::clone() const { return new Speed(inner_->copy(), rate_); }

Speed* Speed::reverse() const {
    Action* r = inner_->reverse();
    return r ? create(r, rate_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

// The inner action keeps its own clock, so a rate changed midway affects only later steps.
void Speed::step(double dt) { inner_->step(dt * rate_); }

} // namespace engine

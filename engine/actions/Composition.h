// Timing and composition: delays, sequences, spawns, repeats and speed.
//
// Sequence: components run one after another, each started (reading its start
// values) when the sequence's time reaches it. When the time passes a
// component's end it gets update(1) and stop before the next one starts; if
// one frame's dt spans several components they all complete, in order, in
// that frame, and the time left over goes to the next one, so boundaries
// never drift (a 1.5 s delay followed by a call fires on exactly the 90th
// 1/60 s frame after the first step). An instant fires when the time reaches
// it; one at the start fires on the first step.
//
// Spawn: all components start together; the duration is the longest one's;
// shorter components finish (update(1) and stop) at their own time; instants
// fire on the first step.
//
// Repeat(a, n): n complete runs of `a`, each restarted from the node's state
// at that moment; RepeatForever(a) restarts `a` whenever it ends. The time past
// a run's end is carried into the next run.
//
// Call-backs inside any of these may stop the very action that is running
// them (or all actions of the target); the composite then does nothing more
// in that step.
//
// Eased time may leave [0, 1]: the last component of a sequence, the longest
// components of a spawn and the last run of a repeat follow it beyond 1; the
// others finish the first time they reach their end.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double d);
    DelayTime* reverse() const override { return create(duration_); }

protected:
    explicit DelayTime(double d) : ActionInterval(d) {}
    Action* clone() const override { return new DelayTime(duration_); }
};

class Sequence : public ActionInterval {
public:
    // Null components are skipped with a log line.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    // The reversed components in reverse order; null when one has no reverse.
    Sequence* reverse() const override;
    std::size_t size() const { return parts_.size(); }
    FiniteTimeAction* actionAt(std::size_t i) const { return parts_[i].action; }

protected:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
    Action* clone() const override;

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double end; // the component's end, in sequence time
    };
    std::vector<Part> parts_;
    std::size_t current_ = 0; // the first component not yet finished
    bool currentStarted_ = false;
    unsigned run_ = 0; // changes on every start and stop
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Spawn* reverse() const override;
    std::size_t size() const { return actions_.size(); }
    FiniteTimeAction* actionAt(std::size_t i) const { return actions_[i]; }

protected:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
    Action* clone() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
    unsigned run_ = 0;
};

class Repeat : public ActionInterval {
public:
    // Null (with a log line) when `action` is null.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Repeat* reverse() const override;
    FiniteTimeAction* innerAction() const { return inner_; }
    unsigned times() const { return times_; }

protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    Action* clone() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0; // finished runs
    unsigned run_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    RepeatForever* reverse() const override;
    FiniteTimeAction* innerAction() const { return inner_; }

protected:
    explicit RepeatForever(FiniteTimeAction* action) : inner_(action) {}
    Action* clone() const override;

private:
    // One complete run: update(1), stop, restart.
    bool completeRun(unsigned run);

    RefPtr<FiniteTimeAction> inner_;
    double elapsed_ = 0; // time into the current run
    bool firstStep_ = true;
    unsigned run_ = 0;
};

// Steps an action with its dt multiplied by `rate`.
class Speed : public Action {
public:
    // Null (with a log line) when `action` is null or rate is not positive.
    static Speed* create(Action* action, double rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(double dt) override;
    bool isDone() const override { return inner_->isDone(); }
    double duration() const override { return inner_->duration() / rate_; }
    Speed* reverse() const override;
    double rate() const { return rate_; }
    void setRate(double rate) {
        if (rate > 0) rate_ = rate;
    }

protected:
    Speed(Action* action, double rate) : inner_(action), rate_(rate) {}
    Action* clone() const override;

private:
    RefPtr<Action> inner_;
    double rate_;
};

} // namespace engine

// The scheduler: per-frame updates and interval timers, ticked once per frame
// by the director while it is not paused.
//
// Order inside one tick: the action manager first, then per-frame updates
// (ascending priority; equal priority in the order scheduled), then interval
// timers (targets in the order they were first scheduled, each target's timers
// in the order scheduled).
//
// Timers:
//  - The first tick a timer sees only starts its clock (that dt is not counted).
//  - elapsed += dt; without a pending delay a timer fires when
//    elapsed >= interval (within kTimeEpsilon), with the accumulated elapsed
//    time as its dt, and then counts again from zero. So it fires at most once
//    a frame, and an interval that is a whole number of frames fires on
//    exactly that many frames.
//  - With a delay the first fire comes when elapsed >= delay.
//  - repeat = n gives n + 1 fires, then the timer removes itself;
//    kRepeatForever never ends. scheduleOnce = repeat 0 with a delay.
//  - Scheduling a selector that is already scheduled on the node only changes
//    its interval (elapsed time, remaining repeats and delay are kept).
//  - Targets that are not running or are node-paused are skipped.
//  - The scheduler does not own targets (a never-run scene is freed with its
//    timers); it keeps a target alive while calling into it.
//  - Call-backs may schedule, unschedule (themselves, everything of their
//    node), and remove their node: a timer unscheduled during the tick does not
//    fire afterwards in that tick; timers scheduled during a tick, on any node,
//    see their first tick in the next frame.
#pragma once

#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void tick(double dt);

    void addUpdate(Node* target, int priority);
    void removeUpdate(Node* target);
    bool hasUpdate(const Node* target) const;

    void schedule(Node* target, Selector fn, double interval, unsigned repeat, double delay);
    void schedule(Node* target, std::function<void(float)> fn, const std::string& key, double interval,
                  unsigned repeat, double delay);
    void unschedule(Node* target, Selector fn);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, Selector fn) const;
    bool isScheduled(const Node* target, const std::string& key) const;
    // Timers and the update of one target.
    void unscheduleAll(Node* target);
    // Everything of every target (director shutdown, tests).
    void clear();

    std::size_t timerCount() const;

    // The engine's own per-frame hook that runs before the updates (the action
    // manager).
    void setSystemTick(std::function<void(double)> fn) { systemTick_ = std::move(fn); }

private:
    struct Timer;
    struct Update;
    struct TargetTimers;
    Timer* findTimer(const Node* target, Selector fn, const std::string& key) const;
    TargetTimers* timersOf(const Node* target) const;
    void addTimer(Node* target, std::unique_ptr<Timer> timer);
    void collect();

    std::function<void(double)> systemTick_;
    std::vector<std::unique_ptr<Update>> updates_;
    std::vector<std::unique_ptr<Update>> pendingUpdates_;
    std::uint64_t updateOrder_ = 0;
    std::vector<std::unique_ptr<TargetTimers>> targets_; // in the order first scheduled
    std::unordered_map<const Node*, TargetTimers*> index_; // live targets only
    bool ticking_ = false;
    bool dirty_ = false; // something to collect
};

} // namespace engine

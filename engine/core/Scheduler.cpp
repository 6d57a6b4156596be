/*
 * Runs per-frame updates and interval timers from two lists of heap-allocated entries, updates_
 * and targets_. While a tick runs, the other calls only append entries or mark them dead;
 * collect() erases and merges outside the loops, so the indexes used in tick() stay valid. index_
 * leads from a node to its live timer list without a walk over targets_. Targets are not owned, so
 * a node must be unscheduled before it is destroyed.
 */
#include "engine/core/Scheduler.h"

#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

struct Scheduler::Update {
    Node* target;
    int priority;
    std::uint64_t order;
    bool dead = false;
};

struct Scheduler::Timer {
    Selector selector = nullptr;
    std::string key;
    std::function<void(float)> callback;
    double interval = 0;
    double delay = 0;
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;
    double elapsed = 0;
    bool started = false;
    bool delayPending = false;
    bool dead = false;
    bool fresh = false; // scheduled during the running tick: starts next frame

    // A timer is identified either by selector or by key. A null fn asks for a key timer, and a
    // selector timer never matches it, even though its own key is empty.
    bool matches(Selector fn, const std::string& k) const {
        return fn ? selector == fn : (!selector && key == k);
    }
};

struct Scheduler::TargetTimers {
    Node* target;
    std::vector<std::unique_ptr<Timer>> timers;
    bool dead = false;
};

// Defined here because the unique_ptr members need the complete nested types, which the header
// only declares.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetTimers* Scheduler::timersOf(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, Selector fn, const std::string& key) const {
    TargetTimers* tt = timersOf(target);
    if (!tt) return nullptr;
    for (const auto& timer : tt->timers)
        if (!timer->dead && timer->matches(fn, key)) return timer.get();
    return nullptr;
}

// --- per-frame updates -------------------------------------------------------

void Scheduler::addUpdate(Node* target, int priority) {
    if (!target || hasUpdate(target)) return;
    auto u = std::make_unique<Update>(Update{target, priority, ++updateOrder_});
    // Inserting into updates_ now could shift entries under the index loop in tick(), so the new
    // one waits for collect().
    if (ticking_) {
        pendingUpdates_.push_back(std::move(u));
        dirty_ = true;
        return;
    }
    // upper_bound places the entry after those of equal priority: adding priority 0 to 0, 0, 5
    // puts it at index 2, before the 5.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), u,
                                [](const auto& a, const auto& b) { return a->priority < b->priority; });
    updates_.insert(pos, std::move(u));
}

void Scheduler::removeUpdate(Node* target) {
    auto drop = [&](std::vector<std::unique_ptr<Update>>& list) {
        for (auto& u : list)
            if (u->target == target && !u->dead) {
                // Only marked: the running tick may still hold a pointer to this entry.
                u->dead = true;
                dirty_ = true;
            }
    };
    drop(updates_);
    drop(pendingUpdates_);
}

bool Scheduler::hasUpdate(const Node* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_})
        for (const auto& u : *list)
            if (u->target == target && !u->dead) return true;
    return false;
}

// --- timers ------------------------------------------------------------------

void Scheduler::addTimer(Node* target, std::unique_ptr<Timer> timer) {
    TargetTimers* tt = timersOf(target);
    if (!tt) {
        targets_.push_back(std::make_unique<TargetTimers>(TargetTimers{target, {}}));
        tt = targets_.back().get();
        // The pointer stays valid when targets_ grows, since the vector moves the unique_ptrs and
        // not the objects behind them.
        index_[target] = tt;
    }
    timer->fresh = ticking_;
    if (ticking_) dirty_ = true; // collect() clears the fresh mark after the tick
    tt->timers.push_back(std::move(timer));
}

void Scheduler::schedule(Node* target, Selector fn, double interval, unsigned repeat, double delay) {
    if (!target || !fn) return;
    if (Timer* existing = findTimer(target, fn, {})) {
        existing->interval = interval;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->selector = fn;
    timer->interval = interval < 0 ? 0 : interval;
    timer->repeat = repeat;
    timer->delay = delay;
    // With repeat 0 the delay replaces the interval even when it is 0. A one-shot with interval 5
    // and delay 0 therefore fires on the second tick it sees, not after 5 seconds.
    timer->delayPending = delay > 0 || repeat == 0;
    addTimer(target, std::move(timer));
}

void Scheduler::schedule(Node* target, std::function<void(float)> fn, const std::string& key, double interval,
                         unsigned repeat, double delay) {
    if (!target || !fn) return;
    if (Timer* existing = findTimer(target, nullptr, key)) {
        existing->interval = interval;
        // tick() calls a copy of the call-back, so a running call-back can be replaced here
        // without destroying the function being executed.
        existing->callback = std::move(fn);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(fn);
    timer->interval = interval < 0 ? 0 : interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->delayPending = delay > 0 || repeat == 0;
    addTimer(target, std::move(timer));
}

void Scheduler::unschedule(Node* target, Selector fn) {
    if (Timer* t = findTimer(target, fn, {})) {
        t->dead = true;
        dirty_ = true;
    }
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Timer* t = findTimer(target, nullptr, key)) {
        t->dead = true;
        dirty_ = true;
    }
}

bool Scheduler::isScheduled(const Node* target, Selector fn) const { return findTimer(target, fn, {}) != nullptr; }

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return findTimer(target, nullptr, key) != nullptr;
}

void Scheduler::unscheduleAll(Node* target) {
    if (TargetTimers* tt = timersOf(target)) {
        tt->dead = true;
        for (auto& t : tt->timers) t->dead = true;
        // With the index entry gone, scheduling this node again in the same tick builds a new
        // timer list instead of adding to the dead one.
        index_.erase(target);
        dirty_ = true;
    }
    removeUpdate(target);
}

void Scheduler::clear() {
    for (auto& tt : targets_) {
        tt->dead = true;
        for (auto& t : tt->timers) t->dead = true;
    }
    index_.clear();
    for (auto& u : updates_) u->dead = true;
    for (auto& u : pendingUpdates_) u->dead = true;
    dirty_ = true;
    // During a tick the entries must outlive the loops; the collect() at the end of tick() frees
    // them then.
    if (!ticking_) collect();
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& tt : targets_)
        for (const auto& t : tt->timers)
            if (!t->dead && !tt->dead) ++n;
    return n;
}

// Drops what was unscheduled, merges updates added during a tick and clears
// the fresh marks. It runs around each tick and only after a change, so
// unscheduling many nodes one by one costs no pass over every target.
void Scheduler::collect() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(updates_, [](const auto& u) { return u->dead; });
    std::erase_if(pendingUpdates_, [](const auto& u) { return u->dead; });
    // Taken in the order they were added, so pending updates of equal priority keep that order and
    // land behind the existing ones.
    for (auto& u : pendingUpdates_) {
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), u,
                                    [](const auto& a, const auto& b) { return a->priority < b->priority; });
        updates_.insert(pos, std::move(u));
    }
    pendingUpdates_.clear();
    for (auto& tt : targets_) {
        std::erase_if(tt->timers, [](const auto& t) { return t->dead; });
        for (auto& t : tt->timers) t->fresh = false;
        // A list that is already dead must leave index_ alone: unscheduleAll() has removed its
        // entry, and the node may since have been given a new list under the same key.
        if (!tt->dead && tt->timers.empty()) {
            tt->dead = true;
            index_.erase(tt->target);
        }
    }
    std::erase_if(targets_, [](const auto& tt) { return tt->dead; });
}

// --- the tick ------------------------------------------------------------------

void Scheduler::tick(double dt) {
    collect();
    // Set before the system hook, so that whatever the hook schedules also counts as added during
    // this tick.
    ticking_ = true;
    if (systemTick_) systemTick_(dt);

    // Updates scheduled during this tick wait in pendingUpdates_ until the next.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        Update* u = updates_[i].get();
        // dead is tested first because the target of a dead entry may already be destroyed.
        if (u->dead || u->target->isTickPaused()) continue;
        Node* target = u->target;
        // update() may drop the last other reference to the node; this one keeps it alive until
        // the call has returned.
        target->retain();
        target->update(static_cast<float>(dt));
        target->release();
    }

    // Lists appended by call-backs lie past this count. None are erased before the final
    // collect(), so each index below it stays valid.
    const std::size_t targetCount = targets_.size();
    for (std::size_t i = 0; i < targetCount; ++i) {
        TargetTimers* tt = targets_[i].get();
        if (tt->dead || tt->target->isTickPaused()) continue;
        Node* target = tt->target;
        target->retain();
        const std::size_t timerCount = tt->timers.size();
        for (std::size_t j = 0; j < timerCount && !tt->dead; ++j) {
            Timer* t = tt->timers[j].get();
            // timerCount is read when the target's turn comes, so it can include timers that an
            // earlier target's call-back added to this node. The fresh mark holds those back.
            if (t->dead || t->fresh) continue;
            if (!t->started) {
                t->started = true;
                t->elapsed = 0;
                continue;
            }
            t->elapsed += dt;
            double due = t->delayPending ? t->delay : t->interval;
            // Leaving the epsilon aside, interval 0.5 with dt 0.2 accumulates 0.2, 0.4, 0.6 and
            // fires on the third step with 0.6. The clock restarts at 0, so the extra 0.1 is not
            // carried over.
            if (t->elapsed < due - kTimeEpsilon) continue;
            double firedWith = t->elapsed;
            t->elapsed = 0;
            t->delayPending = false;
            ++t->fired;
            // repeat 2 lets fired reach 3, and the third fire is the last. The timer is marked
            // dead before its call-back runs, so findTimer() no longer finds it and the call-back
            // can schedule the same selector or key as a new timer.
            if (t->repeat != kRepeatForever && t->fired > t->repeat) {
                t->dead = true;
                dirty_ = true;
            }
            if (t->selector)
                (target->*(t->selector))(static_cast<float>(firedWith));
            else {
                auto fn = t->callback; // the call-back may replace itself
                fn(static_cast<float>(firedWith));
            }
        }
        target->release();
    }

    ticking_ = false;
    collect();
}

} // namespace engine

/*
 * Routes each touch event through the targeted handlers and then passes the unclaimed or
 * unswallowed rest to the standard ones. A registration holds one reference to its receiver, and a
 * claim holds one to its touch. While dispatching_ is above zero, additions queue in pending_ and
 * removals only set a flag, so the handler lists keep their size and order during the walk.
 * applyPending() then drops, adds, sorts and releases in one place.
 */
#include "engine/core/TouchDispatcher.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

struct TouchDispatcher::Targeted {
    TargetedTouchDelegate* delegate;
    Ref* owner;
    int priority;
    bool swallows;
    unsigned long long arrival;
    std::vector<Touch*> claimed; // retained
    bool removed = false;
};

struct TouchDispatcher::Standard {
    StandardTouchDelegate* delegate;
    Ref* owner;
    int priority;
    unsigned long long arrival;
    bool removed = false;
};

// The delegate is stored untyped; op tells which delegate type it must be cast back to.
struct TouchDispatcher::Pending {
    enum class Op { AddTargeted, AddStandard } op;
    void* delegate;
    Ref* owner; // retained while pending
    int priority;
    bool swallows;
};

TouchDispatcher::TouchDispatcher() = default;

// Gives back the references held on receivers and claimed touches.
TouchDispatcher::~TouchDispatcher() { removeAll(); }

namespace {
template <class List>
void sortHandlers(List& list) {
    // Ascending priority; equal priority: the most recently added first.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        // With equal priority the larger arrival number wins: handlers with arrivals 1 and 2 are
        // called in the order 2, 1.
        return a->priority != b->priority ? a->priority < b->priority : a->arrival > b->arrival;
    });
}
} // namespace

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows) {
    if (!d) return;
    Ref* owner = d->delegateRef();
    if (dispatching_) {
        // Keeps the receiver alive while the request is queued. Duplicates are not checked here
        // but in applyPending(), once removals made in the same dispatch have been carried out.
        owner->retain();
        pending_.push_back({Pending::Op::AddTargeted, d, owner, priority, swallows});
        return;
    }
    if (hasTargeted(d)) return;
    owner->retain();
    targeted_.push_back(std::make_unique<Targeted>(Targeted{d, owner, priority, swallows, ++arrivals_, {}}));
    sortHandlers(targeted_);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority) {
    if (!d) return;
    Ref* owner = d->delegateRef();
    if (dispatching_) {
        owner->retain();
        pending_.push_back({Pending::Op::AddStandard, d, owner, priority, false});
        return;
    }
    if (hasStandard(d)) return;
    owner->retain();
    standard_.push_back(std::make_unique<Standard>(Standard{d, owner, priority, ++arrivals_}));
    sortHandlers(standard_);
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* d) {
    // Cancels an add that is still queued, so adding and then removing a delegate within one
    // dispatch leaves nothing registered.
    std::erase_if(pending_, [&](Pending& p) {
        if (p.op != Pending::Op::AddTargeted || p.delegate != d) return false;
        p.owner->release();
        return true;
    });
    for (auto& h : targeted_)
        if (h->delegate == d) h->removed = true;
    // Takes effect at once outside a dispatch; during one it returns immediately and the flag
    // alone keeps the handler from being called.
    applyPending();
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* d) {
    std::erase_if(pending_, [&](Pending& p) {
        if (p.op != Pending::Op::AddStandard || p.delegate != d) return false;
        p.owner->release();
        return true;
    });
    for (auto& h : standard_)
        if (h->delegate == d) h->removed = true;
    applyPending();
}

void TouchDispatcher::removeHandlers(Ref* owner) {
    std::erase_if(pending_, [&](Pending& p) {
        if (p.owner != owner) return false;
        p.owner->release();
        return true;
    });
    for (auto& h : targeted_)
        if (h->owner == owner) h->removed = true;
    for (auto& h : standard_)
        if (h->owner == owner) h->removed = true;
    applyPending();
}

void TouchDispatcher::removeAll() {
    for (Pending& p : pending_) p.owner->release();
    pending_.clear();
    for (auto& h : targeted_) h->removed = true;
    for (auto& h : standard_) h->removed = true;
    applyPending();
}

bool TouchDispatcher::hasTargeted(const TargetedTouchDelegate* d) const {
    for (const auto& h : targeted_)
        if (h->delegate == d && !h->removed) return true;
    for (const Pending& p : pending_)
        if (p.op == Pending::Op::AddTargeted && p.delegate == d) return true;
    return false;
}

bool TouchDispatcher::hasStandard(const StandardTouchDelegate* d) const {
    for (const auto& h : standard_)
        if (h->delegate == d && !h->removed) return true;
    for (const Pending& p : pending_)
        if (p.op == Pending::Op::AddStandard && p.delegate == d) return true;
    return false;
}

void TouchDispatcher::applyPending() {
    // Handlers further up the call stack are still being walked by index, so nothing may be erased
    // or sorted yet.
    if (dispatching_) return;
    // Drop removed handlers (releasing their receivers last, since a release
    // may destroy a receiver whose destructor unregisters again).
    std::vector<Ref*> toRelease;
    std::erase_if(targeted_, [&](const auto& h) {
        if (!h->removed) return false;
        // Claims that never saw an end or a cancel still hold their reference to the touch.
        for (Touch* t : h->claimed) t->release();
        toRelease.push_back(h->owner);
        return true;
    });
    std::erase_if(standard_, [&](const auto& h) {
        if (!h->removed) return false;
        toRelease.push_back(h->owner);
        return true;
    });
    std::vector<Pending> pending;
    // The queue must be emptied first: hasTargeted() and hasStandard() also search pending_, so an
    // entry left there would find itself and be dropped as a duplicate.
    pending.swap(pending_);
    for (Pending& p : pending) {
        if (p.op == Pending::Op::AddTargeted) {
            auto* d = static_cast<TargetedTouchDelegate*>(p.delegate);
            // A new handler takes over the reference held by the queue, while a duplicate's
            // reference is given back below. Flagged handlers are already gone, so a delegate
            // removed and added again in one dispatch is registered anew with its new priority.
            if (!hasTargeted(d))
                targeted_.push_back(std::make_unique<Targeted>(Targeted{d, p.owner, p.priority, p.swallows, ++arrivals_, {}}));
            else
                toRelease.push_back(p.owner);
        } else {
            auto* d = static_cast<StandardTouchDelegate*>(p.delegate);
            if (!hasStandard(d))
                standard_.push_back(std::make_unique<Standard>(Standard{d, p.owner, p.priority, ++arrivals_}));
            else
                toRelease.push_back(p.owner);
        }
    }
    sortHandlers(targeted_);
    sortHandlers(standard_);
    for (Ref* r : toRelease) r->release();
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    if (!enabled_ || touches.empty()) return;
    // A counter rather than a flag, so when a handler starts another dispatch, only the outermost
    // one applies the changes.
    ++dispatching_;
    // Keep the touches alive: a handler may end the last reference to them.
    for (Touch* t : touches) t->retain();

    // A separate copy, since swallowed touches are erased from it while the loop walks the
    // original set.
    TouchSet remaining = touches;
    const std::size_t handlerCount = targeted_.size();
    for (Touch* touch : touches) {
        for (std::size_t i = 0; i < handlerCount; ++i) {
            Targeted* h = targeted_[i].get();
            if (h->removed) continue;
            bool claimed = false;
            auto it = std::find(h->claimed.begin(), h->claimed.end(), touch);
            if (phase == TouchPhase::Began) {
                if (it != h->claimed.end()) continue; // already claimed (repeated id)
                if (h->delegate->touchBegan(touch)) {
                    claimed = true;
                    // touchBegan() may have removed its own handler. The claim is then not
                    // recorded, but a swallowing handler still hides the touch for this event.
                    if (!h->removed) {
                        touch->retain();
                        h->claimed.push_back(touch);
                    }
                }
            } else if (it != h->claimed.end()) {
                claimed = true;
                // The claim ends before the call-back runs. The reference taken at the start of
                // the dispatch keeps the touch alive through it.
                if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                    h->claimed.erase(it);
                    touch->release();
                }
                if (phase == TouchPhase::Moved)
                    h->delegate->touchMoved(touch);
                else if (phase == TouchPhase::Ended)
                    h->delegate->touchEnded(touch);
                else
                    h->delegate->touchCancelled(touch);
            }
            // If a swallowing handler claims the first of two touches, the standard handlers get a
            // set with only the second. Without swallowing, the loop goes on and a later handler
            // may claim the same touch too.
            if (claimed && h->swallows) {
                std::erase(remaining, touch);
                break;
            }
        }
    }

    // When every touch was swallowed, the standard handlers are not called at all, so they never
    // receive an empty set.
    if (!remaining.empty()) {
        const std::size_t standardCount = standard_.size();
        for (std::size_t i = 0; i < standardCount; ++i) {
            Standard* h = standard_[i].get();
            if (h->removed) continue;
            switch (phase) {
            case TouchPhase::Began: h->delegate->multiTouchBegan(remaining); break;
            case TouchPhase::Moved: h->delegate->multiTouchMoved(remaining); break;
            case TouchPhase::Ended: h->delegate->multiTouchEnded(remaining); break;
            case TouchPhase::Cancelled: h->delegate->multiTouchCancelled(remaining); break;
            }
        }
    }

    // Must come before applyPending(), which does nothing while the counter is above zero.
    --dispatching_;
    applyPending();
    for (Touch* t : touches) t->release();
}

} // namespace engine

// Touch dispatch to targeted (one touch at a time, may claim and swallow) and
// standard (whole touch sets) handlers.
//
//   for each touch of the event:
//     for each targeted handler in ascending priority (equal priority: the
//     most recently added first):
//       began: the handler claims the touch by returning true;
//       moved/ended/cancelled: only the handler that claimed it gets it;
//       a claim by a swallowing handler hides the touch from every later
//       targeted handler and from the standard handlers.
//   then each standard handler, in priority order, gets the touches left.
//
// Handlers added or removed during a dispatch take effect when it ends; a
// removed handler's receiver stays alive until then and its claimed touches
// reach nobody afterwards. removeHandlers removes both kinds.
#pragma once

#include "engine/core/Touch.h"

#include <memory>
#include <vector>

namespace engine {

class Ref;

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
    // The reference-counted object behind this delegate (kept alive while it
    // is registered).
    virtual Ref* delegateRef() = 0;
};

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void multiTouchBegan(const TouchSet& touches) { (void)touches; }
    virtual void multiTouchMoved(const TouchSet& touches) { (void)touches; }
    virtual void multiTouchEnded(const TouchSet& touches) { (void)touches; }
    virtual void multiTouchCancelled(const TouchSet& touches) { (void)touches; }
    virtual Ref* delegateRef() = 0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    void removeDelegate(TargetedTouchDelegate* d);
    void removeDelegate(StandardTouchDelegate* d);
    // Every registration whose delegateRef is `owner`.
    void removeHandlers(Ref* owner);
    void removeAll();
    bool hasTargeted(const TargetedTouchDelegate* d) const;
    bool hasStandard(const StandardTouchDelegate* d) const;

    void setDispatchEnabled(bool on) { enabled_ = on; }
    void dispatch(TouchPhase phase, const TouchSet& touches);

private:
    struct Targeted;
    struct Standard;
    struct Pending;
    void applyPending();

    std::vector<std::unique_ptr<Targeted>> targeted_;
    std::vector<std::unique_ptr<Standard>> standard_;
    std::vector<Pending> pending_;
    unsigned long long arrivals_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

} // namespace engine

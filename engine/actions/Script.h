// Short helpers so that action scripts read as the timing they describe:
//   node->runAction(seq(delay(1.5), call([this] { finish(); })));
// call() takes nothing, callN() the node running the action, callND() that
// node and a data pointer fixed when the action is made.
// Each returns the created (autoreleased) action, or null where its create()
// would.
#pragma once

#include "engine/actions/Composition.h"
#include "engine/actions/InstantActions.h"

#include <functional>

namespace engine {

// Components may be plain pointers or RefPtr fields.
template <class... Actions> Sequence* seq(const Actions&... actions) {
    return Sequence::create({static_cast<FiniteTimeAction*>(actions)...});
}

template <class... Actions> Spawn* spawn(const Actions&... actions) {
    return Spawn::create({static_cast<FiniteTimeAction*>(actions)...});
}

inline DelayTime* delay(double seconds) { return DelayTime::create(seconds); }
inline CallFunc* call(std::function<void()> fn) { return CallFunc::create(std::move(fn)); }
inline CallFuncN* callN(std::function<void(Node*)> fn) { return CallFuncN::create(std::move(fn)); }
inline CallFuncND* callND(std::function<void(Node*, void*)> fn, void* data) {
    return CallFuncND::create(std::move(fn), data);
}
inline Repeat* repeat(FiniteTimeAction* action, unsigned times) { return Repeat::create(action, times); }
inline RepeatForever* forever(FiniteTimeAction* action) { return RepeatForever::create(action); }

} // namespace engine

/*
 * Builds autoreleased touches and shifts their current positions into the previous ones on each
 * move.
 */
#include "engine/core/Touch.h"

namespace engine {

Touch* Touch::create(std::intptr_t id, Vec2 location, Vec2 viewLocation) {
    auto* t = new Touch();
    t->id_ = id;
    // All three start equal, so delta() is zero until the first moveTo().
    t->location_ = t->previous_ = t->start_ = location;
    t->viewLocation_ = t->previousView_ = viewLocation;
    t->autorelease();
    return t;
}

void Touch::moveTo(Vec2 location, Vec2 viewLocation) {
    previous_ = location_;
    location_ = location;
    previousView_ = viewLocation_;
    viewLocation_ = viewLocation;
}

} // namespace engine

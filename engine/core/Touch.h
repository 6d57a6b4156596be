// A finger on the screen. The same Touch object stands for one finger from
// began to ended/cancelled, so game code may keep and compare pointers.
// Locations are design points (origin lower-left, y up); view locations are
// pixels of the surface (origin top-left, y down).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(std::intptr_t id, Vec2 location, Vec2 viewLocation);

    std::intptr_t getId() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    Vec2 delta() const { return location_ - previous_; }
    Vec2 viewLocation() const { return viewLocation_; }
    Vec2 previousViewLocation() const { return previousView_; }

    // previous ← current, current ← new.
    void moveTo(Vec2 location, Vec2 viewLocation);

private:
    Touch() = default;
    std::intptr_t id_ = 0;
    Vec2 location_, previous_, start_, viewLocation_, previousView_;
};

// The touches of one event (a set in the order they were reported).
using TouchSet = std::vector<Touch*>;

inline bool contains(const TouchSet& set, const Touch* t) {
    for (const Touch* x : set)
        if (x == t) return true;
    return false;
}

} // namespace engine

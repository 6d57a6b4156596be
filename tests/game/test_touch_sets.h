// Fingers for the levels that read whole touch sets: each call is one event
// carrying the listed fingers (by id), as a phone delivers fingers that land,
// move or lift in the same frame. Positions are design points.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"

#include <initializer_list>
#include <map>
#include <utility>

namespace frameworktest {

class TouchSets {
public:
    using At = std::pair<int, engine::Vec2>;

    void down(std::initializer_list<At> fingers) {
        engine::TouchSet set;
        for (auto [id, at] : fingers) {
            fingers_[id] = engine::Touch::create(id, at, at);
            set.push_back(fingers_[id].get());
        }
        send(engine::TouchPhase::Began, set);
    }
    void move(std::initializer_list<At> fingers) {
        engine::TouchSet set;
        for (auto [id, at] : fingers) {
            fingers_[id]->moveTo(at, at);
            set.push_back(fingers_[id].get());
        }
        send(engine::TouchPhase::Moved, set);
    }
    void up(std::initializer_list<int> ids) { lift(engine::TouchPhase::Ended, ids); }
    void cancel(std::initializer_list<int> ids) { lift(engine::TouchPhase::Cancelled, ids); }
    void clear() { fingers_.clear(); }

private:
    void lift(engine::TouchPhase phase, std::initializer_list<int> ids) {
        engine::TouchSet set;
        for (int id : ids) set.push_back(fingers_[id].get());
        send(phase, set);
        for (int id : ids) fingers_.erase(id);
    }
    static void send(engine::TouchPhase phase, const engine::TouchSet& set) {
        engine::Director::instance().touchDispatcher().dispatch(phase, set);
    }
    std::map<int, engine::RefPtr<engine::Touch>> fingers_;
};

} // namespace frameworktest

/*
 * Keeps one flat list of observers and calls those whose name matches. Removal only sets a flag,
 * because a call-back may remove observers while post() is walking the list by index; the flagged
 * entries are erased once the walk is over.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter* center = new NotificationCenter; // never destroyed, like the director
    return *center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, std::function<void(void*)> fn) {
    observers_.push_back({owner, name, std::move(fn)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    for (auto& o : observers_)
        if (o.owner == owner && o.name == name) o.removed = true;
}

void NotificationCenter::removeAllObservers(const void* owner) {
    for (auto& o : observers_)
        if (o.owner == owner) o.removed = true;
}

void NotificationCenter::post(const std::string& name, void* object) {
    // Fixed before the loop, so an observer appended by a call-back lies past the end of this
    // walk.
    const std::size_t n = observers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (observers_[i].removed || observers_[i].name != name) continue;
        auto fn = observers_[i].fn; // observers may be added during the call
        fn(object);
    }
    std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

} // namespace engine

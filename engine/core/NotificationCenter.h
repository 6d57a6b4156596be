// Named notifications delivered synchronously to observers, in the order they
// were added. Observers removed during a post are not called afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class NotificationCenter {
public:
    static NotificationCenter& instance();
    void addObserver(const void* owner, const std::string& name, std::function<void(void* object)> fn);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    void post(const std::string& name, void* object = nullptr);
    std::size_t observerCount() const { return observers_.size(); }

private:
    struct Observer {
        const void* owner;
        std::string name;
        std::function<void(void*)> fn;
        bool removed = false;
    };
    std::vector<Observer> observers_;
};

} // namespace engine

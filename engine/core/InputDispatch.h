// Back/menu keys and accelerometer samples. Both are delivered while the
// director is paused. Keys go to every registered receiver; accelerometer
// samples go to the one receiver that enabled them last. A receiver is kept
// alive while its handler runs, so a layer may remove itself (or replace the
// scene) from inside onBackKey or onAcceleration.
#pragma once

#include <vector>

namespace engine {

class Ref;

// One accelerometer sample in units of g; device flat, screen up: z ≈ −1.
struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class KeyDelegate {
public:
    virtual ~KeyDelegate() = default;
    virtual void onBackKey() {}
    virtual void onMenuKey() {}
    // The reference-counted object behind the receiver (null: none to hold).
    virtual Ref* delegateRef() { return nullptr; }
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void onAcceleration(const Acceleration& sample) = 0;
    virtual Ref* delegateRef() { return nullptr; }
};

class KeyDispatcher {
public:
    void add(KeyDelegate* d);
    void remove(KeyDelegate* d);
    void removeAll() { delegates_.clear(); }
    void dispatchBack();
    void dispatchMenu();
    std::size_t count() const { return delegates_.size(); }

private:
    void dispatch(void (KeyDelegate::*handler)());
    std::vector<KeyDelegate*> delegates_;
};

class Accelerometer {
public:
    void setDelegate(AccelerometerDelegate* d) { delegate_ = d; }
    AccelerometerDelegate* delegate() const { return delegate_; }
    void dispatch(const Acceleration& sample);

private:
    AccelerometerDelegate* delegate_ = nullptr;
};

} // namespace engine

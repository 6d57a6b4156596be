#include "engine/core/InputDispatch.h"

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <algorithm>

namespace engine {

void KeyDispatcher::add(KeyDelegate* d) {
    if (d && std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end()) delegates_.push_back(d);
}

void KeyDispatcher::remove(KeyDelegate* d) { std::erase(delegates_, d); }

// A key handler may remove receivers (by replacing the scene, say): only those
// still registered when their turn comes are called.
void KeyDispatcher::dispatch(void (KeyDelegate::*handler)()) {
    std::vector<KeyDelegate*> copy = delegates_;
    for (KeyDelegate* d : copy) {
        if (std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end()) continue;
        RefPtr<Ref> keep(d->delegateRef());
        (d->*handler)();
    }
}

void KeyDispatcher::dispatchBack() { dispatch(&KeyDelegate::onBackKey); }

void KeyDispatcher::dispatchMenu() { dispatch(&KeyDelegate::onMenuKey); }

void Accelerometer::dispatch(const Acceleration& sample) {
    if (!delegate_) return;
    RefPtr<Ref> keep(delegate_->delegateRef());
    delegate_->onAcceleration(sample);
}

} // namespace engine

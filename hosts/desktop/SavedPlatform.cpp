/*
 * Swaps process-wide platform services for a run's own and later hands the former ones back. Each
 * replace call passes what its setter returns to keep(), which fills a slot only once; restore()
 * sends each filled slot through the same setter and empties it. The render backend and the search
 * paths are copied by begin() instead, and restore() sets them only when begin() came first.
 */
#include "hosts/desktop/SavedPlatform.h"

#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/NativeCalls.h"
#include "engine/resources/FileUtils.h"

namespace trickbox::headless {

namespace {
// Keeps what a replacement displaced, unless something is kept already.
template <class T> void keep(std::optional<T>& slot, T displaced) {
    // With a slot already filled, `displaced` is the run's own earlier object and dies with this
    // call.
    if (!slot) slot = std::move(displaced);
}
// Hands back what was kept, and forgets it.
template <class T> void putBack(std::optional<T>& slot, T (*install)(T)) {
    if (!slot) return;
    // The setter returns the run's own object; the result is dropped, which destroys it when it is
    // a unique_ptr.
    install(std::move(*slot));
    slot.reset();
}
} // namespace

SavedPlatform::SavedPlatform() = default;
// Defined here because destroying the unique_ptr slots needs the complete types, which the header
// only declares.
SavedPlatform::~SavedPlatform() = default;

void SavedPlatform::begin() {
    backend_ = engine::Director::instance().renderBackend();
    searchPaths_ = engine::FileUtils::instance().searchPaths();
    begun_ = true;
}

void SavedPlatform::replaceClock(std::unique_ptr<engine::Clock> clock) {
    keep(clock_, engine::platform::setClock(std::move(clock)));
}

void SavedPlatform::replaceDevice(std::unique_ptr<engine::Device> device) {
    keep(device_, engine::platform::setDevice(std::move(device)));
}

void SavedPlatform::replaceAudio(std::unique_ptr<engine::AudioEngine> audio) {
    keep(audio_, engine::platform::setAudio(std::move(audio)));
}

void SavedPlatform::replaceCalls(std::unique_ptr<engine::NativeCalls> calls) {
    keep(calls_, engine::platform::setNativeCalls(std::move(calls)));
}

void SavedPlatform::replaceStore(std::unique_ptr<engine::KeyValueStore> store) {
    keep(store_, engine::platform::setKeyValueStore(std::move(store)));
}

void SavedPlatform::replaceLog(engine::LogSink sink) { keep(log_, engine::setLogSink(std::move(sink))); }

void SavedPlatform::replaceMessageBox(engine::MessageBoxSink sink) {
    keep(messageBox_, engine::setMessageBoxSink(std::move(sink)));
}

void SavedPlatform::restore() {
    if (begun_) {
        // The pointer is not owned: the backend seen by begin() must still exist.
        engine::Director::instance().setRenderBackend(backend_);
        engine::FileUtils::instance().setSearchPaths(searchPaths_);
        begun_ = false;
    }
    putBack(calls_, &engine::platform::setNativeCalls);
    putBack(audio_, &engine::platform::setAudio);
    putBack(store_, &engine::platform::setKeyValueStore);
    putBack(device_, &engine::platform::setDevice);
    putBack(clock_, &engine::platform::setClock);
    putBack(messageBox_, &engine::setMessageBoxSink);
    // The log sink goes last, so what the steps above log still reaches the run's sink.
    putBack(log_, &engine::setLogSink);
}

} // namespace trickbox::headless

// The platform a desktop window gives the game: the store file in the data
// folder, SDL_mixer sound (the sound library's own error lines routed to the
// log), the desktop host for native calls and for message boxes. install()
// puts them in place (remembering what was there) and uninstall() restores
// it, so the process ends with nothing of the window left behind (the mixer
// closed before SDL is).
#pragma once

#include "hosts/desktop/Options.h"

#include "engine/platform/Audio.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NativeCalls.h"

#include <memory>

namespace desktop {

class DesktopHost;

class DesktopPlatform {
public:
    static constexpr const char* kStoreFile = "trickbox.store";

    ~DesktopPlatform() { uninstall(); }
    // False (with a message on standard error) when the data folder cannot be used.
    bool install(const DesktopOptions& options, DesktopHost& host, double (*now)());
    // Writes the store; logs when it could not.
    void flushStore();
    void uninstall();

private:
    bool installed_ = false;
    std::unique_ptr<engine::KeyValueStore> previousStore_;
    std::unique_ptr<engine::AudioEngine> previousAudio_;
    std::unique_ptr<engine::NativeCalls> previousCalls_;
    engine::MessageBoxSink previousBoxes_;
};

} // namespace desktop

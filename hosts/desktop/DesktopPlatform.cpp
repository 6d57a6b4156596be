/*
 * Swaps the platform's store, sound, native calls and message box for the desktop's and later
 * swaps the old ones back. install() keeps what each setter returns, and uninstall() hands those
 * back in reverse order. The saved game is written by flushStore(), which acts on the store in
 * place at that moment, so it belongs before uninstall().
 */
#include "hosts/desktop/DesktopPlatform.h"

#include "hosts/desktop/DesktopHost.h"

#include "engine/platform/Log.h"
#include "engine/platform/sdl/SdlMixerAudio.h"
#include "engine/platform/sdl/SoundLibraryErrors.h"
#include "engine/resources/FileUtils.h"
#include "game/app/AppEntry.h"

#include <cstdio>

namespace desktop {

bool DesktopPlatform::install(const DesktopOptions& options, DesktopHost& host, double (*now)()) {
    // A second install would save the desktop's own back ends as the previous ones and lose the
    // real ones.
    if (installed_) return true;
    auto& files = engine::FileUtils::instance();
    // The data folder comes first because the store's path is taken from it, and a failure here
    // returns before any back end is replaced.
    if (!options.dataDir.empty() && !files.setWritablePath(options.dataDir)) {
        std::fprintf(stderr, "trickbox: cannot use the data folder \"%s\"\n", options.dataDir.c_str());
        return false;
    }
    trickbox::configureSearchPaths(options.assetsDir);

    std::string storePath = files.writableFilePath(kStoreFile);
    previousStore_ = engine::platform::setKeyValueStore(std::make_unique<engine::FileKeyValueStore>(storePath));
    // The sound library's own complaints while SDL looks for a device go to
    // the log; the audio engine says in one line of its own what they mean.
    engine::routeSoundLibraryErrorsToLog();
    previousAudio_ = engine::platform::setAudio(engine::SdlMixerAudioEngine::create());
    previousCalls_ = engine::platform::setNativeCalls(std::make_unique<DesktopNativeCalls>(host, now, options.noHost));
    // The sink and the native calls keep referring to `host`, so it must outlive the installation.
    previousBoxes_ = engine::setMessageBoxSink([&host](const std::string& text, const std::string& title) {
        engine::log("message box: %s / %s", title.c_str(), text.c_str());
        host.queueMessage(text, title);
    });
    installed_ = true;
    return true;
}

void DesktopPlatform::flushStore() {
    if (!engine::platform::keyValueStore().flush()) engine::warn("window: the saved game could not be written on exit");
}

void DesktopPlatform::uninstall() {
    if (!installed_) return;
    installed_ = false;
    engine::setMessageBoxSink(std::move(previousBoxes_));
    engine::platform::setNativeCalls(std::move(previousCalls_));
    engine::platform::setAudio(std::move(previousAudio_));
    engine::platform::setKeyValueStore(std::move(previousStore_));
}

} // namespace desktop

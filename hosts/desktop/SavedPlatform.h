// What a headless run (a replay, the monkey) replaces of the process-wide
// platform — clock, device, audio, host calls, store, the log and message-box
// sinks, the director's render backend and the resource search paths — kept
// while the run lasts and put back by restore().
//
// Each replace…() installs a backend and keeps the one it displaced; only the
// first: a backend installed anew at a relaunch is the run's own, not what was
// there before the run.
#pragma once

#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioEngine;
class Clock;
class Device;
class KeyValueStore;
class NativeCalls;
class RenderBackend;
} // namespace engine

namespace trickbox::headless {

class SavedPlatform {
public:
    SavedPlatform();
    ~SavedPlatform();
    SavedPlatform(const SavedPlatform&) = delete;
    SavedPlatform& operator=(const SavedPlatform&) = delete;

    // Keeps the render backend and the search paths as they are now.
    void begin();
    void replaceClock(std::unique_ptr<engine::Clock> clock);
    void replaceDevice(std::unique_ptr<engine::Device> device);
    void replaceAudio(std::unique_ptr<engine::AudioEngine> audio);
    void replaceCalls(std::unique_ptr<engine::NativeCalls> calls);
    void replaceStore(std::unique_ptr<engine::KeyValueStore> store);
    void replaceLog(engine::LogSink sink);
    void replaceMessageBox(engine::MessageBoxSink sink);
    // Puts back everything kept (what was never replaced stays as it is).
    void restore();

private:
    // Empty: not replaced; holding null: replaced where nothing was installed.
    std::optional<std::unique_ptr<engine::Clock>> clock_;
    std::optional<std::unique_ptr<engine::Device>> device_;
    std::optional<std::unique_ptr<engine::AudioEngine>> audio_;
    std::optional<std::unique_ptr<engine::NativeCalls>> calls_;
    std::optional<std::unique_ptr<engine::KeyValueStore>> store_;
    std::optional<engine::LogSink> log_;
    std::optional<engine::MessageBoxSink> messageBox_;
    bool begun_ = false;
    engine::RenderBackend* backend_ = nullptr;
    std::vector<std::string> searchPaths_;
};

} // namespace trickbox::headless

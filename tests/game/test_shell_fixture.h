// A game process in a box: every platform backend replaced by a recording or
// virtual one, a fresh in-memory store, and a private resource folder the test
// can write a text dictionary into. TearDown ends the game state and puts the
// previous backends back.
#pragma once

#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NativeCalls.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "game/app/AppEntry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

// Gives a test control over the services that the engine keeps for the whole process. SetUp moves
// each fake into the platform, keeps a raw pointer for inspection where tests need one, and stores
// the backend that was there before. The game is shut down before the swap and again before the
// swap back, so no game state lives across a change of backends.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Ends anything an earlier user of this process left running, while the backends it was
        // using are still installed.
        trickbox::shutdown();
        auto storeOwned = std::make_unique<engine::MemoryKeyValueStore>();
        // The raw pointer has to be taken before the move on the next line, which leaves
        // storeOwned empty. The audio, host and clock pointers follow the same pattern.
        store = storeOwned.get();
        previousStore_ = engine::platform::setKeyValueStore(std::move(storeOwned));
        auto audioOwned = std::make_unique<engine::RecordingAudioEngine>();
        audio = audioOwned.get();
        previousAudio_ = engine::platform::setAudio(std::move(audioOwned));
        auto callsOwned = std::make_unique<engine::RecordingNativeCalls>();
        host = callsOwned.get();
        previousCalls_ = engine::platform::setNativeCalls(std::move(callsOwned));
        auto clockOwned = std::make_unique<engine::VirtualClock>();
        clock = clockOwned.get();
        previousClock_ = engine::platform::setClock(std::move(clockOwned));
        previousDevice_ = engine::platform::setDevice(std::make_unique<engine::VirtualDevice>(engine::Language::Chinese));
        // The sink captures this fixture, so TearDown must replace it before the object goes away.
        previousMessages_ = engine::setMessageBoxSink(
            [this](const std::string& text, const std::string& title) { messages.emplace_back(text, title); });
        // The director receives the address of a member, which is why TearDown sets it back to
        // null.
        engine::Director::instance().setRenderBackend(&backend);

        // The process id and the test name keep tests that run at the same time in separate
        // folders. The removal below clears leftovers from an earlier run with the same name.
        dir = std::filesystem::temp_directory_path() /
              ("shelltest-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        previousSearchPaths_ = engine::FileUtils::instance().searchPaths();
        // Replaces the search paths instead of adding to them, so the game finds just what the
        // test wrote.
        engine::FileUtils::instance().setSearchPaths({dir.string()});
    }

    void TearDown() override {
        // Must come first: the shutdown still needs the fakes, which the setters below replace.
        trickbox::shutdown();
        engine::Director::instance().setRenderBackend(nullptr);
        engine::FileUtils::instance().setSearchPaths(previousSearchPaths_);
        engine::setMessageBoxSink(std::move(previousMessages_));
        engine::platform::setDevice(std::move(previousDevice_));
        engine::platform::setClock(std::move(previousClock_));
        engine::platform::setNativeCalls(std::move(previousCalls_));
        engine::platform::setAudio(std::move(previousAudio_));
        engine::platform::setKeyValueStore(std::move(previousStore_));
        std::filesystem::remove_all(dir);
    }

    // A file in the private resource folder.
    void writeResource(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    // A stored entry that was flushed (what survives the process).
    std::optional<int> flushedInt(const std::string& key) const {
        // An absent key gives nullopt, which is not equal to any number, so it cannot be mistaken
        // for a stored 0. The entry's type is not checked, so a Bool comes back as 0 or 1.
        auto it = store->flushedEntries().find(key);
        if (it == store->flushedEntries().end()) return std::nullopt;
        return it->second.value;
    }

    // The strings of every host call so far.
    std::vector<std::string> hostStrings() const {
        // Arguments of other types are skipped and the strings stay in call order, without showing
        // which call they came from.
        std::vector<std::string> out;
        for (const engine::NativeCall& call : host->calls())
            for (const engine::NativeArg& arg : call.args)
                if (auto* s = std::get_if<std::string>(&arg)) out.push_back(*s);
        return out;
    }

    static void frames(int n) {
        // Steps have a fixed length and do not depend on real time, so 60 frames are one second of
        // game time.
        for (int i = 0; i < n; ++i) engine::Director::instance().stepFrame(1.0 / 60);
    }

    // These pointers own nothing. They are valid from SetUp until the backend they point to is
    // replaced.
    engine::MemoryKeyValueStore* store = nullptr;
    engine::RecordingAudioEngine* audio = nullptr;
    engine::RecordingNativeCalls* host = nullptr;
    engine::VirtualClock* clock = nullptr;
    engine::NullRenderBackend backend;
    std::vector<std::pair<std::string, std::string>> messages; // text, title
    std::filesystem::path dir;

private:
    // Owns what was installed before the test until TearDown moves it back.
    std::unique_ptr<engine::KeyValueStore> previousStore_;
    std::unique_ptr<engine::AudioEngine> previousAudio_;
    std::unique_ptr<engine::NativeCalls> previousCalls_;
    std::unique_ptr<engine::Clock> previousClock_;
    std::unique_ptr<engine::Device> previousDevice_;
    engine::MessageBoxSink previousMessages_;
    std::vector<std::string> previousSearchPaths_;
};

} // namespace shelltest

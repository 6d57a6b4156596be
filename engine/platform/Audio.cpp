/*
 * Implements the audio rules as plain state changes with no sound, and keeps the one engine the
 * process uses. Each operation first works out whether it has an effect, updates the track, effect
 * map or volume, and then passes an event to record(), so a listener that queries the engine sees
 * the state after the call. Calls that change nothing are still recorded, with applied set to
 * false.
 */
#include "engine/platform/Audio.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The listener runs first because the event is then moved into the history and would no longer be
// readable.
void RecordingAudioEngine::record(AudioEvent event) {
    if (listener_) listener_(event);
    if (keepHistory_) events_.push_back(std::move(event));
}

// Clamps in place, so 1.5 becomes 1 and -0.2 becomes 0. NaN and infinities are refused before the
// clamp, which could not bring a NaN into range.
bool RecordingAudioEngine::acceptVolume(float& volume, const char* what) {
    if (!std::isfinite(volume)) {
        log("audio: ignored a non-finite %s volume", what);
        return false;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

const RecordingAudioEngine::Effect* RecordingAudioEngine::effect(unsigned id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? nullptr : &it->second;
}

void RecordingAudioEngine::preloadEffect(const std::string& file) { record({"preloadEffect", file}); }

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop) {
    if (file.empty()) {
        log("audio: playEffect without a file name");
        record({"playEffect", file, 0, loop, false, 0, false});
        return 0;
    }
    unsigned id = nextId_++;
    // The counter is unsigned and wraps to 0 after its largest value, so that value is stepped
    // over.
    if (nextId_ == 0) nextId_ = 1; // 0 means "nothing played"
    effects_[id] = {file, loop, EffectState::Playing};
    record({"playEffect", file, id, loop});
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end()) {
        record({"stopEffect", "", id, false, false, 0, false});
        return;
    }
    // Copied before the erase, which destroys the entry the iterator points to.
    std::string file = it->second.file;
    effects_.erase(it);
    record({"stopEffect", file, id});
}

void RecordingAudioEngine::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    // Pausing a paused effect is recorded as not applied, yet still with its file name; an unknown
    // id has an empty one.
    bool applies = it != effects_.end() && it->second.state == EffectState::Playing;
    if (applies) it->second.state = EffectState::Paused;
    record({"pauseEffect", it != effects_.end() ? it->second.file : "", id, false, false, 0, applies});
}

void RecordingAudioEngine::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    bool applies = it != effects_.end() && it->second.state == EffectState::Paused;
    if (applies) it->second.state = EffectState::Playing;
    record({"resumeEffect", it != effects_.end() ? it->second.file : "", id, false, false, 0, applies});
}

void RecordingAudioEngine::stopAllEffects() {
    bool applies = !effects_.empty();
    effects_.clear();
    record({"stopAllEffects", "", 0, false, false, 0, applies});
}

void RecordingAudioEngine::pauseAllEffects() {
    bool applies = false;
    for (auto& [id, effect] : effects_) {
        // Reads the old state before the next line overwrites it. One playing effect is enough to
        // count the call as applied.
        applies = applies || effect.state == EffectState::Playing;
        effect.state = EffectState::Paused;
    }
    record({"pauseAllEffects", "", 0, false, false, 0, applies});
}

void RecordingAudioEngine::resumeAllEffects() {
    bool applies = false;
    for (auto& [id, effect] : effects_) {
        applies = applies || effect.state == EffectState::Paused;
        effect.state = EffectState::Playing;
    }
    record({"resumeAllEffects", "", 0, false, false, 0, applies});
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    bool applies = acceptVolume(volume, "effects");
    if (applies) effectsVolume_ = volume;
    // Reports the volume now in force: a NaN sent while the volume is 0.5 is recorded as 0.5, not
    // applied.
    record({"setEffectsVolume", "", 0, false, false, effectsVolume_, applies});
}

void RecordingAudioEngine::preloadMusic(const std::string& file) { record({"preloadMusic", file}); }

void RecordingAudioEngine::playMusic(const std::string& file, bool loop) {
    // An empty name leaves the current track and its pause state as they were.
    if (file.empty()) {
        log("audio: playMusic without a file name");
        record({"playMusic", file, 0, loop, false, 0, false});
        return;
    }
    track_ = file;
    // A new track starts playing even if the one it replaces was paused.
    musicPaused_ = false;
    musicLoop_ = loop;
    record({"playMusic", file, 0, loop});
}

void RecordingAudioEngine::stopMusic(bool releaseData) {
    std::string file = std::move(track_);
    // A moved-from string has no guaranteed content, and an empty track_ is what marks that there
    // is no music.
    track_.clear();
    musicPaused_ = false;
    musicLoop_ = false;
    record({"stopMusic", file, 0, false, releaseData, 0, !file.empty()});
}

void RecordingAudioEngine::pauseMusic() {
    // Needs a track as well as the right pause state, so pausing before any playMusic() does not
    // hold back a later track.
    bool applies = !track_.empty() && !musicPaused_;
    if (applies) musicPaused_ = true;
    record({"pauseMusic", track_, 0, false, false, 0, applies});
}

void RecordingAudioEngine::resumeMusic() {
    bool applies = !track_.empty() && musicPaused_;
    if (applies) musicPaused_ = false;
    record({"resumeMusic", track_, 0, false, false, 0, applies});
}

void RecordingAudioEngine::setMusicVolume(float volume) {
    bool applies = acceptVolume(volume, "music");
    if (applies) musicVolume_ = volume;
    record({"setMusicVolume", "", 0, false, false, musicVolume_, applies});
}

namespace {
// A function-local static is built on first use, so the engine can be reached during the start-up
// of other static objects.
std::unique_ptr<AudioEngine>& installedAudio() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
} // namespace

namespace platform {

AudioEngine& audio() {
    auto& engine = installedAudio();
    if (!engine) engine = std::make_unique<SilentAudioEngine>();
    return *engine;
}

// The caller now owns the previous engine, and references obtained from audio() last only as long
// as it keeps it. After a null engine is passed, the next audio() call creates a new silent one.
std::unique_ptr<AudioEngine> setAudio(std::unique_ptr<AudioEngine> engine) {
    std::unique_ptr<AudioEngine> previous = std::move(installedAudio());
    installedAudio() = std::move(engine);
    return previous;
}

} // namespace platform
} // namespace engine

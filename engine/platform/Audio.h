// The audio engine: one background music track and any number of effects.
//
// Rules every backend keeps:
//  - playEffect() returns an id > 0 for the new effect, or 0 when nothing was
//    played; stop/pause/resume of id 0 or of an unknown id do nothing.
//  - An effect can be paused and resumed; once stopped it is gone, and
//    resuming it does nothing. The *All variants act on every effect that
//    is still there.
//  - There is one music track. playMusic() replaces the current one;
//    pauseMusic() right after playMusic() holds (the track stays paused
//    until resumeMusic()); resumeMusic() after stopMusic() does nothing.
//    isMusicPlaying() is true only for a track that is playing and not paused.
//  - Volumes are clamped to [0, 1] (a non-finite value is logged and ignored)
//    and stay as set across tracks and effects.
//  - One engine serves the process: platform::audio(), a SilentAudioEngine
//    until another is installed with platform::setAudio() (which returns the
//    previous one).
//
// RecordingAudioEngine implements these rules without sound and records every
// call as an event (operation, file, id, and whether it did anything); tests
// and the headless trace read the events, the current track and the effect
// states.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void preloadEffect(const std::string& file) = 0;
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;

    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop = false) = 0;
    virtual void stopMusic(bool releaseData = false) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;
};

struct AudioEvent {
    std::string op;   // the operation's name: "playEffect", "pauseMusic", …
    std::string file; // the file it names, if any
    unsigned id = 0;  // the effect id it returned or acted on, if any
    bool loop = false;
    bool releaseData = false; // stopMusic's argument
    float volume = 0;         // set*Volume: the value after clamping
    bool applied = true;      // false when the rules made the call do nothing
};

class RecordingAudioEngine : public AudioEngine {
public:
    enum class EffectState { Playing, Paused };
    struct Effect {
        std::string file;
        bool loop = false;
        EffectState state = EffectState::Playing;
    };

    explicit RecordingAudioEngine(bool keepHistory = true) : keepHistory_(keepHistory) {}

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop = false) override;
    void stopMusic(bool releaseData = false) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return !track_.empty() && !musicPaused_; }
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }

    // The current track ("" after stopMusic or before any), whether it is
    // paused, and whether it loops.
    const std::string& currentTrack() const { return track_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool isMusicLooping() const { return musicLoop_; }
    // Effects not stopped yet, by id.
    const std::map<unsigned, Effect>& effects() const { return effects_; }
    const Effect* effect(unsigned id) const;

    // Every call so far (empty when history is off).
    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Also told of every event as it happens (with history on or off).
    void setListener(std::function<void(const AudioEvent&)> listener) { listener_ = std::move(listener); }

private:
    void record(AudioEvent event);
    bool acceptVolume(float& volume, const char* what);

    bool keepHistory_;
    std::vector<AudioEvent> events_;
    std::function<void(const AudioEvent&)> listener_;
    std::map<unsigned, Effect> effects_;
    unsigned nextId_ = 1;
    std::string track_;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

// Keeps the rules and the state, not the history: the default for a process
// that has no sound output.
class SilentAudioEngine : public RecordingAudioEngine {
public:
    SilentAudioEngine() : RecordingAudioEngine(false) {}
};

namespace platform {
AudioEngine& audio();
std::unique_ptr<AudioEngine> setAudio(std::unique_ptr<AudioEngine> engine);
} // namespace platform

} // namespace engine

// The SDL2_mixer audio engine: real sound for the desktop window.
//
// It keeps every rule of AudioEngine (Audio.h). How they map onto the mixer:
//  - Effects play on mixer channels; an effect id names the channel it got,
//    and stays valid until the effect is stopped, finishes or its channel is
//    given to another effect. More channels are allocated when all are busy.
//  - Sounds are found through FileUtils by name. When no file of that name
//    exists, the sound table (SoundTable.h, read once on first need) names the
//    generated sound that stands in for it; so a real pack's file always wins
//    and the development pack still plays every name it maps.
//  - Decoded effects and music stay cached after their first use or preload,
//    once per file however many names map to it (stopMusic(true) drops the
//    track's data).
//  - A sound that is missing (no file, no stand-in) or cannot be decoded is
//    logged once per name; the call then plays nothing (playEffect returns 0)
//    and the game goes on.
//
// create() opens the default audio device. Without one (CI, a server) it logs
// one line and opens SDL's "dummy" driver instead, so the mixer path still
// runs; if even that fails it logs once more and returns the silent engine.
#pragma once

#include "engine/platform/Audio.h"
#include "engine/resources/SoundTable.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlMixerAudioEngine : public AudioEngine {
public:
    static std::unique_ptr<AudioEngine> create();
    ~SdlMixerAudioEngine() override;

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
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }

    // The audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& driver() const { return driver_; }
    // Whether effect `id` still exists (playing or paused).
    bool hasEffect(unsigned id) const { return channelOf(id) >= 0; }
    bool isEffectPaused(unsigned id) const;
    // The file a played name sounds from: the file of that name, else the
    // table's stand-in, else "" (nothing is logged).
    std::string soundPath(const std::string& file);

private:
    SdlMixerAudioEngine() = default;
    Mix_Chunk* chunk(const std::string& file);
    _Mix_Music* music(const std::string& file, std::string& path);
    std::string locate(const std::string& file, const char* what);
    int channelOf(unsigned id) const;
    bool acceptVolume(float volume, const char* what);

    std::string driver_;
    std::optional<SoundTable> table_;
    std::map<std::string, Mix_Chunk*> chunkOfName_;  // played name → decoded effect (null: does not decode)
    std::map<std::string, Mix_Chunk*> chunkOfPath_;  // owns the chunks
    std::map<std::string, _Mix_Music*> musicOfPath_; // owns the tracks
    std::string trackPath_;
    std::set<std::string> reported_; // names already logged as missing
    std::vector<unsigned> owner_;    // channel → effect id (0: none)
    std::vector<Mix_Chunk*> playingChunk_;
    unsigned nextId_ = 1;
    std::string track_;
    bool musicPaused_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

} // namespace engine

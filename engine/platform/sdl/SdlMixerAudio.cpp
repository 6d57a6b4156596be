/*
 * Plays effects and music through SDL_mixer. A requested name is resolved to a path by locate(),
 * decoded by chunk() or music(), cached, and then started on a channel or as the single music
 * track. Effect ids are kept beside the mixer in owner_ and playingChunk_, two vectors indexed by
 * channel that must grow together; channelOf() checks them against the mixer's live state before
 * an id is acted on. Objects of this class exist only after a device was opened, which is why the
 * destructor can close it without a test.
 */
#include "engine/platform/sdl/SdlMixerAudio.h"

#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    // Undoes the init above so that create() can start the subsystem afresh, with SDL choosing its
    // driver again under the changed hint.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// Expects v already clamped to 0..1; MIX_MAX_VOLUME is 128, so 0.5 becomes 64 and 0.3 (38.4)
// becomes 38.
int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

} // namespace

std::unique_ptr<AudioEngine> SdlMixerAudioEngine::create() {
    if (!openDevice()) {
        std::string why = SDL_GetError();
        warn("audio: no sound device (%s); using SDL's dummy audio driver, nothing will be heard", why.c_str());
        // Override: an SDL_AUDIODRIVER naming the missing device must not win.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openDevice()) {
            warn("audio: the dummy audio driver does not open either (%s); sound is off", SDL_GetError());
            return std::make_unique<SilentAudioEngine>();
        }
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<SdlMixerAudioEngine> engine(new SdlMixerAudioEngine);
    const char* driver = SDL_GetCurrentAudioDriver();
    engine->driver_ = driver ? driver : "";
    int channels = Mix_AllocateChannels(kInitialChannels);
    engine->owner_.assign(static_cast<std::size_t>(channels), 0);
    engine->playingChunk_.assign(static_cast<std::size_t>(channels), nullptr);
    return engine;
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    // Playback stops before the data it reads is freed. Chunks are freed through chunkOfPath_
    // alone, since chunkOfName_ may hold the same pointer under several names.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [_, c] : chunkOfPath_)
        if (c) Mix_FreeChunk(c);
    for (auto& [_, m] : musicOfPath_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerAudioEngine::soundPath(const std::string& file) {
    if (!FileUtils::isResourceName(file)) return {};
    FileUtils& files = FileUtils::instance();
    if (std::string path = files.fullPath(file); !path.empty()) return path;
    if (!table_) table_ = SoundTable::load();
    const std::string& sound = table_->soundFor(file);
    return sound.empty() ? std::string() : files.fullPath(SoundTable::fileOf(sound));
}

std::string SdlMixerAudioEngine::locate(const std::string& file, const char* what) {
    std::string path = soundPath(file);
    // The path is tested first, so a name that was found does not enter reported_. Sounds and
    // music share that set, so a name logged as one is not logged again as the other.
    if (path.empty() && reported_.insert(file).second) {
        // table_ is still unset when soundPath() rejected the name before it needed the table.
        const std::string& sound = table_ ? table_->soundFor(file) : std::string();
        if (sound.empty()) {
            log("audio: %s \"%s\" not found, and %s maps no stand-in for it; not played", what, file.c_str(),
                SoundTable::kFileName);
        } else {
            log("audio: %s \"%s\" not found, nor its stand-in %s; not played", what, file.c_str(),
                SoundTable::fileOf(sound).c_str());
        }
    }
    return path;
}

Mix_Chunk* SdlMixerAudioEngine::chunk(const std::string& file) {
    // Hits here skip the file lookup. A missing file is not cached, so its name is looked up again
    // on each request.
    if (auto it = chunkOfName_.find(file); it != chunkOfName_.end()) return it->second;
    std::string path = locate(file, "sound");
    if (path.empty()) return nullptr;
    // The null entry goes in before decoding, so a failed decode stays behind as null, and two
    // names that lead to one path share one chunk.
    auto [it, fresh] = chunkOfPath_.try_emplace(path, nullptr);
    if (fresh) {
        it->second = Mix_LoadWAV(path.c_str());
        if (!it->second && reported_.insert(file).second)
            log("audio: cannot decode sound %s (%s)", path.c_str(), Mix_GetError());
    }
    // A file that does not decode is not read again each time it is asked for.
    chunkOfName_[file] = it->second;
    return it->second;
}

// Hands the resolved path back as well, because stopMusic() needs it to find the cached track.
// Unlike in chunk(), a failed decode is not cached and is tried again on the next call.
_Mix_Music* SdlMixerAudioEngine::music(const std::string& file, std::string& path) {
    path = locate(file, "music");
    if (path.empty()) return nullptr;
    if (auto it = musicOfPath_.find(path); it != musicOfPath_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        if (reported_.insert(file).second) log("audio: cannot decode music %s (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    musicOfPath_[path] = m;
    return m;
}

// --- effects -------------------------------------------------------------------

int SdlMixerAudioEngine::channelOf(unsigned id) const {
    // Without this test, id 0 would match the first channel that has no owner.
    if (id == 0) return -1;
    for (std::size_t ch = 0; ch < owner_.size(); ++ch) {
        if (owner_[ch] != id) continue;
        // Mix_Playing() is non-zero for a paused channel too, so a paused effect keeps its id.
        int c = static_cast<int>(ch);
        // A channel that finished on its own is free again; its effect is gone.
        bool alive = Mix_Playing(c) && Mix_GetChunk(c) == playingChunk_[ch];
        return alive ? c : -1;
    }
    return -1;
}

bool SdlMixerAudioEngine::isEffectPaused(unsigned id) const {
    int ch = channelOf(id);
    // The mixer reads channel -1 as all channels, so an id without a channel must be ruled out
    // before Mix_Paused(), and likewise before the halt, pause and resume calls below.
    return ch >= 0 && Mix_Paused(ch);
}

void SdlMixerAudioEngine::preloadEffect(const std::string& file) { chunk(file); }

unsigned SdlMixerAudioEngine::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // Doubles the channels from 16 up to 256 and tries once more; at 256 a failed start is logged
    // and returns 0.
    if (ch < 0 && static_cast<int>(owner_.size()) < kMaxChannels) {
        int more = Mix_AllocateChannels(std::min(kMaxChannels, static_cast<int>(owner_.size()) * 2));
        owner_.resize(static_cast<std::size_t>(more), 0);
        playingChunk_.resize(static_cast<std::size_t>(more), nullptr);
        Mix_Volume(-1, mixVolume(effectsVolume_));
        ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (ch < 0) {
        log("audio: no free channel for \"%s\" (%s)", file.c_str(), Mix_GetError());
        return 0;
    }
    Mix_Volume(ch, mixVolume(effectsVolume_));
    unsigned id = nextId_++;
    // Overwriting the owner retires the id of the effect that last used this channel.
    owner_[static_cast<std::size_t>(ch)] = id;
    playingChunk_[static_cast<std::size_t>(ch)] = c;
    return id;
}

void SdlMixerAudioEngine::stopEffect(unsigned id) {
    int ch = channelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    owner_[static_cast<std::size_t>(ch)] = 0;
}

void SdlMixerAudioEngine::pauseEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Pause(ch);
}

void SdlMixerAudioEngine::resumeEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Resume(ch);
}

void SdlMixerAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(owner_.begin(), owner_.end(), 0u);
}

// Music does not play on a channel, so -1 leaves it running.
void SdlMixerAudioEngine::pauseAllEffects() { Mix_Pause(-1); }

void SdlMixerAudioEngine::resumeAllEffects() { Mix_Resume(-1); }

bool SdlMixerAudioEngine::acceptVolume(float volume, const char* what) {
    // std::clamp would let NaN through into the rounding. Infinities are turned away here too
    // instead of being clamped, and the old volume stays.
    if (std::isfinite(volume)) return true;
    log("audio: %s volume %f is not a number; ignored", what, static_cast<double>(volume));
    return false;
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    if (!acceptVolume(volume, "effects")) return;
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

// --- music ---------------------------------------------------------------------

void SdlMixerAudioEngine::preloadMusic(const std::string& file) {
    std::string path;
    music(file, path);
}

void SdlMixerAudioEngine::playMusic(const std::string& file, bool loop) {
    // The old track's state is cleared before loading, so after a failed load or start no track is
    // current and pauseMusic() does nothing.
    Mix_HaltMusic();
    track_.clear();
    trackPath_.clear();
    musicPaused_ = false;
    std::string path;
    Mix_Music* m = music(file, path);
    if (!m) return;
    // Mix_PlayMusic() counts plays, so 1 means once, whereas Mix_PlayChannel() counts repeats and
    // takes 0 for once.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        log("audio: cannot play music \"%s\" (%s)", file.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    track_ = file;
    trackPath_ = path;
}

void SdlMixerAudioEngine::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && !trackPath_.empty()) {
        // The cache is keyed by path, not by the played name. Erasing the entry makes the next
        // playMusic() decode the file again instead of using a freed pointer.
        if (auto it = musicOfPath_.find(trackPath_); it != musicOfPath_.end()) {
            Mix_FreeMusic(it->second);
            musicOfPath_.erase(it);
        }
    }
    track_.clear();
    trackPath_.clear();
    musicPaused_ = false;
}

void SdlMixerAudioEngine::pauseMusic() {
    if (track_.empty()) return;
    Mix_PauseMusic();
    musicPaused_ = true;
}

void SdlMixerAudioEngine::resumeMusic() {
    if (track_.empty() || !musicPaused_) return;
    Mix_ResumeMusic();
    musicPaused_ = false;
}

// Mix_PlayingMusic() stays true while music is paused, hence the flag; it turns false when a track
// ends by itself, although track_ is still set.
bool SdlMixerAudioEngine::isMusicPlaying() const { return !track_.empty() && !musicPaused_ && Mix_PlayingMusic(); }

void SdlMixerAudioEngine::setMusicVolume(float volume) {
    if (!acceptVolume(volume, "music")) return;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

} // namespace engine

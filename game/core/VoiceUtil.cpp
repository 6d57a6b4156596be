/*
 * Forwards sound requests to the platform's audio engine and checks the game state before anything
 * is started or resumed. It keeps no state of its own: the flags are read afresh at each gated
 * call, so a changed switch counts from the next call on.
 */
#include "game/core/VoiceUtil.h"

#include "engine/platform/Audio.h"
#include "game/core/GameConfig.h"

namespace {

engine::AudioEngine& audio() { return engine::platform::audio(); }

bool muted() { return GameConfig::shareConfig()->getIsMute4Effect(); }

// Building a std::string from a null pointer is undefined, so null becomes the empty name.
std::string name(const char* file) { return file ? file : ""; }

} // namespace

void VoiceUtil::loadEffect(const char* file) { audio().preloadEffect(name(file)); }

unsigned int VoiceUtil::playEffect(const char* file, bool loop) {
    GameConfig* config = GameConfig::shareConfig();
    if (config->getIsMute4Effect() || config->getIsPass()) return 0;
    return audio().playEffect(name(file), loop);
}

void VoiceUtil::stopEffect(int id) {
    // Ids arrive signed although playEffect() returns them unsigned; the test drops zero and
    // negatives before the cast back.
    if (id > 0) audio().stopEffect(static_cast<unsigned>(id));
}

void VoiceUtil::pauseEffect(int id) {
    if (id > 0) audio().pauseEffect(static_cast<unsigned>(id));
}

void VoiceUtil::resumeEffect(int id) {
    if (id > 0 && !muted()) audio().resumeEffect(static_cast<unsigned>(id));
}

void VoiceUtil::stopAllEffect() { audio().stopAllEffects(); }

void VoiceUtil::pauseAllEffect() { audio().pauseAllEffects(); }

void VoiceUtil::resumeAllEffect() {
    if (!muted()) audio().resumeAllEffects();
}

void VoiceUtil::loadBackgroundMusic(const char* file) { audio().preloadMusic(name(file)); }

void VoiceUtil::playBackgroundMusic(const char* file, bool loop) {
    audio().playMusic(name(file), loop);
    if (muted()) audio().pauseMusic();
}

void VoiceUtil::stopBackgroundMusic(bool releaseData) { audio().stopMusic(releaseData); }

void VoiceUtil::pauseBackgroundMusic() { audio().pauseMusic(); }

void VoiceUtil::resumeBackgroundMusic() {
    if (!muted()) audio().resumeMusic();
}

// Every sound the game plays goes through here, so that it honours the sound
// switch of the game state.
//
// The switch is two persisted flags written together; every gate reads
// IsMute4Effect alone, for music as well as effects. Effects also stay silent
// while a level is being skipped (IsPass). Pausing and stopping are never
// gated: silencing is always allowed. Effect id 0 means "nothing was played"
// and every operation on it does nothing.
#pragma once

class VoiceUtil {
public:
    static void loadEffect(const char* file);
    // 0 when muted, skipping, or the audio engine played nothing.
    static unsigned int playEffect(const char* file, bool loop = false);
    static void stopEffect(int id);
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();

    static void loadBackgroundMusic(const char* file);
    // Starts the track, and pauses it at once when muted, so that switching
    // the sound on later resumes the right track.
    static void playBackgroundMusic(const char* file, bool loop = true);
    static void stopBackgroundMusic(bool releaseData = false);
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
};

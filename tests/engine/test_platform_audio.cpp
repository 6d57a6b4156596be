/*
 * Exercises the bookkeeping of two audio engines, one that records each call and one that keeps no
 * history, without needing real sound. Playing an effect hands out an id, and later calls use that
 * id to change or look up its state, while music is a single track with its own pause, loop and
 * volume state. Listeners and captured log lines show which calls were made or refused. The last
 * test swaps the process-wide engine and must put the earlier one back.
 */
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using State = RecordingAudioEngine::EffectState;

TEST(RecordingAudio, EffectLifecycle) {
    RecordingAudioEngine audio;
    unsigned a = audio.playEffect("common_click3.mp3");
    unsigned b = audio.playEffect("every_time.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    // Stops the test before the lookups below dereference a null result.
    ASSERT_NE(audio.effect(b), nullptr);
    EXPECT_TRUE(audio.effect(b)->loop);

    audio.pauseEffect(a);
    EXPECT_EQ(audio.effect(a)->state, State::Paused);
    EXPECT_EQ(audio.effect(b)->state, State::Playing);
    audio.resumeEffect(a);
    EXPECT_EQ(audio.effect(a)->state, State::Playing);

    // Stopping forgets the effect, so its id finds nothing from now on, whereas a paused effect
    // can still be looked up.
    audio.stopEffect(a);
    audio.resumeEffect(a); // resume after stop does nothing
    EXPECT_EQ(audio.effect(a), nullptr);

    // Only the looping effect is left to be paused here.
    audio.pauseAllEffects();
    EXPECT_EQ(audio.effect(b)->state, State::Paused);
    audio.resumeAllEffects();
    EXPECT_EQ(audio.effect(b)->state, State::Playing);
    audio.stopAllEffects();
    EXPECT_TRUE(audio.effects().empty());

    // Id 0 ("nothing played") and unknown ids are ignored everywhere.
    for (unsigned id : {0u, 9999u}) {
        audio.stopEffect(id);
        audio.pauseEffect(id);
        audio.resumeEffect(id);
    }
    // Capturing starts after the calls with unknown ids, so the single line counted comes from the
    // empty file name, which is refused with id 0 and leaves no effect behind.
    LogCapture capture;
    EXPECT_EQ(audio.playEffect(""), 0u);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(audio.effects().empty());
}

TEST(RecordingAudio, MusicTrackRules) {
    RecordingAudioEngine audio;
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic(); // nothing to resume
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.playMusic("guessfingers_bg.mp3", true);
    audio.pauseMusic(); // right after play: holds
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(audio.currentTrack(), "guessfingers_bg.mp3");
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.pauseMusic();
    // Looping belongs to each play call: the first track looped, but this one is started without
    // the flag and does not.
    audio.playMusic("everyInBox_bg.mp3"); // a new track replaces the old, paused or not
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentTrack(), "everyInBox_bg.mp3");
    EXPECT_FALSE(audio.isMusicLooping());

    // Stopping also clears the track name, which leaves the resume nothing to act on.
    audio.stopMusic(true);
    audio.resumeMusic(); // resume after stop does nothing
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentTrack(), "");
}

TEST(RecordingAudio, VolumesClampAndPersistAcrossTracks) {
    struct Case {
        float set;
        float expected;
    } cases[] = {{0.5f, 0.5f}, {-0.2f, 0.0f}, {1.7f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    RecordingAudioEngine audio;
    // Out-of-range values are pulled to the nearer end, so -0.2 gives 0 and 1.7 gives 1. The order
    // matters: the last row leaves the effects volume at 1, which the final check relies on.
    for (const Case& c : cases) {
        audio.setMusicVolume(c.set);
        audio.setEffectsVolume(c.set);
        EXPECT_EQ(audio.musicVolume(), c.expected) << c.set;
        EXPECT_EQ(audio.effectsVolume(), c.expected) << c.set;
    }
    audio.setMusicVolume(0.3f);
    audio.playMusic("a.mp3");
    audio.stopMusic();
    audio.playMusic("b.mp3");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);

    LogCapture capture;
    // Values that are not finite are refused with one log line each, and the volume set before
    // stays.
    audio.setMusicVolume(std::nanf(""));
    audio.setEffectsVolume(INFINITY);
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
}

TEST(RecordingAudio, RecordsEveryCallWithWhetherItApplied) {
    RecordingAudioEngine audio;
    std::vector<std::string> heard;
    audio.setListener([&](const AudioEvent& e) { heard.push_back(e.op + ":" + e.file); });
    audio.preloadEffect("boom.mp3");
    unsigned id = audio.playEffect("boom.mp3");
    audio.stopEffect(id);
    audio.resumeEffect(id);
    audio.playMusic("bg.mp3", true);
    audio.stopMusic(true);

    const auto& events = audio.events();
    // One event per call, refused ones included: the resume after the stop is kept with its
    // applied flag false. The indexes below follow the order of the calls above.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[1].op, "playEffect");
    EXPECT_EQ(events[1].id, id);
    EXPECT_TRUE(events[2].applied);
    EXPECT_EQ(events[3].op, "resumeEffect");
    EXPECT_FALSE(events[3].applied);
    EXPECT_TRUE(events[4].loop);
    // The stop call names no file; the event takes it from the track that was playing.
    EXPECT_EQ(events[5].file, "bg.mp3");
    EXPECT_TRUE(events[5].releaseData);
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[1], "playEffect:boom.mp3");
}

// The listener hears all three calls although no event is stored, and the pause still takes
// effect.
TEST(SilentAudio, KeepsTheRulesWithoutHistory) {
    SilentAudioEngine audio;
    int heard = 0;
    audio.setListener([&](const AudioEvent&) { ++heard; });
    unsigned id = audio.playEffect("x.mp3");
    audio.playMusic("m.mp3");
    audio.pauseMusic();
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.events().empty());
    EXPECT_EQ(heard, 3);
}

TEST(PlatformAudio, DefaultIsSilentAndCanBeReplaced) {
    // Installing null selects the silent engine, and the engine in use before is handed back for
    // the restore at the end.
    auto previous = platform::setAudio(nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(&platform::audio()), nullptr);
    auto recording = std::make_unique<RecordingAudioEngine>();
    // Taken before the move, because ownership then passes to the platform. The pointer must not
    // be used once the engine is replaced.
    RecordingAudioEngine* raw = recording.get();
    platform::setAudio(std::move(recording));
    platform::audio().playEffect("tap.mp3");
    EXPECT_EQ(raw->events().size(), 1u);
    platform::setAudio(std::move(previous));
}

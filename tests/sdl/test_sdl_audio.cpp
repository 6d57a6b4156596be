// The SDL_mixer audio engine on SDL's dummy driver: the AudioEngine rules hold
// with real decoding and real mixer channels.
#include "OffscreenFixture.h"

#include "engine/platform/Log.h"
#include "engine/platform/sdl/SdlMixerAudio.h"
#include "engine/resources/SoundTable.h"

#include <SDL_mixer.h>
#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a quiet tone.
void writeWav(const std::string& path, double seconds) {
    const int rate = 22050;
    // Five seconds make 110250 samples, or 220500 bytes of sound at two bytes each.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    // The two helpers write the value's bytes as they lie in memory, which gives the little-endian
    // fields of a WAV on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after itself: 36 more header bytes plus the samples. It has
    // to agree with the data size written further down.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: plain PCM, one channel, the sample rate, bytes per
    // second, bytes per sample frame and bits per sample. The derived fields use 2 because a mono
    // 16-bit frame has two bytes.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // The peak of 1000 out of 32767 keeps the tone quiet. The value passes through int16 first,
    // because converting a negative double straight to an unsigned type is undefined.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(1000 * std::sin(i * 0.05))));
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the driver name when audio is opened, so this has to come before create().
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        // FileUtils is one shared instance. Its paths are kept for TearDown(), so later tests do
        // not search a temporary folder that is gone.
        saved = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({dir.path() + "/"});
        writeWav(dir.file("long.wav"), 5);
        writeWav(dir.file("short.wav"), 0.05);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the engine can read it.
        std::ofstream(dir.file("broken.wav")) << "not a sound";
        base = SdlMixerAudioEngine::create();
        // create() returns the general interface. The cast gives null if another kind of engine
        // came back, and the assertion then stops the test before it uses the pointer.
        mixer = dynamic_cast<SdlMixerAudioEngine*>(base.get());
        ASSERT_NE(mixer, nullptr) << "the dummy driver opens";
    }
    // gtest calls this even when an assertion in SetUp() failed, and resetting an empty base is
    // fine. The engine goes first, while its files and search paths are still there.
    void TearDown() override {
        base.reset();
        FileUtils::instance().setSearchPaths(saved);
    }

    sdltest::TempDir dir;
    std::vector<std::string> saved;
    std::unique_ptr<AudioEngine> base;
    // A borrowed view of the engine that base owns; it is not valid after base.reset().
    SdlMixerAudioEngine* mixer = nullptr;
};

TEST_F(MixerTest, EffectsHaveIdsUntilTheyAreStopped) {
    EXPECT_EQ(mixer->driver(), "dummy");
    // The first effect loops and the second lasts five seconds, so neither should end by itself
    // during the test. Both play the same file, which shows that an id belongs to one playback and
    // not to a sound.
    unsigned a = mixer->playEffect("long.wav", true);
    unsigned b = mixer->playEffect("long.wav");
    ASSERT_GT(a, 0u);
    ASSERT_GT(b, 0u);
    EXPECT_NE(a, b);

    mixer->pauseEffect(a);
    EXPECT_TRUE(mixer->isEffectPaused(a));
    EXPECT_FALSE(mixer->isEffectPaused(b));
    mixer->resumeEffect(a);
    EXPECT_FALSE(mixer->isEffectPaused(a));

    mixer->stopEffect(a);
    EXPECT_FALSE(mixer->hasEffect(a));
    mixer->resumeEffect(a); // gone: nothing happens
    EXPECT_FALSE(mixer->hasEffect(a));
    EXPECT_TRUE(mixer->hasEffect(b));

    // 0 is what playEffect() returns on failure, so callers may well pass it back. Neither it nor
    // an id that was not handed out may touch the effect still playing.
    for (unsigned unknown : {0u, 9999u}) {
        mixer->stopEffect(unknown);
        mixer->pauseEffect(unknown);
    }
    EXPECT_TRUE(mixer->hasEffect(b));

    mixer->pauseAllEffects();
    EXPECT_TRUE(mixer->isEffectPaused(b));
    mixer->resumeAllEffects();
    EXPECT_FALSE(mixer->isEffectPaused(b));
    mixer->stopAllEffects();
    EXPECT_FALSE(mixer->hasEffect(b));
}

TEST_F(MixerTest, AFinishedEffectIsGoneAndBusyChannelsGrow) {
    unsigned once = mixer->playEffect("short.wav");
    ASSERT_GT(once, 0u);
    // The 0.05 second sound ends in real time on the audio side, so the test polls for up to 200 *
    // 10 ms and stops as soon as the id is gone.
    for (int i = 0; i < 200 && mixer->hasEffect(once); ++i) SDL_Delay(10);
    EXPECT_FALSE(mixer->hasEffect(once));

    std::vector<unsigned> ids;
    // Forty loops are far more than the eight channels SDL_mixer starts with. All ids must stay
    // alive, so the engine has to add channels rather than refuse a sound or cut off an older one.
    for (int i = 0; i < 40; ++i) ids.push_back(mixer->playEffect("long.wav", true));
    for (unsigned id : ids) EXPECT_TRUE(mixer->hasEffect(id)) << id;
}

TEST_F(MixerTest, MissingOrBrokenSoundsAreLoggedOncePerNameAndPlayNothing) {
    LogCapture logs;
    // Three rounds try every failing name repeatedly, and the preload afterwards is a fourth
    // attempt for nowhere.wav. The engine has to remember failed names across these calls to keep
    // to one line each.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mixer->playEffect("nowhere.wav"), 0u);
        EXPECT_EQ(mixer->playEffect("broken.wav"), 0u);
        mixer->playMusic("nowhere.ogg");
    }
    mixer->preloadEffect("nowhere.wav");
    EXPECT_FALSE(mixer->isMusicPlaying());
    // Counts log lines that mention the name, not mentions, so a line that repeats the name still
    // counts once.
    auto count = [&](const char* name) {
        int n = 0;
        for (const auto& l : logs.lines()) n += l.find(name) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("nowhere.wav"), 1);
    EXPECT_EQ(count("broken.wav"), 1);
    EXPECT_EQ(count("nowhere.ogg"), 1);
}

TEST_F(MixerTest, OneMusicTrackWithPauseAndStopRules) {
    mixer->playMusic("long.wav", true);
    EXPECT_TRUE(mixer->isMusicPlaying());
    // A paused track does not count as playing, so isMusicPlaying() alone cannot tell paused from
    // stopped; resumeMusic() shows the difference.
    mixer->pauseMusic();
    EXPECT_FALSE(mixer->isMusicPlaying());
    mixer->resumeMusic();
    EXPECT_TRUE(mixer->isMusicPlaying());

    // Starting a track while another plays replaces it, since there is only one music slot.
    mixer->playMusic("long.wav");
    mixer->pauseMusic(); // right after playMusic: holds
    EXPECT_FALSE(mixer->isMusicPlaying());
    mixer->resumeMusic();
    EXPECT_TRUE(mixer->isMusicPlaying());

    mixer->stopMusic(true);
    EXPECT_FALSE(mixer->isMusicPlaying());
    mixer->resumeMusic(); // after stop: nothing
    EXPECT_FALSE(mixer->isMusicPlaying());
    mixer->playMusic("long.wav"); // released data loads again
    EXPECT_TRUE(mixer->isMusicPlaying());
}

TEST_F(MixerTest, VolumesAreClampedAndNonFiniteValuesIgnored) {
    struct Case {
        float in, out;
    };
    // The last case leaves both volumes at 1. The checks after the loop rely on that when they
    // expect the values to be unchanged.
    for (Case c : {Case{0.25f, 0.25f}, Case{-1, 0}, Case{3, 1}}) {
        mixer->setMusicVolume(c.in);
        mixer->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(mixer->musicVolume(), c.out);
        EXPECT_FLOAT_EQ(mixer->effectsVolume(), c.out);
    }
    LogCapture logs;
    // Non-finite values are dropped and not clamped, and each adds one log line, which makes the
    // two lines counted below.
    mixer->setMusicVolume(std::numeric_limits<float>::quiet_NaN());
    mixer->setEffectsVolume(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(mixer->musicVolume(), 1);
    EXPECT_FLOAT_EQ(mixer->effectsVolume(), 1);
    EXPECT_EQ(logs.lines().size(), 2u);
}

} // namespace

namespace {

TEST(MixerDevice, WithoutASoundDeviceTheDummyDriverStandsInWithOneLogLine) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    // The capture has to exist before create(), because the line about the missing device is
    // written during that call.
    LogCapture logs;
    std::unique_ptr<AudioEngine> engine = SdlMixerAudioEngine::create();
    auto* mixer = dynamic_cast<SdlMixerAudioEngine*>(engine.get());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->driver(), "dummy");
    EXPECT_EQ(logs.lines().size(), 1u);
    // The engine is closed before the driver setting changes back, so it does not outlive the
    // setting it was opened with.
    engine.reset();
    // Drops the value held for the hint, so that the environment variable set on the next line
    // decides again for later tests in this process.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace

namespace {

// The loudest sample the mixer has sent to the (dummy) device since the last reset.
std::atomic<int> mixedPeak{0};

// SDL_mixer calls this on its audio thread after mixing each buffer, which is why the peak is
// atomic. length is in bytes, two per 16-bit sample. The buffer is only read, so the sound is not
// changed.
void measurePeak(void*, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int peak = mixedPeak.load();
    // Widening to int before abs() matters for -32768, whose absolute value does not fit in 16
    // bits.
    for (int i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    mixedPeak.store(peak);
}

// The mixer on the development pack as the game finds it, with a folder of
// "real art" in front of it.
class MixerPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        saved = FileUtils::instance().searchPaths();
        // Search order is priority: the art folder stands before the default paths, so a file put
        // there hides the generated sound.
        std::vector<std::string> paths = {art.path()};
        for (const std::string& p : FileUtils::defaultSearchPaths()) paths.push_back(p);
        FileUtils::instance().setSearchPaths(paths);
        base = SdlMixerAudioEngine::create();
        mixer = dynamic_cast<SdlMixerAudioEngine*>(base.get());
        ASSERT_NE(mixer, nullptr);
    }
    void TearDown() override {
        // The callback is removed while the mixer is still open, before the engine shuts it down.
        Mix_SetPostMix(nullptr, nullptr);
        base.reset();
        FileUtils::instance().setSearchPaths(saved);
    }
    // Waits (up to two seconds of real time) until the mixer outputs more than `level`.
    bool heard(int level) {
        for (int i = 0; i < 200 && mixedPeak.load() <= level; ++i) SDL_Delay(10);
        // The loop also ends when time runs out, so the level is read once more to give the
        // answer.
        return mixedPeak.load() > level;
    }

    sdltest::TempDir art;
    std::vector<std::string> saved;
    std::unique_ptr<AudioEngine> base;
    SdlMixerAudioEngine* mixer = nullptr;
};

TEST_F(MixerPackTest, EveryNameInTheTableSoundsFromItsGeneratedStandIn) {
    SoundTable table = SoundTable::load();
    // Without this check an empty table would let the loop below pass without testing a single
    // name.
    ASSERT_GT(table.entries().size(), 100u) << "the table of assets/ is found";
    for (const SoundTable::Entry& e : table.entries()) {
        std::string path = mixer->soundPath(e.played);
        EXPECT_THAT(path, ::testing::EndsWith("/sounds/" + e.sound + ".wav")) << e.played;
    }
    // A name the table does not know gives an empty path, and so does one that climbs out of its
    // folder, even though sounds.txt sounds like a file of the pack.
    EXPECT_EQ(mixer->soundPath("not_in_the_table.mp3"), "");
    EXPECT_EQ(mixer->soundPath("../sounds.txt"), "");
}

TEST_F(MixerPackTest, AFileOfARealPackWinsByItsOwnName) {
    writeWav(art.file("boom.mp3"), 0.2); // decoded by its content, whatever its name says
    // The file was written after the engine was created, so the lookup has to see the folder as it
    // is now.
    EXPECT_EQ(mixer->soundPath("boom.mp3"), art.file("boom.mp3"));
    EXPECT_THAT(mixer->soundPath("common_click3.mp3"), ::testing::EndsWith("/sounds/click.wav"));
    EXPECT_GT(mixer->playEffect("boom.mp3"), 0u);
}

TEST_F(MixerPackTest, APlayedEffectAndAMappedTrackReachTheMixerAsRealSound) {
    Mix_SetPostMix(measurePeak, nullptr);
    mixedPeak.store(0);
    // The callback gets 100 ms to measure the idle mixer. A peak of 0 here means that what is
    // heard later comes from the sounds played below.
    SDL_Delay(100);
    EXPECT_EQ(mixedPeak.load(), 0) << "silence before anything plays";

    unsigned id = mixer->playEffect("boom.mp3");
    ASSERT_GT(id, 0u);
    EXPECT_TRUE(mixer->hasEffect(id));
    EXPECT_TRUE(heard(8000)) << "the explosion reaches the output, loud";
    mixer->stopAllEffects();

    mixer->playMusic("f_to_bg.mp3", true);
    EXPECT_TRUE(mixer->isMusicPlaying());
    // The 50 ms let buffers that still hold the explosion pass before the peak is cleared;
    // otherwise its loud samples could satisfy the check for the music.
    SDL_Delay(50);
    mixedPeak.store(0);
    EXPECT_TRUE(heard(3000)) << "the loop plays";
}

} // namespace

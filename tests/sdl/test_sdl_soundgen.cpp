// The sound generator: the sounds it renders, the files it writes, and its
// checks of the sound table against the game's sources.
#include "OffscreenFixture.h"

#include "engine/resources/SoundTable.h"
#include "tools/soundgen/Catalogue.h"
#include "tools/soundgen/SourceScan.h"
#include "tools/soundgen/TableCheck.h"
#include "tools/soundgen/Wav.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

using namespace soundgen;
using ::testing::HasSubstr;

namespace {

// The largest absolute sample, so negative swings count as much as positive ones. An empty signal
// gives 0.
float peakOf(const Signal& s) {
    float most = 0;
    for (float v : s) most = std::max(most, std::abs(v));
    return most;
}

TEST(SoundgenCatalogue, EffectsAreShortAndQuietAtTheirEdgesLoopsAreSeamless) {
    std::set<std::string> names;
    int effects = 0, loops = 0;
    for (const SoundDesc& sound : catalogue()) {
        SCOPED_TRACE(sound.name);
        EXPECT_TRUE(engine::SoundTable::isSoundName(sound.name));
        // The tool names each file after its sound, so two sounds of one name would end up in the
        // same file.
        EXPECT_TRUE(names.insert(sound.name).second) << "names are unique";
        Signal s = sound.render();
        // This has to stop the test, because front() and back() below are undefined on an empty
        // signal.
        ASSERT_FALSE(s.empty());
        double seconds = static_cast<double>(s.size()) / kRate;
        float peak = peakOf(s);
        if (sound.kind == SoundKind::Effect) {
            ++effects;
            EXPECT_LE(seconds, 3.0);
            EXPECT_GT(peak, 0.3f) << "audible";
            // Effects may stay below their peak, while loops have to meet theirs from both sides.
            // The 1e-4 leaves room for float rounding.
            EXPECT_LE(peak, kEffectPeak + 1e-4f);
            // Playback begins and ends in silence, so a first or last sample far from zero would
            // be a sudden jump, heard as a click.
            EXPECT_LT(std::abs(s.front()), 0.01f) << "starts without a click";
            EXPECT_LT(std::abs(s.back()), 0.01f) << "ends without a click";
        } else {
            ++loops;
            EXPECT_GE(seconds, 4.0);
            EXPECT_LE(seconds, 16.0);
            EXPECT_NEAR(peak, kLoopPeak, 1e-4f);
            // Seamless: the step from the last sample to the first is no larger
            // than the steps inside the loop.
            float largestStep = 0;
            for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
            // …and the end is not a fade: the last tenth of a second still sounds.
            Signal tail(s.end() - kRate / 10, s.end());
            EXPECT_GT(peakOf(tail), 0.05f);
        }
    }
    // The minimum counts keep an empty or shrunken catalogue from passing just because the loop
    // above had little to check.
    EXPECT_GE(effects, 8);
    EXPECT_GE(loops, 3);
    ASSERT_NE(findSound("boom"), nullptr);
    EXPECT_STREQ(findSound("boom")->name, "boom");
    EXPECT_EQ(findSound("nope"), nullptr);
    // Both renders happen in one process, so a noise source that carried its state from one call
    // to the next would give different samples here.
    for (const char* name : {"cheer", "tension"}) // noise and long music: the same on every run
        EXPECT_TRUE(findSound(name)->render() == findSound(name)->render()) << name;
}

TEST(SoundgenWav, SdlReadsTheFileBackSampleForSample) {
    // Silence, half and full scale in both directions, and one value beyond the range, which has
    // to be cut to full scale instead of wrapping round to a negative number.
    Signal s = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f /* clipped */};
    std::string bytes = encodeWav(s);
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // SDL reads straight from the string's memory, so `bytes` has to outlive the stream. The 1
    // passed to SDL_LoadWAV_RW makes that call close the stream, even when loading fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &format, &data, &length), nullptr) << SDL_GetError();
    EXPECT_EQ(format.freq, kRate);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.format, AUDIO_S16LSB);
    // Two bytes for each 16-bit sample. The loop below reads pcm[i] for every input sample, so a
    // shorter buffer has to end the test here.
    ASSERT_EQ(length, s.size() * 2);
    const auto* pcm = reinterpret_cast<const Sint16*>(data);
    // Full scale is 32767, so 0.5 becomes 16383.5. The tolerance of 1 accepts rounding either way,
    // and also -32768 for -1.0.
    const int expected[] = {0, 16384, -16384, 32767, -32767, 32767};
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(pcm[i], expected[i], 1) << i;
    SDL_FreeWAV(data);
}

TEST(SoundgenScan, StringLiteralsEndingInASoundExtensionWithTheirLines) {
    const char* source = "#include \"VoiceUtil.h\"\n"                                      // 1
                         "const char* kClick = \"common_click3.mp3\";\n"                   // 2
                         "// VoiceUtil::playEffect(\"commented.mp3\");\n"                  // 3
                         "/* \"block.mp3\"\n"                                              // 4
                         "   still a comment */ play(\"boom.mp3\", false);\n"              // 5
                         "char q = '\"'; int n = 1'000; play(\"a \\\"quoted\\\".ogg\");\n" // 6
                         "play(\"level3_pa.WAV\"); show(\"fu.png\"); say(\"mp3\");\n"      // 7
                         "auto raw = R\"x(raw \"inner\" name.wav)x\";\n"                   // 8
                         "play(\"common_ failure.mp3\");\n";                               // 9
    std::vector<PlayedName> found = scanSource("a.cpp", source);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& p : found) got.emplace_back(p.name, p.where);
    std::vector<std::pair<std::string, std::string>> want = {
        {"common_click3.mp3", "a.cpp:2"},      {"boom.mp3", "a.cpp:5"},
        {"a \"quoted\".ogg", "a.cpp:6"},       {"level3_pa.WAV", "a.cpp:7"},
        {"raw \"inner\" name.wav", "a.cpp:8"}, {"common_ failure.mp3", "a.cpp:9"}};
    EXPECT_EQ(got, want);
}

TEST(SoundgenCheck, UnmappedPlayedNamesAndUnknownSoundsAreReportedWithTheirLines) {
    std::vector<std::string> errors;
    engine::SoundTable table = engine::SoundTable::parse("sounds.txt",
                                                         "boom.mp3 = boom\n"
                                                         "f_to_bg.mp3 = playful\n"
                                                         "heart.mp3 = heartbeeat\n",
                                                         errors);
    ASSERT_TRUE(errors.empty());
    checkTableSounds(table, "sounds.txt", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("sounds.txt:3: \"heartbeeat\" is not a generated sound"));

    // Emptied so that the count below covers just the second check.
    errors.clear();
    checkPlayedNames({{"boom.mp3", "GeneralBoom.cpp:18"},
                      {"new_level.mp3", "Level_50.cpp:12"},
                      {"new_level.mp3", "Level_50.cpp:40"}},
                     table, "sounds.txt", errors);
    ASSERT_EQ(errors.size(), 1u) << "one message per missing name";
    EXPECT_THAT(errors[0], HasSubstr("Level_50.cpp:12: \"new_level.mp3\" is played but sounds.txt maps no sound"));
}

// The table in assets/ against every sound name the game's code plays today.
TEST(SoundgenCheck, TheTableMapsEverySoundTheGamePlays) {
    const std::string table = std::string(TRICKBOX_SOURCE_DIR) + "/assets/sounds.txt";
    // One list goes through reading, scanning and both checks, so a failure of any step shows in
    // the single expectation below.
    std::vector<std::string> errors;
    engine::SoundTable sounds = readTable(table, errors);
    std::vector<PlayedName> played = scanSources(std::string(TRICKBOX_SOURCE_DIR) + "/game", errors);
    checkTableSounds(sounds, table, errors);
    checkPlayedNames(played, sounds, table, errors);
    EXPECT_THAT(errors, ::testing::IsEmpty());
    std::set<std::string> names;
    for (const auto& p : played) names.insert(p.name);
    // A scan that found nothing would leave nothing unmapped and pass the checks above. These
    // names prove that it really read the game's sources.
    for (const char* shared : {"common_click3.mp3", "common_ failure.mp3", "common_win.mp3", "boom.mp3",
                               "marlowick_bg_music.mp3", "f_to_bg.mp3"})
        EXPECT_TRUE(names.count(shared)) << shared << " is found by the scan";
}

// The tool as the build runs it: a bad table fails with file:line and writes
// nothing; a good one writes every sound as a file SDL decodes.
TEST(SoundgenTool, ChecksFirstThenWritesEverySound) {
    sdltest::TempDir dir;
    // Runs the tool through the shell and returns its exit code with everything it printed. Paths
    // are put in single quotes, and 2>&1 follows the redirection so that error messages land in
    // out.txt too. Each run overwrites out.txt.
    auto run = [&](const std::string& args) {
        std::string cmd = std::string("'") + SDL_TEST_SOUNDGEN + "' " + args + " > '" + dir.file("out.txt") + "' 2>&1";
        // std::system returns a wait status, not the exit code itself. A run that did not exit
        // normally is turned into -1, which matches neither 0 nor 1.
        int status = std::system(cmd.c_str());
        std::ifstream in(dir.file("out.txt"));
        std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
    };
    std::filesystem::create_directories(dir.file("game"));
    std::ofstream(dir.file("game/Level.cpp")) << "void f() {\n    play(\"boom.mp3\");\n    play(\"new.mp3\");\n}\n";
    std::ofstream(dir.file("bad.txt")) << "boom.mp3 = boom\nx.mp3 = no_such_sound\n";

    auto [status, output] = run("--table '" + dir.file("bad.txt") + "' --out '" + dir.file("pack") + "'");
    EXPECT_EQ(status, 1);
    EXPECT_THAT(output, HasSubstr("bad.txt:2: \"no_such_sound\" is not a generated sound"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("pack/sounds")));

    // This table is valid in itself, so the failure can only come from the source check: Level.cpp
    // also plays new.mp3. No stamp may appear, since a build would take it as a sign that the step
    // is done.
    std::ofstream(dir.file("good.txt")) << "boom.mp3 = boom\n";
    std::tie(status, output) = run("--table '" + dir.file("good.txt") + "' --check-sources '" + dir.file("game") +
                                   "' --stamp '" + dir.file("stamp") + "'");
    EXPECT_EQ(status, 1);
    EXPECT_THAT(output, HasSubstr("Level.cpp:3: \"new.mp3\" is played but"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("stamp")));

    std::ofstream(dir.file("good.txt")) << "boom.mp3 = boom\nnew.mp3 = pop\n";
    std::filesystem::create_directories(dir.file("pack/sounds"));
    // A leftover from an earlier run. The tool has to clear it away, or a sound that was renamed
    // would stay in the pack under its old name.
    std::ofstream(dir.file("pack/sounds/renamed_long_ago.wav")) << "stale";
    std::tie(status, output) = run("--table '" + dir.file("good.txt") + "' --check-sources '" + dir.file("game") +
                                   "' --stamp '" + dir.file("stamp") + "' --out '" + dir.file("pack") + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("stamp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("pack/sounds/renamed_long_ago.wav")));
    // The table maps just boom and pop, yet a file is expected for every sound of the catalogue.
    for (const SoundDesc& sound : catalogue()) {
        SDL_AudioSpec format{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        std::string file = dir.file("pack/sounds/" + std::string(sound.name) + ".wav");
        ASSERT_NE(SDL_LoadWAV(file.c_str(), &format, &data, &length), nullptr) << file << ": " << SDL_GetError();
        // The length counts decoded bytes, so a file with a header and hardly any samples fails.
        EXPECT_GT(length, 1000u) << file;
        SDL_FreeWAV(data);
    }
}

} // namespace

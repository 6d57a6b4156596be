// The headless runner: the replay parser, coordinates, the trace encoding,
// and whole runs of small inline replays against the game.
#include "hosts/desktop/Headless.h"
#include "hosts/desktop/Replay.h"
#include "hosts/desktop/Trace.h"
#include "test_replay_fixture.h"

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Layer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace trickbox;

// --- parser ------------------------------------------------------------------

struct BadLine {
    const char* text;
    int line;
    const char* message; // a part of the error message
};

// The parser reads these texts without a game, so it must carry some state from line to line
// itself: which fingers are down and since which line, and which line first ran the game. The
// cases of more than one line check that state as well as the numbering.
TEST(ReplayParser, RejectsBadLinesWithTheLineAndWhatWasExpected) {
    const BadLine cases[] = {
        {"# comment\n\nbogus 1", 3, "unknown command \"bogus\""},
        {"launch\nwait soon", 2, "`wait` expects SECONDS to be a number of seconds from 0 to 3600, got \"soon\""},
        {"wait -1", 1, "from 0 to 3600, got \"-1\""},
        {"wait 4000", 1, "from 0 to 3600"},
        {"tap 10", 1, "`tap` expects 2 arguments, got 1"},
        {"frames 1.5", 1, "`frames` expects N to be an integer from 0 to 216000"},
        {"up 0 1 2", 1, "finger 0 is not down"},
        {"down 0 1 2\n# two fingers\ndown 0 3 4", 3, "finger 0 is already down (since line 1)"},
        {"down 3 1 2\ntap 5 5\ndrag 3 0 0 9 9 1", 3, "finger 3 is already down (since line 1)"},
        {"down 0 1 2\nrelaunch\nmove 0 5 5", 3, "finger 0 is not down"},
        {"tap w-10 w-5", 1, "w-N is for X"},
        {"tap h-10 5", 1, "h-N is for Y"},
        {"tap c+ 5", 1, "expects X to be a coordinate"},
        {"tap c*2 5", 1, "expects X to be a coordinate"},
        {"launch\nstore key_score int 5", 2, "before the game runs (line 1 already ran it)"},
        {"seed 1\nclock 10:00:00\nexpect coins 300\nstore key_score int 5", 4, "(line 3 already ran it)"},
        {"host setIsHidden false\nstore key_score int 5", 2, "(line 1 already ran it)"},
        {"store key_score float 5", 1, "expects the type int or bool, got \"float\""},
        {"store key_b_effect bool 1", 1, "expects VALUE to be true or false"},
        {"store key_score int 3000000000", 1, "VALUE to be an integer from -2147483648 to 2147483647"},
        {"clock 24:00:00", 1, "HH:MM:SS"},
        {"clock 7:5:00", 1, "HH:MM:SS"},
        {"host setIsHidden 3", 1, "expects VALUE to be true or false"},
        {"host setADFrequency true", 1, "expects VALUE to be an integer"},
        {"host openAd 1", 1, "has no callback \"openAd\""},
        {"start level", 1, "`start` expects 2 arguments, got 1"},
        {"start shop", 1, "has no target \"shop\""},
        {"drag 0 1 1 2 2 0", 1, "from 1/60 to 3600"},
        {"accel 0 1", 1, "expects 3 to 4 arguments, got 2"},
        {"key home", 1, "expects back or menu, got \"home\""},
        {"surface 0 640", 1, "W to be an integer from 1 to 16384"},
        {"launch\nsize 900 640", 2, "sets the surface the game starts on, which must happen before the game runs"},
        {"resize 900", 1, "`resize` expects 2 arguments, got 1"},
        {"expect", 1, "`expect` is missing WHAT"},
        {"expect frob", 1, "unknown expect \"frob\""},
        {"expect coins many", 1, "`expect coins` expects N to be an integer"},
        {"expect won now", 1, "`expect won` expects 0 arguments, got 1"},
        {"expect hostcount -1 callJni", 1, "N to be an integer from 0"},
        {"expect hostcount 2", 1, "is missing TEXT"},
        {"expect file ../trickbox.store", 1, "expects NAME inside the writable folder"},
        {"expect flag IsPause maybe", 1, "the value to be true or false"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        replay::ParseResult r = replay::parseReplay(c.text);
        // An assertion, since the lines below dereference the optional.
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->line, c.line);
        // Matching a part of the message leaves the usage text after it free to change; the parts
        // given pin the command, the range and the value quoted back.
        EXPECT_NE(r.error->message.find(c.message), std::string::npos) << r.error->message;
        EXPECT_TRUE(r.script.commands.empty());
    }
}

// Files that are not what an editor writes: a clear error, short and
// readable, or (a byte-order mark) no error at all.
TEST(ReplayParser, OddFilesGiveShortClearErrors) {
    // The three bytes are the UTF-8 byte-order mark. If the parser kept them they would become
    // part of the first word, and launch would be an unknown command.
    replay::ParseResult bom = replay::parseReplay("\xEF\xBB\xBFlaunch\nexpect coins 300\n");
    ASSERT_FALSE(bom.error) << bom.error->message;
    EXPECT_EQ(bom.script.commands.size(), 2u);

    std::string binary(100000, '\x01');
    // The zero byte sits inside a std::string, which carries its length, so the parser sees it
    // instead of a text that ends after five characters. One such byte is enough for the "not
    // text" error, whose length limit shows that the content is not quoted back.
    binary[5] = '\0';
    replay::ParseResult nul = replay::parseReplay(binary);
    ASSERT_TRUE(nul.error);
    EXPECT_NE(nul.error->message.find("not text"), std::string::npos) << nul.error->message;
    EXPECT_LT(nul.error->message.size(), 200u);

    // Without a zero byte the same content is read as one huge word. Quoting it whole with each
    // control byte written as \x01 would take 400000 characters, so the message has to escape the
    // word and also cut it.
    replay::ParseResult junk = replay::parseReplay(std::string(100000, '\x01') + "\xE4\xB8\xAD");
    ASSERT_TRUE(junk.error);
    EXPECT_LT(junk.error->message.size(), 500u) << junk.error->message;
    EXPECT_NE(junk.error->message.find("\\x01\\x01"), std::string::npos) << junk.error->message;

    std::string longest;
    // The loop runs up to and including kMaxCommands, which makes one command too many. The error
    // is therefore expected on line kMaxCommands + 1, and the number in the message holds the
    // constant itself at 100000.
    for (std::size_t i = 0; i <= replay::kMaxCommands; ++i) longest += "frames 1\n";
    replay::ParseResult tooLong = replay::parseReplay(longest);
    ASSERT_TRUE(tooLong.error);
    EXPECT_EQ(tooLong.error->line, static_cast<int>(replay::kMaxCommands) + 1);
    EXPECT_NE(tooLong.error->message.find("more than 100000 commands"), std::string::npos);
    EXPECT_TRUE(tooLong.script.commands.empty());
}

TEST(ReplayParser, ResolvesCoordinatesAgainstTheWindow) {
    struct Case {
        const char* x;
        const char* y;
        double wantX, wantY; // in a 1340 × 640 window
    };
    // In this window c is 670 across and 320 down, so c+100 gives 770, c-0.5 gives 669.5 and w-70
    // gives 1340 - 70 = 1270. A leading sign without a letter is just the sign of a plain number.
    const Case cases[] = {
        {"10", "20", 10, 20},        {"-3.5", "+4", -3.5, 4},      {"c", "c", 670, 320},
        {"c+100", "c-50", 770, 270}, {"c-0.5", "c+0", 669.5, 320}, {"w-70", "h-50", 1270, 590},
    };
    for (const Case& c : cases) {
        std::string text = std::string("tap ") + c.x + " " + c.y;
        SCOPED_TRACE(text);
        replay::ParseResult r = replay::parseReplay(text);
        ASSERT_FALSE(r.error.has_value()) << r.error->message;
        const replay::Point& p = r.script.commands.at(0).at;
        // The parser keeps a coordinate in its relative form, and a size is put in only here. That
        // is what lets one replay fit windows of different widths. X must be given the width and Y
        // the height, or c would land on the wrong middle.
        EXPECT_DOUBLE_EQ(p.x.resolve(1340), c.wantX);
        EXPECT_DOUBLE_EQ(p.y.resolve(640), c.wantY);
    }
}

// The first line ends in CR LF, the second has spaces around it and the last has no line end at
// all. None of this may reach a value: a kept CR would turn true into an unknown word.
TEST(ReplayParser, ReadsArgumentsAndTextsAsWritten) {
    replay::ParseResult r = replay::parseReplay("store key_b_effect bool true\r\n"
                                                "  host setIsHidden false   \r\n"
                                                "host setIsKTPLAY 7\n"
                                                "clock 23:59:58\n"
                                                "shake\n"
                                                "accel 0 -0.8 1.0 0.5\n"
                                                "expect sound common_ failure.mp3\n"
                                                "expect text 福到啦！\\n新年大吉！\n"
                                                "expect text a\\\\nb\n"
                                                "expect hostcount 2 {\"group\":\"ad\", \"func\":\"x\", \"attr\":{}}\n"
                                                "expect music none\n"
                                                "expect message any\n"
                                                "expect store key_score -5");
    ASSERT_FALSE(r.error.has_value()) << r.error->message;
    const auto& c = r.script.commands;
    ASSERT_EQ(c.size(), 13u);
    // The first member tells whether the value is a bool and the second holds it as a number, so
    // true is {true, 1} and the integer -5 further down is {false, -5}.
    EXPECT_EQ(c[0].value, (replay::StoreValue{true, 1}));
    EXPECT_EQ(c[1].source, "host setIsHidden false");
    EXPECT_FALSE(c[1].flag);
    EXPECT_EQ(c[2].number, 7);
    // 23 * 3600 + 59 * 60 + 58 = 86398, two seconds before midnight.
    EXPECT_EQ(c[3].hours * 3600 + c[3].minutes * 60 + c[3].secs, 86398);
    EXPECT_EQ(replay::framesFor(c[4].seconds), 30); // the default shake lasts half a second
    // The time of accel is its optional fourth argument, so its presence is recorded apart from
    // its value.
    EXPECT_TRUE(c[5].hasSeconds);
    EXPECT_EQ(c[5].ay, -0.8);
    EXPECT_EQ(c[6].text, "common_ failure.mp3");
    // The C++ literal holds a backslash and an n, which the parser turns into a line break. The
    // next text has two backslashes before the n; they become one backslash and the n stays a
    // letter.
    EXPECT_EQ(c[7].text, "福到啦！\n新年大吉！");
    EXPECT_EQ(c[8].text, "a\\nb");
    EXPECT_EQ(c[9].number, 2);
    // Behind the count the rest of the line is one text, so its spaces and quotes stay as written
    // and are not split into arguments.
    EXPECT_EQ(c[9].text, "{\"group\":\"ad\", \"func\":\"x\", \"attr\":{}}");
    EXPECT_EQ(c[10].expect, replay::Expect::MusicNone);
    EXPECT_EQ(c[11].expect, replay::Expect::MessageAny);
    EXPECT_EQ(c[12].value, (replay::StoreValue{false, -5}));
    EXPECT_EQ(c[12].line, 13);
}

// --- trace encoding ------------------------------------------------------------

TEST(ReplayTrace, WritesValidJsonForAnyBytes) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nbreak\ttab\x01", "\"line\\nbreak\\ttab\\u0001\""},
        {"恭喜你！", "\"恭喜你！\""},
        {"bad \xff byte", "\"bad \xEF\xBF\xBD byte\""},
        {"cut \xE6\x81", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) EXPECT_EQ(trace::jsonString(c.in), c.out);
    EXPECT_EQ(trace::fixedNumber(1.0 / 60, 3), "0.017");
    // Rounded to three places this would print as -0.000. The sign is dropped, as it is for
    // negative zero below, so that two traces don't differ in text where the values are equal.
    EXPECT_EQ(trace::fixedNumber(-0.0001, 3), "0.000");
    EXPECT_EQ(trace::jsonNumber(-0.0), "0");
    EXPECT_EQ(trace::jsonNumber(0.8), "0.8");
}

// --- whole runs ------------------------------------------------------------------

TEST_F(ReplayRun, FreshInstallHoldsItsStartingState) {
    int status = run("expect coins 300\nexpect points 2\nexpect current 25\nexpect frontier 25\n"
                     "expect store key_score 300\nexpect flag IsHidden true\nwait 0.5\nexpect deaths 0\n");
    EXPECT_EQ(status, headless::kExitOk) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(events("launch"), std::vector<std::string>{"\"event\":\"launch\",\"implicit\":true}"});
    EXPECT_EQ(events("coins"), std::vector<std::string>{"\"event\":\"coins\",\"value\":300}"});
    EXPECT_EQ(events("expect").size(), 7u);
    EXPECT_NE(trace.find("{\"frame\":30,\"time\":0.500,\"event\":\"expect\",\"line\":8,\"expect\":\"deaths 0\","
                         "\"ok\":true}"),
              std::string::npos)
        << trace;
    EXPECT_EQ(events("end"), std::vector<std::string>{"\"event\":\"end\",\"status\":0,\"expects\":7,\"failed\":0}"});
}

// An expect that fails is counted and the script continues; the exit status tells of it only at
// the end. The store check fails on the type as well as on the value, since key_score is an int
// and true is a bool.
TEST_F(ReplayRun, AFailedExpectIsReportedAndTheRunGoesOn) {
    int status = run("launch\nexpect coins 5\nexpect store key_score true\nexpect points 2\n");
    EXPECT_EQ(status, headless::kExitExpectFailed);
    EXPECT_NE(errors.find("inline.replay:2: expect coins 5 failed: coins is 300"), std::string::npos) << errors;
    EXPECT_NE(errors.find("inline.replay:3: expect store key_score true failed: key_score is int 300"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("2 of 3 expects failed"), std::string::npos);
    auto expects = events("expect");
    ASSERT_EQ(expects.size(), 3u);
    EXPECT_NE(expects[2].find("\"ok\":true"), std::string::npos);
}

TEST_F(ReplayRun, ABadLineStopsBeforeAnythingRuns) {
    EXPECT_EQ(run("launch\nwait 1\ntap 1 2 3\n"), headless::kExitReplayError);
    EXPECT_EQ(errors, "inline.replay:3: `tap` expects 2 arguments, got 3 (usage: tap X Y)\n");
    EXPECT_EQ(trace, "");
}

// A wrong value is a failed expect, but a flag that does not exist has no answer to compare with.
// The parser accepts the name, so this shows only when the line is played, and it ends the run
// there with the status of a bad replay.
TEST_F(ReplayRun, ARequestTheGameCannotAnswerIsAReplayError) {
    EXPECT_EQ(run("launch\nwait 0.1\nexpect flag IsNoSuchFlag true\nexpect coins 300\n"), headless::kExitReplayError);
    EXPECT_NE(errors.find("inline.replay:3: the game state has no flag \"IsNoSuchFlag\""), std::string::npos) << errors;
    EXPECT_EQ(events("expect").size(), 0u); // the run stopped at line 3
    EXPECT_EQ(events("error").size(), 1u);

    EXPECT_EQ(run("launch\nlaunch\n"), headless::kExitReplayError);
    EXPECT_NE(errors.find("inline.replay:2: the game is already running"), std::string::npos) << errors;
}

TEST_F(ReplayRun, LevelAndSoundChecksReadTheRightState) {
    // The template level (any tag without a level) is won by a tap and plays
    // the win sound; a sound check looks back only to the previous one.
    int status = run("launch\nexpect won\n"
                     "start level 0\nexpect playing\nexpect won\nexpect nosound common_win.mp3\n"
                     "tap c c\nwait 0.5\nexpect won\nexpect sound common_win.mp3\nexpect nosound common_win.mp3\n"
                     "expect lost\n");
    EXPECT_EQ(status, headless::kExitExpectFailed);
    EXPECT_NE(errors.find(":2: expect won failed: the running scene is "), std::string::npos) << errors;
    EXPECT_NE(errors.find(", not a level"), std::string::npos) << errors;
    EXPECT_NE(errors.find(":5: expect won failed: level 0 is playing"), std::string::npos) << errors;
    EXPECT_NE(errors.find(":12: expect lost failed: level 0 is won"), std::string::npos) << errors;
    EXPECT_NE(errors.find("3 of 8 expects failed"), std::string::npos) << errors;
    // The won event marks the win itself, so the three checks that ask about winning add none.
    EXPECT_EQ(events("won").size(), 1u);
}

TEST_F(ReplayRun, TouchesOfOneKindOnConsecutiveLinesAreOneEvent) {
    int status = run("launch\n"
                     "down 0 100 100\ndown 1 c+0 c+0\n"
                     "move 0 110 110\nmove 0 120 120\nmove 1 w-70 h-50\n"
                     "wait 0.1\n"
                     "up 0 120 120\ncancel 1\n");
    EXPECT_EQ(status, headless::kExitOk) << errors;
    // An event can hold a finger once. The second move of finger 0 therefore closes the first
    // moved event and opens another, which finger 1 then joins. Up and cancel differ in phase and
    // stay apart. Cancel names no position, so the last one of finger 1 is reported, 1270 and 590.
    std::vector<std::string> want = {
        R"("event":"touch","phase":"began","touches":[{"id":0,"x":100,"y":100},{"id":1,"x":670,"y":320}]})",
        R"("event":"touch","phase":"moved","touches":[{"id":0,"x":110,"y":110}]})",
        R"("event":"touch","phase":"moved","touches":[{"id":0,"x":120,"y":120},{"id":1,"x":1270,"y":590}]})",
        R"("event":"touch","phase":"ended","touches":[{"id":0,"x":120,"y":120}]})",
        R"("event":"touch","phase":"cancelled","touches":[{"id":1,"x":1270,"y":590}]})",
    };
    EXPECT_EQ(events("touch"), want);
}

TEST_F(ReplayRun, CoordinatesFollowTheWindowSize) {
    headless::RunOptions wide;
    wide.width = 1600; // 640 high: the design window is 1600 × 640
    // 1600 - 100 = 1500 across, and the middle of 640 is 320 down.
    ASSERT_EQ(run("tap w-100 c+0\n", wide), headless::kExitOk) << errors;
    EXPECT_NE(trace.find(R"("touches":[{"id":0,"x":1500,"y":320}])"), std::string::npos) << trace;

    headless::RunOptions sharp;
    sharp.width = 2680; // twice the pixels: the same design window
    sharp.height = 1280;
    ASSERT_EQ(run("drag 2 c-100 10 c+100 10 0.05\n", sharp), headless::kExitOk) << errors;
    auto touches = events("touch");
    ASSERT_EQ(touches.size(), 5u); // down, a move in each of the 3 frames, up
    // The drag goes from 670 - 100 = 570 to 770 in 0.05 seconds, which is 3 frames. Each frame
    // moves it 200 / 3, so the first move is at 636.6667. The positions are in design units, not
    // in the doubled pixels.
    EXPECT_NE(touches[1].find(R"({"id":2,"x":636.6667,"y":10})"), std::string::npos) << touches[1];
    EXPECT_NE(touches[4].find(R"("phase":"ended","touches":[{"id":2,"x":770,"y":10}])"), std::string::npos);
}

TEST_F(ReplayRun, AResizedSurfaceKeepsTheRunningLayoutAndTheNextSceneFitsIt) {
    // The taps tell the two layouts apart. At 1000 wide the centre is (500, 320), so the close
    // button is at (669, 425) and the tap at 680 hits it; at 900 wide it would be at 619. The
    // menu's toggle is at 900 - 60 = 840, where a scene 1000 wide would have it at 940.
    int status = run("size 1000 640\n"
                     "start level 1\nframes 2\n"
                     "resize 900 640\n"
                     // the level and a pause menu opened in it stay 1000 wide: pause at W - 70, close at C + (169, 105)
                     "tap 930 590\nframes 2\nexpect paused true\n"
                     "tap 680 425\nframes 2\nexpect paused false\n"
                     // the next scene is built 900 wide: the sound toggle at (W - 60, 55)
                     "start menu\nframes 2\ntap 840 55\nframes 2\nexpect flag IsMute4Effect true\n");
    EXPECT_EQ(status, headless::kExitOk) << errors << trace;
    EXPECT_EQ(events("size"), std::vector<std::string>{"\"event\":\"size\",\"width\":1000,\"height\":640}"});
    EXPECT_EQ(events("resize"), std::vector<std::string>{"\"event\":\"resize\",\"width\":900,\"height\":640}"});
}

TEST_F(ReplayRun, TheStoreOutlivesARelaunchButUnflushedStateDoesNot) {
    // The coins start at the stored 7, become 12 and are still 12 after the relaunch, because they
    // reached the store. IsHidden was changed in memory only and is back at its starting value.
    int status = run("store key_score int 7\nstore key_b_effect bool true\n"
                     "host setADFrequency 0\n"
                     "launch\nexpect coins 7\nexpect flag IsMute4Effect true\n"
                     "host addShareScore 5\nexpect coins 12\nhost setIsHidden false\nexpect flag IsHidden false\n"
                     "relaunch\nexpect coins 12\nexpect store key_score 12\nexpect flag IsHidden true\n");
    EXPECT_EQ(status, headless::kExitOk) << errors << trace;
    EXPECT_EQ(events("relaunch").size(), 1u);
    // A relaunch is traced as its own event and also as the launch that follows from it.
    EXPECT_EQ(events("launch").size(), 2u);
}

TEST_F(ReplayRun, ARelaunchedProcessStartsTheRandomGeneratorAfresh) {
    ASSERT_EQ(run("launch\n"), headless::kExitOk) << errors;
    // The generator belongs to the whole process, so a draw made straight after the run shows the
    // state the run left. The draw must come before anything else uses or seeds it.
    long fresh = engine::random48::next();
    ASSERT_EQ(run("seed 5\nlaunch\nrelaunch\n"), headless::kExitOk) << errors;
    EXPECT_EQ(engine::random48::next(), fresh) << "the seed of the ended process must not carry over";
}

// A scene that seeds the generator in its initialiser, as every level does,
// and draws a value while it builds itself on entering the stage.
long g_drawnWhileBuilding = -1;
class DrawsWhileBuilding : public engine::Layer {
public:
    static engine::Scene* scene() {
        auto* layer = new DrawsWhileBuilding();
        layer->init();
        engine::random48::seed(99); // its own seeding, from "the clock"
        engine::Scene* s = engine::Scene::create();
        s->addChild(layer);
        // The scene holds the layer from addChild on, so the reference from new is given up here.
        // Released any earlier, the layer would be gone before the scene had it.
        layer->release();
        return s;
    }
    // Entering the stage comes later than scene(), and a seed can take effect in that gap. The
    // value drawn here shows which seeding came last.
    void onEnter() override {
        engine::Layer::onEnter();
        g_drawnWhileBuilding = engine::random48::next();
    }
};

// This reseeds the shared generator, so call it only once the value to compare has been drawn and
// stored.
long firstDrawAfterSeed(long seed) {
    engine::random48::seed(seed);
    return engine::random48::next();
}

// A start plays its own switch frame, in which the new scene enters. A seed on the very next line
// must therefore be applied inside the start, after the scene is made and before that frame, or it
// would come too late for what the scene draws while building.
TEST_F(ReplayRun, ASeedDirectlyAfterStartReachesTheSceneWhileItBuilds) {
    headless::RunOptions options;
    // The maker stands in for the game's own scenes, whatever target and level the replay names.
    options.sceneMaker = [](replay::StartTarget, int) { return DrawsWhileBuilding::scene(); };
    struct Case {
        const char* replay;
        long drawnAfterSeed;
    } cases[] = {
        {"launch\nstart level 4\nseed 7\n", 7},       // between the initialiser's seeding and the build
        {"launch\nseed 7\nstart level 4\n", 99},      // before: the scene's own seeding wins
        {"launch\nstart level 4\nframes 1\nseed 7\n", 99}, // a frame later the scene is already built
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        // The second and third case expect the same number, so without this reset a third run
        // whose scene never entered would pass on the value left by the second.
        g_drawnWhileBuilding = -1;
        ASSERT_EQ(run(c.replay, options), headless::kExitOk) << errors;
        EXPECT_EQ(g_drawnWhileBuilding, firstDrawAfterSeed(c.drawnAfterSeed));
    }
    // The trace is that of the last case, since each run replaces it. One event means that a seed
    // is not traced twice.
    EXPECT_EQ(events("seed").size(), 1u) << "the seed is traced as it runs";
}

// The traces are compared as whole texts, so a value taken from the real clock or an unseeded draw
// would show. Each run gets an empty data folder; with the first run's store kept, the second
// would end at 306 coins, not 300 + 3.
TEST_F(ReplayRun, OneReplayGivesTheSameTraceEveryTime) {
    const std::string text = "seed 42\nclock 23:59:50\nlaunch\nwait 0.5\ntap c+0 c+0\n"
                             "background 21\nkey menu\nshake 0.2\naccel 0 0.8 -0.6 0.1\n"
                             "host addShareScore 3\nrelaunch\nsurface 800 600\nframes 3\nexpect coins 303\n";
    ASSERT_EQ(run(text), headless::kExitOk) << errors;
    // A copy, because the next run overwrites trace.
    std::string first = trace;
    ASSERT_EQ(run(text), headless::kExitOk) << errors;
    EXPECT_EQ(trace, first);
    EXPECT_NE(first.find(R"("event":"clock","time":"23:59:50")"), std::string::npos);
    EXPECT_NE(first.find(R"("event":"background","seconds":21)"), std::string::npos);
}

// An observer hears every call into the game, bracketed, with its kind and
// replay line, and nothing of the runner's own work; a backend given to the
// run draws every frame and the director gets its own back afterwards.
TEST_F(ReplayRun, AnObserverHearsEveryCallIntoTheGameAndAGivenBackendDrawsTheFrames) {
    using headless::GameCall;
    struct Recorder : headless::GameCallObserver {
        void before(GameCall call, int line) override {
            EXPECT_FALSE(open) << "calls do not nest";
            open = true;
            calls.emplace_back(call, line);
        }
        void after(GameCall call, int line) override {
            EXPECT_TRUE(open);
            EXPECT_EQ(std::make_pair(call, line), calls.back()) << "after closes the call before opened";
            open = false;
        }
        bool open = false;
        std::vector<std::pair<GameCall, int>> calls;
    } recorder;
    engine::NullRenderBackend backend;
    // Taken before the run, so that the last check can tell whether the director has its own
    // backend again.
    engine::RenderBackend* before = engine::Director::instance().renderBackend();
    headless::RunOptions options;
    options.observer = &recorder;
    options.renderBackend = &backend;
    int status = run("store key_score int 5\n" // 1: no call
                     "launch\n"                // 2
                     "frames 2\n"              // 3
                     "tap 10 10\n"             // 4: down, the frame, up
                     "accel 0 0 -1\n"          // 5
                     "expect coins 5\n"        // 6: no call
                     "start about\n"           // 7: made, handed over, the switch frame
                     "relaunch\n",             // 8
                     options);
    EXPECT_EQ(status, headless::kExitOk) << errors;
    // An accel is an input without a frame, while a tap has a frame between its two inputs. The
    // relaunch is a shutdown and a launch on one line. The last shutdown is the end of the run,
    // which belongs to no replay line and so carries 0.
    const std::vector<std::pair<GameCall, int>> expected = {
        {GameCall::Launch, 2},  {GameCall::Frame, 3}, {GameCall::Frame, 3},    {GameCall::Input, 4},
        {GameCall::Frame, 4},   {GameCall::Input, 4}, {GameCall::Input, 5},    {GameCall::Start, 7},
        {GameCall::Start, 7},   {GameCall::Frame, 7}, {GameCall::Shutdown, 8}, {GameCall::Launch, 8},
        {GameCall::Shutdown, 0}};
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_FALSE(recorder.open);
    // Two from frames, one from the tap and one from the start; launching and shutting down draw
    // nothing.
    EXPECT_EQ(backend.frameCount(), 4u);
    EXPECT_EQ(engine::Director::instance().renderBackend(), before);
}

} // namespace

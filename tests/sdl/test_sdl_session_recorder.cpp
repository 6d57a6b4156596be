// A window session written as a replay: the runner's grammar, every input on
// its frame, numbers that read back as the very values the game got.
#include "OffscreenFixture.h"

#include "hosts/desktop/Replay.h"
#include "hosts/desktop/SessionRecorder.h"

#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>

using desktop::SessionRecorder;
using desktop::TouchPhase;
using trickbox::replay::Op;

namespace {

TEST(SessionRecorder, NumbersReadBackExactly) {
    // Each value stresses another side of the format: 0.1 + 0.2 needs 17 digits, 1e-7 would
    // usually be printed with an exponent, and 2.0 has no fraction. With chars_format::fixed,
    // from_chars stops at an 'e', so an exponent would also show up as a wrong value in the
    // comparison.
    for (double v : {0.1 + 0.2, 1.0 / 3, -0.9994442900376633, 1e-7, 2.0, 0.0, 1234567.125}) {
        std::string text = SessionRecorder::number(v);
        EXPECT_EQ(text.find('e'), std::string::npos) << text << ": the replay reads no exponents";
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back, std::chars_format::fixed);
        EXPECT_EQ(back, v) << text;
    }
    // A float has to come out with the digits that identify it as a float. Widened to double
    // first, the same value would need many more digits than 636.6667.
    EXPECT_EQ(SessionRecorder::number(636.6667f), "636.6667");
}

TEST(SessionRecorder, ASessionIsAReplayOfItsInputOnItsFrames) {
    sdltest::TempDir dir;
    std::string path = dir.file("session.replay");
    SessionRecorder r;
    ASSERT_TRUE(r.open(path, nullptr));
    SessionRecorder::Start start;
    start.seed = 42;
    start.hours = 9;
    start.minutes = 5;
    // The score goes in first, yet the replay is expected to list key_b_effect before key_score.
    // The key with blanks gets no store command, just a remark in the file.
    start.store["key_score"] = {engine::KeyValueStore::Entry::Type::Int, 120};
    start.store["key_b_effect"] = {engine::KeyValueStore::Entry::Type::Bool, 1};
    start.store["a key with blanks"] = {engine::KeyValueStore::Entry::Type::Int, 1};
    r.start(start);

    const double flat[] = {0, 0, -1};
    // The tilt is sampled before the frame that uses it. Equal samples on consecutive frames merge
    // into one accel command whose last number is the time they cover: 3 frames give 3/60 = 0.05,
    // 2 give 0.0333 and 1 gives 0.0167.
    auto frames = [&](int n, const double* s) {
        for (int i = 0; i < n; ++i) {
            r.sample(s[0], s[1], s[2]);
            r.frame();
        }
    };
    frames(3, flat);
    // The mouse with Ctrl: fingers 0 and 1 in one event, then two moves in one frame.
    const std::intptr_t two[] = {0, 1};
    const engine::Vec2 at[] = {{100, 50.5f}, {1240, 589.5f}};
    r.touches(TouchPhase::Began, 2, two, at);
    r.touches(TouchPhase::Moved, 2, two, at);
    r.touches(TouchPhase::Moved, 2, two, at);
    frames(1, flat);
    r.touches(TouchPhase::Ended, 2, two, at);
    // A touch screen's finger takes the next free number.
    const std::intptr_t screen[] = {1003};
    // The raw id 1003 is expected as finger 2, although fingers 0 and 1 were lifted just before.
    r.touches(TouchPhase::Began, 1, screen, at);
    const double tilted[] = {0.5, 0, -0.8660254037844386};
    frames(2, tilted);
    r.touches(TouchPhase::Cancelled, 1, screen, at);
    r.key(true);
    r.background(2.5);
    r.resize(900, 640);
    frames(1, flat);
    // In the order of the values: scene, coins 310, points 2, deaths 0, current 1, frontier 2. The
    // replay lists current and frontier before coins.
    r.finish({"MainScene", 310, 2, 0, 1, 2});

    std::optional<std::string> text = engine::FileUtils::readPath(path);
    ASSERT_TRUE(text);
    // Reading the file with the replay's own parser proves that the grammar holds. Remarks
    // starting with # yield no command, so they are looked up in the raw text further down.
    trickbox::replay::ParseResult parsed = trickbox::replay::parseReplay(*text);
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message << "\n" << *text;

    std::vector<std::string> commands;
    for (const auto& c : parsed.script.commands) commands.push_back(c.source);
    const std::vector<std::string> expected = {
        "size 1340 640",
        "seed 42",
        "clock 09:05:00",
        "store key_b_effect bool true",
        "store key_score int 120",
        "launch",
        "accel 0 0 -1 0.05", // three frames of one sample
        "down 0 100 50.5",
        "down 1 1240 589.5",
        "move 0 100 50.5",
        "move 1 1240 589.5",
        "frames 0", // the next move is an event of its own
        "move 0 100 50.5",
        "move 1 1240 589.5",
        "accel 0 0 -1 0.016666666666666666",
        "up 0 100 50.5",
        "up 1 1240 589.5",
        "down 2 100 50.5",
        "accel 0.5 0 -0.8660254037844386 0.03333333333333333",
        "cancel 2",
        "key back",
        "background 2.5",
        "resize 900 640",
        "accel 0 0 -1 0.016666666666666666",
        "expect scene MainScene",
        "expect current 1",
        "expect frontier 2",
        "expect coins 310",
        "expect points 2",
        "expect deaths 0",
    };
    EXPECT_EQ(commands, expected) << *text;
    EXPECT_NE(text->find("# frame 3, 0.05 s"), std::string::npos) << "input says on which frame it came";
    EXPECT_NE(text->find("# not recorded: a stored key with blanks in it"), std::string::npos);
    EXPECT_EQ(parsed.script.commands.front().op, Op::Size);
}

TEST(SessionRecorder, ASessionLongerThanAReplayHoldsIsRecordedUpToTheLimit) {
    sdltest::TempDir dir;
    std::string path = dir.file("long.replay");
    SessionRecorder r;
    ASSERT_TRUE(r.open(path, nullptr));
    r.start({});
    // Capturing starts after open and start, so just the messages of the loop and of finish are
    // counted.
    engine::LogCapture logs;
    // A key event ahead of each frame keeps the equal samples from merging into a single accel
    // line. The number of commands therefore grows with i and passes the limit before the loop
    // ends.
    for (std::size_t i = 0; i < trickbox::replay::kMaxCommands; ++i) {
        r.key(i % 2 == 0);
        r.sample(0, 0, -1);
        r.frame();
    }
    // By now the recording has been cut short. A playback of it would stop earlier in the session
    // than the state given here, so no expect line may be written.
    r.finish({"MainScene", 300, 2, 0, 25, 25});
    EXPECT_EQ(logs.levels(), std::vector<engine::LogLevel>{engine::LogLevel::Warning}) << "one warning";
    std::optional<std::string> text = engine::FileUtils::readPath(path);
    ASSERT_TRUE(text);
    trickbox::replay::ParseResult parsed = trickbox::replay::parseReplay(*text);
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    EXPECT_EQ(text->find("expect "), std::string::npos) << "the end it did not record is not expected";
    EXPECT_NE(text->find("# the recording stops here"), std::string::npos);
}

} // namespace

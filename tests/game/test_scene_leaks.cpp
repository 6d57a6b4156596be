// Replacing a scene frees everything it made: every replay of tests/replays/
// is played twice in one run, each time followed by a switch to the about
// scene, and the count of live reference-counted objects once the about
// scene has settled must be the same after both rounds.
//
// The first round fills the caches a process keeps (sprite frames of the
// shared atlases, the level registry, the game state), so it is the second
// round that shows a scene, a dialog or a level's win or loss leaving
// objects behind. The replays' own checks are left out: the second round
// plays on the state the first one left (coins, progress), which is the
// point, not a fault.
#include "test_replay_fixture.h"

#include "hosts/desktop/Replay.h"

#include "engine/base/Ref.h"
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifndef TRICKBOX_REPLAY_DIR
#error "TRICKBOX_REPLAY_DIR names tests/replays/"
#endif

namespace {

using namespace trickbox;

// Lines of the commands the test adds, far past any replay's own.
constexpr int kRestLine = 1000000;
constexpr int kAfterFirstRound = kRestLine + 1;
constexpr int kAfterSecondRound = kRestLine + 2;

// The live count after the last frame of each replay line; the largest seen.
struct LiveCounts : headless::GameCallObserver {
    void before(headless::GameCall, int) override {}
    void after(headless::GameCall call, int line) override {
        long live = engine::Ref::liveCount();
        peak = std::max(peak, live);
        if (call == headless::GameCall::Frame) atLine[line] = live;
    }
    std::map<int, long> atLine;
    long peak = 0;
};

replay::Command command(const std::string& text, int line) {
    replay::ParseResult parsed = replay::parseReplay(text);
    EXPECT_FALSE(parsed.error) << text;
    replay::Command c = parsed.script.commands.at(0);
    c.line = line;
    return c;
}

// The replay's presets, then twice its commands followed by a rest in the
// about scene.
replay::Script twoRounds(const replay::Script& original) {
    replay::Script script;
    std::vector<replay::Command> body;
    for (const replay::Command& c : original.commands) {
        if (c.op == replay::Op::Store)
            script.commands.push_back(c);
        else if (c.op != replay::Op::Launch && c.op != replay::Op::Expect)
            body.push_back(c);
    }
    script.commands.push_back(command("launch", kRestLine));
    for (int mark : {kAfterFirstRound, kAfterSecondRound}) {
        script.commands.insert(script.commands.end(), body.begin(), body.end());
        script.commands.push_back(command("start about", mark));
        script.commands.push_back(command("frames 30", mark));
    }
    return script;
}

class SceneLeaks : public ReplayRun {};

TEST_F(SceneLeaks, EveryReplayedSceneIsFreedWhenTheNextReplacesIt) {
    std::vector<std::filesystem::path> replays;
    for (const auto& entry : std::filesystem::directory_iterator(TRICKBOX_REPLAY_DIR))
        if (entry.path().extension() == ".replay") replays.push_back(entry.path());
    std::sort(replays.begin(), replays.end());
    ASSERT_FALSE(replays.empty());

    for (const std::filesystem::path& path : replays) {
        SCOPED_TRACE(path.filename().string());
        std::optional<std::string> text = engine::FileUtils::readPath(path.string());
        ASSERT_TRUE(text);
        replay::ParseResult parsed = replay::parseReplay(*text);
        ASSERT_FALSE(parsed.error) << parsed.error->message;

        LiveCounts counts;
        headless::RunOptions options;
        options.observer = &counts;
        ASSERT_EQ(run(twoRounds(parsed.script), options), headless::kExitOk) << errors;
        ASSERT_TRUE(counts.atLine.count(kAfterFirstRound) && counts.atLine.count(kAfterSecondRound));
        const long first = counts.atLine[kAfterFirstRound], second = counts.atLine[kAfterSecondRound];
        EXPECT_EQ(second, first) << "objects left alive by the second round's scenes";
        EXPECT_GT(counts.peak, first) << "the replay's scenes made objects of their own";
    }
}

} // namespace

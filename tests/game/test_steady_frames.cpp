// A steady frame does no avoidable work: over 60 frames of a scene at rest,
// drawn by the SDL software renderer, nothing reads or writes a file, parses
// a property list, or lays out or rasterises a text that was laid out or
// rasterised before. (A label whose text changes, a countdown, lays out and
// draws its new text once: that is the change itself, not waste.)
//
// Each case brings one scene or dialog to rest the way a player would: the
// replays tests/replays/rest_*.replay (every menu scene and dialog, held),
// and every level that has a winning replay, entered and left alone for two
// seconds. On a renderer of its own it draws one frame of it (the drawing of
// the frames before is skipped: only time passes) and counts the engine's
// work (engine/base/WorkCounters.h) over the 60 frames after that one. The
// counts are the engine's, whoever asks for the work, so any cache that
// keeps the work out of the frame satisfies them.
#include "test_replay_fixture.h"

#include "engine/base/WorkCounters.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#ifndef TRICKBOX_REPLAY_DIR
#error "TRICKBOX_REPLAY_DIR names tests/replays/"
#endif

namespace {

using namespace trickbox;

// The first frame on screen, then the steady ones.
constexpr const char* kSteadyFrames = "frames 1\nframes 60\n";

struct Scene {
    std::string name;
    std::string reach; // a replay that leaves the scene at rest
};

// Draws from replay line `line - 1` on; the work done over the calls of
// `line`, and before it.
struct WorkDuring : headless::GameCallObserver {
    WorkDuring(int line, engine::SdlRenderBackend& backend) : line(line), backend(backend) {}
    void before(headless::GameCall, int at) override {
        backend.setDrawing(at >= line - 1);
        if (at == line && !started) {
            started = true;
            atStart = engine::workCounts();
            settling = atStart - atRunStart;
        }
    }
    void after(headless::GameCall, int at) override {
        if (at == line) during = engine::workCounts() - atStart;
    }
    int line;
    engine::SdlRenderBackend& backend;
    bool started = false;
    engine::WorkCounts atRunStart = engine::workCounts(), atStart, settling, during;
};

std::vector<Scene> scenes() {
    std::vector<Scene> out;
    static const std::regex rest(R"(rest_.*\.replay)"), won(R"(level(\d+)_win_.*\.replay)");
    for (const auto& entry : std::filesystem::directory_iterator(TRICKBOX_REPLAY_DIR)) {
        std::smatch m;
        std::string file = entry.path().filename().string();
        if (std::regex_match(file, rest)) {
            std::optional<std::string> text = engine::FileUtils::readPath(entry.path().string());
            if (!text) continue;
            if (!text->empty() && text->back() != '\n') *text += '\n';
            out.push_back({file, *text});
        } else if (std::regex_match(file, m, won)) {
            const std::string tag = std::to_string(std::stoi(m[1].str()));
            out.push_back({"level " + tag, "start level " + tag + "\nwait 2\nexpect current " + tag + "\n"});
        }
    }
    std::sort(out.begin(), out.end(), [](const Scene& a, const Scene& b) { return a.name < b.name; });
    return out;
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class SteadyFrames : public ReplayRun {};

TEST_F(SteadyFrames, DoNoFileOrParseOrTextWork) {
    std::uint64_t rasters = 0;
    const std::vector<Scene> cases = scenes();
    EXPECT_GE(cases.size(), 10u) << "the menu scenes and dialogs at rest, and the levels";
    for (const Scene& scene : cases) {
        SCOPED_TRACE(scene.name);
        std::unique_ptr<engine::SdlRenderBackend> backend = engine::SdlRenderBackend::offscreen(1340, 640);
        ASSERT_TRUE(backend);
        const std::string text = scene.reach + kSteadyFrames;
        WorkDuring work(lineCount(text), *backend);
        headless::RunOptions options;
        options.renderBackend = backend.get();
        options.observer = &work;
        ASSERT_EQ(run(text, options), headless::kExitOk) << errors;
        ASSERT_TRUE(work.started);
        EXPECT_EQ(work.during.waste(), engine::WorkCounts{}) << "over the steady frames: " << work.during;
        // The counters see the work where there is some: reaching the scene loaded its pictures.
        EXPECT_GT(work.settling.fileReads, 0u);
        EXPECT_GT(work.settling.plistParses, 0u);
        rasters += work.settling.textRasters;
    }
    EXPECT_GT(rasters, 0u) << "the labels of the scenes were rasterised";
}

} // namespace

// Frame cost per scene, and drawing cost per scene.
//
// Plays every replay of tests/replays/ in the headless runner and files each
// call into the game under the scene on screen (SceneMeter): the levels
// through their winning and losing replays, the menu scenes and the dialogs
// through the replays that visit them, so a level that lands with its
// replays joins the table with no change here.
//
//  - "frames": the null renderer makes the full draw list every frame; CPU
//    time per frame, --runs times over the whole suite. Per scene: the median
//    frame, the worst frame (the median over the runs of each run's worst,
//    and the worst of all runs), the largest draw list, and the scene's
//    entries (the switch to it; a level's build) on their own.
//  - "drawing": the same replays once more, drawn by the SDL software
//    renderer into an offscreen surface of 1340 × 640; per scene the median
//    frame, drawing included.
//
// Budgets (bench/Budgets.h): every scene's median frame ≤ 50 µs, every frame
// and every entry ≤ 500 µs, every scene's drawn median ≤ 4 ms. A scene or
// dialog the suite never reaches is reported, since its cost is then unknown.
#include "bench/Args.h"
#include "bench/Budgets.h"
#include "bench/Measure.h"
#include "bench/Replays.h"
#include "bench/SceneMeter.h"

#include "engine/render/sdl/SdlRenderBackend.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::SceneSamples;
using Rows = std::map<std::string, SceneSamples>;

constexpr int kWidth = 1340, kHeight = 640;
constexpr std::size_t kHeldFrames = 30; // half a second on screen

// The scenes and dialogs the game has besides its levels; each must show up
// in some replay of the suite.
const char* const kMenuScenes[] = {"MainScene", "LevelSelectorScene", "AboutScene", "GameSceneFinal", "StartShowScene"};
const char* const kDialogs[] = {"ModalLayer4GameWin", "ModalLayer4GameOver", "ModalLayer4Menu", "RaidersLayer"};

double us(double ns) { return ns / 1e3; }

struct Figures {
    double frames = 0; // steady frames per run
    double medianUs = 0, worstUs = 0, worstAllUs = 0;
    double quietWorstUs = 0; // the worst steady frame that read, wrote, parsed, laid out and rasterised nothing
    std::size_t commands = 0;
    double entries = 0; // per run
    double entryMedianUs = 0, entryWorstUs = 0, entryWorstAllUs = 0;
    double drawnMs = -1; // -1: not drawn
    std::size_t drawnFrames = 0;
};

// One pass over the suite; false (reported) when a replay did not play as it should.
bool playSuite(const std::vector<bench::ReplayFile>& suite, engine::RenderBackend* backend, Rows& rows,
               std::vector<std::int64_t>& launches, std::vector<bench::CostlyFrame>& costliest) {
    bench::SceneMeter meter;
    bool ok = true;
    for (const bench::ReplayFile& file : suite) {
        meter.setReplay(file.name);
        trickbox::headless::RunOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.observer = &meter;
        options.renderBackend = backend;
        options.durableStore = true;
        bench::PlayResult result = bench::play(file, options);
        if (result.status != trickbox::headless::kExitOk) {
            std::printf("replay %s failed (status %d):\n%s", file.name.c_str(), result.status, result.errors.c_str());
            ok = false;
        }
    }
    rows = meter.rows();
    launches = meter.launches();
    costliest = meter.costliest();
    return ok;
}

// Per run: the median and the worst of `pick`'s samples; across runs the medians of those.
template <class Pick>
void summarise(const std::vector<Rows>& runs, const std::string& name, Pick pick, double& count, double& medianUs,
               double& worstUs, double& worstAllUs) {
    std::vector<double> counts, medians, worsts;
    for (const Rows& run : runs) {
        auto it = run.find(name);
        const std::vector<std::int64_t> none;
        const std::vector<std::int64_t>& samples = it == run.end() ? none : pick(it->second);
        counts.push_back(static_cast<double>(samples.size()));
        if (samples.empty()) continue;
        medians.push_back(bench::median(samples));
        worsts.push_back(static_cast<double>(bench::maximum(samples)));
    }
    count = bench::median(counts);
    medianUs = us(bench::median(medians));
    worstUs = us(bench::median(worsts));
    worstAllUs = us(bench::maximum(worsts));
}

} // namespace

int main(int argc, char** argv) {
    bench::Args args = bench::parseArgs(argc, argv, 5);
    const bool frames = args.wants("frames"), drawing = args.wants("drawing");
    if (!frames && !drawing) {
        std::printf("bench_scenes: no section matches \"%s\" (sections: frames, drawing)\n", args.filterText.c_str());
        return 0;
    }
    std::vector<bench::ReplayFile> suite = bench::suite();
    std::erase_if(suite, [&](const bench::ReplayFile& f) { return !args.plays(f.name); });
    bool ok = true;

    std::vector<Rows> cpuRuns;
    std::vector<std::int64_t> launches;
    std::vector<bench::CostlyFrame> costlyFrames, costlyDrawn;
    if (frames) {
        for (int run = 0; run < args.runs; ++run) {
            Rows rows;
            std::vector<std::int64_t> runLaunches;
            ok = playSuite(suite, nullptr, rows, runLaunches, costlyFrames) && ok;
            cpuRuns.push_back(std::move(rows));
            launches.insert(launches.end(), runLaunches.begin(), runLaunches.end());
        }
    }
    Rows drawn;
    if (drawing) {
        std::unique_ptr<engine::SdlRenderBackend> backend = engine::SdlRenderBackend::offscreen(kWidth, kHeight);
        if (!backend) {
            std::printf("drawing: no offscreen SDL renderer\n");
            return 1;
        }
        std::vector<std::int64_t> unused;
        ok = playSuite(suite, backend.get(), drawn, unused, costlyDrawn) && ok;
    }

    std::map<std::string, Figures> table;
    for (const Rows& run : cpuRuns)
        for (const auto& [name, samples] : run) table[name];
    for (const auto& [name, samples] : drawn) table[name];
    for (auto& [name, f] : table) {
        if (frames) {
            summarise(
                cpuRuns, name, [](const SceneSamples& s) -> const auto& { return s.frames; }, f.frames, f.medianUs,
                f.worstUs, f.worstAllUs);
            summarise(
                cpuRuns, name, [](const SceneSamples& s) -> const auto& { return s.entries; }, f.entries,
                f.entryMedianUs, f.entryWorstUs, f.entryWorstAllUs);
            double unused = 0;
            summarise(
                cpuRuns, name, [](const SceneSamples& s) -> const auto& { return s.quiet; }, unused, unused,
                f.quietWorstUs, unused);
            for (const Rows& run : cpuRuns)
                if (auto it = run.find(name); it != run.end())
                    f.commands = std::max(f.commands, bench::maximum(it->second.drawCommands));
        }
        if (auto it = drawn.find(name); it != drawn.end() && !it->second.frames.empty()) {
            f.drawnMs = bench::median(it->second.frames) / 1e6;
            f.drawnFrames = it->second.frames.size();
        }
    }

    std::printf("Scenes: %zu replays of tests/replays/, %d run(s) with the null renderer, %s\n", suite.size(),
                frames ? args.runs : 0,
                drawing ? "one drawn by the SDL software renderer at 1340 x 640" : "none drawn");
    std::printf("CPU microseconds per frame; worst = median over the runs of each run's worst (worst of all runs);\n"
                "quiet = the worst of the frames that read, wrote, parsed, laid out and rasterised nothing\n\n");
    std::printf("%-46s %7s %8s %17s %7s %5s | %7s %8s %17s | %8s\n", "scene", "frames", "median", "worst (all runs)",
                "quiet", "cmds", "entries", "median", "worst (all runs)", "drawn ms");
    for (const auto& [name, f] : table) {
        std::printf("%-46s %7.0f ", name.c_str(), f.frames);
        if (f.frames > 0)
            std::printf("%8.1f %8.1f (%6.1f) %7.1f %5zu | ", f.medianUs, f.worstUs, f.worstAllUs, f.quietWorstUs,
                        f.commands);
        else
            std::printf("%8s %17s %7s %5s | ", "-", "-", "-", "-");
        std::printf("%7.0f ", f.entries);
        if (f.entries > 0)
            std::printf("%8.1f %8.1f (%6.1f) | ", f.entryMedianUs, f.entryWorstUs, f.entryWorstAllUs);
        else
            std::printf("%8s %17s | ", "-", "-");
        if (f.drawnMs >= 0)
            std::printf("%8.2f\n", f.drawnMs);
        else
            std::printf("%8s\n", "-");
    }

    if (!costlyFrames.empty()) {
        std::printf("\nThe costliest frames and entries of the last run (CPU us, replay:line):\n");
        for (const bench::CostlyFrame& c : costlyFrames)
            std::printf("  %9.1f  %-5s %-46s %s:%d  (reads %llu, writes %llu, parses %llu, layouts %llu, rasters "
                        "%llu)\n",
                        us(static_cast<double>(c.ns)), c.entry ? "entry" : "frame", c.row.c_str(), c.replay.c_str(),
                        c.line, static_cast<unsigned long long>(c.work.fileReads),
                        static_cast<unsigned long long>(c.work.fileWrites),
                        static_cast<unsigned long long>(c.work.plistParses),
                        static_cast<unsigned long long>(c.work.textLayouts),
                        static_cast<unsigned long long>(c.work.textRasters));
    }

    // The costliest scene of each figure, against its budget.
    auto costliest = [&](auto figure) {
        const std::pair<const std::string, Figures>* top = nullptr;
        for (const auto& row : table)
            if (!top || figure(row.second) > figure(top->second)) top = &row;
        return top;
    };
    std::printf("\n");
    if (frames && !table.empty()) {
        auto m = costliest([](const Figures& f) { return f.medianUs; });
        auto w = costliest([](const Figures& f) { return f.worstUs; });
        auto e = costliest([](const Figures& f) { return f.entryWorstUs; });
        auto q = costliest([](const Figures& f) { return f.quietWorstUs; });
        std::printf("costliest median frame %7.1f us  (%s)  budget %4.0f us: %s\n", m->second.medianUs,
                    m->first.c_str(), bench::kMedianFrameUs,
                    bench::verdict(m->second.medianUs <= bench::kMedianFrameUs));
        std::printf("worst frame            %7.1f us  (%s)  budget %4.0f us: %s\n", w->second.worstUs, w->first.c_str(),
                    bench::kWorstFrameUs, bench::verdict(w->second.worstUs <= bench::kWorstFrameUs));
        std::printf("worst quiet frame      %7.1f us  (%s)  budget %4.0f us: %s\n", q->second.quietWorstUs,
                    q->first.c_str(), bench::kWorstFrameUs,
                    bench::verdict(q->second.quietWorstUs <= bench::kWorstFrameUs));
        std::printf("worst entry            %7.1f us  (%s)  budget %4.0f us: %s\n", e->second.entryWorstUs,
                    e->first.c_str(), bench::kWorstFrameUs,
                    bench::verdict(e->second.entryWorstUs <= bench::kWorstFrameUs));
        std::printf("launch (in process)    %7.1f us median, %.1f us worst, %zu launches\n",
                    us(bench::median(launches)), us(static_cast<double>(bench::maximum(launches))), launches.size());
    }
    if (drawing && !drawn.empty()) {
        auto d = costliest([](const Figures& f) { return f.drawnMs; });
        std::printf("costliest drawn median %7.2f ms  (%s)  budget %4.0f ms: %s\n", d->second.drawnMs, d->first.c_str(),
                    bench::kDrawnFrameMs, bench::verdict(d->second.drawnMs <= bench::kDrawnFrameMs));
        // A row seen for less than half a second is a passage (a dialog's opening), whose median is its animation's.
        auto held = costliest([&](const Figures& f) { return f.drawnFrames >= kHeldFrames ? f.drawnMs : -1; });
        if (held && held->second.drawnFrames >= kHeldFrames)
            std::printf("  of the scenes held %zu frames or more: %.2f ms  (%s): %s\n", kHeldFrames,
                        held->second.drawnMs, held->first.c_str(),
                        bench::verdict(held->second.drawnMs <= bench::kDrawnFrameMs));
    }

    // Coverage: every level with a winning replay, every menu scene and every dialog.
    if (args.replays) return ok ? 0 : 1; // a chosen few replays cover what they cover
    std::vector<std::string> missing;
    auto reached = [&](const std::string& part, bool prefix) {
        for (const auto& [name, f] : table)
            if (prefix ? name.rfind(part, 0) == 0 : name.find(part) != std::string::npos) return true;
        return false;
    };
    for (const bench::ReplayFile& file : bench::winningReplays()) {
        const std::string prefix = bench::SceneMeter::levelPrefix(*file.wonLevel);
        if (!reached(prefix, true)) missing.push_back(prefix + "(" + file.name + ")");
    }
    for (const char* scene : kMenuScenes)
        if (!reached(scene, true)) missing.emplace_back(scene);
    for (const char* dialog : kDialogs)
        if (!reached(std::string(" + ") + dialog, false)) missing.emplace_back(dialog);
    if (missing.empty()) {
        std::printf("coverage: every level with a winning replay, every menu scene and every dialog\n");
    } else {
        ok = false;
        for (const std::string& m : missing) std::printf("coverage: %s was never on screen\n", m.c_str());
    }
    return ok ? 0 : 1;
}

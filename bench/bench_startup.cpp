// Start-up: process start to the first presented frame and to the main
// menu's first frame (a fresh install, the development pack), for the game
// headless (the null renderer) and offscreen (the SDL software renderer at
// 1340 × 640), beside a minimal SDL program that presents one offscreen
// frame (helpers/startup_minimal_sdl). The three start in turn, --runs
// rounds; the figures are medians.
//
// The clock starts in this process just before the child is spawned, and
// stops where the child reports the frame (CLOCK_MONOTONIC, one clock for
// every process): so it covers the exec, the dynamic loading and static
// initialisation of the libraries, the game's launch and its first frame.
// The game's child is this program itself (--child=headless|offscreen),
// built from the same libraries as trickbox, playing "launch" in the
// headless runner the way `trickbox --headless` does.
//
// Budgets (bench/Budgets.h): headless, the first frame within 50 ms;
// offscreen, the main menu's first frame within 1.5× the minimal program.
#include "bench/Args.h"
#include "bench/Budgets.h"
#include "bench/Measure.h"

#include "hosts/desktop/Headless.h"

#include "engine/core/Director.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/scene/Layer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using trickbox::headless::GameCall;

#ifndef TRICKBOX_MINIMAL_SDL
#error "TRICKBOX_MINIMAL_SDL names the minimal SDL program"
#endif

// --- the game's side ---------------------------------------------------------

std::string g_dataDir;

// Reports the first frame and the main menu's first frame, then ends the process.
class FrameReporter : public trickbox::headless::GameCallObserver {
public:
    void before(GameCall, int) override {}
    void after(GameCall call, int) override {
        if (call != GameCall::Frame) return;
        std::int64_t now = bench::wallNs();
        if (!reportedFirst_) {
            std::printf("first %lld\n", static_cast<long long>(now));
            reportedFirst_ = true;
        }
        engine::Scene* scene = engine::Director::instance().runningScene();
        engine::Node* top = scene && !scene->children().empty() ? scene->children().front() : nullptr;
        if (top && std::strcmp(top->className(), "MainScene") == 0) {
            std::printf("menu %lld\n", static_cast<long long>(now));
            std::fflush(stdout);
            std::error_code ec;
            std::filesystem::remove_all(g_dataDir, ec);
            std::_Exit(0);
        }
    }

private:
    bool reportedFirst_ = false;
};

int child(const std::string& mode) {
    std::printf("main %lld\n", static_cast<long long>(bench::wallNs()));
    std::unique_ptr<engine::SdlRenderBackend> backend;
    if (mode == "offscreen") {
        backend = engine::SdlRenderBackend::offscreen(1340, 640);
        if (!backend) return 1;
    } else if (mode != "headless") {
        std::fprintf(stderr, "bench_startup: unknown child mode \"%s\"\n", mode.c_str());
        return 2;
    }
    char dir[] = "/tmp/trickbox-startup-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    g_dataDir = dir;
    FrameReporter reporter;
    trickbox::headless::RunOptions options;
    options.dataDir = dir;
    options.renderBackend = backend.get();
    options.observer = &reporter;
    std::ostringstream trace, errors;
    // Ten seconds at most: a start-up that never reaches the main menu says so.
    trickbox::headless::runText("launch\nwait 10\n", options, trace, errors);
    std::printf("nomenu\n%s", errors.str().c_str());
    std::filesystem::remove_all(dir);
    return 1;
}

// --- the measuring side ------------------------------------------------------

struct Startup {
    std::optional<double> mainMs, firstMs, menuMs;
};

// Starts `argv`, reads what it reports; the times are from just before the spawn.
Startup measure(std::vector<std::string> argv) {
    Startup result;
    int out[2];
    if (pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const std::int64_t start = bench::wallNs();
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (spawned != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream lines(text);
    std::string word;
    long long at = 0;
    while (lines >> word) {
        auto* slot = word == "main"    ? &result.mainMs
                     : word == "first" ? &result.firstMs
                     : word == "menu"  ? &result.menuMs
                                       : nullptr;
        if (!slot) continue;
        if (!(lines >> at)) break;
        *slot = static_cast<double>(at - start) / 1e6;
    }
    return result;
}

std::string selfPath() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--child=", 8) == 0) return child(argv[1] + 8);
    bench::Args args = bench::parseArgs(argc, argv, 15);
    if (!args.wants("startup")) {
        std::printf("bench_startup: no section matches \"%s\" (sections: startup)\n", args.filterText.c_str());
        return 0;
    }
    const std::string self = selfPath();
    std::vector<double> minimal, headlessFirst, headlessMenu, offscreenFirst, offscreenMenu;
    std::vector<double> minimalMain, headlessMain, offscreenMain;
    bool ok = true;
    for (int run = 0; run < args.runs; ++run) {
        Startup m = measure({TRICKBOX_MINIMAL_SDL});
        Startup h = measure({self, "--child=headless"});
        Startup o = measure({self, "--child=offscreen"});
        if (!m.mainMs || !m.firstMs || !h.mainMs || !h.firstMs || !h.menuMs || !o.mainMs || !o.firstMs || !o.menuMs) {
            std::printf("run %d: a program did not report its frames\n", run + 1);
            ok = false;
            continue;
        }
        minimalMain.push_back(*m.mainMs);
        headlessMain.push_back(*h.mainMs);
        offscreenMain.push_back(*o.mainMs);
        minimal.push_back(*m.firstMs);
        headlessFirst.push_back(*h.firstMs);
        headlessMenu.push_back(*h.menuMs);
        offscreenFirst.push_back(*o.firstMs);
        offscreenMenu.push_back(*o.menuMs);
    }
    if (minimal.empty()) return 1;
    const double ratio = bench::median(offscreenMenu) / bench::median(minimal);
    std::printf("Start-up, process start to the frame, ms (median of %zu rounds, the three programs in turn):\n",
                minimal.size());
    std::printf("  minimal SDL program: main() %5.1f   first frame %7.1f\n", bench::median(minimalMain),
                bench::median(minimal));
    std::printf("  game headless:       main() %5.1f   first frame %7.1f   main menu %7.1f   budget %.0f ms: %s\n",
                bench::median(headlessMain), bench::median(headlessFirst), bench::median(headlessMenu),
                bench::kHeadlessStartMs, bench::verdict(bench::median(headlessFirst) <= bench::kHeadlessStartMs));
    std::printf(
        "  game offscreen:      main() %5.1f   first frame %7.1f   main menu %7.1f   %.2f x the minimal program, "
        "budget %.1f x: %s\n",
        bench::median(offscreenMain), bench::median(offscreenFirst), bench::median(offscreenMenu), ratio,
        bench::kSdlStartRatio, bench::verdict(ratio <= bench::kSdlStartRatio));
    return ok ? 0 : 1;
}

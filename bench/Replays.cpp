/*
 * Lists the replay files of a folder fixed at compile time and plays them one at a time, each in a
 * temporary data folder. The level a replay wins is read from its file name alone. To count
 * frames, play() puts its own observer around the caller's, and it sends the trace to a stream
 * buffer that drops it.
 */
#include "bench/Replays.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <streambuf>

#ifndef TRICKBOX_REPLAY_DIR
#error "TRICKBOX_REPLAY_DIR names tests/replays/"
#endif

namespace bench {
namespace {

// Accepts everything and keeps nothing.
class Discard : public std::streambuf {
protected:
    // Returning eof would mean failure and set the stream's badbit, so an eof argument is answered
    // with 0.
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Counts the frames played and passes every call on to the observer it wraps.
class FrameCounter : public trickbox::headless::GameCallObserver {
public:
    explicit FrameCounter(trickbox::headless::GameCallObserver* inner) : inner_(inner) {}
    void before(trickbox::headless::GameCall call, int line) override {
        if (inner_) inner_->before(call, line);
    }
    void after(trickbox::headless::GameCall call, int line) override {
        if (inner_) inner_->after(call, line);
        if (call == trickbox::headless::GameCall::Frame) ++frames;
    }
    long long frames = 0;

private:
    trickbox::headless::GameCallObserver* inner_;
};

} // namespace

std::vector<ReplayFile> suite() {
    // regex_match must cover the whole name: "level07_win_a" gives 7, "level07_lost" no level.
    static const std::regex level(R"(level(\d+)_win_.*)");
    std::vector<ReplayFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(TRICKBOX_REPLAY_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".replay") continue;
        ReplayFile f{entry.path().string(), entry.path().stem().string(), std::nullopt};
        std::smatch m;
        if (std::regex_match(f.name, m, level))
            f.wonLevel = std::stoi(m[1].str());
        else if (f.name.rfind("template_win_", 0) == 0)
            f.wonLevel = 0;
        files.push_back(std::move(f));
    }
    // Directory iteration has no specified order; sorting makes every pass play the same sequence.
    std::sort(files.begin(), files.end(), [](const ReplayFile& a, const ReplayFile& b) { return a.name < b.name; });
    return files;
}

std::vector<ReplayFile> winningReplays() {
    std::vector<ReplayFile> won = suite();
    // Tests whether a level is present, not its value, so level 0 stays in.
    std::erase_if(won, [](const ReplayFile& f) { return !f.wonLevel; });
    return won;
}

PlayResult play(const ReplayFile& file, trickbox::headless::RunOptions options) {
    PlayResult result;
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/trickbox-bench-XXXXXX";
    // mkdtemp writes the unique name over the six X's in place, so dir then holds the real path.
    if (!mkdtemp(dir.data())) {
        result.status = trickbox::headless::kExitReplayError;
        result.errors = "no temporary data folder";
        return result;
    }
    options.dataDir = dir;
    // The counter must take the caller's observer before options.observer is replaced, or it would
    // wrap itself. options is a copy, so the caller's own stays as it was.
    FrameCounter counter(options.observer);
    options.observer = &counter;
    Discard discard;
    std::ostream trace(&discard);
    std::ostringstream errors;
    result.status = trickbox::headless::runFile(file.path, options, trace, errors);
    result.errors = errors.str();
    result.frames = counter.frames;
    std::error_code ec;
    // With ec a failed removal does not throw, and the result still reaches the caller.
    std::filesystem::remove_all(dir, ec);
    return result;
}

} // namespace bench

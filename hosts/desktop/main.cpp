// The `trickbox` executable: the game in a window, or the headless replay
// runner, or the screenshot tour, chosen by the command line.
#include "hosts/desktop/Headless.h"
#include "hosts/desktop/Monkey.h"
#include "hosts/desktop/Options.h"

#include "engine/resources/FileUtils.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/desktop/Screenshots.h"
#include "hosts/desktop/Window.h"

namespace {

// Also returned for clashing paths, a trace file that cannot be written and a temporary folder
// that cannot be made, which leaves 1 to mean a failed expect.
constexpr int kUsageError = 2;

const char* kUsage =
    "usage: trickbox [options]\n"
    "  (no options)         play in a window\n"
    "  --headless           no window: fixed 60 frames per second on a virtual clock (needs --replay\n"
    "                       or --monkey)\n"
    "  --replay FILE        with --headless: play the replay FILE and print its JSON-lines trace\n"
    "  --monkey SEED        with --headless: seeded random input, the game's invariants checked\n"
    "                       all the time, a report at the end (exit status 1: one was broken)\n"
    "  --minutes N          with --monkey: minutes of game time per scene (default 1)\n"
    "  --level N            with --monkey: start in level N instead of the launch scene\n"
    "  --every-scene        with --monkey: N minutes in every level and menu, one after another\n"
    "  --shard K/M          with --every-scene: only the scenes whose index is K modulo M\n"
    "  --trace FILE         with --headless: write the trace to FILE instead of standard output;\n"
    "                       with --record: the game events of the window's session (scenes, wins,\n"
    "                       losses, coins, ...) as the runner traces them\n"
    "  --record FILE        in the window: write the session's input as a replay, played on the frame\n"
    "                       clock the runner uses, so --headless --replay FILE plays the same session\n"
    "  --verbose            in the window: the log on the terminal too (it always goes to trickbox.log\n"
    "                       in the data folder; warnings always show)\n"
    "  --no-host            run without a host: every host lookup fails\n"
    "  --assets DIR         look for resources in DIR before the development pack\n"
    "  --data-dir DIR       the folder for saved state (default: the XDG data folder, trickbox/;\n"
    "                       with --headless a fresh temporary folder, removed afterwards)\n"
    "  --size WxH           the surface in pixels (default 1340x640)\n"
    "  --screenshots DIR    write screenshots of the game's scenes and the atlases' contact sheets into DIR\n"
    "  --frame-names        (window, --screenshots) write the frame names over the development pack's pictures\n"
    "  --help               this text\n"
    "exit status: 0 success, 1 an expect failed, 2 bad options or a bad replay\n";

// Reads one side of --size. The whole text has to be a number, so "640px", "+640" and an empty
// string are refused, as are 0 and 16385. A number too big for an int fails through ec.
std::optional<int> parseSide(std::string_view s) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || v < 1 || v > 16384) return std::nullopt;
    return v;
}

// Fills `out` from the arguments; false with `error` set on the first problem.
bool parseOptions(int argc, char** argv, DesktopOptions& out, bool& help, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string inlineValue;
        bool hasInline = false;
        // Splits at the first '=' only, so --data-dir=a=b gives the value "a=b". Arguments that do
        // not start with two dashes are left whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInline = true;
        }
        // Takes the value from after '=' or else from the next argument, moving i past it so that
        // the loop does not read it as an option. The next argument is taken whatever it looks
        // like, which lets --monkey -5 give a negative seed. "--replay=" with nothing behind it is
        // an error and does not fall through to the next argument.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (hasInline) {
                if (inlineValue.empty()) error = arg + " needs " + what;
                return inlineValue.empty() ? std::nullopt : std::optional<std::string>(inlineValue);
            }
            if (i + 1 >= argc) {
                error = arg + " needs " + what;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        // For options without a value: --headless=1 is refused, not read as --headless.
        auto flag = [&]() {
            if (hasInline) error = arg + " takes no value";
            return !hasInline;
        };
        if (arg == "--help" || arg == "-h") {
            if (!flag()) return false;
            // Parsing goes on, so an error in another argument still wins over the help text;
            // main() looks at the error first.
            help = true;
        } else if (arg == "--headless") {
            if (!flag()) return false;
            out.headless = true;
        } else if (arg == "--no-host") {
            if (!flag()) return false;
            out.noHost = true;
        } else if (arg == "--frame-names") {
            if (!flag()) return false;
            out.frameNames = true;
        } else if (arg == "--verbose") {
            if (!flag()) return false;
            out.verbose = true;
        } else if (arg == "--replay" || arg == "--trace" || arg == "--record" || arg == "--assets" ||
                   arg == "--data-dir" || arg == "--screenshots") {
            auto v = value(arg == "--replay" || arg == "--trace" || arg == "--record" ? "a FILE" : "a DIR");
            if (!v) return false;
            // The last branch stands for --screenshots, the one name left from the condition
            // above. An option added to that condition needs its own branch here, or its value
            // would land in screenshotsDir. A repeated option overwrites its earlier value.
            std::string& slot = arg == "--replay"     ? out.replayPath
                                : arg == "--trace"    ? out.tracePath
                                : arg == "--record"   ? out.recordPath
                                : arg == "--assets"   ? out.assetsDir
                                : arg == "--data-dir" ? out.dataDir
                                                      : out.screenshotsDir;
            slot = *v;
        } else if (arg == "--monkey" || arg == "--level") {
            auto v = value(arg == "--monkey" ? "a SEED" : "a level tag");
            if (!v) return false;
            long long n = 0;
            auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            // The pointer test refuses trailing text such as "12a". The range test is for --level
            // alone, whose value is narrowed to int below; a seed keeps the full long long range.
            if (ec != std::errc() || ptr != v->data() + v->size() ||
                (arg == "--level" && (n < INT_MIN || n > INT_MAX))) {
                error = arg + " expects a whole number, got \"" + *v + "\"";
                return false;
            }
            if (arg == "--monkey")
                out.monkeySeed = n;
            else
                out.monkeyLevel = static_cast<int>(n);
        } else if (arg == "--minutes") {
            auto v = value("N");
            if (!v) return false;
            double m = 0;
            auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), m);
            // Written as !(m > 0) so that "nan", which from_chars accepts, is refused too; "inf"
            // fails the upper limit. Fractions such as 0.5 are allowed.
            if (ec != std::errc() || ptr != v->data() + v->size() || !(m > 0) || m > 100000) {
                error = "--minutes expects a number of minutes above 0 (at most 100000), got \"" + *v + "\"";
                return false;
            }
            out.monkeyMinutes = m;
        } else if (arg == "--every-scene") {
            if (!flag()) return false;
            out.monkeyEveryScene = true;
        } else if (arg == "--shard") {
            auto v = value("K/M");
            if (!v) return false;
            // These start values make the range test below catch what the pointer tests let
            // through. For "/4" the empty text before the slash leaves k at -1, and for "3/" m
            // stays 0. A number too big for an int also leaves its variable unchanged. With 4
            // shards K runs from 0 to 3, so "4/4" is refused.
            int k = -1, m = 0;
            auto slash = v->find('/');
            bool ok = slash != std::string::npos &&
                      std::from_chars(v->data(), v->data() + slash, k).ptr == v->data() + slash &&
                      std::from_chars(v->data() + slash + 1, v->data() + v->size(), m).ptr == v->data() + v->size();
            if (!ok || m < 1 || k < 0 || k >= m) {
                error = "--shard expects K/M with 0 <= K < M, got \"" + *v + "\"";
                return false;
            }
            out.monkeyShard = k;
            out.monkeyShards = m;
        } else if (arg == "--size") {
            auto v = value("WxH");
            if (!v) return false;
            auto x = v->find('x');
            std::optional<int> w, h;
            // Without an 'x' both sides stay empty and the error below is given. "800x600x2"
            // splits at the first 'x' and fails because "600x2" is not a number.
            if (x != std::string::npos) {
                w = parseSide(std::string_view(*v).substr(0, x));
                h = parseSide(std::string_view(*v).substr(x + 1));
            }
            if (!w || !h) {
                error = "--size expects WxH in pixels, each 1 to 16384 (e.g. 1340x640), got \"" + *v + "\"";
                return false;
            }
            out.width = *w;
            out.height = *h;
        } else {
            error = "unknown option \"" + std::string(argv[i]) + "\"";
            return false;
        }
    }
    // The checks from here on compare options with each other, so they wait until every argument
    // is read and their order on the command line does not matter. --headless together with
    // --screenshots passes, since main() then takes the screenshots.
    if (out.headless && out.replayPath.empty() && out.screenshotsDir.empty() && !out.monkeySeed) {
        error = "--headless needs --replay FILE or --monkey SEED";
        return false;
    }
    // monkeySeed is tested for being present, not for its value, so a seed of 0 counts.
    if (out.monkeySeed && (!out.headless || !out.replayPath.empty())) {
        error = out.headless ? "--monkey and --replay go one at a time" : "--monkey needs --headless";
        return false;
    }
    if (!out.monkeySeed && (out.monkeyLevel || out.monkeyEveryScene || out.monkeyShards > 1)) {
        error = "--level, --every-scene and --shard go with --monkey";
        return false;
    }
    // A mistyped art folder would otherwise fall back to the development pack without a word.
    std::error_code ec;
    // Checked with an error code, so a path that cannot be looked up ends in this message and not
    // in an exception.
    if (!out.assetsDir.empty() && !std::filesystem::is_directory(out.assetsDir, ec)) {
        error = "--assets: there is no folder \"" + out.assetsDir + "\"";
        return false;
    }
    // The runner draws nothing, so there would be no names to see.
    if (out.frameNames && out.headless && out.screenshotsDir.empty()) {
        error = "--frame-names needs the window or --screenshots";
        return false;
    }
    // The window plays no replays; saying so beats opening it and ignoring the file.
    bool window = !out.headless && out.screenshotsDir.empty();
    if (window && !out.replayPath.empty()) {
        error = "--replay needs --headless";
        return false;
    }
    // In the window a trace is made only as part of a recorded session, so --trace alone would
    // have nothing to write.
    if (window && !out.tracePath.empty() && out.recordPath.empty()) {
        error = "--trace needs --headless (or, in the window, --record)";
        return false;
    }
    if (!window && !out.recordPath.empty()) {
        error = "--record is for the window; the headless runner and the screenshots play no session of their own";
        return false;
    }
    return true;
}

int runMonkey(const DesktopOptions& options) {
    trickbox::monkey::Options monkey;
    monkey.seed = *options.monkeySeed;
    monkey.minutes = options.monkeyMinutes;
    monkey.level = options.monkeyLevel;
    monkey.everyScene = options.monkeyEveryScene;
    monkey.shard = options.monkeyShard;
    monkey.shards = options.monkeyShards;
    monkey.width = options.width;
    monkey.height = options.height;
    monkey.assetsDir = options.assetsDir;
    monkey.dataDir = options.dataDir;
    return trickbox::monkey::run(monkey, std::cout);
}

int runReplay(const DesktopOptions& options) {
    trickbox::headless::RunOptions run;
    run.width = options.width;
    run.height = options.height;
    run.assetsDir = options.assetsDir;
    run.dataDir = options.dataDir;
    run.noHost = options.noHost;
    // Standard output carries only the trace here; messages go to std::cerr, so the output can be
    // piped into another program.
    if (options.tracePath.empty()) return trickbox::headless::runFile(options.replayPath, run, std::cout, std::cerr);
    std::ofstream trace(options.tracePath, std::ios::binary | std::ios::trunc);
    if (!trace) {
        std::cerr << "trickbox: cannot write the trace file \"" << options.tracePath << "\"\n";
        return kUsageError;
    }
    int status = trickbox::headless::runFile(options.replayPath, run, trace, std::cerr);
    // Closed by hand before the test: the last buffered bytes are written here, and a full disk
    // may show only now. The status of the run is then replaced, since an incomplete trace must
    // not pass for a success.
    trace.close();
    if (!trace) {
        std::cerr << "trickbox: writing the trace file \"" << options.tracePath << "\" failed\n";
        return kUsageError;
    }
    return status;
}

// True when `path` is `dir` or lies inside it, both made absolute and with
// links resolved as far as they exist.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    std::filesystem::path d = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    // A folder that could not be resolved comes back empty. Without this test the comparison below
    // would end at once at d.end() and count every path as inside it.
    if (d.empty()) return false;
    // Compares whole path components, not characters: /a/b/c is inside /a/b because all of the
    // folder's components match, while /a/bc is not, as "bc" differs from "b".
    auto [dirEnd, pathAt] = std::mismatch(d.begin(), d.end(), p.begin(), p.end());
    // A trailing slash leaves an empty last component on the folder.
    return dirEnd == d.end() || (std::next(dirEnd) == d.end() && dirEnd->empty());
}

// The trace file is opened (and emptied) before the replay is read, so a
// trace that names the replay or a file of a saved game would destroy it.
std::optional<std::string> traceClash(const DesktopOptions& options) {
    if (options.tracePath.empty()) return std::nullopt;
    std::error_code ec;
    // Two tests, as each finds what the other cannot: equivalent() recognises one file under two
    // names, such as a hard link, but needs the files to exist; isInside() compares resolved paths
    // and also works for a file that is not there yet.
    if (std::filesystem::equivalent(options.tracePath, options.replayPath, ec) ||
        isInside(options.tracePath, options.replayPath))
        return "--trace \"" + options.tracePath + "\" names the replay itself";
    // The default folder is checked even when --data-dir names another one or the run gets a
    // temporary folder, because the player's own saved game lies there.
    for (const std::string& dir : {options.dataDir, engine::FileUtils::defaultWritablePath()}) {
        if (!dir.empty() && isInside(options.tracePath, dir))
            return "--trace \"" + options.tracePath + "\" lies in the data folder \"" + dir +
                   "\", beside the saved game; write the trace elsewhere";
    }
    return std::nullopt;
}

// A replay presets and writes the store, so by default it plays in a folder
// of its own: the player's saved game is neither read nor overwritten, and
// the trace does not depend on what an earlier run left behind.
int runHeadless(DesktopOptions options) {
    // Has to come before play(), because runReplay() empties the trace file as it opens it.
    if (auto clash = traceClash(options)) {
        std::cerr << "trickbox: " << *clash << "\n";
        return kUsageError;
    }
    auto play = [](const DesktopOptions& o) { return o.monkeySeed ? runMonkey(o) : runReplay(o); };
    // A folder the caller named is used as it is and kept afterwards; only the one made below is
    // removed.
    if (!options.dataDir.empty()) return play(options);
    // An array and not a pointer to a literal, since mkdtemp writes the folder's real name over
    // the six X characters.
    char name[] = "/tmp/trickbox-replay-XXXXXX";
    if (!mkdtemp(name)) {
        std::cerr << "trickbox: cannot make a temporary data folder; pass --data-dir DIR\n";
        return kUsageError;
    }
    // options is this function's own copy, so the temporary name does not reach the caller.
    options.dataDir = name;
    int status = play(options);
    std::error_code ec;
    // With an error code, so a failed clean-up neither throws nor changes the status of the run.
    std::filesystem::remove_all(name, ec);
    return status;
}

} // namespace

// Picks one mode and returns its exit status. A parse error goes to std::cerr with the usage text
// and status 2, while the same text asked for with --help goes to std::cout with status 0.
int main(int argc, char** argv) {
    DesktopOptions options;
    bool help = false;
    std::string error;
    if (!parseOptions(argc, argv, options, help, error)) {
        std::cerr << "trickbox: " << error << "\n" << kUsage;
        return kUsageError;
    }
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    // Tested before headless, because parseOptions() lets both be set and the screenshots then
    // take precedence.
    if (!options.screenshotsDir.empty()) return runScreenshots(options);
    if (options.headless) return runHeadless(options);
    // Filled in only for the window. runHeadless() needs to see an empty dataDir, since that is
    // its sign to make a temporary folder; setting the default earlier would let a replay write
    // into the player's saved game.
    if (options.dataDir.empty()) options.dataDir = engine::FileUtils::defaultWritablePath();
    return runWindowed(options);
}

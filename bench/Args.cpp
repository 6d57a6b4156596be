/*
 * Turns a benchmark's command line into an Args, reading the options in order, so a repeated one
 * keeps its last value. A value or option it cannot accept goes to usage, which ends the process
 * instead of returning.
 */
#include "bench/Args.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bench {

namespace {

[[noreturn]] void usage(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nusage: %s [--runs=N] [--benchmark_filter=REGEX] [--replays=REGEX]\n", program,
                 problem.c_str(), program);
    std::exit(2);
}

std::regex regex(const char* program, const char* option, const std::string& text) {
    try {
        // No return is needed after the catch, since usage does not come back.
        return std::regex(text);
    } catch (const std::regex_error&) {
        usage(program, std::string(option) + ": \"" + text + "\" is not a regular expression");
    }
}

} // namespace

Args parseArgs(int argc, char** argv, int defaultRuns) {
    Args args;
    args.runs = defaultRuns;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.rfind("--runs=", 0) == 0) {
            char* end = nullptr;
            long runs = std::strtol(argv[i] + 7, &end, 10);
            // *end catches trailing text, as in "5x". An empty value parses as 0 and fails the
            // lower bound; an overflowing one is clamped by strtol and fails the upper.
            if (*end || runs < 1 || runs > 1000) usage(argv[0], "--runs expects a whole number from 1 to 1000");
            args.runs = static_cast<int>(runs);
        } else if (arg.rfind("--benchmark_filter=", 0) == 0) {
            // The text is kept beside the compiled pattern because a std::regex cannot give its
            // source back for messages.
            args.filterText = std::string(arg.substr(19));
            args.filter = regex(argv[0], "--benchmark_filter", args.filterText);
        } else if (arg.rfind("--replays=", 0) == 0) {
            args.replays = regex(argv[0], "--replays", std::string(arg.substr(10)));
        } else if (arg.rfind("--benchmark_", 0) != 0) {
            usage(argv[0], "unknown argument \"" + std::string(arg) + "\"");
        }
    }
    return args;
}

} // namespace bench

// What every fuzz target defines: libFuzzer's entry point. The same source
// builds two ways: with -DTRICKBOX_FUZZ=ON (clang) it links libFuzzer and
// searches for inputs; in every other build it links corpus_main.cpp, which
// runs each file of the corpus folders given on the command line once, so
// ctest replays the corpora with the normal compiler.
//
// A target checks its own properties and calls fuzzCheck() on a broken one:
// under libFuzzer that is a crash with the input saved; replaying a corpus,
// it fails that run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

inline void fuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

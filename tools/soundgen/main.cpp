// soundgen: the development pack's sounds.
//
//   soundgen --table FILE --out DIR              check the table, write DIR/sounds/NAME.wav
//   soundgen --table FILE --check-sources DIR [--stamp FILE]
//                                                every sound DIR's sources play is in the table
//   soundgen --list                              the generated sounds, one a line
//
// The two jobs are separate so that the build re-renders the sounds only when
// the table or this tool changes, while the cheap source check runs whenever
// a game source changes. Nothing is written when a check fails. Each file is
// written under a temporary name and renamed; .wav files of sounds that no
// longer exist are removed from DIR/sounds/, which belongs to this tool.
#include "engine/resources/FileUtils.h"
#include "tools/soundgen/Catalogue.h"
#include "tools/soundgen/TableCheck.h"
#include "tools/soundgen/Wav.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int usage(const char* why) {
    if (why) std::fprintf(stderr, "soundgen: %s\n", why);
    std::fprintf(stderr, "usage: soundgen --table FILE [--out DIR] [--check-sources DIR [--stamp FILE]]\n"
                         "       soundgen --list\n");
    return 2;
}

bool writeAtomically(const fs::path& path, const std::string& data) {
    return engine::FileUtils::writeFileAtomically(path.string(), data);
}

const char* kindName(soundgen::SoundKind kind) { return kind == soundgen::SoundKind::Loop ? "loop" : "effect"; }

int list() {
    for (const auto& s : soundgen::catalogue()) std::printf("%-10s %-6s %s\n", s.name, kindName(s.kind), s.description);
    return 0;
}

int writeSounds(const fs::path& out) {
    auto started = std::chrono::steady_clock::now();
    fs::path dir = out / "sounds";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // The sounds are independent of each other: rendered side by side.
    std::vector<std::future<soundgen::Signal>> rendering;
    for (const auto& sound : soundgen::catalogue()) rendering.push_back(std::async(std::launch::async, sound.render));
    std::ostringstream index;
    double seconds = 0;
    for (std::size_t i = 0; i < rendering.size(); ++i) {
        const soundgen::SoundDesc& sound = soundgen::catalogue()[i];
        soundgen::Signal samples = rendering[i].get();
        if (samples.empty()) {
            std::fprintf(stderr, "soundgen: sound %s renders nothing\n", sound.name);
            return 1;
        }
        fs::path file = dir / (std::string(sound.name) + ".wav");
        if (!writeAtomically(file, soundgen::encodeWav(samples))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
        double length = static_cast<double>(samples.size()) / soundgen::kRate;
        seconds += length;
        char line[256];
        std::snprintf(line, sizeof line, "%s %s %.2f\n", sound.name, kindName(sound.kind), length);
        index << line;
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path& p = entry.path();
        if (p.extension() == ".wav" && !soundgen::findSound(p.stem().string())) fs::remove(p, ec);
    }
    // The index is written last: the build waits for it, so it stands for all the files.
    if (!writeAtomically(dir / "index.txt", index.str())) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", (dir / "index.txt").c_str());
        return 1;
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::printf("soundgen: %zu sounds, %.1f s of sound, in %lld ms -> %s\n", soundgen::catalogue().size(), seconds,
                static_cast<long long>(ms.count()), dir.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string tablePath, outDir, sourcesDir, stampPath;
    const std::map<std::string, std::string*> options = {
        {"--table", &tablePath}, {"--out", &outDir}, {"--check-sources", &sourcesDir}, {"--stamp", &stampPath}};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--list") return list();
        if (arg == "--help" || arg == "-h") {
            usage(nullptr);
            return 0;
        }
        auto option = options.find(arg);
        if (option == options.end()) return usage(("unknown argument " + arg).c_str());
        if (i + 1 >= argc) return usage((arg + " needs a value").c_str());
        *option->second = argv[++i];
    }
    if (tablePath.empty()) return usage("--table is required");
    if (outDir.empty() && sourcesDir.empty()) return usage("nothing to do: give --out or --check-sources");

    std::vector<std::string> errors;
    engine::SoundTable table = soundgen::readTable(tablePath, errors);
    soundgen::checkTableSounds(table, tablePath, errors);
    if (!sourcesDir.empty())
        soundgen::checkPlayedNames(soundgen::scanSources(sourcesDir, errors), table, tablePath, errors);
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "soundgen: %zu problem(s); nothing written\n", errors.size());
        return 1;
    }
    if (!outDir.empty() && writeSounds(outDir) != 0) return 1;
    if (!stampPath.empty() && !writeAtomically(stampPath, std::to_string(table.entries().size()) + " names mapped\n")) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", stampPath.c_str());
        return 1;
    }
    return 0;
}

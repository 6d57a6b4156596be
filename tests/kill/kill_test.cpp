// The kill test: the game writes progress as fast as it can (coins, points,
// deaths and the current level, each change saved at once, as play saves
// them) and is killed with SIGKILL at a random moment, again and again. After
// every kill a restart must find the store whole (never damaged, every key
// its old value or its new one) and no temporary file left behind.
//
//   kill_test [--kills N] [--seed S] [--dir DIR]
//
// Prints one line per 100 kills and a summary; exit status 0 when every
// restart was sound, 1 otherwise.
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 48;

struct Progress {
    int coins = 0, points = 0, deaths = 0, current = 0;
};

// One iteration of play: four saves, in this order.
[[noreturn]] void writeProgressForever(const std::string& path) {
    engine::setLogSink([](std::string_view) {});
    engine::platform::setKeyValueStore(std::make_unique<engine::FileKeyValueStore>(path));
    GameConfig* config = GameConfig::shareConfig();
    LevelControler* levels = LevelControler::shareControler();
    for (long i = 0;; ++i) {
        config->addScore(1);
        config->addStrategy(1);
        config->addDeatCount(1);
        levels->setCurrentLevelTag(1 + static_cast<int>(i % kLevels));
    }
}

std::size_t temporaries(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
}

// The saves a round made run in a fixed order, so each key is its value at
// the round's start plus the number of its saves, and those numbers may
// differ by at most one, in that order.
bool consistent(const Progress& start, const Progress& now, std::string& why) {
    const long saves[] = {static_cast<long>(now.coins) - start.coins, static_cast<long>(now.points) - start.points,
                          static_cast<long>(now.deaths) - start.deaths};
    for (int k = 0; k < 3; ++k) {
        long previous = k == 0 ? saves[0] : saves[k - 1];
        if (saves[k] < 0 || saves[k] > previous || saves[k] < previous - 1) {
            why = "coins/points/deaths saved " + std::to_string(saves[0]) + "/" + std::to_string(saves[1]) + "/" +
                  std::to_string(saves[2]) + " times: not one old-or-new state";
            return false;
        }
    }
    // The current level is saved after the deaths: as often, or once less.
    for (long n : {saves[2], saves[2] - 1}) {
        if (n < 0) continue;
        int expected = n == 0 ? start.current : 1 + static_cast<int>((n - 1) % kLevels);
        if (now.current == expected) return true;
    }
    why = "the current level " + std::to_string(now.current) + " fits no number of saves";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    long kills = 100;
    unsigned long seed = 1;
    std::string dirArg;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--kills" && i + 1 < argc) kills = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoul(argv[++i], nullptr, 10);
        else if (a == "--dir" && i + 1 < argc) dirArg = argv[++i];
        else {
            std::fprintf(stderr, "usage: kill_test [--kills N] [--seed S] [--dir DIR]\n");
            return 2;
        }
    }
    if (kills < 1) {
        std::fprintf(stderr, "kill_test: --kills must be at least 1\n");
        return 2;
    }
    fs::path dir = dirArg;
    if (dir.empty()) {
        char pattern[] = "/tmp/trickbox-kill-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        dir = pattern;
    }
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "trickbox.store").string();
    std::mt19937_64 random(seed);
    // Most kills land while the game starts up or writes; a few let it run longer.
    std::uniform_int_distribution<int> delayUs(0, 15000);

    Progress last{300, 2, 0, 25};
    long failures = 0, midWrite = 0, totalSaves = 0;
    for (long round = 1; round <= kills; ++round) {
        pid_t child = fork();
        if (child < 0) {
            std::perror("kill_test: fork");
            return 2;
        }
        if (child == 0) writeProgressForever(path);
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::printf("round %ld: the game ended on its own (status %d) instead of being killed\n", round, status);
            ++failures;
        }

        midWrite += temporaries(dir) > 0;
        engine::LogCapture log;
        engine::FileKeyValueStore restart(path);
        Progress now{restart.getInt("key_score", 300), restart.getInt("key_strategy_left", 2),
                     restart.getInt("key_deadCount", 0), restart.getInt("key_current_level", 25)};
        std::string why;
        if (log.contains("damaged")) {
            why = "the restart found the store damaged";
        } else if (temporaries(dir) != 0) {
            why = "the restart left a temporary file";
        } else if (fs::exists(path) && !restart.has("key_score")) {
            why = "the store lost its coins";
        } else {
            consistent(last, now, why);
        }
        if (!why.empty()) {
            std::printf("round %ld: %s\n", round, why.c_str());
            for (const std::string& line : log.lines()) std::printf("  log: %s\n", line.c_str());
            ++failures;
        }
        totalSaves += (now.coins - last.coins) + (now.points - last.points) + (now.deaths - last.deaths);
        last = now;
        if (round % 100 == 0)
            std::printf("%ld kills, %ld failed, %ld landed inside a save\n", round, failures, midWrite);
    }
    std::printf("kill test: %ld SIGKILLs, %ld restarts unsound, %ld kills inside a save (a temporary left, removed "
                "by the restart), %ld saves completed in all; coins %d, points %d, deaths %d\n",
                kills, failures, midWrite, totalSaves, last.coins, last.points, last.deaths);
    if (dirArg.empty()) fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}

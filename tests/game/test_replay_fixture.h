// Whole runs of inline replays against the game, each in a fresh data
// folder, with the trace and the errors kept for the test to read.
#pragma once

#include "hosts/desktop/Headless.h"

#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace trickbox {

class ReplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ =
            std::filesystem::temp_directory_path() / ("replaytest-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        previousWritable_ = engine::FileUtils::instance().writablePath();
    }
    // A run leaves the writable folder on its data folder; the other tests
    // of this executable expect theirs back.
    void TearDown() override {
        engine::FileUtils::instance().setWritablePath(previousWritable_);
        std::filesystem::remove_all(dataDir_);
    }

    // Runs `text`, or a parsed `script`, in a fresh data folder; the trace
    // and errors are kept.
    int run(const std::string& text, headless::RunOptions options = {}) {
        return play(options, [&](const headless::RunOptions& o, std::ostream& t, std::ostream& e) {
            return headless::runText(text, o, t, e);
        });
    }
    int run(const replay::Script& script, headless::RunOptions options = {}) {
        return play(options, [&](const headless::RunOptions& o, std::ostream& t, std::ostream& e) {
            return headless::runScript(script, o, t, e);
        });
    }

    // The trace lines of one event kind, without the frame/time prefix.
    std::vector<std::string> events(const std::string& kind) const {
        std::vector<std::string> out;
        std::istringstream in(trace);
        std::string needle = "\"event\":\"" + kind + "\"";
        for (std::string line; std::getline(in, line);) {
            auto at = line.find(needle);
            if (at != std::string::npos) out.push_back(line.substr(at));
        }
        return out;
    }

    std::string trace, errors;

private:
    template <class Runner> int play(headless::RunOptions options, Runner runner) {
        std::filesystem::remove_all(dataDir_);
        options.dataDir = dataDir_.string();
        options.replayName = "inline.replay";
        std::ostringstream traceOut, errorsOut;
        int status = runner(options, traceOut, errorsOut);
        trace = traceOut.str();
        errors = errorsOut.str();
        return status;
    }

    std::filesystem::path dataDir_;
    std::string previousWritable_;
};

} // namespace trickbox

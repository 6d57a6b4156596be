// Where the window's log goes: every line into trickbox.log in the data
// folder (the previous session's file is kept beside it as
// trickbox.previous.log), and to the terminal (standard error) only with
// --verbose — except warnings (engine::warn), which always show there, since
// they say that something is wrong. SDL's own messages join the log too.
//
// In the file each line starts with the wall-clock time and a warning with
// "warning: "; a line the engine wrote with "\n" for a line break (a
// walkthrough text) continues on indented lines, so it reads as written.
// When the file cannot be written the log says so on the terminal once and
// the game goes on; nothing else changes.
//
// open() installs the log; the destructor (or close()) puts the previous sink
// back and closes the file.
#pragma once

#include "engine/platform/Log.h"

#include <SDL_log.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace desktop {

class WindowLog {
public:
    static constexpr const char* kFile = "trickbox.log";
    static constexpr const char* kPreviousFile = "trickbox.previous.log";

    WindowLog() = default;
    WindowLog(const WindowLog&) = delete;
    WindowLog& operator=(const WindowLog&) = delete;
    ~WindowLog() { close(); }

    // `terminal` is where warnings (and with `verbose` every line) go.
    void open(const std::string& dataDir, bool verbose, std::FILE* terminal = stderr);
    void close();
    // The log file's path ("" when it could not be opened).
    const std::string& path() const { return path_; }

    // How a line reads in the file (time stamp excluded).
    static std::string fileText(std::string_view line, engine::LogLevel level);

private:
    void write(std::string_view line, engine::LogLevel level);

    bool open_ = false;
    bool verbose_ = false;
    std::FILE* terminal_ = nullptr;
    std::FILE* file_ = nullptr;
    std::string path_;
    engine::LogSink previous_;
    SDL_LogOutputFunction previousSdl_ = nullptr;
    void* previousSdlData_ = nullptr;
};

} // namespace desktop

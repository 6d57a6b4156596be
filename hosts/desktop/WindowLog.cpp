/*
 * Sends engine and SDL log lines to a file and, filtered, to the terminal. open() installs write()
 * as the engine's sink and fromSdl() as SDL's output, so an SDL message passes through the engine
 * log and reaches the file by the same path as the engine's own. close() undoes both, and open()
 * calls it first, so opening twice does not stack sinks. The sink captures this object's address,
 * so the object must outlive the time it is open.
 */
#include "hosts/desktop/WindowLog.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>

namespace desktop {

namespace {

constexpr const char* kIndent = "             "; // under the time stamp "HH:MM:SS.mmm "

std::string timeStamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

void fromSdl(void*, int, SDL_LogPriority priority, const char* message) {
    if (priority >= SDL_LOG_PRIORITY_ERROR)
        engine::warn("sdl: %s", message ? message : "");
    else
        engine::log("sdl: %s", message ? message : "");
}

} // namespace

std::string WindowLog::fileText(std::string_view line, engine::LogLevel level) {
    std::string out = level == engine::LogLevel::Warning ? "warning: " : "";
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Matches the two characters backslash and n, not a real line break. A backslash that ends
        // the line has no partner and is copied as it is.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            out += '\n';
            out += kIndent;
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

void WindowLog::open(const std::string& dataDir, bool verbose, std::FILE* terminal) {
    close();
    verbose_ = verbose;
    terminal_ = terminal;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string path = (std::filesystem::path(dataDir) / kFile).string();
    // Has to come before fopen, whose "w" mode would empty the previous session's log.
    if (std::filesystem::exists(path, ec))
        std::filesystem::rename(path, std::filesystem::path(dataDir) / kPreviousFile, ec);
    file_ = std::fopen(path.c_str(), "w");
    path_ = file_ ? path : std::string();
    previous_ = engine::setLogSink([this](std::string_view line, engine::LogLevel level) { write(line, level); });
    SDL_LogGetOutputFunction(&previousSdl_, &previousSdlData_);
    SDL_LogSetOutputFunction(&fromSdl, nullptr);
    open_ = true;
    // Given only once the sink is in place, so that it reaches the terminal through write().
    if (!file_) engine::warn("window: cannot write the log file %s; the log goes nowhere but here", path.c_str());
}

void WindowLog::close() {
    if (!open_) return;
    open_ = false;
    // Both outputs are handed back before fclose, so no later line reaches write() with a closed
    // file.
    SDL_LogSetOutputFunction(previousSdl_, previousSdlData_);
    engine::setLogSink(std::move(previous_));
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void WindowLog::write(std::string_view line, engine::LogLevel level) {
    if (file_) {
        std::string text = timeStamp() + fileText(line, level) + "\n";
        std::fwrite(text.data(), 1, text.size(), file_);
        // Flushed line by line, so a crash does not take the last lines with it.
        std::fflush(file_);
    }
    if (terminal_ && (verbose_ || level == engine::LogLevel::Warning)) {
        std::string text = std::string(line) + "\n";
        std::fwrite(text.data(), 1, text.size(), terminal_);
        std::fflush(terminal_);
    }
}

} // namespace desktop

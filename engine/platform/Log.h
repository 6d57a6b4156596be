// The engine's log: one printf-style call makes exactly one line.
//
// Rules:
//  - `log` formats with printf rules and hands the result to the current sink
//    as one line. Bytes pass through untouched, so UTF-8 (Chinese diagnostics
//    included) arrives intact. Trailing line breaks are dropped and inner ones
//    are written as the two characters "\n", so a call can never split into
//    two lines of a trace.
//  - The sink is process-wide. By default it writes the line to standard
//    error; `setLogSink` replaces it (the headless runner puts log lines into
//    its trace, tests capture them) and returns the previous one, and an empty
//    sink restores the default. A sink that itself logs gets its line written
//    to standard error instead of recursing.
//  - `logAssert` never stops the program: a false condition logs one line and
//    the caller goes on.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* fmt, va_list args);

// Installs `sink` (empty: the standard-error default) and returns the old one.
LogSink setLogSink(LogSink sink);

// Logs "assertion failed: MSG" when `cond` is false and returns `cond`.
bool logAssert(bool cond, const char* msg);

// Collects every log line while it lives, then puts the previous sink back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // True when some captured line contains `text`.
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

} // namespace engine

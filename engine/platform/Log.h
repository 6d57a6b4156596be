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
//    its trace, tests capture them, the window writes its log file) and
//    returns the previous one, and an empty sink restores the default. A sink
//    that itself logs gets its line written to standard error instead of
//    recursing.
//  - Every line has a level. `log` is a diagnostic (Info): what happened,
//    for whoever reads the log later. `warn` is for something wrong that the
//    person running the game should hear about at once (no sound device, a
//    picture or file that cannot be read or written); a host that keeps its
//    terminal quiet still shows those. Both reach the same sink, worded the
//    same: the level only travels beside the line. A sink may take the line
//    alone or the line and its level.
//  - `logAssert` never stops the program: a false condition logs one line and
//    the caller goes on.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning };

// Where log lines go: a callable taking (line, level), or just (line).
class LogSink {
public:
    LogSink() = default;
    LogSink(std::nullptr_t) {}
    template <class F>
        requires std::is_invocable_v<F&, std::string_view, LogLevel>
    LogSink(F f) : f_(std::move(f)) {}
    template <class F>
        requires(std::is_invocable_v<F&, std::string_view> && !std::is_invocable_v<F&, std::string_view, LogLevel>)
    LogSink(F f) : f_([g = std::move(f)](std::string_view line, LogLevel) mutable { g(line); }) {}

    explicit operator bool() const { return static_cast<bool>(f_); }
    void operator()(std::string_view line, LogLevel level) const { f_(line, level); }

private:
    std::function<void(std::string_view, LogLevel)> f_;
};

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* fmt, va_list args);
void logv(LogLevel level, const char* fmt, va_list args);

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
    // The level of each captured line, in the same order.
    const std::vector<LogLevel>& levels() const { return levels_; }
    // True when some captured line contains `text`.
    bool contains(std::string_view text) const;
    void clear() {
        lines_.clear();
        levels_.clear();
    }

private:
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
    LogSink previous_;
};

} // namespace engine

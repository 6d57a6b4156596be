/*
 * Formats a printf-style message, flattens it to one line and hands it to the process-wide sink,
 * or to standard error when none is set. One mutex guards both delivering a line and swapping the
 * sink, and a per-thread flag catches a sink that logs.
 */
#include "engine/platform/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// Per thread, so a line logged by another thread meanwhile waits for the lock instead of going to
// standard error.
thread_local bool insideSink = false;

void writeToStderr(std::string_view line) {
    std::string out(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

void emit(const std::string& line, LogLevel level) {
    // Must come before the lock: this thread already holds the mutex, which is not recursive.
    if (insideSink) {
        writeToStderr(line);
        return;
    }
    // Held while the sink runs, so sinks see one line at a time. For the same reason a sink must
    // not call setLogSink().
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink& sink = currentSink();
    if (!sink) {
        writeToStderr(line);
        return;
    }
    insideSink = true;
    // An exception must not escape, or insideSink would stay true and this thread's later lines
    // would bypass the sink.
    try {
        sink(line, level);
    } catch (...) {
        writeToStderr(line);
    }
    insideSink = false;
}

} // namespace

void logv(const char* fmt, va_list args) { logv(LogLevel::Info, fmt, args); }

void logv(LogLevel level, const char* fmt, va_list args) {
    if (!fmt) {
        emit("(null log format)", level);
        return;
    }
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (needed < 0) {
        emit(std::string("(unformattable log line: ") + fmt + ")", level);
        return;
    }
    // One extra byte for the terminator: "abc" needs 3, gets 4 and is cut back to 3.
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, args);
    text.resize(static_cast<std::size_t>(needed));
    emit(oneLine(std::move(text)), level);
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logv(LogLevel::Info, fmt, args);
    va_end(args);
}

void warn(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    logv(LogLevel::Warning, fmt, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

bool logAssert(bool cond, const char* msg) {
    if (!cond) log("assertion failed: %s", msg ? msg : "(no message)");
    return cond;
}

LogCapture::LogCapture() {
    // The sink holds this, so captures that overlap must end in reverse order of their creation.
    previous_ = setLogSink([this](std::string_view line, LogLevel level) {
        lines_.emplace_back(line);
        levels_.push_back(level);
    });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view text) const {
    for (const std::string& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

} // namespace engine

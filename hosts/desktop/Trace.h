// The headless runner's trace: JSON lines, one event a line.
//
// Every line starts with the same three members, in this order:
//     {"frame":12,"time":0.200,"event":"scene", ...}
// frame counts the frames drawn since the run began (relaunches included),
// time is the virtual clock's monotonic seconds with three decimals. The
// members after them depend on the event and keep the order they were added
// in, so two runs of one replay give the same bytes.
//
// Strings are written as valid JSON: quotes, backslashes and control bytes
// escaped, UTF-8 passed through, and bytes that are not valid UTF-8 replaced
// by U+FFFD (a log line may carry anything). Numbers never depend on the
// process locale.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace trickbox::trace {

// `s` as a quoted JSON string.
std::string jsonString(std::string_view s);
// `v` in the shortest form that reads back as the same double ("0.5", "-2", "1e+20").
std::string jsonNumber(double v);
// The same for a float: its own shortest form ("636.6667", not the double's digits).
std::string jsonNumber(float v);
// `v` with exactly `decimals` digits after the point.
std::string fixedNumber(double v, int decimals);

// The members of one event after "event"; built with chained calls.
class Fields {
public:
    Fields& add(std::string_view key, std::string_view value);
    Fields& add(std::string_view key, const char* value) { return add(key, std::string_view(value)); }
    Fields& add(std::string_view key, const std::string& value) { return add(key, std::string_view(value)); }
    Fields& add(std::string_view key, long long value);
    Fields& add(std::string_view key, int value) { return add(key, static_cast<long long>(value)); }
    Fields& add(std::string_view key, unsigned value) { return add(key, static_cast<long long>(value)); }
    Fields& add(std::string_view key, double value);
    Fields& add(std::string_view key, bool value);
    // `json` is already valid JSON (an array or object built by the caller).
    Fields& addRaw(std::string_view key, std::string_view json);

    const std::string& text() const { return text_; }

private:
    void key(std::string_view k);
    std::string text_;
};

class Writer {
public:
    explicit Writer(std::ostream& out) : out_(out) {}

    void setMoment(std::uint64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }
    std::uint64_t frame() const { return frame_; }

    void emit(std::string_view event, const Fields& fields = Fields());
    // While muted nothing is written (the runner's own set-up and tear-down).
    void setMuted(bool muted) { muted_ = muted; }
    std::size_t lineCount() const { return lines_; }

private:
    std::ostream& out_;
    std::uint64_t frame_ = 0;
    double time_ = 0;
    bool muted_ = false;
    std::size_t lines_ = 0;
};

} // namespace trickbox::trace

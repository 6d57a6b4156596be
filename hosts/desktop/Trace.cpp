/*
 * Renders trace events as JSON text and writes them to a stream, one object a line. A caller
 * chains adds on a Fields value, where each add appends a comma, a quoted key and a value;
 * Writer::emit then puts frame, time and event in front and closes the object. Because each
 * fragment brings its own leading comma, the two parts join without a check, and an event with no
 * fields is still valid JSON.
 */
#include "hosts/desktop/Trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace trickbox::trace {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are invalid).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    std::size_t n;
    std::uint32_t cp;
    if (b < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, so leaving them out here spares the
    // two-byte case a check at the end.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, which passes the
        // three-byte minimum of 0x800, so the length is 3.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::string jsonString(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            std::size_t n = utf8Length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                // Only one byte is skipped, so decoding resumes at the very next byte and a valid
                // character right after a bad byte is kept.
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0) return "0"; // no "-0"
    char buf[64];
    // std::to_chars writes no terminating zero, so the string is built from the range up to ptr.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : "null";
}

std::string jsonNumber(float v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0) return "0";
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : "null";
}

std::string fixedNumber(double v, int decimals) {
    if (!std::isfinite(v)) return "null";
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string out = ec == std::errc() ? std::string(buf, ptr) : "null";
    // A small negative value can round to zero: -0.0004 with three decimals prints "-0.000" and
    // becomes "0.000". "-0.5" holds a digit other than 0, so its sign stays.
    if (out.size() > 1 && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

void Fields::key(std::string_view k) {
    text_ += ',';
    text_ += jsonString(k);
    text_ += ':';
}

Fields& Fields::add(std::string_view k, std::string_view value) {
    key(k);
    text_ += jsonString(value);
    return *this;
}

Fields& Fields::add(std::string_view k, long long value) {
    key(k);
    text_ += std::to_string(value);
    return *this;
}

Fields& Fields::add(std::string_view k, double value) {
    key(k);
    text_ += jsonNumber(value);
    return *this;
}

Fields& Fields::add(std::string_view k, bool value) {
    key(k);
    text_ += value ? "true" : "false";
    return *this;
}

Fields& Fields::addRaw(std::string_view k, std::string_view json) {
    key(k);
    text_ += json;
    return *this;
}

void Writer::emit(std::string_view event, const Fields& fields) {
    // A muted event is dropped before the count below, so lineCount matches the lines written.
    if (muted_) return;
    std::string line = "{\"frame\":" + std::to_string(frame_) + ",\"time\":" + fixedNumber(time_, 3) +
                       ",\"event\":" + jsonString(event) + fields.text() + "}\n";
    out_ << line;
    // Flushed line by line: a replay that crashes the game still leaves every
    // event up to the crash.
    out_.flush();
    ++lines_;
}

} // namespace trickbox::trace

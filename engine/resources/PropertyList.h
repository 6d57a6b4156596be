// XML property lists: the format of atlases and of the text dictionary.
//
// Rules:
//  - parsePlist() reads a whole document: a <plist> element holding one value,
//    or that value as the root element. Dictionaries keep their keys in
//    document order; a dictionary is a list of <key> each followed by exactly
//    one value. <integer> must be a whole 64-bit number, <real> a number;
//    <date> and <data> are kept as their text (data with whitespace removed).
//    Text in <string> is kept byte for byte (UTF-8 stays intact).
//  - Anything else (broken XML, an unknown element, a key without a value, a
//    repeated key, text between container elements, nesting deeper than
//    kPlistMaxDepth) yields nullopt and one log line naming the source and the
//    problem. Nothing in the input can crash the parser.
//  - The accessors never fail: a value asked for as the wrong kind answers
//    with an empty or zero value, and get() on a non-dictionary gives null.
//  - parseVec2/parseSize/parseRect read the "{x,y}" and "{{x,y},{w,h}}"
//    strings of atlases (spaces allowed around numbers); any other text
//    yields nullopt without logging, since the caller knows which frame it
//    was reading.
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDict = std::vector<std::pair<std::string, PlistValue>>;

class PlistValue {
public:
    enum class Type { String, Integer, Real, Bool, Date, Data, Dict, Array };
    struct Date {
        std::string text;
        bool operator==(const Date&) const = default;
    };
    struct Data {
        std::string base64;
        bool operator==(const Data&) const = default;
    };

    PlistValue() : value_(std::string()) {}
    PlistValue(std::string s) : value_(std::move(s)) {}
    PlistValue(const char* s) : value_(std::string(s ? s : "")) {}
    PlistValue(std::int64_t i) : value_(i) {}
    PlistValue(int i) : value_(static_cast<std::int64_t>(i)) {}
    PlistValue(double d) : value_(d) {}
    PlistValue(bool b) : value_(b) {}
    PlistValue(Date d) : value_(std::move(d)) {}
    PlistValue(Data d) : value_(std::move(d)) {}
    PlistValue(PlistDict d) : value_(std::move(d)) {}
    PlistValue(PlistArray a) : value_(std::move(a)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isString() const { return type() == Type::String; }
    bool isInt() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isBool() const { return type() == Type::Bool; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }

    // The entries / elements, or an empty list for any other kind.
    const PlistDict& dict() const;
    const PlistArray& array() const;
    // The value under `key` of a dictionary, or null.
    const PlistValue* get(std::string_view key) const;

    // Text of a string, date or data; decimal text of a number; "true"/"false";
    // "" for containers.
    std::string asString() const;
    // Numbers as numbers (reals truncated, integers clamped to int), a bool as
    // 1/0, a string by its leading number ("12px" → 12); else 0.
    int asInt() const;
    std::int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    // A bool; a number ≠ 0; a string "true"/"yes"/"1" (any case); else false.
    bool asBool() const;

    bool operator==(const PlistValue&) const = default;

private:
    std::variant<std::string, std::int64_t, double, bool, Date, Data, PlistDict, PlistArray> value_;
};

inline constexpr int kPlistMaxDepth = 256;

// `sourceName` only names the input in log lines.
std::optional<PlistValue> parsePlist(const std::string& xml, const std::string& sourceName = "(text)");
// Reads the resource `name` through FileUtils and parses it.
std::optional<PlistValue> loadPlist(const std::string& name);

std::optional<Vec2> parseVec2(std::string_view text);
std::optional<Size> parseSize(std::string_view text);
std::optional<Rect> parseRect(std::string_view text);

} // namespace engine

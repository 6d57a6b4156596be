// The property-list reader on any bytes: it answers or refuses, and whatever
// it returns answers every accessor.
#include "FuzzTarget.h"

#include "engine/platform/Log.h"
#include "engine/resources/PropertyList.h"

#include <string>

namespace {
// The string accessor's result goes on to both geometry parsers even when the value is a
// dictionary or an array, so accessors and parsers must cope with the wrong type.
void touch(const engine::PlistValue& v, int depth) {
    (void)v.asString();
    (void)v.asInt();
    (void)v.asDouble();
    (void)v.asBool();
    (void)engine::parseRect(v.asString());
    (void)engine::parseVec2(v.asString());
    // Tested after the accessors: a value at depth 65 is still read, but its children are not,
    // which bounds the recursion.
    if (depth > 64) return;
    for (const auto& [key, value] : v.dict()) {
        fuzzCheck(v.get(key) != nullptr, "every key of a dictionary is found");
        touch(value, depth + 1);
    }
    for (const auto& item : v.array()) touch(item, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so only the first input installs the empty sink.
    static const engine::LogSink quiet = engine::setLogSink([](std::string_view) {});
    auto value = engine::parsePlist(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (value) touch(*value, 0);
    return 0;
}

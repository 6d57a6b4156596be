// The text dictionary on any bytes: parsed as the game parses it and asked
// for every section and key it holds, and for names taken from the input.
#include "FuzzTarget.h"

#include "engine/platform/Log.h"
#include "engine/resources/PropertyList.h"
#include "game/core/Utils.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::LogSink quiet = engine::setLogSink([](std::string_view) {});
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto dictionary = engine::parsePlist(text, Utils::kDictionaryFile);
    if (!dictionary) return 0;
    for (const auto& [section, entries] : dictionary->dict()) {
        for (const auto& [key, value] : entries.dict()) {
            std::string found = Utils::getStringIn(*dictionary, section, key);
            fuzzCheck(!value.isString() || found == value.asString(), "a text that is there is found");
        }
        (void)Utils::getStringIn(*dictionary, section, text.substr(0, 16));
    }
    (void)Utils::getStringIn(*dictionary, text.substr(0, 8), text.size() > 8 ? text.substr(8, 8) : std::string());
    return 0;
}

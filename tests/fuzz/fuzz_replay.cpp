// The replay parser on any bytes: it gives a script or an error naming a
// line of the input, never both, and never an error message of unbounded size.
#include "FuzzTarget.h"

#include "hosts/desktop/Replay.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    trickbox::replay::ParseResult r = trickbox::replay::parseReplay(text);
    const long lines = 1 + std::count(text.begin(), text.end(), '\n');
    if (r.error) {
        fuzzCheck(r.script.commands.empty(), "an error gives no commands");
        fuzzCheck(r.error->line >= 1 && r.error->line <= lines, "the error names a line of the input");
        fuzzCheck(r.error->message.size() < 4096, "the error message is short");
    } else {
        for (const auto& c : r.script.commands)
            fuzzCheck(c.line >= 1 && c.line <= lines, "every command names a line of the input");
    }
    return 0;
}

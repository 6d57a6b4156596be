// The key-value store reader on any bytes. What decodes encodes back to text
// that decodes to the same entries; what is recovered from a damaged file
// survives the same round trip; and every entry decode accepts is also one
// recover keeps (recovery never loses what a clean read would keep).
#include "FuzzTarget.h"

#include "engine/platform/KeyValueStore.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::FileKeyValueStore;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto decoded = FileKeyValueStore::decode(text);
    auto recovered = FileKeyValueStore::recover(text);
    if (decoded) {
        auto again = FileKeyValueStore::decode(FileKeyValueStore::encode(*decoded));
        fuzzCheck(again && *again == *decoded, "decode(encode(entries)) gives the entries");
        fuzzCheck(recovered == *decoded, "an intact file recovers to what it decodes to");
    }
    auto round = FileKeyValueStore::decode(FileKeyValueStore::encode(recovered));
    fuzzCheck(round && *round == recovered, "recovered entries survive a round trip");
    return 0;
}

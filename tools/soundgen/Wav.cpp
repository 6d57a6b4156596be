#include "tools/soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soundgen {

namespace {

void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF); // little-endian
}

} // namespace

std::string encodeWav(const Signal& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);        // format chunk size
    put(out, 1, 2);         // PCM
    put(out, 1, 2);         // mono
    put(out, kRate, 4);     // frames per second
    put(out, kRate * 2, 4); // bytes per second
    put(out, 2, 2);         // bytes per frame
    put(out, 16, 2);        // bits per sample
    out += "data";
    put(out, dataBytes, 4);
    for (float v : samples) {
        auto pcm = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        put(out, static_cast<std::uint16_t>(pcm), 2);
    }
    return out;
}

} // namespace soundgen

// CRC-32 (the polynomial of PNG and zip): catches every single-bit error and
// every burst of up to 32 bits in what it covers. Used for PNG chunks and for
// the lines of the key-value store file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// `crc` continues an earlier sum over the bytes before these (0 to start).
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);
inline std::uint32_t crc32(std::string_view text) {
    return crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

} // namespace engine

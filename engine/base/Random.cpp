/*
 * Keeps one 48-bit state that seed() replaces and next() advances; the other draws are built on
 * next().
 */
#include "engine/base/Random.h"

namespace engine::random48 {

namespace {
constexpr std::uint64_t kMask = (std::uint64_t{1} << 48) - 1;
std::uint64_t g_state = (std::uint64_t{0x1234ABCD} << 16) | 0x330E; // the C library's default
}

void seed(long value) {
    // Only the low 32 bits of the seed count, so seeds equal modulo 2^32 give the same sequence.
    g_state = ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)) << 16) | 0x330E) & kMask;
}

long next() {
    g_state = (0x5DEECE66DULL * g_state + 0xBULL) & kMask;
    return static_cast<long>(g_state >> 17);
}

double nextUnit() { return static_cast<double>(next()) / 2147483648.0; }

long nextBelow(long n) { return n > 0 ? next() % n : 0; }

} // namespace engine::random48

// The 48-bit linear congruential generator the game draws all randomness from,
// with the semantics of the C library's srand48/lrand48:
//   X(n+1) = (0x5DEECE66D · X(n) + 0xB) mod 2^48
//   seed(s) sets X = (s << 16) | 0x330E;  next() returns the top 31 bits.
// One process-wide state, so a replay that seeds it gets the same sequence.
#pragma once

#include <cstdint>

namespace engine::random48 {

void seed(long value);
// A non-negative 31-bit value, as lrand48().
long next();
// next() scaled by 2^-31 into [0, 1).
double nextUnit();
// next() modulo n (n > 0); 0 when n <= 0.
long nextBelow(long n);

} // namespace engine::random48

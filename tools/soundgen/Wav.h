// Writing a signal as a WAV file: 16-bit PCM, mono, at the generator's sample
// rate, the plainest form every SDL_mixer build decodes (as an effect and as
// music).
#pragma once

#include "tools/soundgen/Synth.h"

#include <string>

namespace soundgen {

// The whole file's bytes. Samples beyond [-1, 1] are clipped.
std::string encodeWav(const Signal& samples);

} // namespace soundgen

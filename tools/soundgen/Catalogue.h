// The generated sounds of the development pack: a small set of effects and a
// few music loops, each with a name the sound table (assets/sounds.txt) maps
// played file names to.
//
// Rules every sound keeps (the tests check them):
//  - It is rendered the same on every run: no clock, no outside randomness.
//  - Effects are short (at most 3 s), start and end in silence, peak at 0.8
//    and are no louder on average than 0.25 RMS (a steady buzzer peaks
//    lower than a click); loops last a few seconds, peak at 0.5 (quieter than the effects
//    over them) and are seamless: the last sample runs into the first as any
//    two neighbouring samples do, because every note that rings past the end
//    is folded back onto the start.
#pragma once

#include "tools/soundgen/Synth.h"

#include <string_view>
#include <vector>

namespace soundgen {

enum class SoundKind { Effect, Loop };

struct SoundDesc {
    const char* name; // the sound name: the file is sounds/NAME.wav
    SoundKind kind;
    const char* description; // what a player hears, for `soundgen --list` and the README
    Signal (*render)();
};

constexpr float kEffectPeak = 0.8f;
constexpr float kEffectMaxRms = 0.25f;
constexpr float kLoopPeak = 0.5f;

// Effects first, then loops, each in a fixed order.
const std::vector<SoundDesc>& catalogue();
// The sound of that name, or null.
const SoundDesc* findSound(std::string_view name);

// The two halves of the catalogue (Effects.cpp, Music.cpp).
std::vector<SoundDesc> effectSounds();
std::vector<SoundDesc> loopSounds();

} // namespace soundgen

// The building blocks the generated sounds are made of: oscillators, noise,
// filters, envelopes and a small formant voice, all at one sample rate.
//
// Everything here is deterministic: noise comes from a seeded generator of
// our own, so the same build writes the same files on every machine. Signals
// are mono floats, nominally in [-1, 1]; finishing a sound scales it to the
// peak it is meant to have.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

inline int samplesOf(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

// Samples f(t) for t = 0 … seconds: the one loop every sound is written in.
template <class F> Signal synth(double seconds, F&& f) {
    Signal s(static_cast<std::size_t>(samplesOf(seconds)));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = f(static_cast<double>(i) / kRate);
    return s;
}

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(double midi);

// White noise in [-1, 1] from a 32-bit xorshift generator.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1) {}
    float next();
    // Uniform in [lo, hi).
    float uniform(float lo, float hi) { return lo + (hi - lo) * 0.5f * (next() + 1.0f); }

private:
    std::uint32_t state_;
};

// A phase accumulator; the frequency may change on every sample. The saw and
// pulse waves are band-limited (polyBLEP), so high notes do not alias.
class Osc {
public:
    float sine(double hz);
    float saw(double hz);
    float pulse(double hz, double duty = 0.5);
    float triangle(double hz);

private:
    double advance(double hz); // returns the phase increment used
    double phase_ = 0;
};

// A state-variable filter (topology-preserving form): stays stable while its
// cutoff sweeps, which the whooshes and wah notes rely on.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out step(float x, double cutoffHz, double q = 0.707);
    float lowpass(float x, double hz, double q = 0.707) { return step(x, hz, q).low; }
    float bandpass(float x, double hz, double q = 0.707) { return step(x, hz, q).band; }
    float highpass(float x, double hz, double q = 0.707) { return step(x, hz, q).high; }

private:
    double ic1_ = 0, ic2_ = 0;
    // The coefficients for the last cutoff and q: most filters never sweep,
    // and the tangent is the costly part.
    double cutoff_ = -1, q_ = -1, g_ = 0, k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
};

// A bell's tone at time t: a sine whose phase is modulated by a sine an
// octave up, `index` deep (0: a pure sine; 2 or more: a bright strike).
float bellTone(double hz, double t, double index);

// Attack (linear) then exponential decay with time constant `decay`.
float attackDecay(double t, double attack, double decay);
// Straight lines between (time, level) points; level 0 before and after.
float breakpoints(double t, std::initializer_list<std::pair<double, double>> points);
// sin² arch over [0, length]: 0 at both ends, 1 in the middle.
float arch(double t, double length);

// A vowel as its first three formant frequencies.
struct Vowel {
    double f1, f2, f3;
};
namespace vowel {
constexpr Vowel a{800, 1250, 2600}, e{500, 1750, 2500}, i{300, 2250, 3000}, o{500, 900, 2400}, u{330, 800, 2300};
}

// A voice: a pulse-like source through three formant band-passes, with
// breath noise mixed in (`breath` 0: all tone, 1: all whisper, as in an "h").
class FormantVoice {
public:
    explicit FormantVoice(std::uint32_t seed = 7) : noise_(seed) {}
    float step(double pitchHz, const Vowel& v, double breath);

private:
    Osc source_;
    Noise noise_;
    Svf f1_, f2_, f3_;
};

// Sums `part` into `into` starting at `offset` samples (growing `into`).
void mixAt(Signal& into, const Signal& part, int offset, float gain = 1.0f);
// Scales so the largest magnitude is `peak` (a silent signal stays silent).
void normalize(Signal& s, float peak);
// Scales down so the root-mean-square level is at most `rms`: a buzzer at
// full peak would sound far louder than a click at the same peak.
void limitLoudness(Signal& s, float rms);
// Short fades at both ends, so an effect starts and stops without a click.
void fadeEdges(Signal& s, double inSeconds = 0.002, double outSeconds = 0.01);
// Soft saturation: loud parts round off instead of clipping.
void saturate(Signal& s, float drive);

} // namespace soundgen

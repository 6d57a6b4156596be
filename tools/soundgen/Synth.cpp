/*
 * Implements the sample-by-sample parts from which sounds are built, and the passes that finish a
 * whole signal. Oscillators, noise and filters keep state and must be stepped once per output
 * sample, in order. The envelopes and the bell tone depend only on the time given. The finishing
 * passes change a signal in place and need all of it, since they measure its peak, level or length
 * first.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// Twelve semitones double the frequency: 81 gives 880 Hz and 60 about 261.6 Hz.
double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

float Noise::next() {
    // Zero would stay zero for ever, hence the constructor's replacement by 1; from any other
    // state these shifts never reach it.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

namespace {

// The correction that removes the step of a saw or pulse edge at phase 0.
double polyBlep(double t, double dt) {
    // Only the sample just after the edge and the one just before it are changed. At t = 0 the
    // result is -1, which moves a saw from -1 to 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

double Osc::advance(double hz) {
    // The increment is capped at half a cycle per sample, the highest frequency the rate can
    // carry; a negative frequency holds the phase still.
    double dt = std::clamp(hz / kRate, 0.0, 0.5);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    return dt;
}

float Osc::sine(double hz) {
    // The phase is read before it advances, so a new oscillator's first sample is at phase 0.
    double t = phase_;
    advance(hz);
    return static_cast<float>(std::sin(2.0 * kPi * t));
}

float Osc::saw(double hz) {
    double t = phase_;
    double dt = advance(hz);
    return static_cast<float>(2.0 * t - 1.0 - polyBlep(t, std::max(dt, 1e-9)));
}

float Osc::pulse(double hz, double duty) {
    double t = phase_;
    double dt = std::max(advance(hz), 1e-9);
    double v = t < duty ? 1.0 : -1.0;
    v += polyBlep(t, dt);
    // Shifts the phase so that the falling edge at `duty` lands on 0, and subtracts because this
    // edge goes down.
    v -= polyBlep(std::fmod(t + 1.0 - duty, 1.0), dt);
    return static_cast<float>(v);
}

float Osc::triangle(double hz) {
    double t = phase_;
    advance(hz);
    // Runs from -1 at phase 0 to 1 at the half cycle. It has corners but no jumps, so it gets no
    // edge correction.
    return static_cast<float>(1.0 - 4.0 * std::abs(t - 0.5));
}

Svf::Out Svf::step(float x, double cutoffHz, double q) {
    if (cutoffHz != cutoff_ || q != q_) {
        cutoff_ = cutoffHz;
        q_ = q;
        // The tangent grows without bound towards half the sample rate, so the cutoff is held to
        // at most 19,845 Hz.
        g_ = std::tan(kPi * std::clamp(cutoffHz, 10.0, 0.45 * kRate) / kRate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    double k = k_, a1 = a1_, a2 = a2_, a3 = a3_;
    double v3 = x - ic2_;
    double v1 = a1 * ic1_ + a2 * v3;
    double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // The two integrator states change only after v1 and v2 have been computed from the old ones.
    // The low, band and high outputs add up to the input.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    // The band output peaks at q at the centre; scaled here to unit gain so a
    // narrow band-pass is not louder than a wide one.
    return Out{static_cast<float>(v2), static_cast<float>(v1 * k), static_cast<float>(x - k * v1 - v2)};
}

float bellTone(double hz, double t, double index) {
    return static_cast<float>(std::sin(2.0 * kPi * hz * t + index * std::sin(4.0 * kPi * hz * t)));
}

float attackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    // With an attack of 0 this line is not reached, so there is no division by zero and the decay
    // starts at once.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float breakpoints(double t, std::initializer_list<std::pair<double, double>> points) {
    const std::pair<double, double>* prev = nullptr;
    for (const auto& p : points) {
        // Points must come in rising time. For the lead, t = 0.045 lies halfway between (0.01, 1)
        // and (0.08, 0.75), giving 0.875. Two points at the same time make a jump, as the strict
        // comparison never picks the empty segment.
        if (t < p.first) {
            if (!prev) return 0;
            double f = (t - prev->first) / (p.first - prev->first);
            return static_cast<float>(prev->second + f * (p.second - prev->second));
        }
        prev = &p;
    }
    return 0;
}

float arch(double t, double length) {
    if (t < 0 || t > length) return 0;
    double s = std::sin(kPi * t / length);
    return static_cast<float>(s * s);
}

float FormantVoice::step(double pitchHz, const Vowel& v, double breath) {
    double tone = source_.saw(pitchHz) * (1.0 - breath) + noise_.next() * breath;
    auto x = static_cast<float>(tone);
    // Dividing by a fixed width in Hz gives q, so a higher formant has a higher q: 800 / 90 is
    // about 8.9.
    double out = f1_.bandpass(x, v.f1, v.f1 / 90.0) + 0.6 * f2_.bandpass(x, v.f2, v.f2 / 110.0) +
                 0.3 * f3_.bandpass(x, v.f3, v.f3 / 170.0);
    return static_cast<float>(out);
}

void mixAt(Signal& into, const Signal& part, int offset, float gain) {
    if (offset < 0) offset = 0;
    std::size_t end = static_cast<std::size_t>(offset) + part.size();
    if (into.size() < end) into.resize(end, 0.0f);
    for (std::size_t i = 0; i < part.size(); ++i) into[static_cast<std::size_t>(offset) + i] += gain * part[i];
}

void normalize(Signal& s, float peak) {
    float most = 0;
    for (float v : s) most = std::max(most, std::abs(v));
    // Leaves silence alone and avoids dividing by zero.
    if (most <= 0) return;
    float scale = peak / most;
    for (float& v : s) v *= scale;
}

void limitLoudness(Signal& s, float rms) {
    if (s.empty()) return;
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    double level = std::sqrt(sum / static_cast<double>(s.size()));
    if (level <= rms) return;
    auto scale = static_cast<float>(rms / level);
    for (float& v : s) v *= scale;
}

void fadeEdges(Signal& s, double inSeconds, double outSeconds) {
    // Both counts are capped at the signal's length; in a very short sound the fades overlap and
    // multiply.
    int in = std::min<int>(samplesOf(inSeconds), static_cast<int>(s.size()));
    int out = std::min<int>(samplesOf(outSeconds), static_cast<int>(s.size()));
    for (int i = 0; i < in; ++i) s[static_cast<std::size_t>(i)] *= static_cast<float>(i) / in;
    for (int i = 0; i < out; ++i) s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / out;
}

void saturate(Signal& s, float drive) {
    // Dividing by this maps full scale back to full scale. `drive` must not be 0, or the norm
    // would be 0 too.
    float norm = std::tanh(drive);
    for (float& v : s) v = std::tanh(drive * v) / norm;
}

} // namespace soundgen

// The effects: each is a few lines of synthesis, read as the sound it makes
// (a pitch that falls, a noise whose band sweeps, syllables of a voice).
// Times are in seconds, frequencies in Hz.
#include "tools/soundgen/Catalogue.h"

#include <array>
#include <cmath>

namespace soundgen {

namespace {

// The last step of every effect, in a fixed order: the RMS cap is an absolute level, so it has to
// be applied after the peak is set. Normalizing again afterwards would scale a steady sound such
// as the buzzer back up past the cap.
Signal finished(Signal s) {
    normalize(s, kEffectPeak);
    limitLoudness(s, kEffectMaxRms);
    fadeEdges(s);
    return s;
}

// Works from absolute time and keeps no phase, so it suits a constant hz, as in vibrato and
// tremolo. With a moving hz the phase hz * t would run ahead of the pitch; for swept tones the
// effects step an Osc or integrate the phase themselves.
double sine(double hz, double t) { return std::sin(2.0 * kPi * hz * t); }

// --- shared voices ---------------------------------------------------------------

// A struck bell: bright at the strike, pure in the tail.
Signal bell(double hz, double seconds, double decay) {
    // Brightness and loudness fade apart: the brightness starts at 2.5 and falls with a time
    // constant of 0.08 s (about 0.72 after 0.1 s), whatever `decay` the level follows.
    return synth(seconds,
                 [&](double t) { return bellTone(hz, t, 2.5 * std::exp(-t / 0.08)) * attackDecay(t, 0.002, decay); });
}

// A brass-like note: two slightly detuned saws behind a low-pass that opens
// with the note's attack.
Signal brass(double hz, double seconds) {
    // Oscillators and filter carry state from sample to sample, so they live outside the lambda,
    // and each note gets fresh ones.
    Osc a, b;
    Svf lp;
    const double release = 0.08;
    // The note sounds longer than asked: brass(hz, 0.1) returns 0.18 s, and the extra 0.08 s is
    // meant to ring under whatever follows.
    return synth(seconds + release, [&](double t) {
        double env = breakpoints(t, {{0, 0}, {0.02, 1}, {seconds, 0.8}, {seconds + release, 0}});
        // The cutoff follows both the envelope and a 50 ms ramp, so the note starts at 400 Hz,
        // opens to at most 3600 Hz and closes to 400 Hz again in the release.
        double cutoff = 400 + 3200 * env * std::min(t / 0.05, 1.0);
        // At 392 Hz the second saw runs about 1.6 Hz higher, which makes the pair beat slowly; the
        // factor 0.5 keeps their sum within the range of a single saw.
        return lp.lowpass(0.5f * (a.saw(hz) + b.saw(hz * 1.004)), cutoff, 1.0) * static_cast<float>(env);
    });
}

// A "wah" note: a saw behind a resonant low-pass that opens and closes over the note.
Signal wah(double hz, double seconds, double vibrato) {
    Osc o;
    Svf lp;
    return synth(seconds, [&](double t) {
        // The points stay in time order only while seconds * 0.7 is above 0.03, so a note has to
        // be longer than about 0.043 s.
        double env = breakpoints(t, {{0, 0}, {0.03, 1}, {seconds * 0.7, 0.8}, {seconds, 0}});
        // vibrato is a fraction of the pitch: 0.015 sways it by 1.5 % either way, five times a
        // second, and 0 holds it steady.
        double pitch = hz * (1.0 + vibrato * sine(5.0, t));
        return lp.lowpass(o.saw(pitch), 300 + 1800 * arch(t, seconds), 3.0) * static_cast<float>(env);
    });
}

// A low thump: a sine whose pitch drops fast, with a puff of low noise.
Signal thud(double pitchScale, std::uint32_t seed) {
    // The noise is built anew from the seed on each call, so equal seeds give equal thuds; callers
    // that want variety pass different ones.
    Osc o;
    Noise n(seed);
    Svf lp;
    return synth(0.22, [&](double t) {
        // The pitch drops from 125 Hz towards 55 Hz and is at about 81 Hz after 20 ms. pitchScale
        // moves the whole curve, not just its start.
        double body = o.sine(pitchScale * (55 + 70 * std::exp(-t / 0.02))) * attackDecay(t, 0.002, 0.06);
        double puff = lp.lowpass(n.next(), 700) * attackDecay(t, 0.001, 0.025);
        return static_cast<float>(body + 0.8 * puff);
    });
}

// Syllables spoken by one formant voice: each starts with `onset` seconds of
// breath (the "h" of "ha") and glides from `pitch` to `pitchEnd`.
struct Syllable {
    // start counts from the beginning of the whole sound, onset from the beginning of the
    // syllable.
    double start, length, pitch, pitchEnd;
    Vowel vowel;
    double onset;
};

// Renders all syllables with one voice, looking up for each sample the syllable that covers it.
// The list must not be empty, and its last entry must be the one that ends last, because the
// length is taken from it plus 0.05 s. Where two overlap, the later entry wins.
Signal speak(const std::vector<Syllable>& syllables, double vibrato, std::uint32_t seed) {
    const Syllable& last = syllables.back();
    FormantVoice voice(seed);
    // Pitch and vowel live outside the lambda, so in a gap the voice keeps the last syllable's
    // values instead of jumping to a default.
    double pitch = syllables.front().pitch;
    Vowel vowel = syllables.front().vowel;
    return synth(last.start + last.length + 0.05, [&](double t) {
        // Reset for each sample, so time that no syllable covers has amplitude 0 and is silent.
        double amp = 0, breath = 0.08;
        for (const Syllable& s : syllables) {
            double u = t - s.start;
            if (u < 0 || u > s.length) continue;
            // The shape scales with the syllable: one of 0.2 s is at full level after 0.03 s, at
            // 0.8 after 0.12 s and silent at 0.2 s.
            amp = breakpoints(u, {{0, 0}, {0.15 * s.length, 1}, {0.6 * s.length, 0.8}, {s.length, 0}});
            pitch = s.pitch + (s.pitchEnd - s.pitch) * u / s.length;
            vowel = s.vowel;
            if (u < s.onset) breath = 0.9;
        }
        // The voice is stepped in the gaps too, and the amplitude is applied after it, so its
        // internal state runs on unbroken from one syllable to the next.
        return voice.step(pitch * (1.0 + vibrato * sine(5.5, t)), vowel, breath) * static_cast<float>(amp);
    });
}

// --- the effects -----------------------------------------------------------------

Signal click() {
    Noise n(11);
    Svf hp;
    Osc o;
    return finished(synth(0.06, [&](double t) {
        // The pitch falls in a straight line, from 2000 Hz to 1640 Hz at the end of the 0.06 s; a
        // much longer click would take it below zero.
        return 0.8f * o.sine(2000 - 6000 * t) * attackDecay(t, 0.0005, 0.008) +
               0.4f * hp.highpass(n.next(), 3000) * attackDecay(t, 0.0002, 0.002);
    }));
}

Signal button() {
    Osc a, b;
    return finished(synth(0.15, [&](double t) {
        // Falls from 620 Hz to about 395 Hz over the 0.15 s. The second oscillator uses the same
        // value doubled, so the overtone stays an exact octave above.
        double hz = 620 * std::exp(-t * 3);
        return (a.triangle(hz) + 0.3f * b.sine(2 * hz)) * attackDecay(t, 0.002, 0.035);
    }));
}

Signal tick() {
    Noise n(5);
    Svf bp;
    Osc o;
    return finished(synth(0.05, [&](double t) {
        return 0.6f * bp.bandpass(n.next(), 4500, 4) * attackDecay(t, 0.0002, 0.004) +
               0.5f * o.sine(3200) * attackDecay(t, 0.0003, 0.006);
    }));
}

Signal pop() {
    Osc o;
    Noise n(17);
    Svf hp;
    return finished(synth(0.16, [&](double t) {
        return o.sine(250 + 900 * std::exp(-t / 0.02)) * attackDecay(t, 0.001, 0.045) +
               0.3f * hp.highpass(n.next(), 2000) * attackDecay(t, 0.0002, 0.003);
    }));
}

Signal boom() {
    Noise n(3);
    Svf lp;
    Osc thump;
    Signal s = synth(1.6, [&](double t) {
        // The low-pass closes from 4150 Hz towards 150 Hz, about 1620 Hz after 0.12 s, so the
        // blast turns from a crash into a rumble.
        double body = lp.lowpass(n.next(), 150 + 4000 * std::exp(-t / 0.12), 0.9) * attackDecay(t, 0.003, 0.35);
        double low = thump.sine(35 + 70 * std::exp(-t / 0.06)) * attackDecay(t, 0.002, 0.25);
        return static_cast<float>(body + 0.9 * low);
    });
    // Brought to full scale first, so that the saturation bites equally hard whatever peak the
    // noise happened to reach; finished() then sets the real level.
    normalize(s, 1.0f);
    saturate(s, 2.0f);
    return finished(s);
}

// Air rushing past: a band of noise that sweeps up and back down while it swells and fades.
Signal rush(std::uint32_t seed, double length, double lowHz, double sweepHz, double q) {
    // The band starts at lowHz, reaches lowHz + sweepHz halfway and returns: for whoosh() 400 Hz,
    // 2600 Hz at 0.35 s, and 400 Hz again.
    Noise n(seed);
    Svf bp;
    return finished(synth(length, [&](double t) {
        return bp.bandpass(n.next(), lowHz + sweepHz * std::sin(kPi * t / length), q) * arch(t, length);
    }));
}

Signal whoosh() { return rush(23, 0.7, 400, 2200, 1.5); }

Signal swish() { return rush(29, 0.25, 1200, 3000, 1.2); }

Signal win() {
    Signal s;
    const std::array<double, 4> notes{72, 76, 79, 84}; // C5 E5 G5 C6
    for (std::size_t k = 0; k < notes.size(); ++k) {
        bool last = k + 1 == notes.size();
        // Notes start 0.11 s apart but ring for 0.6 s, so they blend into a chord. The last starts
        // at 0.33 s and rings for 1.2 s. The extra E6 below uses that 0.33 directly, so a change
        // of spacing has to be made in both places.
        mixAt(s, bell(noteHz(notes[k]), last ? 1.2 : 0.6, last ? 0.45 : 0.2), samplesOf(0.11 * k));
    }
    mixAt(s, bell(noteHz(88), 1.2, 0.4), samplesOf(0.33), 0.3f); // E6 over the last note
    return finished(s);
}

Signal success() {
    Signal s;
    mixAt(s, bell(noteHz(79), 0.4, 0.15), 0);               // G5
    mixAt(s, bell(noteHz(84), 0.6, 0.25), samplesOf(0.09)); // C6
    return finished(s);
}

Signal fanfare() {
    Signal s;
    // The short notes start at 0, 0.13 and 0.26 s, and the chord at 0.39 s takes the next beat.
    // Each release runs 0.05 s into the note after it, which joins them.
    for (int k = 0; k < 3; ++k) mixAt(s, brass(noteHz(67), 0.1), samplesOf(0.13 * k)); // G4 G4 G4
    mixAt(s, brass(noteHz(72), 0.6), samplesOf(0.39));                                 // C5 …
    mixAt(s, brass(noteHz(76), 0.6), samplesOf(0.39), 0.6f);                           // … with E5
    return finished(s);
}

Signal failure() {
    Signal s;
    const std::array<double, 3> steps{67, 66, 65}; // G4 F#4 F4, then a long E4
    // Each note lasts 0.28 s of its 0.3 s slot, leaving a 20 ms breath. The long note starts at
    // 0.9 s, the fourth slot, and is the one with vibrato.
    for (std::size_t k = 0; k < steps.size(); ++k) mixAt(s, wah(noteHz(steps[k]), 0.28, 0), samplesOf(0.3 * k));
    mixAt(s, wah(noteHz(64), 0.65, 0.015), samplesOf(0.9));
    return finished(s);
}

Signal wrong() {
    Osc a, b;
    Svf lp;
    return finished(synth(0.4, [&](double t) {
        // Two bursts of 0.17 s with 0.04 s of silence between them; the 5 ms ramps keep the edges
        // from clicking.
        double gate =
            breakpoints(t, {{0, 0}, {0.005, 1}, {0.165, 1}, {0.17, 0}, {0.21, 0}, {0.215, 1}, {0.375, 1}, {0.38, 0}});
        // Pulses 6 Hz apart beat against each other, which gives the buzzer its roughness.
        return lp.lowpass(0.5f * (a.pulse(140) + b.pulse(146)), 1800) * static_cast<float>(gate);
    }));
}

Signal uhoh() {
    const Vowel uh{600, 1170, 2400};
    // The second syllable starts 0.06 s after the first ends and lies lower, 250 to 225 Hz against
    // 330 to 320 Hz; that step down makes the "uh-oh".
    return finished(speak({{0, 0.2, 330, 320, uh, 0.01}, {0.26, 0.3, 250, 225, vowel::o, 0.01}}, 0.0, 31));
}

Signal coin() {
    Osc o;
    Svf lp;
    return finished(synth(0.5, [&](double t) {
        double hz = t < 0.07 ? 988 : 1319; // B5, then E6
        // The huge decay time holds the first note level. The second branch starts at 1 as well,
        // so the level does not jump at 0.07 s, and the one oscillator carries its phase across
        // the change of pitch.
        double env = t < 0.07 ? attackDecay(t, 0.001, 1e9) : std::exp(-(t - 0.07) / 0.12);
        return lp.lowpass(o.pulse(hz), 6000) * static_cast<float>(env);
    }));
}

Signal heartbeat() {
    Osc lub, dub;
    Svf lp;
    return finished(synth(0.9, [&](double t) {
        // A beat that has not begun returns 0 before its oscillator is touched. Without that test
        // the exponential would explode: at u = -0.24 it is about 3000, a pitch near 180 kHz.
        auto beat = [&](Osc& o, double t0) {
            double u = t - t0;
            return u < 0 ? 0.0 : o.sine(50 + 60 * std::exp(-u / 0.03)) * attackDecay(u, 0.004, 0.07);
        };
        return lp.lowpass(static_cast<float>(beat(lub, 0) + 0.7 * beat(dub, 0.24)), 400);
    }));
}

// Five syllables in a row, each a little lower: the shape of a laugh.
Signal chuckle(double spacing, double length, double pitch, double fall, const Vowel& v, double onset,
               std::uint32_t seed) {
    std::vector<Syllable> syllables;
    for (int k = 0; k < 5; ++k) {
        // For laugh() the syllables start at 280 Hz and the fifth at about 228 Hz (280 * 0.95^4),
        // and each also slides down by a tenth while it sounds. Spacing has to exceed length to
        // leave a gap; both callers leave 0.03 s.
        double p = pitch * std::pow(fall, k);
        syllables.push_back({spacing * k, length, p, 0.9 * p, v, onset});
    }
    return finished(speak(syllables, 0.01, seed));
}

Signal laugh() { return chuckle(0.16, 0.13, 280, 0.95, vowel::a, 0.035, 37); }

Signal giggle() { return chuckle(0.11, 0.08, 480, 0.96, vowel::i, 0.02, 41); }

Signal cry() {
    // With an onset of 0 the breath test in speak() is never true, so the sobs begin on the vowel.
    // Both glide down, the second longer and from slightly lower.
    return finished(speak({{0, 0.45, 480, 350, vowel::u, 0}, {0.5, 0.75, 460, 300, vowel::u, 0}}, 0.03, 43));
}

Signal scream() {
    FormantVoice voice(47);
    const double length = 0.95;
    return finished(synth(length, [&](double t) {
        // Rises from 800 to 1050 Hz in the middle and returns, with a 4 % wobble seven times a
        // second.
        double pitch = (800 + 250 * std::sin(kPi * t / length)) * (1 + 0.04 * sine(7, t));
        double env = breakpoints(t, {{0, 0}, {0.06, 1}, {0.7, 0.9}, {length, 0}});
        return voice.step(pitch, vowel::a, 0.25) * static_cast<float>(env);
    }));
}

Signal roar() {
    FormantVoice voice(53);
    Noise n(59);
    Svf lp;
    const double length = 1.2;
    return finished(synth(length, [&](double t) {
        double pitch = 110 - 35 * t / length;
        // Swings the voice between 0.4 and 1.6 of its level, 28 times a second. The noise is added
        // after this factor, so it stays steady under the growl, and the envelope covers both.
        double growl = 1 + 0.6 * sine(28, t);
        double env = breakpoints(t, {{0, 0}, {0.1, 1}, {0.8, 0.8}, {length, 0}});
        double v = voice.step(pitch, vowel::o, 0.35) * growl + 0.4 * lp.lowpass(n.next(), 800);
        return static_cast<float>(v * env);
    }));
}

Signal babble() {
    const std::array<Vowel, 5> vowels{vowel::a, vowel::e, vowel::o, vowel::i, vowel::u};
    // The "random" speech comes from this fixed seed and is the same on every run. Adding,
    // removing or reordering a draw changes all the syllables after it.
    Noise pick(61);
    std::vector<Syllable> talk;
    double at = 0;
    for (int k = 0; k < 8; ++k) {
        double length = pick.uniform(0.09f, 0.15f);
        double pitch = pick.uniform(200, 280);
        // The cast drops the fraction, so an upper bound just under 5 gives indexes 0 to 4 and
        // cannot reach past the last vowel.
        auto which = static_cast<std::size_t>(pick.uniform(0, 4.999f));
        talk.push_back({at, length, pitch, pitch * 0.93, vowels[which], 0.015});
        // Syllables follow one another with 0.03 to 0.06 s between them. At the longest draws the
        // whole takes about 1.67 s, well inside the 3 s limit for effects.
        at += length + pick.uniform(0.03f, 0.06f);
    }
    return finished(speak(talk, 0.0, 67));
}

Signal crack() {
    Noise n(71), grain(73);
    Svf bp, hp;
    const std::array<double, 7> at{0.025, 0.06, 0.085, 0.13, 0.17, 0.22, 0.29};
    const std::array<double, 7> amp{0.9, 0.7, 0.8, 0.5, 0.6, 0.35, 0.3};
    return finished(synth(0.5, [&](double t) {
        double snaps = 0;
        // Sums all seven snaps on each sample and relies on attackDecay giving nothing for a
        // negative time, a snap still to come. The closest two are 25 ms apart against a 4 ms
        // decay, so each has died away before the next.
        for (std::size_t k = 0; k < at.size(); ++k) snaps += amp[k] * attackDecay(t - at[k], 0.0003, 0.004);
        return bp.bandpass(n.next(), 2200, 1.2) * attackDecay(t, 0.0005, 0.05) +
               hp.highpass(grain.next(), 1500) * static_cast<float>(snaps);
    }));
}

Signal shot() {
    Noise n(79);
    // Two filters, because each remembers its own past. The one noise source is drawn twice per
    // sample, so burst and tail are fed different numbers.
    Svf lp1, lp2;
    Osc o;
    Signal s = synth(0.7, [&](double t) {
        double burst = lp1.lowpass(n.next(), 6000) * attackDecay(t, 0.0005, 0.03);
        double thump = o.sine(45 + 100 * std::exp(-t / 0.02)) * attackDecay(t, 0.001, 0.08);
        double tail = lp2.lowpass(n.next(), 900) * attackDecay(t, 0.01, 0.22);
        return static_cast<float>(burst + thump + 0.6 * tail);
    });
    normalize(s, 1.0f);
    saturate(s, 2.5f);
    return finished(s);
}

Signal piu() {
    Osc a, b;
    Svf lp;
    return finished(synth(0.3, [&](double t) {
        // Falls from 1980 Hz towards 280 Hz and passes about 905 Hz after 0.06 s; both oscillators
        // take the same pitch and fall together.
        double hz = 280 + 1700 * std::exp(-t / 0.06);
        return (0.7f * a.sine(hz) + 0.3f * lp.lowpass(b.pulse(hz, 0.3), 3000)) * attackDecay(t, 0.002, 0.1);
    }));
}

Signal zap() {
    Osc a, b;
    Noise n(83), jitter(89);
    Svf hp;
    const double length = 0.8;
    double ratio = 1, flicker = 1, crackle = 0;
    int until = 0;
    Signal s(static_cast<std::size_t>(samplesOf(length)));
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // True at sample 0, so the first spark is drawn at once. `until` advances by whole steps
        // from its own value, which keeps the sparks on an even grid. Between draws the three
        // values hold still, and those jumps make the crackle.
        if (static_cast<int>(i) >= until) { // a new spark every 12 ms
            ratio = jitter.uniform(0.7f, 1.4f);
            flicker = jitter.uniform(0.3f, 1.0f);
            crackle = jitter.next() > 0.6f ? 1.0 : 0.1;
            until += samplesOf(0.012);
        }
        double hz = 90 * ratio;
        // 2.02 instead of 2 puts the pulse slightly off the octave: at 90 Hz it runs at 181.8 Hz,
        // so the two drift against each other.
        double buzz = a.saw(hz) + 0.5 * b.pulse(hz * 2.02, 0.3);
        double env = breakpoints(t, {{0, 0}, {0.01, 1}, {0.6, 0.8}, {length, 0}});
        s[i] = static_cast<float>((0.5 * buzz + 0.5 * crackle * hp.highpass(n.next(), 4000)) * flicker * env);
    }
    return finished(s);
}

Signal thunder() {
    Noise n(97), m(101);
    Svf hp, lp;
    const double length = 2.6;
    Signal s = synth(length, [&](double t) {
        double strike = hp.highpass(n.next(), 1500) * attackDecay(t, 0.002, 0.06);
        // Stays between 0.1 and 1.0, so the rumble rolls but neither stops nor flips sign. The
        // three slow rates share no simple ratio, which hides the repetition.
        double swell = 0.55 + 0.2 * sine(1.3, t) + 0.15 * sine(2.9, t + 0.2) + 0.1 * sine(4.1, t + 0.5);
        double rumble = lp.lowpass(m.next(), 180 + 300 * std::exp(-t / 0.3), 0.8) * swell *
                        breakpoints(t, {{0, 0}, {0.05, 1}, {0.6, 0.9}, {length, 0}});
        // The low-pass removes most of the noise's energy, hence the large gain on the rumble
        // beside the brighter strike.
        return static_cast<float>(0.7 * strike + 2.5 * rumble);
    });
    normalize(s, 1.0f);
    saturate(s, 1.5f);
    return finished(s);
}

Signal splash() {
    Noise n(103);
    Svf bp;
    const std::array<double, 9> bubbles{0.05, 0.11, 0.16, 0.24, 0.3, 0.38, 0.47, 0.58, 0.7};
    return finished(synth(0.9, [&](double t) {
        double body = bp.bandpass(n.next(), 800 + 2500 * std::exp(-t / 0.15), 0.8) * attackDecay(t, 0.004, 0.22);
        double blips = 0;
        for (std::size_t k = 0; k < bubbles.size(); ++k) {
            // Each bubble lasts 0.03 s, and the starts are at least 0.05 s apart, so no two sound
            // together.
            double u = t - bubbles[k];
            if (u < 0 || u > 0.03) continue;
            // A bubble's pitch rises as it closes: f = f0·e^(u/τ), its phase the integral.
            double f0 = 450 * (1 + 0.1 * static_cast<double>(k)), tau = 0.02;
            // Subtracting 1 makes the phase 0 at u = 0, so a bubble starts without a step. The
            // first rises from 450 Hz to about 2017 Hz (450 * e^1.5) in its 0.03 s.
            blips += 0.5 * std::sin(2 * kPi * f0 * tau * (std::exp(u / tau) - 1)) * arch(u, 0.03);
        }
        return static_cast<float>(body + blips);
    }));
}

Signal boing() {
    Osc a, b;
    return finished(synth(0.45, [&](double t) {
        // The pitch springs from 180 Hz towards 500 Hz, about 382 Hz after 0.05 s, while a 12 %
        // wobble at 16 Hz dies away over it like a spring settling.
        double hz = (180 + 320 * (1 - std::exp(-t / 0.05))) * (1 + 0.12 * sine(16, t) * std::exp(-t / 0.15));
        return (a.sine(hz) + 0.3f * b.triangle(hz)) * attackDecay(t, 0.003, 0.16);
    }));
}

Signal slide() {
    Noise n(107), grain(109);
    Svf bp;
    const double length = 0.38;
    double amp = 1;
    int i = 0;
    return finished(synth(0.4, [&](double t) {
        // Counts samples, so a new level is drawn every 6 ms, the first on sample 0, and is held
        // in between.
        if (i++ % samplesOf(0.006) == 0) amp = grain.uniform(0.3f, 1.0f); // friction comes in grains
        return bp.bandpass(n.next(), 900, 1.2) * static_cast<float>(amp) * arch(t, length);
    }));
}

Signal steps() {
    Signal s;
    // Odd steps are 15 % higher and quieter, as the other foot. Each has its own seed, 113 to 116,
    // so no two are copies. A thud lasts 0.22 s and so overlaps the next by 20 ms.
    for (int k = 0; k < 4; ++k) mixAt(s, thud(k % 2 ? 1.15 : 1.0, 113 + k), samplesOf(0.2 * k), k % 2 ? 0.8f : 1.0f);
    return finished(s);
}

Signal hit() { return finished(thud(1.0, 127)); }

Signal flap() {
    Noise n(131);
    Svf lp;
    return finished(synth(0.32, [&](double t) {
        // Two strokes of 0.09 s, the second weaker and starting at 0.14 s. The same curve also
        // opens the filter, so a stroke is brighter where it is louder.
        double beats = arch(t, 0.09) + 0.8 * arch(t - 0.14, 0.09);
        return lp.lowpass(n.next(), 1000 + 600 * beats) * static_cast<float>(beats);
    }));
}

Signal page() {
    Noise n(137);
    Svf bp;
    return finished(synth(0.35, [&](double t) {
        double env = breakpoints(t, {{0, 0}, {0.05, 0.4}, {0.2, 1}, {0.26, 0.1}, {0.35, 0}});
        double flutter = 0.65 + 0.35 * sine(35, t);
        // The band climbs from 1500 to 5000 Hz in the first 0.25 s and then holds, while the
        // flutter shakes the level between 0.3 and 1.0.
        return bp.bandpass(n.next(), 1500 + 3500 * std::min(t / 0.25, 1.0), 0.9) * static_cast<float>(env * flutter);
    }));
}

Signal cheer() {
    const double length = 1.9;
    Noise n(139), pick(149);
    Svf bp;
    // Applause: many short claps on one band of noise; their envelopes are
    // summed once, up front.
    std::vector<double> claps(static_cast<std::size_t>(samplesOf(length)), 0.0);
    // A clap starts by 1.7 s at the latest and is 0.08 s long, so at + j ends near 1.78 s, inside
    // the 1.9 s table. The 0.2 s margin has to stay longer than a clap, since the index is not
    // checked.
    for (int k = 0; k < 220; ++k) {
        int at = samplesOf(pick.uniform(0, static_cast<float>(length - 0.2)));
        double amp = pick.uniform(0.4f, 1.0f);
        for (int j = 0; j < samplesOf(0.08); ++j)
            claps[static_cast<std::size_t>(at + j)] += amp * attackDecay(static_cast<double>(j) / kRate, 0.0005, 0.012);
    }
    // A few voices calling "yay", each rising.
    struct Caller {
        double start, length, pitch;
        FormantVoice voice;
    };
    std::vector<Caller> callers;
    for (int k = 0; k < 6; ++k) {
        // Braces evaluate their items from left to right, so the draws from `pick` come in a fixed
        // order. A call with parentheses would not promise that, and the callers could differ
        // between compilers.
        callers.push_back({pick.uniform(0, 0.3f), pick.uniform(0.6f, 1.0f), pick.uniform(250, 450),
                           FormantVoice(151 + static_cast<std::uint32_t>(k))});
    }
    std::size_t i = 0;
    return finished(synth(length, [&](double t) {
        // The counter moves along the table by one per sample; the clamp repeats the last entry
        // should synth ask for more samples than the table holds.
        double clap = claps[std::min(i++, claps.size() - 1)];
        double voices = 0;
        // By reference, because step() changes the voice; a copy would restart it on each sample.
        for (Caller& c : callers) {
            double u = t - c.start;
            double amp = breakpoints(u, {{0, 0}, {0.08, 1}, {0.7 * c.length, 0.7}, {c.length, 0}});
            // The pitch climbs by a fifth over the first 0.4 s, for example from 300 to 360 Hz.
            // The max holds it at its start value before the caller begins, when u is negative.
            double pitch = c.pitch * (1 + 0.2 * std::min(std::max(u, 0.0) / 0.4, 1.0));
            voices += c.voice.step(pitch, u < 0.15 ? vowel::e : vowel::a, 0.1) * amp;
        }
        double env = breakpoints(t, {{0, 0}, {0.15, 1}, {1.3, 0.8}, {length, 0}});
        return static_cast<float>((bp.bandpass(n.next(), 1500, 1.0) * clap + 0.15 * voices) * env);
    }));
}

Signal engine() {
    Osc a, b, wobble;
    Noise n(157);
    Svf lp;
    const double length = 1.6;
    return finished(synth(length, [&](double t) {
        // Used as a frequency in Hz: it climbs from 35 towards 75, about 60 after 0.5 s. Saw,
        // pulse and chug run at 1, 2 and 1/2 times this value, so they speed up together.
        double rpm = 35 + 40 * (1 - std::exp(-t / 0.5)); // revving up
        double v = a.saw(rpm) + 0.6 * b.pulse(2 * rpm, 0.2) + 0.3 * n.next();
        double chug = 0.7 + 0.3 * wobble.sine(rpm / 2);
        double env = breakpoints(t, {{0, 0}, {0.08, 1}, {1.3, 1}, {length, 0}});
        return lp.lowpass(static_cast<float>(v), 500 + 400 * t / length) * static_cast<float>(chug * env);
    }));
}

Signal alarm() {
    Osc p1, p2, p3;
    const double length = 1.3;
    return finished(synth(length, [&](double t) {
        // fmod gives the time since the last strike, back to 0 every 56 ms; by then the strike has
        // faded to about 6 %. The 0.3 floor below keeps the bell ringing between strikes.
        double strike = std::exp(-std::fmod(t, 1.0 / 18) / 0.02); // the hammer, 18 times a second
        // The partials lie at 1200, 3312 and 6480 Hz; ratios that are not whole numbers make it
        // sound like metal instead of a musical tone.
        double ring = p1.sine(1200) + 0.5 * p2.sine(1200 * 2.76) + 0.25 * p3.sine(1200 * 5.4);
        double env = breakpoints(t, {{0, 0}, {0.01, 1}, {1.1, 1}, {length, 0}});
        return static_cast<float>(ring * (0.3 + 0.7 * strike) * env);
    }));
}

Signal timeout() {
    Osc o;
    Svf lp;
    return finished(synth(0.9, [&](double t) {
        // Each beep ramps in and out over 4 ms, so it does not click.
        auto gate = [&](double from, double to) {
            return breakpoints(t, {{from, 0}, {from + 0.004, 1}, {to - 0.004, 1}, {to, 0}});
        };
        // The pitch changes at 0.45 s, in the silence between the second beep (over at 0.37 s) and
        // the third (from 0.5 s), so the switch is not heard. The gates do not overlap, so their
        // sum stays at or below 1.
        double hz = t < 0.45 ? 1000 : 880;
        double on = gate(0, 0.12) + gate(0.25, 0.37) + gate(0.5, 0.85);
        return lp.lowpass(o.pulse(hz), 4000) * static_cast<float>(on);
    }));
}

Signal magic() {
    Signal s;
    const std::array<double, 8> notes{72, 74, 76, 79, 81, 84, 86, 88}; // a pentatonic run up from C5
    // Starts are 0.05 s apart and each bell lasts 0.6 s, so the run ends at 0.95 s with the notes
    // ringing together.
    for (std::size_t k = 0; k < notes.size(); ++k) mixAt(s, bell(noteHz(notes[k]), 0.6, 0.18), samplesOf(0.05 * k));
    Noise n(163);
    Svf hp;
    Signal shimmer = synth(0.8, [&](double t) { return hp.highpass(n.next(), 6000) * arch(t, 0.8); });
    mixAt(s, shimmer, 0, 0.1f);
    return finished(s);
}

} // namespace

// The entries hold function pointers, so listing the sounds renders none of them. Names have to be
// unique across effects and loops, as findSound stops at the first match.
std::vector<SoundDesc> effectSounds() {
    return {
        {"click", SoundKind::Effect, "a light tap on a button", click},
        {"button", SoundKind::Effect, "a soft wooden press", button},
        {"tick", SoundKind::Effect, "a tiny dry tick", tick},
        {"pop", SoundKind::Effect, "a bubble or cork pop", pop},
        {"boom", SoundKind::Effect, "an explosion", boom},
        {"whoosh", SoundKind::Effect, "something big flying past", whoosh},
        {"swish", SoundKind::Effect, "a quick light swish", swish},
        {"win", SoundKind::Effect, "a rising bell jingle", win},
        {"success", SoundKind::Effect, "a two-note ding", success},
        {"fanfare", SoundKind::Effect, "a short brass ta-ta-ta-taa", fanfare},
        {"failure", SoundKind::Effect, "a sad descending wah-wah", failure},
        {"wrong", SoundKind::Effect, "a double buzzer", wrong},
        {"uhoh", SoundKind::Effect, "a voice going uh-oh", uhoh},
        {"coin", SoundKind::Effect, "a coin picked up", coin},
        {"heartbeat", SoundKind::Effect, "one heartbeat, lub-dub", heartbeat},
        {"laugh", SoundKind::Effect, "a voice laughing ha-ha-ha", laugh},
        {"giggle", SoundKind::Effect, "a high hee-hee giggle", giggle},
        {"cry", SoundKind::Effect, "a voice crying wuu-wuu", cry},
        {"scream", SoundKind::Effect, "a high scream", scream},
        {"roar", SoundKind::Effect, "a low growling roar", roar},
        {"babble", SoundKind::Effect, "a voice chattering", babble},
        {"crack", SoundKind::Effect, "something breaking", crack},
        {"shot", SoundKind::Effect, "a gunshot", shot},
        {"piu", SoundKind::Effect, "a falling piu of something shot off", piu},
        {"zap", SoundKind::Effect, "an electric buzz", zap},
        {"thunder", SoundKind::Effect, "a thunderclap and its rumble", thunder},
        {"splash", SoundKind::Effect, "a splash into water", splash},
        {"boing", SoundKind::Effect, "a springy jump", boing},
        {"slide", SoundKind::Effect, "something pushed along the floor", slide},
        {"steps", SoundKind::Effect, "four footsteps", steps},
        {"hit", SoundKind::Effect, "a dull thud", hit},
        {"flap", SoundKind::Effect, "a wing flap", flap},
        {"page", SoundKind::Effect, "a page turned", page},
        {"cheer", SoundKind::Effect, "applause and cheers", cheer},
        {"engine", SoundKind::Effect, "an engine starting", engine},
        {"alarm", SoundKind::Effect, "an alarm clock ringing", alarm},
        {"timeout", SoundKind::Effect, "beep-beep-beeep: time is up", timeout},
        {"magic", SoundKind::Effect, "a sparkling run of bells", magic},
    };
}

} // namespace soundgen

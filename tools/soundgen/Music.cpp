// The music loops: short songs written as step patterns, one line per part.
//
// A pattern is a list of tokens, one per step of the part (the step is given
// in beats): a note ("c4", "f#3", "bb2"), a chord ("c4+e4+g4"), a drum hit
// ("x", accented "X"), a rest ".", or "-", which holds the note before one
// step longer. "TOKEN*N" repeats a token N times; "|" marks a bar and is
// skipped. A pattern shorter than the song repeats until the song ends.
//
// Every note is rendered whole, ringing out as long as its instrument rings,
// and written into the loop modulo its length: what rings past the end comes
// back in at the start, so the loop is seamless.
#include "tools/soundgen/Catalogue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace soundgen {

namespace {

// --- instruments: one note of `hz` held for `seconds` ----------------------------

using Instrument = Signal (*)(double hz, double seconds, double velocity);

// Rings for 1.4 s however long the note is held. The modulation depth starts at 1.8 and shrinks
// with a 0.1 s time constant, so the strike is bright and the tail close to a pure sine.
Signal bellNote(double hz, double, double velocity) {
    return synth(1.4, [&](double t) {
        return static_cast<float>(velocity * bellTone(hz, t, 1.8 * std::exp(-t / 0.1)) * attackDecay(t, 0.003, 0.5));
    });
}

// The overtone dies about six times faster than the fundamental, leaving a short knock and then a
// plain tone. A decay of 1e9 keeps the exponential in attackDecay at practically 1, so that call
// only adds the 2 ms attack.
Signal marimba(double hz, double, double velocity) {
    Osc fundamental, overtone;
    return synth(1.0, [&](double t) {
        double v = fundamental.sine(hz) * std::exp(-t / 0.45) + 0.3 * overtone.sine(3.93 * hz) * std::exp(-t / 0.07);
        return static_cast<float>(velocity * v * attackDecay(t, 0.002, 1e9));
    });
}

// The filter closes from 3300 Hz towards 300 Hz while the level decays, so the saw grows duller as
// it fades.
Signal pizz(double hz, double, double velocity) {
    Osc o;
    Svf lp;
    return synth(0.45, [&](double t) {
        double cutoff = 300 + 3000 * std::exp(-t / 0.08);
        return static_cast<float>(velocity * lp.lowpass(o.saw(hz), cutoff) * attackDecay(t, 0.003, 0.12));
    });
}

Signal lead(double hz, double seconds, double velocity) {
    Osc o;
    Svf lp;
    const double release = 0.06;
    return synth(seconds + release, [&](double t) {
        // breakpoints() needs its times in rising order, so a note must be held longer than 0.08
        // s. The shortest lead note in the songs is half a beat at 150 bpm, 0.2 s.
        double env = breakpoints(t, {{0, 0}, {0.01, 1}, {0.08, 0.75}, {seconds, 0.75}, {seconds + release, 0}});
        // The pitch sways by 0.6 % once a note is 0.2 s old. Osc accumulates its phase, so a
        // changing frequency bends the wave without a jump.
        double vibrato = t > 0.2 ? 1 + 0.006 * std::sin(2 * kPi * 5.5 * t) : 1.0;
        return static_cast<float>(velocity * lp.lowpass(o.pulse(hz * vibrato, 0.25), 2600) * env);
    });
}

Signal bass(double hz, double seconds, double velocity) {
    Osc tri, saw;
    Svf lp;
    const double release = 0.04;
    return synth(seconds + release, [&](double t) {
        // While held, the level sinks from 1 towards 0.6. The release starts from the value that
        // curve has at `seconds` and falls to 0 in a straight line, so there is no step between
        // the two branches.
        double env = t < seconds ? attackDecay(t, 0.005, 1e9) * (0.6 + 0.4 * std::exp(-t / 0.15))
                                 : (0.6 + 0.4 * std::exp(-seconds / 0.15)) * (1 - (t - seconds) / release);
        double v = tri.triangle(hz) + 0.3 * lp.lowpass(saw.saw(hz), 900);
        return static_cast<float>(velocity * v * env);
    });
}

Signal pad(double hz, double seconds, double velocity) {
    Osc a, b, c;
    Svf lp;
    const double release = 0.5;
    return synth(seconds + release, [&](double t) {
        double env = breakpoints(t, {{0, 0}, {0.25, 1}, {seconds, 1}, {seconds + release, 0}});
        // Saws 0.5 % below and above the pitch beat slowly against the middle one; dividing by 3
        // keeps the sum in the range of a single saw.
        double v = (a.saw(hz * 0.995) + b.saw(hz) + c.saw(hz * 1.005)) / 3;
        return static_cast<float>(velocity * lp.lowpass(static_cast<float>(v), 1100) * env);
    });
}

// Drums take the common Instrument signature but ignore pitch and held length. The sine drops from
// 120 Hz towards 45 Hz with a 30 ms time constant, which gives the thump.
Signal kick(double, double, double velocity) {
    Osc o;
    return synth(0.4, [&](double t) {
        return static_cast<float>(velocity * o.sine(45 + 75 * std::exp(-t / 0.03)) * attackDecay(t, 0.002, 0.18));
    });
}

Signal snare(double, double, double velocity) {
    // The generator is created anew with a fixed seed for each hit, so hits differ only in
    // velocity and every run renders the same samples.
    Noise n(211);
    Svf bp;
    Osc body;
    return synth(0.3, [&](double t) {
        double v = bp.bandpass(n.next(), 1800, 0.8) * attackDecay(t, 0.001, 0.09) +
                   0.5 * body.sine(190) * attackDecay(t, 0.001, 0.04);
        return static_cast<float>(velocity * v);
    });
}

Signal hat(double, double, double velocity) {
    Noise n(223);
    Svf hp;
    return synth(0.12, [&](double t) {
        return static_cast<float>(velocity * hp.highpass(n.next(), 7000) * attackDecay(t, 0.0005, 0.025));
    });
}

Signal shaker(double, double, double velocity) {
    Noise n(227);
    Svf hp;
    return synth(0.1, [&](double t) {
        return static_cast<float>(velocity * hp.highpass(n.next(), 5000) * attackDecay(t, 0.01, 0.04));
    });
}

// --- patterns --------------------------------------------------------------------

struct Part {
    Instrument instrument;
    double step; // beats per token
    // The token count times `step` must go into the song's beats a whole number of times, or
    // renderSong refuses the song.
    const char* pattern;
    // Sets the balance between parts only, since the finished mix is scaled to a fixed peak.
    float gain;
};

struct Song {
    const char* name;
    double bpm;
    int beats;
    std::vector<Part> parts;
};

struct Note {
    int step = 0, length = 1; // in steps
    std::vector<double> hz;   // empty for a drum hit
    double velocity = 1;
};

// "c4" → 60, "f#3" → 54, "bb2" → 46; -1 when it is not a note.
double midiOf(const std::string& name) {
    // Counted from c, not a, because the octave number changes at c: b3 is followed by c4.
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') return -1;
    int midi = semitone[name[0] - 'a'];
    std::size_t i = 1;
    // A 'b' in second place is a flat only if something follows it: "bb2" is b flat, while "bb"
    // goes on to the digit check and is refused.
    if (name[i] == '#' || (name[i] == 'b' && i + 1 < name.size())) {
        midi += name[i] == '#' ? 1 : -1; // sharp or flat
        ++i;
    }
    // Exactly one octave digit must end the name, so "c", "c10" and "c4x" all fail.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    // For "f#3" this is 5 + 1 + 12 * 4 = 54. The lowest valid name, "cb0", gives 11, so no note
    // can be mistaken for the -1 of a failure.
    return midi + 12 * (name[i] - '0' + 1);
}

// The notes of a pattern, and how many steps it has; false with `why` on a bad token.
bool parsePattern(const std::string& pattern, std::vector<Note>& notes, int& steps, std::string& why) {
    std::istringstream in(pattern);
    steps = 0;
    // An index rather than a pointer, because `notes` may reallocate as it grows.
    std::size_t held = 0; // 1 + the index of the note a "-" holds longer; 0: none
    for (std::string token; in >> token;) {
        if (token == "|") continue;
        int repeat = 1;
        if (auto star = token.find('*'); star != std::string::npos) {
            // Read before the resize below cuts the count off. With no digits after the star atoi
            // gives 0, which the check refuses.
            repeat = std::atoi(token.c_str() + star + 1);
            token.resize(star);
            if (repeat < 1) {
                why = "bad repeat count after \"" + token + "\"";
                return false;
            }
        }
        // The step is counted in the loop header, so the `continue`s for rests and holds still
        // take up their time.
        for (int r = 0; r < repeat; ++r, ++steps) {
            if (token == "-") {
                // "b5 - - -" becomes one note of length 4. With nothing to hold, at the start or
                // after a rest, "-" is just a silent step. Bars are skipped earlier, so a hold
                // carries across them.
                if (held) ++notes[held - 1].length;
                continue;
            }
            // Cleared before the rest check, so that a "-" after "." cannot lengthen the note
            // before the rest.
            held = 0;
            if (token == ".") continue;
            Note note;
            note.step = steps;
            if (token == "x" || token == "X") {
                note.velocity = token == "X" ? 1.0 : 0.6;
            } else {
                std::istringstream chord(token);
                // Every name of a chord goes into the same Note, so they share start, length and
                // velocity. An empty name, as in "c4++e4", fails in midiOf.
                for (std::string name; std::getline(chord, name, '+');) {
                    double midi = midiOf(name);
                    if (midi < 0) {
                        why = "\"" + name + "\" is not a note";
                        return false;
                    }
                    note.hz.push_back(noteHz(midi));
                }
            }
            notes.push_back(note);
            held = notes.size();
        }
    }
    // A pattern with nothing but bars also ends here; refusing it keeps renderSong from dividing
    // by zero beats.
    if (steps == 0) why = "empty pattern";
    return steps > 0;
}

// Renders each part's notes for every repeat of its pattern and sums them into one buffer of fixed
// length. An empty signal means failure; the tool's writeSounds then stops with an error.
Signal renderSong(const Song& song) {
    const double secondsPerBeat = 60.0 / song.bpm;
    // This length is also the modulus for wrapping. kMenu, 16 beats at 112 bpm, gives 8.571 s or
    // 378,000 samples.
    const auto length = static_cast<std::size_t>(samplesOf(song.beats * secondsPerBeat));
    Signal loop(length, 0.0f);
    for (const Part& part : song.parts) {
        std::vector<Note> notes;
        int steps = 0;
        std::string why;
        if (!parsePattern(part.pattern, notes, steps, why)) {
            std::fprintf(stderr, "soundgen: loop %s: %s\n", song.name, why.c_str());
            return {};
        }
        double patternBeats = steps * part.step;
        double repeats = song.beats / patternBeats;
        // Four beats go into 16 four times; three beats give 5.33 and a pattern of 32 beats 0.5,
        // and both are refused. The tolerance absorbs floating-point error in the division.
        if (std::abs(repeats - std::round(repeats)) > 1e-9) {
            std::fprintf(stderr, "soundgen: loop %s: a pattern of %g beats does not fill %d beats\n", song.name,
                         patternBeats, song.beats);
            return {};
        }
        // Rounded, not truncated, because a quotient a hair under 4 would otherwise lose its last
        // repeat.
        for (int r = 0; r < static_cast<int>(std::round(repeats)); ++r) {
            for (const Note& note : notes) {
                double beat = r * patternBeats + note.step * part.step;
                double seconds = note.length * part.step * secondsPerBeat;
                // Computed from the beat each time instead of adding up step lengths, so rounding
                // to samples does not accumulate across the loop.
                auto start = static_cast<std::size_t>(samplesOf(beat * secondsPerBeat));
                // A drum hit gets one dummy pitch so the loop below runs once for it. Each chord
                // note is rendered on its own at full part gain, so chords come out louder than
                // single notes.
                std::vector<double> pitches = note.hz.empty() ? std::vector<double>{0.0} : note.hz;
                for (double hz : pitches) {
                    Signal sound = part.instrument(hz, seconds, note.velocity);
                    // The last pad chord of kDreamy rings 0.5 s past the end, so about 22,050 of
                    // its samples are added at the start. The modulo also covers a sound longer
                    // than the whole loop.
                    for (std::size_t k = 0; k < sound.size(); ++k) loop[(start + k) % length] += part.gain * sound[k];
                }
            }
        }
    }
    // Must come after all parts are summed, as the raw mix can go beyond 1.
    normalize(loop, kLoopPeak);
    return loop;
}

// --- the songs -------------------------------------------------------------------

const Song kMenu{"menu",
                 112,
                 16,
                 {
                     {pad, 4, "c4+e4+g4 a3+c4+e4 f3+a3+c4 g3+b3+d4", 0.18f},
                     {bass, 1, "c3 . g2 . | a2 . e2 . | f2 . c3 . | g2 . d3 .", 0.45f},
                     {bellNote, 0.5,
                      "e5 - g5 - c6 - g5 - | a5 - g5 e5 c5 - e5 - | f5 - a5 - c6 - a5 g5 | g5 - d5 - b4 - d5 -", 0.35f},
                     {kick, 1, "x . x .", 0.35f},
                     {shaker, 0.5, ". x . x . x . x", 0.12f},
                 }};

// The marimba's 32 half-beat tokens fill the song once, while the shaker's 8 make 4 beats and play
// four times. Adjacent literals are joined, so the space after the closing "|" is needed: "|g3"
// would be refused as a note.
const Song kPuzzle{"puzzle",
                   92,
                   16,
                   {
                       {marimba, 0.5,
                        "d4 a4 f4 c5 a4 f4 e5 c5 | g3 d4 b4 d4 g4 b4 d5 b4 | d4 a4 f4 c5 a4 d5 c5 a4 | "
                        "g3 d4 b4 g4 a4 b4 c5 e5",
                        0.4f},
                       {pad, 4, "d3+f3+a3+c4 g2+b2+d3+g3 d3+f3+a3+c4 g2+b2+d3+f3", 0.15f},
                       {bass, 1, "d2 . . a2 | g2 . . d2 | d2 . . a2 | g2 . . b2", 0.4f},
                       {shaker, 0.5, "x . . x . . x .", 0.08f},
                   }};

// "a2*8" strikes eight separate notes of 0.3 s each; one long note would be "a2" followed by "-"
// tokens.
const Song kTension{"tension",
                    100,
                    16,
                    {
                        {bass, 0.5, "a2*8 | f2*8 | d2*8 | e2*8", 0.45f},
                        {pad, 4, "a3+c4+e4 f3+a3+c4 d3+f3+a3 e3+g#3+b3", 0.2f},
                        {hat, 0.5, "x*8", 0.08f},
                        {kick, 0.5, "X . . . x . . .", 0.4f},
                        {bellNote, 1, "e5 . . . | . . c5 . | d5 . . . | . . b4 .", 0.25f},
                    }};

// The bass sits on the even half-beat tokens and the marimba chords on the odd ones. Dropping one
// "." from either shifts the rest of that part.
const Song kPlayful{
    "playful",
    132,
    16,
    {
        {bass, 0.5, "f2 . c3 . f2 . c3 . | bb2 . f2 . bb2 . f2 . | c3 . g2 . c3 . g2 . | f2 . c3 . a2 . c3 .", 0.4f},
        {marimba, 0.5,
         ". f3+a3+c4 . f3+a3+c4 . f3+a3+c4 . f3+a3+c4 | . bb3+d4+f4 . bb3+d4+f4 . bb3+d4+f4 . bb3+d4+f4 | "
         ". c4+e4+g4 . c4+e4+g4 . c4+e4+g4 . c4+e4+g4 | . f3+a3+c4 . f3+a3+c4 . f3+a3+c4 . f3+a3+c4",
         0.15f},
        {pizz, 0.5, "c5 . a4 . c5 d5 c5 a4 | bb4 . d5 . f5 . d5 . | e5 . g5 . e5 c5 d5 e5 | f5 . c5 . a4 . . .", 0.35f},
        {kick, 1, "x . x .", 0.35f},
        {snare, 1, ". x . x", 0.25f},
        {hat, 0.5, "x*8", 0.06f},
    }};

// Only the closing "b5 - - -" of the lead, 0.8 s long, is held past the point where the vibrato
// sets in; the single tokens last 0.2 s.
const Song kRace{
    "race",
    150,
    16,
    {
        {bass, 0.5,
         "e2 e3 e2 e3 e2 e3 e2 e3 | c2 c3 c2 c3 c2 c3 c2 c3 | d2 d3 d2 d3 d2 d3 d2 d3 | b1 b2 b1 b2 b1 b2 b1 b2", 0.4f},
        {kick, 1, "x*4", 0.4f},
        {snare, 1, ". x . x", 0.3f},
        {hat, 0.5, "x X x X x X x X", 0.07f},
        {lead, 0.5, "e5 . e5 g5 . b5 . g5 | e5 . c5 . e5 . g5 . | f#5 . d5 . f#5 a5 . f#5 | d#5 . f#5 . b5 - - -",
         0.28f},
        {pad, 4, "e3+g3+b3 c3+e3+g3 d3+f#3+a3 b2+d#3+f#3", 0.12f},
    }};

// With a step of 4 the bass needs just four tokens, each held for 3.16 s.
const Song kDreamy{"dreamy",
                   76,
                   16,
                   {
                       {pad, 4, "f3+a3+c4+e4 c3+e3+g3+b3 f3+a3+c4+e4 g3+b3+d4+e4", 0.2f},
                       {bellNote, 0.5,
                        "f4 a4 c5 e5 c5 a4 e5 c5 | c4 g4 b4 e5 g5 e5 b4 g4 | f4 c5 a4 e5 f5 e5 c5 a4 | "
                        "g4 b4 d5 e5 g5 d5 b4 a4",
                        0.3f},
                       {bass, 4, "f2 c2 f2 g2", 0.35f},
                   }};

} // namespace

// Nothing is rendered here: each entry carries a function that is called later. The tool runs
// these on parallel threads, so renderSong must keep its working state local and the songs
// constant.
std::vector<SoundDesc> loopSounds() {
    return {
        {"menu", SoundKind::Loop, "bright and friendly: bells over C–Am–F–G, soft kick",
         [] { return renderSong(kMenu); }},
        {"puzzle", SoundKind::Loop, "calm and thoughtful: marimba arpeggios in D", [] { return renderSong(kPuzzle); }},
        {"tension", SoundKind::Loop, "uneasy: a pulsing bass in A minor, a heartbeat kick",
         [] { return renderSong(kTension); }},
        {"playful", SoundKind::Loop, "bouncy oom-pah with plucked strings in F", [] { return renderSong(kPlayful); }},
        {"race", SoundKind::Loop, "fast and driving: a square lead over drums in E minor",
         [] { return renderSong(kRace); }},
        {"dreamy", SoundKind::Loop, "slow and floating: bell arpeggios over pads", [] { return renderSong(kDreamy); }},
    };
}

} // namespace soundgen

// Replay scripts: the text format the headless runner plays, parsed into a
// list of commands that can run without any further checking.
//
// Rules:
//  - One command per line; blank lines and lines whose first non-blank
//    character is '#' are ignored. Trailing blanks and a trailing '\r' are
//    dropped; inside a line, arguments are separated by blanks or tabs.
//  - Everything that can be wrong with a replay is found here, before anything
//    runs: unknown commands, missing or extra arguments, numbers out of range,
//    coordinates that do not parse, a finger that goes down twice or lifts
//    without being down, a store preset after game code ran (a launch or a
//    host callback: the game state has read the store by then). The error
//    names the line and says what was expected.
//  - A UTF-8 byte-order mark at the start is skipped. A file with a NUL byte,
//    more than kMaxCommands commands or (read by the runner) more than
//    kMaxReplayBytes bytes is refused as a whole; words quoted in errors are
//    cut short and show control bytes as \xNN.
//  - Coordinates are kept symbolic (centre or window edge plus an offset) and
//    resolved against the window when the command runs, so they follow the
//    window size the run was given (--size).
//  - Texts of `expect` (TEXT, FILE, NAME of text-like checks) are the rest of
//    the line as written; "\n" in them stands for a line break and "\\" for a
//    backslash.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trickbox::replay {

// One axis of a point: a number, the window centre plus an offset (`c+N`),
// or the window extent minus an offset (`w-N` on x, `h-N` on y).
struct Coord {
    enum class Base { Origin, Centre, Extent };
    Base base = Base::Origin;
    double offset = 0;

    // `extent` is the window width (x) or height (y) in design points.
    double resolve(double extent) const;
    bool operator==(const Coord&) const = default;
};

struct Point {
    Coord x, y;
    bool operator==(const Point&) const = default;
};

enum class Op {
    Store,
    Launch,
    Start,
    Wait,
    Frames,
    Tap,
    Down,
    Move,
    Up,
    Cancel,
    Drag,
    Accel,
    Shake,
    Key,
    Background,
    Host,
    Seed,
    Clock,
    Surface,
    Size,
    Resize,
    Relaunch,
    Expect,
};

enum class StartTarget { Level, Menu, Selector, About, Final, Promotion };

enum class Expect {
    Scene,
    Won,
    Lost,
    Playing,
    Coins,
    Points,
    Deaths,
    Current,
    Frontier,
    Store,
    Host,
    NoHost,
    HostCount,
    Sound,
    NoSound,
    Music,
    MusicNone,
    Message,
    MessageAny,
    NoMessage,
    Flag,
    File,
    Text,
    Paused,
};

// A stored value: an int, or a bool kept as 0/1.
struct StoreValue {
    bool isBool = false;
    int value = 0;
    bool operator==(const StoreValue&) const = default;
};

// The kind of value an exported host callback takes.
enum class HostArg { Int, Bool, Any };
// The exported callback of that name, or nullopt.
std::optional<HostArg> hostCallbackArg(std::string_view method);

// One command. Only the fields of its op are meaningful; the comments say
// which op uses what.
struct Command {
    int line = 0;
    Op op = Op::Launch;
    std::string source; // the line as written, trimmed

    std::string name;        // store/expect store KEY, host METHOD, expect scene/flag NAME
    std::string text;        // expect TEXT / FILE (escapes decoded)
    StoreValue value;        // store, expect store
    long long number = 0;    // frames N, seed N, start level N, expect coins… N, hostcount N, host VALUE
    bool flag = false;       // host VALUE given as true/false, expect flag/paused value, key: true = back
    double seconds = 0;      // wait, drag, accel, shake, background
    bool hasSeconds = false; // accel: samples every frame for `seconds`
    StartTarget target = StartTarget::Menu;
    Expect expect = Expect::Won;
    int finger = 0;                       // down/move/up/cancel/drag ID (tap uses 0)
    Point at, to;                         // tap/down/move/up: at; drag: at → to
    double ax = 0, ay = 0, az = 0;        // accel sample in g
    int hours = 0, minutes = 0, secs = 0; // clock HH:MM:SS
    int width = 0, height = 0;            // surface / size / resize W H
};

struct Script {
    std::vector<Command> commands;
};

struct ParseError {
    int line = 0;
    std::string message;
};

struct ParseResult {
    Script script;
    std::optional<ParseError> error;
};

ParseResult parseReplay(std::string_view text);

// The number of 1/60 s frames `seconds` lasts (rounded to the nearest frame).
long long framesFor(double seconds);

// Limits that keep a typing slip from turning into an endless run.
inline constexpr double kMaxSeconds = 3600;          // wait, drag, accel, shake
inline constexpr long long kMaxFrames = 216000;      // frames N (one hour)
inline constexpr double kMaxBackgroundSeconds = 1e7; // background (the clock only)
inline constexpr int kMaxSurfaceSide = 16384;
// A replay is written by hand or by a tool, never this long; the bound keeps
// a runaway file from taking the memory of the machine (a parsed command
// takes a few hundred bytes).
inline constexpr std::size_t kMaxCommands = 100000;
inline constexpr std::size_t kMaxReplayBytes = 16 * 1024 * 1024;

} // namespace trickbox::replay

/*
 * Turns the text of a replay into a list of commands, or into one error with its line number,
 * without running any of it. parseReplay takes the text line by line, splits a line into tokens,
 * looks its first word up in kUsages and reads the arguments through an Args; an `expect` line
 * goes on to parseExpect, which has its own table. A failed check throws a Failure, which
 * parseReplay catches and turns into the ParseError, so the first bad line ends the parse. Two
 * things carry over between lines: the fingers that are down and the line where game code first
 * ran.
 */
#include "hosts/desktop/Replay.h"

#include "engine/platform/KeyValueStore.h"
#include "engine/resources/FileUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace trickbox::replay {
namespace {

// The text is a view into the replay being parsed, so a token must not outlive that text. The
// offset lets Args::rest go back to the line and take everything from a token on, blanks included.
struct Token {
    std::size_t offset = 0; // in the trimmed line
    std::string_view text;
};

// A failed check: the message of the ParseError, without the line.
struct Failure {
    std::string message;
};

// A word of the replay as a message shows it: control bytes as \xNN and at
// most kShownBytes of it, so a binary file gives a short, readable error.
std::string quoted(std::string_view s) {
    constexpr std::size_t kShownBytes = 40;
    std::string out = "\"";
    // The cut moves back while the first byte left out is a continuation byte. With a three-byte
    // character starting at byte 39 of a long word, byte 40 is a continuation, so 39 bytes are
    // shown and the character is left out whole.
    std::size_t shown = std::min(s.size(), kShownBytes);
    // Never cut a UTF-8 sequence in two.
    while (shown < s.size() && shown > 0 && (static_cast<unsigned char>(s[shown]) & 0xC0) == 0x80) --shown;
    // The loop variable must be unsigned: where char is signed, bytes from 0x80 up would be
    // negative, pass the `< 0x20` test and turn UTF-8 text into hex escapes.
    for (unsigned char c : s.substr(0, shown)) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "\"";
    if (shown < s.size()) out += " (" + std::to_string(s.size()) + " bytes, cut)";
    return out;
}

// A '\r' is not a blank here. parseReplay strips it from the end of a line by itself; anywhere
// else it counts as part of a word.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A line that is not empty and does not start with a blank gives at least one token. parseReplay
// trims and skips lines before calling this, and its use of tokens[0] rests on that.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        tokens.push_back({start, line.substr(start, i - start)});
    }
    return tokens;
}

// The whole word has to be the number: "12x" stops at the x, so ptr is not the end and the result
// is nullopt. A value too big for long long comes back as an error code and is refused the same
// way.
std::optional<long long> toInteger(std::string_view s) {
    long long v = 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first; // from_chars refuses a leading '+'
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return v;
}

// The fixed format leaves out exponents, so "1e3" stops at the e and is refused. from_chars does
// read "inf" and "nan", which is why the value must also be finite. The locale plays no part: the
// decimal separator is a point on any system.
std::optional<double> toNumber(std::string_view s) {
    double v = 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != last || first == last || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> toBool(std::string_view s) {
    if (s == "true") return true;
    if (s == "false") return false;
    return std::nullopt;
}

// One pass from left to right, so an escaped backslash cannot start a second escape: `\\n` gives a
// backslash and the letter n, not a line break. A backslash before any other character, or at the
// very end, stays as written.
std::string decodeText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == '\\')) {
            out += raw[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += raw[i];
        }
    }
    return out;
}

// Reads the arguments of one line; every accessor throws a Failure that names
// the argument and what it should have been.
class Args {
public:
    // There must be at least one token, as the command word becomes the name in messages when none
    // is passed. That name is read from the member tokens_, so tokens_ has to stay declared before
    // name_: members are initialised in the order of their declaration.
    Args(std::string_view line, std::vector<Token> tokens, std::string usage, std::string name = "")
        : line_(line), tokens_(std::move(tokens)), usage_(std::move(usage)),
          name_(name.empty() ? std::string(tokens_[0].text) : std::move(name)) {}

    // Arguments are numbered from 0 after the command word, hence the minus one here and the plus
    // one in word(). An index too high makes word() throw std::out_of_range, which parseReplay
    // does not catch, so a count check or need() has to come first.
    std::size_t count() const { return tokens_.size() - 1; }
    std::string_view word(std::size_t i) const { return tokens_.at(i + 1).text; }

    void expectCount(std::size_t n) const {
        if (count() != n)
            fail("expects " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", got " +
                 std::to_string(count()));
    }
    void expectCountBetween(std::size_t lo, std::size_t hi) const {
        if (count() < lo || count() > hi)
            fail("expects " + std::to_string(lo) + " to " + std::to_string(hi) + " arguments, got " +
                 std::to_string(count()));
    }
    void need(std::size_t i, const char* what) const {
        if (count() <= i) fail("is missing " + std::string(what));
    }

    // Both bounds are inclusive. Callers that narrow the result to int pass bounds within the int
    // range, so the cast loses nothing; keep that when adding a call.
    long long integer(std::size_t i, const char* what, long long lo, long long hi) const {
        need(i, what);
        auto v = toInteger(word(i));
        if (!v || *v < lo || *v > hi)
            fail("expects " + std::string(what) + " to be an integer from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", got " + quoted(word(i)));
        return *v;
    }
    double number(std::size_t i, const char* what) const {
        need(i, what);
        auto v = toNumber(word(i));
        if (!v) fail("expects " + std::string(what) + " to be a number, got " + quoted(word(i)));
        return *v;
    }
    // With `positive`, the time must round to at least one frame: 0.01 s is 0.6 of a frame, rounds
    // to 1 and passes, while 0.008 s is 0.48, rounds to 0 and is refused. The range is tested
    // first, so framesFor only sees values from 0 to max.
    double seconds(std::size_t i, double max, bool positive = false) const {
        need(i, "SECONDS");
        auto v = toNumber(word(i));
        if (!v || *v < 0 || *v > max || (positive && framesFor(*v) < 1)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", max);
            fail(std::string("expects SECONDS to be a number of seconds from ") + (positive ? "1/60" : "0") + " to " +
                 buf + ", got " + quoted(word(i)));
        }
        return *v;
    }
    bool boolean(std::size_t i, const char* what) const {
        need(i, what);
        auto v = toBool(word(i));
        if (!v) fail("expects " + std::string(what) + " to be true or false, got " + quoted(word(i)));
        return *v;
    }
    Coord coord(std::size_t i, bool xAxis) const;
    // Uses up two arguments, i and i + 1. Braces evaluate from left to right, so when both are bad
    // the message is about X.
    Point point(std::size_t i) const { return {coord(i, true), coord(i + 1, false)}; }

    // The rest of the line from argument i on, as written, escapes decoded.
    std::string rest(std::size_t i, const char* what) const {
        need(i, what);
        // Cuts from the line rather than joining tokens, so runs of blanks inside the text
        // survive. line_ must therefore be the same trimmed line the offsets were counted in, also
        // when parseExpect passes a shortened token list.
        return decodeText(line_.substr(tokens_[i + 1].offset));
    }

    // Never returns, and the accessors count on it: they dereference their optional right after
    // the check that calls this.
    [[noreturn]] void fail(const std::string& why) const {
        throw Failure{"`" + name_ + "` " + why + " (usage: " + usage_ + ")"};
    }

private:
    std::string_view line_;
    std::vector<Token> tokens_;
    std::string usage_;
    std::string name_; // how messages name the command
};

// A plain number is tried first, so "-5" is an offset from the origin. What is left must be c
// alone or a letter, a sign and a number; w and h take only a minus, so "w+5" is refused.
Coord Args::coord(std::size_t i, bool xAxis) const {
    const char* axis = xAxis ? "X" : "Y";
    need(i, axis);
    std::string_view w = word(i);
    auto bad = [&](const std::string& why) {
        fail("expects " + std::string(axis) + " to be a coordinate (a number, c, c+N, c-N, " + (xAxis ? "w-N" : "h-N") +
             "), got " + quoted(w) + why);
    };
    if (auto v = toNumber(w)) return {Coord::Base::Origin, *v};
    if (w.empty()) bad("");
    char head = w[0];
    if (head == 'c' && w.size() == 1) return {Coord::Base::Centre, 0};
    if (head == 'c' || head == 'w' || head == 'h') {
        if (head == 'w' && !xAxis) bad(": w-N is for X");
        if (head == 'h' && xAxis) bad(": h-N is for Y");
        if (w.size() < 3 || (w[1] != '+' && w[1] != '-') || (head != 'c' && w[1] == '+')) bad("");
        auto n = toNumber(w.substr(2));
        // toNumber takes a sign of its own, so without the look at w[2] "c+-5" would pass. Reading
        // w[2] is in bounds because words shorter than three characters were refused above.
        if (!n || w[2] == '+' || w[2] == '-') bad("");
        // The sign goes into the offset, so resolve() only ever adds: "w-20" is kept as Extent
        // with -20.
        double off = w[1] == '-' ? -*n : *n;
        return {head == 'c' ? Coord::Base::Centre : Coord::Base::Extent, off};
    }
    // bad() throws, but as a lambda it is not marked noreturn, so the return after it is there
    // only to give the function a value on each path.
    bad("");
    return {};
}

constexpr long long kIntMin = -2147483648LL;
constexpr long long kIntMax = 2147483647LL;

struct Usage {
    const char* name;
    Op op;
    const char* usage;
};

// The first word of a line must equal a name here exactly, case included. A new command needs a
// row here and a case in parseReplay's switch; the order of the rows is the order in which the
// "unknown command" message lists them.
const Usage kUsages[] = {
    {"store", Op::Store, "store KEY int|bool VALUE"},
    {"launch", Op::Launch, "launch"},
    {"start", Op::Start, "start level N | menu | selector | about | final | promotion"},
    {"wait", Op::Wait, "wait SECONDS"},
    {"frames", Op::Frames, "frames N"},
    {"tap", Op::Tap, "tap X Y"},
    {"down", Op::Down, "down ID X Y"},
    {"move", Op::Move, "move ID X Y"},
    {"up", Op::Up, "up ID X Y"},
    {"cancel", Op::Cancel, "cancel ID"},
    {"drag", Op::Drag, "drag ID X1 Y1 X2 Y2 SECONDS"},
    {"accel", Op::Accel, "accel X Y Z [SECONDS]"},
    {"shake", Op::Shake, "shake [SECONDS]"},
    {"key", Op::Key, "key back | menu"},
    {"background", Op::Background, "background SECONDS"},
    {"host", Op::Host, "host METHOD VALUE"},
    {"seed", Op::Seed, "seed N"},
    {"clock", Op::Clock, "clock HH:MM:SS"},
    {"surface", Op::Surface, "surface W H"},
    {"size", Op::Size, "size W H"},
    {"resize", Op::Resize, "resize W H"},
    {"relaunch", Op::Relaunch, "relaunch"},
    {"expect", Op::Expect, "expect WHAT ..."},
};

struct ExpectUsage {
    const char* name;
    Expect kind;
    const char* usage;
};

// MusicNone and MessageAny have no row, as they are not words of their own: parseExpect picks them
// when the argument of `music` is "none" or that of `message` is "any".
const ExpectUsage kExpects[] = {
    {"scene", Expect::Scene, "expect scene NAME"},
    {"won", Expect::Won, "expect won"},
    {"lost", Expect::Lost, "expect lost"},
    {"playing", Expect::Playing, "expect playing"},
    {"coins", Expect::Coins, "expect coins N"},
    {"points", Expect::Points, "expect points N"},
    {"deaths", Expect::Deaths, "expect deaths N"},
    {"current", Expect::Current, "expect current N"},
    {"frontier", Expect::Frontier, "expect frontier N"},
    {"store", Expect::Store, "expect store KEY VALUE"},
    {"host", Expect::Host, "expect host TEXT"},
    {"nohost", Expect::NoHost, "expect nohost TEXT"},
    {"hostcount", Expect::HostCount, "expect hostcount N TEXT"},
    {"sound", Expect::Sound, "expect sound FILE"},
    {"nosound", Expect::NoSound, "expect nosound FILE"},
    {"music", Expect::Music, "expect music FILE | none"},
    {"message", Expect::Message, "expect message TEXT | any"},
    {"nomessage", Expect::NoMessage, "expect nomessage"},
    {"flag", Expect::Flag, "expect flag NAME true|false"},
    {"file", Expect::File, "expect file NAME"},
    {"text", Expect::Text, "expect text TEXT"},
    {"paused", Expect::Paused, "expect paused true|false"},
};

template <class Table> std::string namesOf(const Table& table) {
    std::string out;
    for (const auto& u : table) {
        if (!out.empty()) out += ", ";
        out += u.name;
    }
    return out;
}

// The kind is part of the value: `true` becomes {true, 1} and `1` becomes {false, 1}, and these
// two do not compare equal.
StoreValue storeValue(const Args& a, std::size_t i, bool isBool) {
    if (isBool) return {true, a.boolean(i, "VALUE") ? 1 : 0};
    return {false, static_cast<int>(a.integer(i, "VALUE", kIntMin, kIntMax))};
}

void parseExpect(const std::string_view line, const std::vector<Token>& tokens, Command& c) {
    if (tokens.size() < 2) throw Failure{"`expect` is missing WHAT (one of " + namesOf(kExpects) + ")"};
    std::string_view what = tokens[1].text;
    const ExpectUsage* u = nullptr;
    for (const auto& e : kExpects)
        if (what == e.name) u = &e;
    if (!u) throw Failure{"unknown expect " + quoted(what) + " (expected one of " + namesOf(kExpects) + ")"};
    c.expect = u->kind;
    // The expect word takes the command word's place, so argument 0 is the
    // first one after it; messages name both ("`expect coins` expects N …").
    Args a(line, std::vector<Token>(tokens.begin() + 1, tokens.end()), u->usage, "expect " + std::string(what));
    switch (u->kind) {
    case Expect::Won:
    case Expect::Lost:
    case Expect::Playing:
    case Expect::NoMessage: a.expectCount(0); break;
    case Expect::Scene:
        a.expectCount(1);
        c.name = std::string(a.word(0));
        break;
    case Expect::Coins:
    case Expect::Points:
    case Expect::Deaths:
    case Expect::Current:
    case Expect::Frontier:
        a.expectCount(1);
        c.number = a.integer(0, "N", kIntMin, kIntMax);
        break;
    case Expect::Store: {
        a.expectCount(2);
        c.name = std::string(a.word(0));
        // Unlike the `store` command, this form has no type word, so the value decides: exactly
        // true or false means a bool, anything else must be an integer.
        bool isBool = a.word(1) == "true" || a.word(1) == "false";
        c.value = storeValue(a, 1, isBool);
        break;
    }
    case Expect::Host:
    case Expect::NoHost:
    case Expect::Sound:
    case Expect::NoSound:
    case Expect::Text:
        // There is no argument count check, since blanks belong to the text; rest() only insists
        // that something is there. The choice of word affects nothing but the message.
        c.text = a.rest(0, u->kind == Expect::Sound || u->kind == Expect::NoSound ? "FILE" : "TEXT");
        break;
    case Expect::HostCount:
        c.number = a.integer(0, "N", 0, kIntMax);
        c.text = a.rest(1, "TEXT");
        break;
    case Expect::Music:
        c.text = a.rest(0, "FILE");
        // Compared after decoding and against the whole rest of the line, so "none" followed by
        // more words is still a file name. This overrides the kind set from the table above.
        if (c.text == "none") c.expect = Expect::MusicNone;
        break;
    case Expect::Message:
        c.text = a.rest(0, "TEXT");
        if (c.text == "any") c.expect = Expect::MessageAny;
        break;
    case Expect::Flag:
        a.expectCount(2);
        c.name = std::string(a.word(0));
        c.flag = a.boolean(1, "the value");
        break;
    case Expect::File: {
        c.text = a.rest(0, "NAME");
        std::string why;
        // The name is checked while parsing, so one that isResourceName refuses stops the replay
        // before it starts, with the reason in the message.
        if (!engine::FileUtils::isResourceName(c.text, &why)) a.fail("expects NAME inside the writable folder: " + why);
        break;
    }
    case Expect::Paused:
        a.expectCount(1);
        c.flag = a.boolean(0, "the value");
        break;
    // No row of kExpects has these kinds, so the switch never gets here with them; the cases keep
    // it complete over the enum.
    case Expect::MusicNone:
    case Expect::MessageAny: break;
    }
}

// Checks the fingers across the script: which are down at each line.
class Fingers {
public:
    void down(int id, int line) {
        requireFree(id);
        down_[id] = line;
    }
    // Also called alone by `tap` and `drag`, which need a free finger but leave none down after
    // their line. The line kept in the map serves only this message.
    void requireFree(int id) const {
        auto it = down_.find(id);
        if (it != down_.end())
            throw Failure{"finger " + std::to_string(id) + " is already down (since line " +
                          std::to_string(it->second) + ")"};
    }
    void requireDown(int id) const {
        if (!down_.count(id))
            throw Failure{"finger " + std::to_string(id) + " is not down (no `down " + std::to_string(id) +
                          " X Y` before this line)"};
    }
    // Shared by `up` and `cancel`. A finger need not be lifted before the script ends; the parse
    // does not check for fingers left down.
    void lift(int id) {
        requireDown(id);
        down_.erase(id);
    }
    void clear() { down_.clear(); }

private:
    std::map<int, int> down_; // id → line it went down on
};

// A new callback must also be added to the message in parseReplay's Host case, which spells the
// names out by hand.
std::optional<HostArg> lookupHost(std::string_view method) {
    static const std::pair<const char*, HostArg> kCallbacks[] = {
        {"setADFrequency", HostArg::Int}, {"setIsHidden", HostArg::Bool},       {"setIsHiddenAD", HostArg::Bool},
        {"setIsKTPLAY", HostArg::Any},    {"setShareAddCoinPic", HostArg::Int}, {"addShareScore", HostArg::Int},
    };
    for (const auto& [name, arg] : kCallbacks)
        if (method == name) return arg;
    return std::nullopt;
}

} // namespace

// On a window 480 wide, "c+10" gives 240 + 10 = 250 and "w-20" gives 480 - 20 = 460. The last
// return serves only a base outside the enum.
double Coord::resolve(double extent) const {
    switch (base) {
    case Base::Origin: return offset;
    case Base::Centre: return extent * 0.5 + offset;
    case Base::Extent: return extent + offset;
    }
    return offset;
}

// A half rounds away from zero. The longest time allowed for a wait, 3600 s, gives 216000 frames,
// the same as kMaxFrames.
long long framesFor(double seconds) { return std::llround(seconds * 60.0); }

std::optional<HostArg> hostCallbackArg(std::string_view method) { return lookupHost(method); }

// The result holds either the whole script or an error with an empty command list, never the
// commands before the error. Commands keep their own copies of names and source, so the script
// does not depend on `text` once this returns.
ParseResult parseReplay(std::string_view text) {
    ParseResult result;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
        result.error = ParseError{line, "the replay is not text (a NUL byte at offset " + std::to_string(nul) + ")"};
        return result;
    }
    Fingers fingers;
    int runAt = 0; // the first line that runs game code: a launch (explicit or not) or a host callback
    int lineNo = 0;
    std::size_t pos = 0;
    // The test is <= so that an empty text still goes through once, as one empty line. After the
    // last line pos is one past the size, which ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (line.empty() || line.front() == '#') {
            if (end == text.size()) break;
            continue;
        }

        Command c;
        c.line = lineNo;
        c.source = std::string(line);
        std::vector<Token> tokens = tokenize(line);
        try {
            const Usage* u = nullptr;
            for (const auto& candidate : kUsages)
                if (tokens[0].text == candidate.name) u = &candidate;
            if (!u)
                throw Failure{"unknown command " + quoted(tokens[0].text) + " (expected one of " + namesOf(kUsages) +
                              ")"};
            c.op = u->op;
            // The tokens are copied, not moved, because an `expect` line still needs them for
            // parseExpect.
            Args a(line, tokens, u->usage);
            switch (c.op) {
            case Op::Store: {
                a.expectCount(3);
                if (runAt)
                    a.fail("presets the store, which must happen before the game runs (line " + std::to_string(runAt) +
                           " already ran it)");
                c.name = std::string(a.word(0));
                if (c.name.size() > engine::KeyValueStore::kMaxKeyBytes)
                    a.fail("expects a KEY of at most " + std::to_string(engine::KeyValueStore::kMaxKeyBytes) +
                           " bytes");
                if (a.word(1) != "int" && a.word(1) != "bool")
                    a.fail("expects the type int or bool, got " + quoted(a.word(1)));
                c.value = storeValue(a, 2, a.word(1) == "bool");
                break;
            }
            case Op::Launch:
            case Op::Relaunch:
                a.expectCount(0);
                // A relaunch starts with no finger down, so a `down` after it may reuse an ID that
                // was never lifted. A plain `launch` leaves the fingers as they are.
                if (c.op == Op::Relaunch) fingers.clear();
                break;
            case Op::Start:
                a.need(0, "the target (level N, menu, selector, about, final or promotion)");
                if (a.word(0) == "level") {
                    a.expectCount(2);
                    c.target = StartTarget::Level;
                    c.number = a.integer(1, "N", kIntMin, kIntMax);
                } else {
                    a.expectCount(1);
                    static const std::pair<const char*, StartTarget> kTargets[] = {
                        {"menu", StartTarget::Menu},           {"selector", StartTarget::Selector},
                        {"about", StartTarget::About},         {"final", StartTarget::Final},
                        {"promotion", StartTarget::Promotion},
                    };
                    bool found = false;
                    for (const auto& [name, target] : kTargets)
                        if (a.word(0) == name) {
                            c.target = target;
                            found = true;
                        }
                    if (!found) a.fail("has no target " + quoted(a.word(0)));
                }
                break;
            case Op::Wait:
                a.expectCount(1);
                c.seconds = a.seconds(0, kMaxSeconds);
                break;
            case Op::Frames:
                a.expectCount(1);
                c.number = a.integer(0, "N", 0, kMaxFrames);
                break;
            case Op::Tap:
                a.expectCount(2);
                c.at = a.point(0);
                // A tap plays as finger 0, so it is refused between `down 0` and `up 0`, but
                // allowed while only other fingers are down.
                fingers.requireFree(0);
                break;
            case Op::Down:
            case Op::Move:
            case Op::Up:
                a.expectCount(3);
                c.finger = static_cast<int>(a.integer(0, "ID", 0, kIntMax));
                c.at = a.point(1);
                if (c.op == Op::Down)
                    fingers.down(c.finger, lineNo);
                else if (c.op == Op::Move)
                    fingers.requireDown(c.finger);
                else
                    fingers.lift(c.finger);
                break;
            case Op::Cancel:
                a.expectCount(1);
                c.finger = static_cast<int>(a.integer(0, "ID", 0, kIntMax));
                fingers.lift(c.finger);
                break;
            case Op::Drag:
                a.expectCount(6);
                c.finger = static_cast<int>(a.integer(0, "ID", 0, kIntMax));
                c.at = a.point(1);
                c.to = a.point(3);
                // The points take arguments 1 to 4, which puts the time at 5. It must last at
                // least a frame, so `drag` with 0 seconds is refused although `wait 0` is fine.
                c.seconds = a.seconds(5, kMaxSeconds, true);
                fingers.requireFree(c.finger);
                break;
            case Op::Accel:
                a.expectCountBetween(3, 4);
                c.ax = a.number(0, "X");
                c.ay = a.number(1, "Y");
                c.az = a.number(2, "Z");
                if (a.count() == 4) {
                    c.seconds = a.seconds(3, kMaxSeconds, true);
                    // Set apart from `seconds` so a lone sample, which leaves seconds at 0, can be
                    // told from one that is held for a time.
                    c.hasSeconds = true;
                }
                break;
            case Op::Shake:
                a.expectCountBetween(0, 1);
                // Without an argument the shake lasts half a second, which is 30 frames.
                c.seconds = a.count() == 1 ? a.seconds(0, kMaxSeconds, true) : 0.5;
                break;
            case Op::Key:
                a.expectCount(1);
                if (a.word(0) != "back" && a.word(0) != "menu")
                    a.fail("expects back or menu, got " + quoted(a.word(0)));
                c.flag = a.word(0) == "back";
                break;
            case Op::Background:
                a.expectCount(1);
                c.seconds = a.seconds(0, kMaxBackgroundSeconds);
                break;
            case Op::Host: {
                a.expectCount(2);
                c.name = std::string(a.word(0));
                auto arg = lookupHost(c.name);
                if (!arg)
                    a.fail("has no callback " + quoted(c.name) +
                           " (expected setADFrequency, setIsHidden, setIsHiddenAD, setIsKTPLAY, "
                           "setShareAddCoinPic or addShareScore)");
                auto b = toBool(a.word(1));
                // For a callback that takes any value the word decides: `setIsKTPLAY true` sets
                // flag and makes number 1, while `setIsKTPLAY 1` sets number to 1 and leaves flag
                // false. A Bool callback goes this way whatever the word is, so boolean() gives
                // the error for a bad one.
                if (*arg == HostArg::Bool || (*arg == HostArg::Any && b)) {
                    c.flag = a.boolean(1, "VALUE");
                    c.number = c.flag ? 1 : 0;
                } else {
                    c.number = a.integer(1, "VALUE", kIntMin, kIntMax);
                }
                break;
            }
            case Op::Seed:
                a.expectCount(1);
                c.number = a.integer(0, "N", kIntMin, kIntMax);
                break;
            case Op::Clock: {
                a.expectCount(1);
                std::string_view w = a.word(0);
                auto part = [&](std::size_t from, std::size_t len, int max) -> int {
                    auto v = toInteger(w.substr(from, len));
                    // The digit test is needed because toInteger accepts a sign: "+1:00:00" has
                    // the right length and colons and would pass as hour 1. With no sign possible,
                    // only the upper bound is left to check.
                    if (w.substr(from, len).find_first_not_of("0123456789") != std::string_view::npos || !v || *v > max)
                        a.fail("expects the time of day HH:MM:SS (00:00:00 to 23:59:59), got " + quoted(w));
                    return static_cast<int>(*v);
                };
                // Comes before the calls of part(), whose substr positions rely on the length
                // being 8.
                if (w.size() != 8 || w[2] != ':' || w[5] != ':')
                    a.fail("expects the time of day HH:MM:SS (00:00:00 to 23:59:59), got " + quoted(w));
                c.hours = part(0, 2, 23);
                c.minutes = part(3, 2, 59);
                c.secs = part(6, 2, 59);
                break;
            }
            case Op::Size:
                if (runAt)
                    a.fail("sets the surface the game starts on, which must happen before the game runs (line " +
                           std::to_string(runAt) + " already ran it)");
                // `size` differs from the other two only in when it may appear; the width and
                // height are read by the same code.
                [[fallthrough]];
            case Op::Surface:
            case Op::Resize:
                a.expectCount(2);
                c.width = static_cast<int>(a.integer(0, "W", 1, kMaxSurfaceSide));
                c.height = static_cast<int>(a.integer(1, "H", 1, kMaxSurfaceSide));
                break;
            case Op::Expect: parseExpect(line, tokens, c); break;
            }
        } catch (const Failure& f) {
            // A Failure does not know its line, so it is added here, where the count is kept.
            result.error = ParseError{lineNo, f.message};
            result.script.commands.clear();
            return result;
        }
        // Tested before the command is added, so exactly kMaxCommands are accepted and the next
        // one is refused. Blank lines and '#' lines do not count.
        if (result.script.commands.size() >= kMaxCommands) {
            result.error = ParseError{lineNo, "the replay has more than " + std::to_string(kMaxCommands) +
                                                  " commands; split it into shorter replays"};
            result.script.commands.clear();
            return result;
        }
        bool outsideTheGame = c.op == Op::Store || c.op == Op::Seed || c.op == Op::Clock || c.op == Op::Size;
        if (!outsideTheGame && !runAt) runAt = lineNo;
        result.script.commands.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return result;
}

} // namespace trickbox::replay

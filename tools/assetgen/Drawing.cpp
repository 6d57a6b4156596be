/*
 * Turns the text of one manifest line into Layer records in two steps: tokenize() cuts it into
 * layers of tokens, then parseLayer() reads each layer against the KindRule row that its first
 * word selects. The tables behind kinds(), kOptionNames and namedColours() drive both the
 * recognition of words and the word lists shown in messages. Numbers and options may be mixed
 * freely after the content, so checks that relate one to another wait until a layer's tokens are
 * all read. parseLayers() is the entry point and keeps a layer when parseLayer() returns an empty
 * string. Nothing is carried from one call to the next except the constant tables, built on first
 * use.
 */
#include "tools/assetgen/Drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace assetgen {

namespace {

// The quoted mark must outlive tokenizing because it changes meaning: a quoted "0.5" is not
// accepted as a number, a quoted "rect" does not start a layer, and an = inside quotes does not
// make an option.
struct Token {
    std::string text;
    bool quoted = false;
};

// Which options a kind of layer takes.
enum Option : unsigned {
    // Each option is its own bit, so one unsigned holds both the set a kind accepts
    // (KindRule::options) and the set already met in a layer (`seen` in parseLayer()).
    kFill = 1 << 0,
    kStroke = 1 << 1,
    kWidth = 1 << 2,
    kAlpha = 1 << 3,
    kRotate = 1 << 4,
    kRadius = 1 << 5,
    kSize = 1 << 6,
    kFlip = 1 << 7,
    kShadow = 1 << 8,
    kAlign = 1 << 9,
    kFont = 1 << 10,
    kBold = 1 << 11,
    kStretch = 1 << 12,
    kPoints = 1 << 13,
    kInner = 1 << 14,
};

struct OptionName {
    Option option;
    const char* name;
};
// An option is recognised by its entry here, and optionList() prints names in this order. A new
// option also needs its bit in the kinds that take it and a case in parseLayer()'s switch; without
// the case its value would be accepted and dropped.
constexpr OptionName kOptionNames[] = {
    {kFill, "fill"},     {kStroke, "stroke"}, {kWidth, "width"},     {kAlpha, "alpha"},   {kRotate, "rotate"},
    {kRadius, "radius"}, {kSize, "size"},     {kFlip, "flip"},       {kShadow, "shadow"}, {kAlign, "align"},
    {kFont, "font"},     {kBold, "bold"},     {kStretch, "stretch"}, {kPoints, "points"}, {kInner, "inner"},
};

struct KindRule {
    const char* word;
    LayerKind kind;
    bool hasContent;          // emoji and text: the token after the word
    // Example: {0, 4} takes exactly none or four, while {-6} takes 6, 8, 10 and so on, but not 7.
    std::vector<int> counts;  // how many numbers it takes; a negative n: at least -n, in pairs
    const char* numbersUsage; // for the message when the count is wrong
    unsigned options;
};

constexpr unsigned kShapeOptions = kFill | kStroke | kWidth | kAlpha | kRotate;

// The table order is the order of layerWords(). findKind() hands out pointers into this table,
// which stay valid because it is static and const.
const std::vector<KindRule>& kinds() {
    static const std::vector<KindRule> table = {
        {"rect", LayerKind::Rect, false, {0, 4}, "none or X Y W H", kShapeOptions},
        {"rrect", LayerKind::RoundRect, false, {0, 4}, "none or X Y W H", kShapeOptions | kRadius},
        {"ellipse", LayerKind::Ellipse, false, {0, 4}, "none or X Y W H", kShapeOptions},
        {"circle", LayerKind::Circle, false, {3}, "CX CY R", kShapeOptions},
        {"star", LayerKind::Star, false, {3}, "CX CY R", kShapeOptions | kPoints | kInner},
        {"poly", LayerKind::Polygon, false, {-6}, "three or more points X Y", kShapeOptions},
        {"line", LayerKind::Line, false, {-4}, "two or more points X Y", kStroke | kWidth | kAlpha | kRotate},
        {"emoji",
         LayerKind::Emoji,
         true,
         {0, 2, 4},
         "none, CX CY, or X Y W H",
         kAlpha | kRotate | kSize | kFlip | kShadow | kStretch},
        {"text",
         LayerKind::Text,
         true,
         {0, 2},
         "none or CX CY",
         kFill | kStroke | kWidth | kAlpha | kRotate | kSize | kFlip | kShadow | kAlign | kFont | kBold},
        {"pressed", LayerKind::Pressed, true, {0}, "no numbers", 0},
    };
    return table;
}

// Builds the bracketed list for the unknown option message; for a rect it gives "fill, stroke,
// width, alpha, rotate".
std::string optionList(unsigned options) {
    std::string out;
    for (const OptionName& o : kOptionNames) {
        if (!(options & o.option)) continue;
        if (!out.empty()) out += ", ";
        out += o.name;
    }
    return out;
}

struct NamedColour {
    const char* name;
    Colour colour;
};

// Maps byte channels to the 0–1 floats of Colour, so 255 becomes 1 and 128 about 0.502. Alpha
// defaults to opaque; "transparent" is the one entry that passes its own.
constexpr Colour rgb(int r, int g, int b, int a = 255) {
    return Colour{static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255,
                  static_cast<float>(a) / 255};
}

const std::vector<NamedColour>& namedColours() {
    static const std::vector<NamedColour> table = {
        {"black", rgb(0, 0, 0)},        {"white", rgb(255, 255, 255)}, {"grey", rgb(128, 128, 128)},
        {"red", rgb(220, 30, 40)},      {"darkred", rgb(130, 10, 20)}, {"orange", rgb(245, 140, 20)},
        {"yellow", rgb(255, 220, 40)},  {"gold", rgb(240, 190, 40)},   {"green", rgb(60, 170, 70)},
        {"darkgreen", rgb(20, 90, 40)}, {"blue", rgb(40, 110, 220)},   {"navy", rgb(20, 40, 100)},
        {"sky", rgb(130, 200, 245)},    {"purple", rgb(140, 60, 180)}, {"pink", rgb(245, 150, 180)},
        {"brown", rgb(130, 80, 40)},    {"cream", rgb(250, 240, 215)}, {"transparent", rgb(0, 0, 0, 0)},
    };
    return table;
}

// Returns -1 for a character that is no hex digit. Callers must test for it before combining
// digits, since a negative half would still produce a number.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits `text` into layers of tokens. A quoted token keeps its spaces and
// `|`; outside quotes `|` ends a layer even without spaces around it.
bool tokenize(const std::string& text, std::vector<std::vector<Token>>& layers, std::string& error) {
    // Starting with one empty layer means layers.back() is valid for the first token, and blank
    // text comes out as a single empty layer, which parseLayers() tells apart from a stray `|`.
    layers.assign(1, {});
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '|') {
            layers.emplace_back();
            ++i;
        } else if (c == '"') {
            Token t{{}, true};
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash that is the last character of the text fails the size test and is
                // added as it stands; the loop then ends with the quote still open, so the error
                // below is reported.
                if (d == '\\' && i < text.size()) {
                    char e = text[i++];
                    if (e == 'n')
                        t.text += '\n';
                    else if (e == '"' || e == '\\')
                        t.text += e;
                    else {
                        error = std::string("unknown escape \\") + e + " in a quoted text (\\\" \\\\ \\n)";
                        return false;
                    }
                    continue;
                }
                t.text += d;
            }
            // Without this flag, a closing quote at the very end of the text would look the same
            // as running out of characters.
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
            layers.back().push_back(std::move(t));
        } else {
            // The first character here is known not to be a separator, so at least one is consumed
            // and the outer loop advances. A quote ends a bare word: `fill="red"` becomes the
            // token `fill=` and a quoted `red`, so option values have to be written without
            // quotes.
            Token t;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '|' &&
                   text[i] != '"')
                t.text += text[i++];
            layers.back().push_back(std::move(t));
        }
    }
    return true;
}

// Succeeds when the whole string is one finite number. The end check refuses "0.5x", and isfinite
// is needed because from_chars also reads "inf" and "nan". `out` may already have been written
// when this returns false.
bool parseFloat(const std::string& s, float& out) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+') ++begin; // from_chars takes no leading '+'
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::optional<Length> parseLength(const std::string& s) {
    Length l;
    std::string number = s;
    // The length must exceed 2 so that a bare "pt" is left whole and fails as a number. "12pt"
    // becomes value 12 with points set; "0.5" stays a fraction.
    if (number.size() > 2 && number.compare(number.size() - 2, 2, "pt") == 0) {
        number.resize(number.size() - 2);
        l.points = true;
    }
    if (!parseFloat(number, l.value)) return std::nullopt;
    return l;
}

const KindRule* findKind(const std::string& word) {
    for (const KindRule& k : kinds())
        if (word == k.word) return &k;
    return nullptr;
}

bool countFits(const KindRule& rule, int n) {
    for (int c : rule.counts) {
        if (c >= 0 && n == c) return true;
        if (c < 0 && n >= -c && n % 2 == 0) return true;
    }
    return false;
}

// One layer's tokens into `layer`; "" when it is good, else what is wrong.
std::string parseLayer(const std::vector<Token>& tokens, Layer& layer) {
    // Needs at least one token; parseLayers() skips empty layers before calling. On an error
    // `layer` may be partly filled, so the caller must discard it.
    const Token& head = tokens.front();
    const KindRule* rule = head.quoted ? nullptr : findKind(head.text);
    if (!rule) {
        std::string words;
        for (const std::string& w : layerWords()) words += (words.empty() ? "" : ", ") + w;
        std::string hint;
        // A dot in the unknown word suggests a file name, such as an indented "pause-1.png", hence
        // the extra advice about indentation.
        if (head.text.find('.') != std::string::npos)
            hint = "; an indented line adds layers to the frame above it, a frame line starts in the first column";
        return "unknown drawing word \"" + head.text + "\" (" + words + ")" + hint;
    }
    layer.kind = rule->kind;
    std::size_t next = 1;
    if (rule->hasContent) {
        if (tokens.size() < 2) return std::string(rule->word) + " needs what to draw after it";
        // The token after the word is the content whatever it looks like, so `text fill=red` would
        // take "fill=red" as its text. An empty content can come only from "", as bare tokens have
        // at least one character.
        layer.content = tokens[1].text;
        if (layer.content.empty()) return std::string(rule->word) + " has nothing to draw (\"\")";
        next = 2;
    }

    unsigned seen = 0;
    for (std::size_t i = next; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Splits at the first =, so `fill=#f00:#00f` gives the key `fill` and the value
        // `#f00:#00f`. With no = the whole token is the key, which is how the bare flags are
        // found.
        auto eq = t.quoted ? std::string::npos : t.text.find('=');
        std::string key = eq == std::string::npos ? t.text : t.text.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : t.text.substr(eq + 1);
        const OptionName* option = nullptr;
        if (!t.quoted)
            for (const OptionName& o : kOptionNames)
                if (key == o.name) option = &o;
        bool isFlag = option && (option->option == kBold || option->option == kStretch);
        // Whatever has no = and is not a flag must be a positional number, so a bare `fill` is
        // reported as not being a number. Numbers are collected in written order and counted after
        // the loop.
        if (eq == std::string::npos && !isFlag) {
            std::optional<Length> n = t.quoted ? std::nullopt : parseLength(t.text);
            if (!n) return std::string(rule->word) + ": \"" + t.text + "\" is not a number (0.5, -0.1, 12pt)";
            layer.numbers.push_back(*n);
            continue;
        }
        // Unknown words and options that belong to other kinds get the same message. This comes
        // before the duplicate test, so `seen` gathers only options this kind accepts.
        if (!option || !(rule->options & option->option))
            return std::string(rule->word) + ": unknown option \"" + key + "\"" +
                   (rule->options ? " (" + optionList(rule->options) + ")" : " (it takes none)");
        if (seen & option->option) return std::string(rule->word) + ": " + key + " is given twice";
        seen |= option->option;
        // Flags finish here and do not reach the switch below. `bold=1` is refused rather than
        // read as true.
        if (isFlag) {
            if (eq != std::string::npos) return std::string(rule->word) + ": " + key + " takes no value";
            (option->option == kBold ? layer.bold : layer.stretch) = true;
            continue;
        }
        // Common start of the value messages, completed by each case: `rect: alpha=2 is not an
        // opacity from 0 to 1`.
        std::string bad = std::string(rule->word) + ": " + key + "=" + value + " ";
        switch (option->option) {
        case kFill: {
            // Without a colon, substr(0, npos) is the whole value and both ends get the same
            // colour. `red:` leaves an empty second half, which parseColour() refuses, so a
            // half-written gradient is an error.
            auto colon = value.find(':');
            auto top = parseColour(value.substr(0, colon));
            auto bottom = colon == std::string::npos ? top : parseColour(value.substr(colon + 1));
            if (!top || !bottom) return bad + "is not a colour (#rgb, #rrggbb, #rrggbbaa, a name, or C1:C2)";
            layer.fill = Paint{*top, *bottom};
            break;
        }
        case kStroke:
        case kShadow: {
            auto c = parseColour(value);
            if (!c) return bad + "is not a colour (#rgb, #rrggbb, #rrggbbaa or a name)";
            (option->option == kStroke ? layer.stroke : layer.shadow) = *c;
            break;
        }
        case kWidth:
        case kRadius:
        case kSize: {
            auto l = parseLength(value);
            // A radius of 0 is accepted, while a zero width or size is an error. The sign test
            // looks at the value alone, so it holds for fractions and points alike.
            bool zeroOk = option->option == kRadius;
            if (!l || l->value < 0 || (!zeroOk && l->value == 0))
                return bad + (zeroOk ? "is not a length of 0 or more" : "is not a positive length") + " (0.1, 12pt)";
            (option->option == kWidth ? layer.width : option->option == kRadius ? layer.radius : layer.size) = *l;
            break;
        }
        case kAlpha:
            if (!parseFloat(value, layer.alpha) || layer.alpha < 0 || layer.alpha > 1)
                return bad + "is not an opacity from 0 to 1";
            break;
        case kRotate:
            if (!parseFloat(value, layer.rotate)) return bad + "is not an angle in degrees";
            break;
        case kPoints: {
            // Read as an integer, so "5.5" stops at the dot and fails the end check. Unlike
            // parseFloat(), this accepts no leading +.
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), layer.points);
            if (ec != std::errc() || ptr != value.data() + value.size() || layer.points < 3 || layer.points > 64)
                return bad + "is not a whole number of points from 3 to 64";
            break;
        }
        case kInner:
            if (!parseFloat(value, layer.inner) || layer.inner <= 0 || layer.inner > 1)
                return bad + "is not a fraction of the radius above 0 and up to 1";
            break;
        case kFlip:
            if (value == "x")
                layer.flipX = true;
            else if (value == "y")
                layer.flipY = true;
            else if (value == "xy" || value == "yx")
                layer.flipX = layer.flipY = true;
            else
                return bad + "is not x, y or xy";
            break;
        case kAlign:
            if (value == "left")
                layer.align = TextAlign::Left;
            else if (value == "center" || value == "centre")
                layer.align = TextAlign::Center;
            else if (value == "right")
                layer.align = TextAlign::Right;
            else
                return bad + "is not left, center or right";
            break;
        case kFont:
            if (value == "hei")
                layer.face = TextFace::Hei;
            else if (value == "mono")
                layer.face = TextFace::Mono;
            else
                return bad + "is not a font of the pack (hei, mono)";
            break;
        default: break;
        }
    }

    // From here on the layer is judged as a whole. The count must be checked first: the tests
    // below index numbers[2] and numbers[3], which exist only once countFits() has confirmed the
    // form.
    int n = static_cast<int>(layer.numbers.size());
    if (!countFits(*rule, n))
        return std::string(rule->word) + " takes " + rule->numbersUsage + ", got " + std::to_string(n) + " number" +
               (n == 1 ? "" : "s");
    bool boxForm = (layer.kind == LayerKind::Rect || layer.kind == LayerKind::RoundRect ||
                    layer.kind == LayerKind::Ellipse || layer.kind == LayerKind::Emoji) &&
                   n == 4;
    // Only W and H are restricted; X and Y may be negative, which places a box partly or wholly
    // outside its frame.
    if (boxForm && (layer.numbers[2].value <= 0 || layer.numbers[3].value <= 0))
        return std::string(rule->word) + ": the box's W and H must be positive";
    if ((layer.kind == LayerKind::Circle || layer.kind == LayerKind::Star) && layer.numbers[2].value <= 0)
        return std::string(rule->word) + ": the radius must be positive";
    // The message can name emoji outright because no other kind lists kStretch. The same flag
    // without the four numbers has no box to fill.
    if (layer.stretch && !boxForm) return "emoji: stretch needs a box X Y W H";
    // The form without numbers is refused as well as the box: size= is accepted only together with
    // CX CY. Text also has size=, but with no such limit.
    if (layer.size && layer.kind == LayerKind::Emoji && n != 2)
        return "emoji: size= is for the centred form (CX CY); a box X Y W H sets the size itself";
    if (layer.kind == LayerKind::Line && !layer.stroke) return "line needs stroke= (its colour)";
    // The kinds exempted here have other sources for their look: a line was tested just above, an
    // emoji or pressed layer takes no fill or stroke, and text may leave both out because its fill
    // has a default.
    if (layer.kind != LayerKind::Line && layer.kind != LayerKind::Emoji && layer.kind != LayerKind::Text &&
        layer.kind != LayerKind::Pressed && !layer.fill && !layer.stroke)
        return std::string(rule->word) + " needs fill= or stroke= (or both)";
    // A stroke without width= passes and leaves layer.width unset, so whoever paints the layer can
    // tell a missing width from a written one.
    if (layer.width && !layer.stroke)
        return std::string(rule->word) + ": width= is the width of stroke=, which is not given";
    return {};
}

} // namespace

// Derived from kinds() so the published list cannot drift from what the parser accepts. Both are
// built on first call, which avoids depending on the order in which static objects are
// initialised.
const std::vector<std::string>& layerWords() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        for (const KindRule& k : kinds()) w.emplace_back(k.word);
        return w;
    }();
    return words;
}

const std::vector<std::string>& colourNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const NamedColour& c : namedColours()) n.emplace_back(c.name);
        return n;
    }();
    return names;
}

// Names match exactly, in lower case, whereas hex digits may be in either case. Text that is
// neither gives nullopt, including an empty string and a lone #.
std::optional<Colour> parseColour(const std::string& text) {
    for (const NamedColour& c : namedColours())
        if (text == c.name) return c.colour;
    if (text.size() < 2 || text[0] != '#') return std::nullopt;
    std::string hex = text.substr(1);
    if (hex.size() == 3 || hex.size() == 4) {
        std::string wide;
        // Short forms double each digit: #f80 becomes ff8800, then gains ff for alpha, giving 1,
        // about 0.533, 0 and 1. With four digits the last is alpha, so #f808 has an alpha of
        // 136/255, about 0.53.
        for (char c : hex) wide += std::string(2, c);
        hex = wide;
    }
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    if (hex.size() == 6) hex += "ff";
    float channel[4];
    for (int k = 0; k < 4; ++k) {
        int hi = hexDigit(hex[2 * k]), lo = hexDigit(hex[2 * k + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[k] = static_cast<float>(hi * 16 + lo) / 255;
    }
    return Colour{channel[0], channel[1], channel[2], channel[3]};
}

void parseLayers(const std::string& text, const std::string& where, std::vector<Layer>& layers,
                 std::vector<std::string>& errors) {
    std::vector<std::vector<Token>> parts;
    std::string error;
    // A quoting mistake drops the whole line, including layers before it, because the layer
    // boundaries after an open quote are unknown. Mistakes found later by parseLayer() cost just
    // their own layer.
    if (!tokenize(text, parts, error)) {
        errors.push_back(where + ": " + error);
        return;
    }
    for (const auto& tokens : parts) {
        if (tokens.empty()) {
            // One empty part means the text was blank, which is fine. With more parts an empty one
            // comes from a doubled, leading or trailing `|`; it is reported and the remaining
            // layers are still read.
            if (parts.size() > 1) errors.push_back(where + ": an empty layer between two `|`");
            continue;
        }
        Layer layer;
        layer.where = where;
        std::string why = parseLayer(tokens, layer);
        if (why.empty())
            layers.push_back(std::move(layer));
        else
            errors.push_back(where + ": " + why);
    }
}

} // namespace assetgen

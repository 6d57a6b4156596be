/*
 * Turns property list XML into a tree of PlistValue and reads typed values back out of it.
 * loadPlist fetches the text by resource name and passes it to parsePlist, where pugixml builds
 * the document and a Converter walks it recursively, value() calling dict() and array(), which
 * call value() again. Parsing is strict: the first bad element ends it with one logged message and
 * no value. The accessors are lenient instead and answer a type that does not fit with zero,
 * false, something empty or a null pointer. The functions at the end separately parse brace-style
 * geometry strings into vectors, sizes and rectangles.
 */
#include "engine/resources/PropertyList.h"

#include "engine/base/WorkCounters.h"
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <unordered_set>

namespace engine {

// ---- accessors -------------------------------------------------------------

const PlistDict& PlistValue::dict() const {
    // A shared empty dictionary lets the function return a reference even when the value holds
    // another type, so callers can loop or look up without a type check.
    static const PlistDict empty;
    const PlistDict* d = std::get_if<PlistDict>(&value_);
    return d ? *d : empty;
}

const PlistArray& PlistValue::array() const {
    static const PlistArray empty;
    const PlistArray* a = std::get_if<PlistArray>(&value_);
    return a ? *a : empty;
}

// A linear search in stored order. The pointer leads into this value and holds just as long as the
// value exists and is not changed; a value that is no dictionary gives null.
const PlistValue* PlistValue::get(std::string_view key) const {
    for (const auto& [k, v] : dict()) {
        if (k == key) return &v;
    }
    return nullptr;
}

std::string PlistValue::asString() const {
    switch (type()) {
    case Type::String: return std::get<std::string>(value_);
    case Type::Date: return std::get<Date>(value_).text;
    case Type::Data: return std::get<Data>(value_).base64;
    case Type::Integer: return std::to_string(std::get<std::int64_t>(value_));
    case Type::Real: {
        char buffer[64];
        // to_chars writes the shortest text that reads back as the same double, whatever the
        // locale: 0.1 becomes "0.1".
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    case Type::Bool: return std::get<bool>(value_) ? "true" : "false";
    case Type::Dict:
    case Type::Array: return {};
    }
    return {};
}

std::int64_t PlistValue::asInt64() const {
    switch (type()) {
    case Type::Integer: return std::get<std::int64_t>(value_);
    case Type::Real: {
        double d = std::get<double>(value_);
        // NaN would fail both range tests below and reach the cast, where the conversion is
        // undefined.
        if (std::isnan(d)) return 0;
        // Clamp in double first: converting an out-of-range double is undefined.
        if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        // The limits sit slightly inside the real range of about 9.223e18, so values between the
        // two are clamped as well.
        if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
        // The cast drops the fraction towards zero, so -2.7 becomes -2.
        return static_cast<std::int64_t>(d);
    }
    case Type::Bool: return std::get<bool>(value_) ? 1 : 0;
    case Type::String: {
        const std::string& s = std::get<std::string>(value_);
        const char* p = s.data();
        const char* end = p + s.size();
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
        // hand.
        if (p < end && *p == '+') ++p;
        std::int64_t value = 0;
        // Parsing stops at the first character that does not fit, so "12px" gives 12 and "abc"
        // gives 0. The <integer> element is stricter than this.
        auto [stop, ec] = std::from_chars(p, end, value);
        // On overflow from_chars leaves value untouched, so the sign character decides which limit
        // is returned.
        if (ec == std::errc::result_out_of_range) {
            return (p < end && *p == '-') ? std::numeric_limits<std::int64_t>::min()
                                          : std::numeric_limits<std::int64_t>::max();
        }
        return ec == std::errc() ? value : 0;
    }
    default: return 0;
    }
}

// Clamps instead of cutting off high bits: 3000000000 becomes 2147483647 where int has 32 bits.
int PlistValue::asInt() const {
    std::int64_t v = asInt64();
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double PlistValue::asDouble() const {
    switch (type()) {
    case Type::Real: return std::get<double>(value_);
    // Integers beyond 2^53 may be rounded here, as a double cannot hold each of them exactly.
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(value_));
    case Type::Bool: return std::get<bool>(value_) ? 1.0 : 0.0;
    case Type::String: {
        const std::string& s = std::get<std::string>(value_);
        const char* p = s.data();
        const char* end = p + s.size();
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p < end && *p == '+') ++p;
        double value = 0;
        auto [stop, ec] = std::from_chars(p, end, value);
        // Text that is out of range, such as "1e999", gives 0 and is not clamped, unlike asInt64.
        return ec == std::errc() ? value : 0.0;
    }
    default: return 0;
    }
}

float PlistValue::asFloat() const { return static_cast<float>(asDouble()); }

bool PlistValue::asBool() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(value_);
    case Type::Integer: return std::get<std::int64_t>(value_) != 0;
    case Type::Real: return std::get<double>(value_) != 0;
    case Type::String: {
        std::string s = std::get<std::string>(value_);
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Other strings are false, even "2", although the integer 2 counts as true.
        return s == "true" || s == "yes" || s == "1";
    }
    default: return false;
    }
}

// ---- parsing ---------------------------------------------------------------

namespace {

// The four characters XML treats as white space, independent of the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text, so that text has to outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Empty text counts as blank, since the loop then finds nothing to object to.
bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (!isSpace(*text)) return false;
    }
    return true;
}

// Converts one document and writes its error into a string owned by the caller, which must outlive
// the converter. The failing method fills in the message and returns nullopt; the callers above
// pass that on without a message of their own, so the innermost cause is what gets reported.
class Converter {
public:
    explicit Converter(std::string& error) : error_(error) {}

    std::optional<PlistValue> value(pugi::xml_node node, int depth) {
        // The outermost value has depth 1 and containers pass on depth + 1. The limit bounds the
        // recursion, so deeply nested input ends in an error and not in an exhausted stack.
        if (depth > kPlistMaxDepth) return fail(node, "nested deeper than " + std::to_string(kPlistMaxDepth));
        std::string_view name = node.name();
        if (name == "dict") return dict(node, depth);
        if (name == "array") return array(node, depth);
        if (name == "true" || name == "false") {
            if (!onlyBlankText(node)) return fail(node, "<" + std::string(name) + "/> must be empty");
            return PlistValue(name == "true");
        }
        // Must come after the containers, because textOf refuses child elements.
        std::optional<std::string> text = textOf(node);
        if (!text) return std::nullopt;
        // Strings keep their surrounding white space, while numbers and dates are trimmed.
        if (name == "string") return PlistValue(std::move(*text));
        if (name == "integer") {
            std::string_view t = trim(*text);
            if (!t.empty() && t.front() == '+') t.remove_prefix(1);
            std::int64_t v = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            // The whole text has to be used up, so "12px" and an empty element are errors while "
            // +5 " is 5.
            if (t.empty() || ec != std::errc() || end != t.data() + t.size())
                return fail(node, "<integer> \"" + *text + "\" is not a whole 64-bit number");
            return PlistValue(v);
        }
        if (name == "real") {
            std::string_view t = trim(*text);
            if (!t.empty() && t.front() == '+') t.remove_prefix(1);
            double v = 0;
            // from_chars also reads "inf" and "nan", so a real may be non-finite; asInt64 allows
            // for that.
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (t.empty() || ec != std::errc() || end != t.data() + t.size())
                return fail(node, "<real> \"" + *text + "\" is not a number");
            return PlistValue(v);
        }
        // The date stays as trimmed text and is not checked or converted.
        if (name == "date") return PlistValue(PlistValue::Date{std::string(trim(*text))});
        if (name == "data") {
            // Base64 is often wrapped over several lines, so white space is removed; the rest is
            // stored without decoding.
            std::string compact;
            for (char c : *text) {
                if (!isSpace(c)) compact += c;
            }
            return PlistValue(PlistValue::Data{std::move(compact)});
        }
        if (name == "key") return fail(node, "<key> outside a dictionary");
        return fail(node, "unknown element <" + std::string(name) + ">");
    }

    // Returns nullopt so that a caller can report and leave in one statement. The byte offset is
    // added when pugixml knows it, which a negative value denies.
    std::optional<PlistValue> fail(pugi::xml_node node, std::string what) {
        std::ptrdiff_t offset = node.offset_debug();
        error_ = offset >= 0 ? what + " (at byte " + std::to_string(offset) + ")" : what;
        return std::nullopt;
    }

private:
    // Containers may hold elements, comments and blank text only.
    bool onlyBlankText(pugi::xml_node node) {
        // Blank text has to be tolerated because indentation may be kept as text nodes.
        for (pugi::xml_node child : node.children()) {
            pugi::xml_node_type t = child.type();
            if ((t == pugi::node_pcdata || t == pugi::node_cdata) && !isBlank(child.value())) return false;
        }
        return true;
    }

    std::optional<std::string> textOf(pugi::xml_node node) {
        std::string text;
        for (pugi::xml_node child : node.children()) {
            pugi::xml_node_type t = child.type();
            if (t == pugi::node_pcdata || t == pugi::node_cdata) {
                // Text may be split into several nodes, for instance around a CDATA section, so
                // the pieces are joined in order.
                text += child.value();
            } else if (t == pugi::node_element) {
                fail(child, "element <" + std::string(child.name()) + "> inside <" + node.name() + ">");
                return std::nullopt;
            }
        }
        return text;
    }

    std::optional<PlistValue> dict(pugi::xml_node node, int depth) {
        if (!onlyBlankText(node)) return fail(node, "text directly inside <dict>");
        PlistDict entries;
        std::unordered_set<std::string> seen; // keeps the repeat check linear
        pugi::xml_node child = node.first_child();
        auto nextElement = [](pugi::xml_node n) {
            while (n && n.type() != pugi::node_element) n = n.next_sibling();
            return n;
        };
        // One round handles a key together with its value. The body moves child on to the value,
        // so the step expression continues with the element after it.
        for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
            if (std::string_view(child.name()) != "key")
                return fail(child, "<" + std::string(child.name()) + "> in <dict> where a <key> belongs");
            std::optional<std::string> key = textOf(child);
            if (!key) return std::nullopt;
            pugi::xml_node valueNode = nextElement(child.next_sibling());
            // Two keys in a row mean that the first has no value; without this test the second key
            // would be reported as a misplaced element.
            if (!valueNode || std::string_view(valueNode.name()) == "key")
                return fail(child, "key \"" + *key + "\" has no value");
            // Checked before the value is converted, so a repeated key fails early and get() has a
            // single match in a parsed dictionary.
            if (!seen.insert(*key).second) return fail(child, "key \"" + *key + "\" appears twice");
            std::optional<PlistValue> v = value(valueNode, depth + 1);
            if (!v) return std::nullopt;
            entries.emplace_back(std::move(*key), std::move(*v));
            // Without this the loop would take the value just read for the next key.
            child = valueNode;
        }
        return PlistValue(std::move(entries));
    }

    std::optional<PlistValue> array(pugi::xml_node node, int depth) {
        if (!onlyBlankText(node)) return fail(node, "text directly inside <array>");
        PlistArray items;
        for (pugi::xml_node child : node.children()) {
            // Blank text and comments are skipped; the elements keep their document order.
            if (child.type() != pugi::node_element) continue;
            std::optional<PlistValue> v = value(child, depth + 1);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        }
        return PlistValue(std::move(items));
    }

    std::string& error_;
};

} // namespace

std::optional<PlistValue> parsePlist(const std::string& xml, const std::string& sourceName) {
    ++workCounts().plistParses;
    pugi::xml_document doc;
    // The extra flag keeps white space that is an element's sole content, so a <string> holding
    // one blank stays a blank and does not become empty. load_buffer works on its own copy, so xml
    // is unchanged.
    pugi::xml_parse_result result = doc.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    if (!result) {
        log("plist %s: broken XML at byte %td: %s", sourceName.c_str(), result.offset, result.description());
        return std::nullopt;
    }
    // The document element is the first real element, so an XML declaration or DOCTYPE before it
    // does not matter.
    pugi::xml_node root = doc.document_element();
    if (!root) {
        log("plist %s: no root element", sourceName.c_str());
        return std::nullopt;
    }
    std::string error;
    Converter converter(error);
    std::optional<PlistValue> value;
    // The <plist> wrapper is optional: any other root element is converted directly as the value.
    if (std::string_view(root.name()) == "plist") {
        pugi::xml_node only;
        int count = 0;
        bool strayText = false;
        for (pugi::xml_node child : root.children()) {
            if (child.type() == pugi::node_element) {
                only = child;
                ++count;
            } else if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                       !isBlank(child.value())) {
                strayText = true;
            }
        }
        if (strayText) {
            // fail() is used here just to fill in the error text with its offset; value is already
            // empty.
            converter.fail(root, "text directly inside <plist>");
        } else if (count != 1) {
            converter.fail(root, "<plist> holds " + std::to_string(count) + " values instead of one");
        } else {
            // The wrapper does not count as a level, so the depth starts at 1 with or without it.
            value = converter.value(only, 1);
        }
    } else {
        value = converter.value(root, 1);
    }
    // Conversion errors are logged here, where the source name is known.
    if (!value) log("plist %s: %s", sourceName.c_str(), error.c_str());
    return value;
}

std::optional<PlistValue> loadPlist(const std::string& name) {
    std::optional<std::string> xml = FileUtils::instance().readFile(name);
    if (!xml) {
        // The lookup says nothing about a missing file, so the message is given here along with
        // the name.
        log("plist %s: file not found", name.c_str());
        return std::nullopt;
    }
    return parsePlist(*xml, name);
}

// ---- atlas geometry strings ------------------------------------------------

namespace {

std::optional<float> parseNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Stricter than asFloat: trailing characters, empty text and non-finite numbers are refused,
    // so "5px" and "inf" both fail.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "{a,b}" → (a, b)
std::optional<std::pair<float, float>> parsePair(std::string_view text) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    // For "{ 3, -4.5 }" the inside splits into " 3" and " -4.5 ", and parseNumber trims both. A
    // third number fails, because everything after the first comma must be one number.
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto a = parseNumber(text.substr(0, comma));
    auto b = parseNumber(text.substr(comma + 1));
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

} // namespace

std::optional<Vec2> parseVec2(std::string_view text) {
    auto p = parsePair(text);
    if (!p) return std::nullopt;
    return Vec2{p->first, p->second};
}

std::optional<Size> parseSize(std::string_view text) {
    auto p = parsePair(text);
    if (!p) return std::nullopt;
    return Size{p->first, p->second};
}

std::optional<Rect> parseRect(std::string_view text) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    // The first closing brace ends the origin. For "{{1,2},{3,4}}" the inside is "{1,2},{3,4}" and
    // close is 4, which leaves ",{3,4}" as the rest.
    std::size_t close = text.find('}');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = trim(text.substr(close + 1));
    // The comma between the two pairs is required and is removed before the second pair is parsed;
    // blanks around it are allowed.
    if (rest.empty() || rest.front() != ',') return std::nullopt;
    auto origin = parsePair(text.substr(0, close + 1));
    auto size = parsePair(rest.substr(1));
    if (!origin || !size) return std::nullopt;
    return Rect{origin->first, origin->second, size->first, size->second};
}

} // namespace engine

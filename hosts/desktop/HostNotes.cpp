/*
 * Turns a call from the game to its host into a short phrase for the player. hostNote accepts a
 * callJni call with exactly one string argument and hands that text to parseHostRequest, which
 * runs a small recursive JSON reader over it and copies out the few members the phrase needs. The
 * group and func pair is then looked up in a fixed table, and help requests get a prefix and
 * perhaps a level number. When a step fails, the note falls back to plainer wording, so the caller
 * still gets some text.
 */
#include "hosts/desktop/HostNotes.h"

#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <string_view>
#include <variant>

namespace desktop {

namespace {

// Just enough JSON for a request: objects, strings, booleans, integers (other
// values are read and dropped). Anything malformed makes the whole text fail.
struct Value;
using Object = std::map<std::string, Value>;
// The empty state stands for null, for arrays and for numbers that are not integers. Objects sit
// behind a pointer because Value is still incomplete where the map type is named.
struct Value {
    std::variant<std::monostate, std::string, bool, long long, std::shared_ptr<Object>> v;
};

// A recursive descent over a view, so the text must outlive the reader. i_ moves forward and is
// not restored on failure, because one failure rejects the whole document.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    std::optional<Value> document() {
        auto v = value(0);
        skipBlanks();
        // Trailing blanks are fine, but any other leftover fails: `{} x` is rejected.
        if (!v || i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    // Bounds the recursion, so deeply nested input cannot exhaust the stack. The outermost value
    // has depth 0, so depth 16 is still read and depth 17 fails.
    static constexpr int kMaxDepth = 16;

    void skipBlanks() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    bool eat(char c) {
        skipBlanks();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // What follows the word is not checked here: `truex` matches, then fails in the caller, which
    // finds no comma, closing bracket or end.
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }

    std::optional<std::string> string() {
        if (!eat('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c == '\\') {
                if (i_ >= s_.size()) return std::nullopt;
                char e = s_[i_++];
                if (e == 'u') { // kept as written: no request of the game needs one decoded
                    // The hex digits are then copied by the loop as ordinary characters.
                    out += "\\u";
                    continue;
                }
                // The two strings pair up by index: `n` is at 5 in `from`, and index 5 of `to` is
                // the newline.
                static constexpr std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
                auto k = from.find(e);
                if (k == std::string_view::npos) return std::nullopt;
                out += to[k];
            } else {
                out += c;
            }
        }
        if (i_ >= s_.size()) return std::nullopt;
        ++i_;
        return out;
    }

    std::optional<Value> value(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        skipBlanks();
        if (i_ >= s_.size()) return std::nullopt;
        char c = s_[i_];
        if (c == '"') {
            auto s = string();
            if (!s) return std::nullopt;
            return Value{*s};
        }
        if (c == '{') return object(depth);
        if (c == '[') {
            ++i_;
            if (eat(']')) return Value{};
            do {
                // Elements are parsed to check them and find the end, then dropped. In `[1,]` the
                // comma demands another value, so the text fails.
                if (!value(depth + 1)) return std::nullopt;
            } while (eat(','));
            return eat(']') ? std::optional<Value>(Value{}) : std::nullopt;
        }
        if (word("true")) return Value{true};
        if (word("false")) return Value{false};
        if (word("null")) return Value{};
        std::size_t start = i_;
        auto numeric = [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch)) ||
                   std::string_view("+-.eE").find(ch) != std::string_view::npos;
        };
        while (i_ < s_.size() && numeric(s_[i_])) ++i_;
        if (start == i_) return std::nullopt;
        long long n = 0;
        auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + i_, n);
        // `12` is kept as 12. `1.5` stops at the dot and an integer too big for long long sets ec;
        // both give an empty Value, and parsing goes on.
        if (ec == std::errc() && end == s_.data() + i_) return Value{n};
        return Value{}; // a number that is not an integer: read, not kept
    }

    // Expects i_ to be on the opening brace. When a key is repeated, the last value wins.
    std::optional<Value> object(int depth) {
        ++i_;
        auto members = std::make_shared<Object>();
        if (eat('}')) return Value{members};
        do {
            auto key = string();
            if (!key || !eat(':')) return std::nullopt;
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            (*members)[*key] = std::move(*v);
        } while (eat(','));
        if (!eat('}')) return std::nullopt;
        return Value{members};
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// Null means missing or of another type, so `"isHelp": 1` counts as absent. The pointer leads into
// `o` and is valid as long as that entry is.
template <class T> const T* member(const Object& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : std::get_if<T>(&it->second.v);
}

struct Phrase {
    const char* group;
    const char* func;
    const char* text;
};

constexpr Phrase kPhrases[] = {
    {"share", "sina_weibo", "分享到新浪微博"},
    {"share", "qzone", "分享到QQ空间"},
    {"share", "weixin_circle", "分享到朋友圈"},
    {"share", "facebook", "分享到Facebook"},
    {"inside", "feedback", "反馈"},
    {"ad", "openAdFullScreen", "全屏广告"},
    {"link", "commentus", "去评分"},
    {"about", "showGameKeyText", "新游戏推荐"},
};

} // namespace

std::optional<HostRequest> parseHostRequest(const std::string& json) {
    auto doc = Reader(json).document();
    const auto* root = doc ? std::get_if<std::shared_ptr<Object>>(&doc->v) : nullptr;
    if (!root) return std::nullopt;
    const auto* group = member<std::string>(**root, "group");
    const auto* func = member<std::string>(**root, "func");
    if (!group || !func) return std::nullopt;
    HostRequest r{*group, *func, std::nullopt, std::nullopt};
    // A missing `attr`, or one that is not an object, does not fail the request; the optional
    // fields just stay empty.
    if (const auto* attr = member<std::shared_ptr<Object>>(**root, "attr")) {
        if (const bool* help = member<bool>(**attr, "isHelp")) r.isHelp = *help;
        if (const long long* tag = member<long long>(**attr, "levelTag")) r.levelTag = *tag;
    }
    return r;
}

std::string hostNote(const std::string& method, const std::vector<engine::NativeArg>& args) {
    const std::string* json = args.size() == 1 ? std::get_if<std::string>(&args[0]) : nullptr;
    std::optional<HostRequest> request = method == "callJni" && json ? parseHostRequest(*json) : std::nullopt;
    if (!request) return "宿主调用 " + method;
    std::string text;
    for (const Phrase& p : kPhrases)
        if (request->group == p.group && request->func == p.func) text = p.text;
    if (text.empty()) return "宿主请求 " + request->group + "/" + request->func;
    // The level number appears only in a help request. share/facebook with isHelp true and
    // levelTag 7 gives 求助：分享到Facebook（第7关）.
    if (request->isHelp.value_or(false)) {
        text = "求助：" + text;
        if (request->levelTag) text += "（第" + std::to_string(*request->levelTag) + "关）";
    }
    return text;
}

} // namespace desktop

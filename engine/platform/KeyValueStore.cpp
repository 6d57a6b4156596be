#include "engine/platform/KeyValueStore.h"

#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>

namespace engine {

// ---- the store in memory ---------------------------------------------------

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? defaultValue : it->second.value != 0;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? defaultValue : it->second.value;
}

void KeyValueStore::setBool(const std::string& key, bool value) { set(key, {Entry::Type::Bool, value ? 1 : 0}); }

void KeyValueStore::setInt(const std::string& key, int value) { set(key, {Entry::Type::Int, value}); }

bool KeyValueStore::has(const std::string& key) const { return entries_.count(key) != 0; }

bool KeyValueStore::set(const std::string& key, Entry entry) {
    if (key.empty() || key.size() > kMaxKeyBytes) {
        log("key-value store: refused a key of %zu bytes (allowed: 1 to %zu)", key.size(), kMaxKeyBytes);
        return false;
    }
    entries_[key] = entry;
    pending_ = true;
    if (observer_) observer_(key, entry);
    return true;
}

bool KeyValueStore::flush() {
    if (!pending_) return true;
    if (!write(entries_)) return false;
    pending_ = false;
    return true;
}

// ---- memory backend --------------------------------------------------------

bool MemoryKeyValueStore::write(const Entries& entries) {
    if (failWrites_) {
        log("key-value store (memory): write failed on purpose");
        return false;
    }
    flushed_ = entries;
    ++flushCount_;
    return true;
}

void MemoryKeyValueStore::discardPendingChanges() { replaceAll(flushed_); }

// ---- file backend ----------------------------------------------------------

namespace {

constexpr std::string_view kHeader = "trickbox-store 1";
constexpr char kHex[] = "0123456789ABCDEF";

std::string escapeKey(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    for (unsigned char c : key) {
        if (c > ' ' && c < 0x7f && c != '%') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescapeKey(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c > ' ' && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    if (out.empty() || out.size() > KeyValueStore::kMaxKeyBytes) return std::nullopt;
    return out;
}

// A whole decimal int32 with an optional '-': no '+', no spaces, no junk.
std::optional<int> parseInt(std::string_view text) {
    if (text.empty() || text.size() > 11) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::string FileKeyValueStore::encode(const Entries& entries) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, entry] : entries) {
        if (entry.type == Entry::Type::Bool) {
            out += "bool " + escapeKey(key) + (entry.value ? " true\n" : " false\n");
        } else {
            out += "int " + escapeKey(key) + ' ' + std::to_string(entry.value) + '\n';
        }
    }
    out += "end " + std::to_string(entries.size()) + '\n';
    return out;
}

std::optional<KeyValueStore::Entries> FileKeyValueStore::decode(const std::string& text, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<Entries> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (text.size() > kMaxFileBytes) return fail("larger than " + std::to_string(kMaxFileBytes) + " bytes");
    if (text.empty()) return fail("empty");
    if (text.back() != '\n') return fail("cut short (no final line break)");

    Entries entries;
    std::size_t lineNo = 0, pos = 0;
    bool ended = false;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        std::string where = "line " + std::to_string(lineNo) + ": ";
        if (ended) return fail(where + "text after the end line");
        if (lineNo == 1) {
            if (line != kHeader) return fail(where + "not a store header");
            continue;
        }
        std::size_t sp1 = line.find(' ');
        std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
        std::string_view type = line.substr(0, sp1);
        if (type == "end") {
            if (sp1 == std::string_view::npos || sp2 != std::string_view::npos) return fail(where + "bad end line");
            auto count = parseInt(line.substr(sp1 + 1));
            if (!count || *count < 0 || static_cast<std::size_t>(*count) != entries.size())
                return fail(where + "entry count does not match (cut short?)");
            ended = true;
            continue;
        }
        if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
            return fail(where + "expected TYPE KEY VALUE");
        auto key = unescapeKey(line.substr(sp1 + 1, sp2 - sp1 - 1));
        if (!key) return fail(where + "bad key");
        std::string_view value = line.substr(sp2 + 1);
        Entry entry;
        if (type == "int") {
            auto number = parseInt(value);
            if (!number) return fail(where + "bad integer value");
            entry = {Entry::Type::Int, *number};
        } else if (type == "bool") {
            if (value != "true" && value != "false") return fail(where + "bad boolean value");
            entry = {Entry::Type::Bool, value == "true" ? 1 : 0};
        } else {
            return fail(where + "unknown type");
        }
        if (!entries.emplace(std::move(*key), entry).second) return fail(where + "key appears twice");
    }
    if (!ended) return fail("cut short (no end line)");
    return entries;
}

FileKeyValueStore::FileKeyValueStore(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno != ENOENT) log("key-value store: cannot read %s: %s", path_.c_str(), std::strerror(errno));
        return;
    }
    std::optional<std::string> text;
    std::string why;
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
        why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
        text = FileUtils::readPath(path_);
        if (!text) why = "unreadable";
    }
    if (text) {
        if (auto entries = decode(*text, &why)) {
            replaceAll(std::move(*entries));
            return;
        }
    }
    std::string aside = path_ + ".damaged";
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        log("key-value store: %s is damaged (%s); moved it to %s and started empty", path_.c_str(), why.c_str(),
            aside.c_str());
    } else {
        log("key-value store: %s is damaged (%s) and could not be moved aside (%s); started empty", path_.c_str(),
            why.c_str(), std::strerror(errno));
    }
}

bool FileKeyValueStore::write(const Entries& entries) {
    if (FileUtils::writeFileAtomically(path_, encode(entries))) return true;
    log("key-value store: flush to %s failed; the changes stay pending", path_.c_str());
    return false;
}

// ---- the process-wide store ------------------------------------------------

namespace {
std::unique_ptr<KeyValueStore>& installedStore() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}
} // namespace

namespace platform {

KeyValueStore& keyValueStore() {
    auto& store = installedStore();
    if (!store) store = std::make_unique<FileKeyValueStore>(FileUtils::instance().writablePath() + "trickbox.store");
    return *store;
}

std::unique_ptr<KeyValueStore> setKeyValueStore(std::unique_ptr<KeyValueStore> store) {
    std::unique_ptr<KeyValueStore> previous = std::move(installedStore());
    installedStore() = std::move(store);
    return previous;
}

} // namespace platform
} // namespace engine

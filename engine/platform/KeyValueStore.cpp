/*
 * Keeps entries in a sorted map and gives them two backends, one in memory and one on disk.
 * Setters share one private function that raises a pending flag on a real change; flush hands the
 * whole map to the backend's write and lowers the flag on success. On disk the map becomes
 * checksummed text lines. A strict decoder reads them back, and a lenient one built on the same
 * line parser salvages what it can when the strict one refuses. Loading happens in the
 * constructor, so damage is dealt with before the first get. Once a file store stops saving, it
 * stays that way.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/base/Checksum.h"
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace engine {

// ---- the store in memory ---------------------------------------------------

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    // find() rather than operator[], so that asking for an absent key does not add it to the map.
    auto it = entries_.find(key);
    return it == entries_.end() ? defaultValue : it->second.value != 0;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? defaultValue : it->second.value;
}

int KeyValueStore::getIntInRange(const std::string& key, int lo, int hi, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    int value = it->second.value;
    // Both bounds count as inside: with 0 to 3, a stored 3 is returned and a stored 4 gives the
    // default. The default itself is not checked against the range, and the stored value stays as
    // it is, so the next read logs again.
    if (value >= lo && value <= hi) return value;
    log("key-value store: %s holds %d, outside %d to %d; using %d", key.c_str(), value, lo, hi, defaultValue);
    return defaultValue;
}

void KeyValueStore::setBool(const std::string& key, bool value) { set(key, {Entry::Type::Bool, value ? 1 : 0}); }

void KeyValueStore::setInt(const std::string& key, int value) { set(key, {Entry::Type::Int, value}); }

bool KeyValueStore::has(const std::string& key) const { return entries_.count(key) != 0; }

bool KeyValueStore::set(const std::string& key, Entry entry) {
    // Checked before anything is touched: a refused key leaves the map, the pending flag and the
    // observer alone.
    if (key.empty() || key.size() > kMaxKeyBytes) {
        log("key-value store: refused a key of %zu bytes (allowed: 1 to %zu)", key.size(), kMaxKeyBytes);
        return false;
    }
    // Setting the value a key already has is no change: a flush after it
    // writes nothing (a level entered again stores the same current level).
    auto [it, added] = entries_.try_emplace(key, entry);
    // The comparison covers the type as well as the number, so setBool(key, true) over a stored
    // int 1 is a change and makes the next flush write.
    if (added || it->second != entry) {
        it->second = entry;
        pending_ = true;
    }
    // Runs after the map is updated, so an observer that reads the store sees the new value. It
    // also runs when the value was the same as before.
    if (observer_) observer_(key, entry);
    return true;
}

bool KeyValueStore::flush() {
    if (!pending_) return true;
    // The flag falls only after a successful write; a failure returns early and leaves the changes
    // pending for the next flush.
    if (!write(entries_)) return false;
    pending_ = false;
    return true;
}

// ---- memory backend --------------------------------------------------------

bool MemoryKeyValueStore::write(const Entries& entries) {
    // A failed write leaves the flushed copy and the count as they were, so
    // discardPendingChanges() still goes back to the last flush that worked.
    if (failWrites_) {
        log("key-value store (memory): write failed on purpose");
        return false;
    }
    flushed_ = entries;
    ++flushCount_;
    return true;
}

// Goes through replaceAll(), which also clears the pending flag and does not call the observer.
void MemoryKeyValueStore::discardPendingChanges() { replaceAll(flushed_); }

// ---- file backend ----------------------------------------------------------

namespace {

// Both headers are accepted on reading but encode() writes the newer one, so an old file is
// upgraded by the first flush that has something to write.
constexpr std::string_view kHeaderV1 = "trickbox-store 1";
constexpr std::string_view kHeader = "trickbox-store 2";
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffixBytes = 6; // mkostemp's XXXXXX
constexpr char kHex[] = "0123456789ABCDEF";

std::string escapeKey(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    // The byte must be unsigned: where char is signed, a byte of Chinese text would be negative,
    // and c >> 4 would index before the start of kHex. A space has to be escaped because it
    // separates the fields of a line: "a b%" becomes "a%20b%25".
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
            // Both hex digits must lie inside the text: "%41" has size 3, so 0 + 2 passes and
            // gives "A", while "%4" has size 2 and is refused.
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
    // The limit applies to the decoded key, as in set(); the escaped text may be up to three times
    // as long.
    if (out.empty() || out.size() > KeyValueStore::kMaxKeyBytes) return std::nullopt;
    return out;
}

// A whole decimal int32 with an optional '-': no '+', no spaces, no junk.
std::optional<int> parseInt(std::string_view text) {
    // 11 characters is the length of "-2147483648", the longest int32 without padding zeros.
    if (text.empty() || text.size() > 11) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Two separate failures: ec reports a number out of range, such as 2147483648, and an early
    // end reports trailing junk, as in "12x", where parsing stops after the 2.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string checksumText(std::string_view text) {
    std::uint32_t sum = crc32(text);
    std::string out(8, '0');
    // Fills from the right, taking the lowest four bits first, so leading zeros are kept: 0x1A2B
    // gives "00001A2B". checksumMatches() relies on this fixed width.
    for (int i = 7; i >= 0; --i, sum >>= 4) out[static_cast<std::size_t>(i)] = kHex[sum & 0xf];
    return out;
}

// Upper-case only, as written: a flipped case bit is damage too.
bool checksumMatches(std::string_view text, std::string_view sum) {
    return sum.size() == 8 && sum.find_first_not_of("0123456789ABCDEF") == std::string_view::npos &&
           sum == checksumText(text);
}

enum class Version { V1, V2, Unknown };

struct ParsedEntry {
    std::string key;
    KeyValueStore::Entry entry;
};

// One entry line: "TYPE KEY VALUE" (version 1) or "TYPE KEY VALUE CRC"
// (version 2; Unknown takes either). Nullopt with `why` when it does not read.
std::optional<ParsedEntry> parseEntry(std::string_view line, Version version, std::string& why) {
    // Each search starts after the previous space, and a missing space carries npos forward. In
    // "int hp 5 " followed by a checksum the spaces are at 3, 6 and 8, so the key is "hp" and the
    // value is the 8 - 6 - 1 = 1 character after the second space.
    std::size_t sp1 = line.find(' ');
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    std::size_t sp3 = sp2 == std::string_view::npos ? sp2 : line.find(' ', sp2 + 1);
    bool withSum = sp3 != std::string_view::npos;
    // Refuses too few fields, a fourth space, a checksum in version 1 and a missing checksum in
    // version 2.
    if (sp2 == std::string_view::npos || (withSum && line.find(' ', sp3 + 1) != std::string_view::npos) ||
        (withSum && version == Version::V1) || (!withSum && version == Version::V2)) {
        why = version == Version::V2 ? "expected TYPE KEY VALUE CHECKSUM" : "expected TYPE KEY VALUE";
        return std::nullopt;
    }
    // The sum covers the line up to, but not including, the space before it, exactly the text
    // encode() summed. It is checked before the fields, so a flipped bit in a key is reported as a
    // checksum mismatch rather than as a bad key.
    if (withSum && !checksumMatches(line.substr(0, sp3), line.substr(sp3 + 1))) {
        why = "checksum does not match";
        return std::nullopt;
    }
    std::string_view type = line.substr(0, sp1);
    auto key = unescapeKey(line.substr(sp1 + 1, sp2 - sp1 - 1));
    if (!key) {
        why = "bad key";
        return std::nullopt;
    }
    std::string_view value = line.substr(sp2 + 1, withSum ? sp3 - sp2 - 1 : std::string_view::npos);
    ParsedEntry parsed{std::move(*key), {}};
    if (type == "int") {
        auto number = parseInt(value);
        if (!number) {
            why = "bad integer value";
            return std::nullopt;
        }
        parsed.entry = {KeyValueStore::Entry::Type::Int, *number};
    } else if (type == "bool") {
        if (value != "true" && value != "false") {
            why = "bad boolean value";
            return std::nullopt;
        }
        parsed.entry = {KeyValueStore::Entry::Type::Bool, value == "true" ? 1 : 0};
    } else {
        why = "unknown type";
        return std::nullopt;
    }
    return parsed;
}

Version versionOf(std::string_view header) {
    // The whole line must match; one extra character makes the version Unknown, which decode()
    // refuses and recover() tolerates.
    if (header == kHeader) return Version::V2;
    if (header == kHeaderV1) return Version::V1;
    return Version::Unknown;
}

// Renames `path` to "<path>.damaged-N" with the lowest free N, never over an
// existing file; the new name, or nullopt with `why`.
std::optional<std::string> moveAside(const std::string& path, std::string& why) {
    for (int n = 1; n <= FileKeyValueStore::kMaxDamagedCopies; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        // With RENAME_NOREPLACE the check for a free name and the rename are one step, so a copy
        // that appears in between is not overwritten.
        int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // A file system without no-replace renames: look first, then rename.
            struct stat st {};
            // lstat rather than stat, so a symbolic link whose target is gone still counts as a
            // taken name.
            if (::lstat(aside.c_str(), &st) == 0) continue;
            result = std::rename(path.c_str(), aside.c_str());
        }
        if (result == 0) return aside;
        // The name is taken, so the next number is tried; other errors end the search and are
        // reported to the caller.
        if (errno == EEXIST) continue;
        why = std::strerror(errno);
        return std::nullopt;
    }
    why = "no free name for another damaged copy";
    return std::nullopt;
}

} // namespace

std::string FileKeyValueStore::encode(const Entries& entries) {
    std::string out(kHeader);
    out += '\n';
    // The map is ordered by key, so equal contents give identical text. An empty store still gets
    // a header and "end 0", which decode() accepts as intact.
    for (const auto& [key, entry] : entries) {
        std::string line = entry.type == Entry::Type::Bool
                               ? "bool " + escapeKey(key) + (entry.value ? " true" : " false")
                               : "int " + escapeKey(key) + ' ' + std::to_string(entry.value);
        out += line + ' ' + checksumText(line) + '\n';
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
    // The loop below depends on this check: with a line break as the last byte, each find() for
    // the end of a line succeeds and eol is never npos.
    if (text.back() != '\n') return fail("cut short (no final line break)");

    Entries entries;
    Version version = Version::Unknown;
    std::size_t lineNo = 0, pos = 0;
    bool ended = false;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        std::string where = "line " + std::to_string(lineNo) + ": ";
        // Tested first, so even an empty line after the end line makes the file damaged.
        if (ended) return fail(where + "text after the end line");
        if (lineNo == 1) {
            version = versionOf(line);
            if (version == Version::Unknown) return fail(where + "not a store header");
            continue;
        }
        // A bare "end" is caught here too and fails for lack of a count. After two entries "end 2"
        // passes and "end 3" is refused. The negative check must come before the cast, which would
        // turn -1 into a huge unsigned number.
        if (line.substr(0, 4) == "end " || line == "end") {
            auto count = line.size() > 4 ? parseInt(line.substr(4)) : std::nullopt;
            if (!count || *count < 0 || static_cast<std::size_t>(*count) != entries.size())
                return fail(where + "entry count does not match (cut short?)");
            ended = true;
            continue;
        }
        std::string problem;
        auto parsed = parseEntry(line, version, problem);
        if (!parsed) return fail(where + problem);
        // emplace() does not replace an existing key, so its false result reveals a duplicate,
        // even when the two lines escape the key differently.
        if (!entries.emplace(std::move(parsed->key), parsed->entry).second) return fail(where + "key appears twice");
    }
    if (!ended) return fail("cut short (no end line)");
    return entries;
}

KeyValueStore::Entries FileKeyValueStore::recover(const std::string& text) {
    Entries entries;
    std::size_t pos = 0;
    Version version = Version::Unknown;
    bool first = true;
    // Only complete lines: a line cut short may have lost digits of its value.
    for (std::size_t eol; pos < text.size() && (eol = text.find('\n', pos)) != std::string::npos; pos = eol + 1) {
        std::string_view line(text.data() + pos, eol - pos);
        if (first) {
            first = false;
            version = versionOf(line);
            // When the first line is no known header it falls through and is tried as an entry,
            // since the header itself may be what was lost. Version Unknown then lets lines with
            // and without a checksum be read.
            if (version != Version::Unknown) continue;
        }
        std::string problem;
        // Lines that do not parse are skipped without a message. That includes the end line, which
        // has too few fields to be an entry.
        if (auto parsed = parseEntry(line, version, problem)) entries.emplace(std::move(parsed->key), parsed->entry);
    }
    return entries;
}

FileKeyValueStore::FileKeyValueStore(std::string path, FileUtils::Sync sync) : path_(std::move(path)), sync_(sync) {
    // Both members are set before the body runs because load() may already write recovered entries
    // back. A virtual call made from here reaches this class's own write().
    removeStaleTemporaries();
    load();
}

void FileKeyValueStore::load() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // No file is the normal first start: the store begins empty and saving stays on.
        if (errno == ENOENT) return;
        savesToFile_ = false;
        log("key-value store: cannot read %s (%s); nothing is changed on disk: the game runs on in memory and saves "
            "nothing there",
            path_.c_str(), std::strerror(errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) return setAside("not a regular file", {});
    // The size is tested before reading, so an oversized file is moved aside without being brought
    // into memory; nothing is recovered from it.
    if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes)
        return setAside("larger than " + std::to_string(kMaxFileBytes) + " bytes", {});
    std::optional<std::string> text = FileUtils::readPath(path_);
    if (!text) {
        savesToFile_ = false;
        log("key-value store: %s exists but cannot be read; nothing is changed on disk: the game runs on in memory "
            "and saves nothing there",
            path_.c_str());
        return;
    }
    std::string why;
    if (auto entries = decode(*text, &why)) {
        // Loaded entries count as already durable, so a flush straight after loading writes
        // nothing.
        replaceAll(std::move(*entries));
        return;
    }
    setAside(why, recover(*text));
}

void FileKeyValueStore::setAside(const std::string& why, Entries recovered) {
    std::string problem;
    // The move must come before the write-back below, which puts a new file at the same path and
    // would otherwise replace the damaged original.
    std::optional<std::string> aside = moveAside(path_, problem);
    // Counted now because the next line moves the entries away.
    const std::size_t kept = recovered.size();
    replaceAll(std::move(recovered));
    if (!aside) {
        savesToFile_ = false;
        log("key-value store: %s is damaged (%s) and could not be moved aside (%s); kept %zu entries in memory: the "
            "game runs on without saving, so the file is not overwritten",
            path_.c_str(), why.c_str(), problem.c_str(), kept);
        return;
    }
    log("key-value store: %s is damaged (%s); kept a copy as %s and recovered %zu entries", path_.c_str(), why.c_str(),
        aside->c_str(), kept);
    // What was recovered is written back now, so the next start reads it
    // even if nothing changes before the process ends.
    if (kept > 0 && !write(entries())) log("key-value store: the recovered entries stay in memory until a flush works");
}

void FileKeyValueStore::removeStaleTemporaries() const {
    std::size_t slash = path_.rfind('/');
    // "trickbox.store" is looked for in ".", "/a.store" in "/" and "saves/a.store" in "saves".
    // Keeping one character when the slash comes first avoids an empty directory name.
    std::string dir = slash == std::string::npos ? "." : path_.substr(0, slash == 0 ? 1 : slash);
    std::string prefix = (slash == std::string::npos ? path_ : path_.substr(slash + 1)) + std::string(kTempInfix);
    std::error_code ec;
    // The error_code forms do not throw for file system errors: a directory that cannot be opened
    // simply ends the loop, and loading goes on.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Prefix and exact length must both match: for "trickbox.store" the prefix has 14 + 5 = 19
        // characters, so a candidate has 25.
        if (name.size() != prefix.size() + kTempSuffixBytes || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError))
            log("key-value store: removed %s, left by an interrupted save", it->path().c_str());
    }
}

bool FileKeyValueStore::write(const Entries& entries) {
    if (!savesToFile_) {
        // Logged once per store, however often the game flushes; the false result keeps the
        // changes pending in flush().
        if (!refusalLogged_)
            log("key-value store: not saving to %s (see above); the changes stay in memory", path_.c_str());
        refusalLogged_ = true;
        return false;
    }
    if (FileUtils::writeFileAtomically(path_, encode(entries), sync_)) return true;
    log("key-value store: flush to %s failed; the changes stay pending", path_.c_str());
    return false;
}

// ---- the process-wide store ------------------------------------------------

namespace {
std::unique_ptr<KeyValueStore>& installedStore() {
    // A function-local static is made on the first call, so code that runs during static
    // initialization can use it too.
    static std::unique_ptr<KeyValueStore> store;
    return store;
}
} // namespace

namespace platform {

KeyValueStore& keyValueStore() {
    auto& store = installedStore();
    // The file is opened on first use, not at program start. A store installed before that keeps
    // the default file from being touched at all.
    if (!store) store = std::make_unique<FileKeyValueStore>(FileUtils::instance().writablePath() + "trickbox.store");
    return *store;
}

std::unique_ptr<KeyValueStore> setKeyValueStore(std::unique_ptr<KeyValueStore> store) {
    // Null when no store has been made or installed yet. The caller now owns the old store, and
    // references obtained from keyValueStore() last only as long as it is kept.
    std::unique_ptr<KeyValueStore> previous = std::move(installedStore());
    installedStore() = std::move(store);
    return previous;
}

} // namespace platform
} // namespace engine

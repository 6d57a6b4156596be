// The persistent key-value store: integers and booleans by key.
//
// Rules:
//  - get* return the stored value, or the given default when the key is
//    absent. A key keeps the type it was last set with; reading it as the
//    other type converts (a bool reads as 1/0, an int as "not zero").
//  - set* change the store in memory only; flush() makes the changes durable
//    and returns false when they could not be written (they stay pending and
//    the next flush tries again). Setting a key to the value and type it has
//    already is no change, so a flush with nothing else pending writes
//    nothing. Nothing is written on destruction: what was not flushed is
//    lost, exactly as when the process dies.
//  - Keys are non-empty and at most kMaxKeyBytes bytes; any other key is
//    logged and the store does not change.
//  - One store serves the process: platform::keyValueStore(). Until another is
//    installed with platform::setKeyValueStore() (which returns the previous
//    one), it is a FileKeyValueStore on "trickbox.store" in the writable
//    directory.
//
// FileKeyValueStore keeps its file in this line format (UTF-8, '\n' ends
// every line, entries sorted by key):
//
//     trickbox-store 2
//     bool key_b_effect false 9B571A74
//     int key_score 300 958C9318
//     end 2
//
// A key is written with every byte outside '!'..'~' and every '%' as %XX
// (two upper-case hex digits), so keys with spaces, line breaks or Chinese
// text stay on their line. Each entry line ends with the CRC-32 of the text
// before it (8 upper-case hex digits), so a flipped bit anywhere in an entry
// is found; the "end" line counts the entries, so a file cut short or missing
// a line is found. Files of version 1 (the same lines without the checksum)
// still load. A flush writes a temporary file beside the store, syncs it and
// renames it over the old one, so a crash leaves either the old or the new
// file, never half of one.
//
// Loading, and what happens to a file that is not right:
//  - Stale temporaries of interrupted flushes ("<name>.tmp-XXXXXX") are
//    removed.
//  - A damaged file (bad syntax, cut short, a checksum that does not match,
//    binary junk, over kMaxFileBytes) is renamed to a name of its own,
//    "<name>.damaged-N" with the lowest free N (up to kMaxDamagedCopies), so
//    every damaged copy survives; every entry that still reads in full (a complete line that
//    parses and whose checksum matches) is kept and written back at once.
//    One log line says what was found, where the copy is and how many entries
//    were kept.
//  - A damaged file that cannot be renamed aside is never saved over: the
//    store runs on in memory with what it recovered, says so, and every
//    flush fails.
//  - A file that exists but cannot be read (no permission, an I/O error) is
//    not damage: nothing is moved or reset on disk; the store runs on, empty,
//    in memory and never writes the file either.
// Nothing about a file can crash the store.
#pragma once

#include "engine/resources/FileUtils.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class KeyValueStore {
public:
    static constexpr std::size_t kMaxKeyBytes = 1024;

    virtual ~KeyValueStore() = default;

    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    // The stored int when it lies in [lo, hi]; any other stored value (only a
    // damaged or foreign store holds one) gives the default, with a log line.
    int getIntInRange(const std::string& key, int lo, int hi, int defaultValue) const;
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    bool has(const std::string& key) const;
    bool flush();

    // True when some set* has not been flushed yet.
    bool hasPendingChanges() const { return pending_; }

    struct Entry {
        enum class Type { Int, Bool } type = Type::Int;
        int value = 0;
        bool operator==(const Entry&) const = default;
    };
    using Entries = std::map<std::string, Entry>;
    const Entries& entries() const { return entries_; }

    // Called after every accepted set* (the headless trace records writes).
    using ChangeObserver = std::function<void(const std::string& key, const Entry& entry)>;
    void setChangeObserver(ChangeObserver observer) { observer_ = std::move(observer); }

protected:
    // Writes `entries` durably; true on success.
    virtual bool write(const Entries& entries) = 0;
    // Sets the whole content as already durable (loaded, or rolled back).
    void replaceAll(Entries entries) {
        entries_ = std::move(entries);
        pending_ = false;
    }

private:
    bool set(const std::string& key, Entry entry);

    Entries entries_;
    bool pending_ = false;
    ChangeObserver observer_;
};

// Keeps everything in memory; remembers what was last flushed so a test can
// tell a flushed change from a pending one.
class MemoryKeyValueStore : public KeyValueStore {
public:
    int flushCount() const { return flushCount_; }
    const Entries& flushedEntries() const { return flushed_; }
    // Drops what was not flushed, as a process that ends would.
    void discardPendingChanges();
    // Makes the next flushes fail (a full disk).
    void setFailWrites(bool fail) { failWrites_ = fail; }

protected:
    bool write(const Entries& entries) override;

private:
    Entries flushed_;
    int flushCount_ = 0;
    bool failWrites_ = false;
};

class FileKeyValueStore : public KeyValueStore {
public:
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
    // A store damaged this often keeps its copies and stops saving.
    static constexpr int kMaxDamagedCopies = 100;

    // Loads `path` if it exists (a damaged file is set aside, see above).
    // Unsynced, a flush skips the disk syncs (FileUtils::writeFileAtomically):
    // for a store in a throwaway folder, as the headless runner's.
    explicit FileKeyValueStore(std::string path, FileUtils::Sync sync = FileUtils::Sync::Durable);
    const std::string& path() const { return path_; }

    // False when the file is not written to (it could not be read, or a
    // damaged file could not be set aside): the store lives in memory only.
    bool savesToFile() const { return savesToFile_; }

    static std::string encode(const Entries& entries);
    // The entries of an intact file's text, or nullopt with `why` describing
    // the first problem found.
    static std::optional<Entries> decode(const std::string& text, std::string* why = nullptr);
    // Every entry of a damaged file's text that still reads in full; the
    // first one wins where a key appears twice.
    static Entries recover(const std::string& text);

protected:
    bool write(const Entries& entries) override;

private:
    void load();
    void removeStaleTemporaries() const;
    void setAside(const std::string& why, Entries recovered);

    std::string path_;
    bool savesToFile_ = true;
    bool refusalLogged_ = false;
    FileUtils::Sync sync_;
};

namespace platform {
KeyValueStore& keyValueStore();
std::unique_ptr<KeyValueStore> setKeyValueStore(std::unique_ptr<KeyValueStore> store);
} // namespace platform

} // namespace engine

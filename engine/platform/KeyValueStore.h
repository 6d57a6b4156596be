// The persistent key-value store: integers and booleans by key.
//
// Rules:
//  - get* return the stored value, or the given default when the key is
//    absent. A key keeps the type it was last set with; reading it as the
//    other type converts (a bool reads as 1/0, an int as "not zero").
//  - set* change the store in memory only; flush() makes the changes durable
//    and returns false when they could not be written (they stay pending and
//    the next flush tries again). Nothing is written on destruction: what was
//    not flushed is lost, exactly as when the process dies.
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
//     trickbox-store 1
//     bool key_b_effect false
//     int key_score 300
//     end 2
//
// A key is written with every byte outside '!'..'~' and every '%' as %XX
// (two upper-case hex digits), so keys with spaces, line breaks or Chinese
// text stay on their line. The "end" line counts the entries, so a file cut
// short anywhere is recognised. A flush writes a temporary file beside the
// store, syncs it and renames it over the old one, so a crash leaves either
// the old or the new file, never half of one. A file that does not read back
// cleanly (bad syntax, cut short, binary junk, values out of range, over
// kMaxFileBytes) is renamed to "<name>.damaged" with one log line, and the
// store starts empty; nothing about a damaged file can crash it.
#pragma once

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

    // Loads `path` if it exists (a damaged file is set aside, see above).
    explicit FileKeyValueStore(std::string path);
    const std::string& path() const { return path_; }

    static std::string encode(const Entries& entries);
    // The entries of a file's text, or nullopt with `why` describing the first
    // problem found.
    static std::optional<Entries> decode(const std::string& text, std::string* why = nullptr);

protected:
    bool write(const Entries& entries) override;

private:
    std::string path_;
};

namespace platform {
KeyValueStore& keyValueStore();
std::unique_ptr<KeyValueStore> setKeyValueStore(std::unique_ptr<KeyValueStore> store);
} // namespace platform

} // namespace engine

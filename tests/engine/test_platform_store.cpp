/*
 * Checks the key-value stores: typed reads and writes, what a flush makes durable, and how the
 * file store survives damage. The memory store shows the shared rules for pending changes and
 * refused keys; the file tests then write, cut, corrupt or lock a real file and open new stores on
 * it. Loading happens in the FileKeyValueStore constructor, so a LogCapture that should see load
 * messages has to exist before the store. Most file tests use a fixture that gives them a fresh
 * temporary folder. The format tests call encode and decode directly, without a file.
 */
#include "engine/platform/KeyValueStore.h"
#include "engine/base/Checksum.h"
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Builds the checksum field of a version 2 line from the text before it, such as "int key_score
// 2". Eight upper-case hex digits, padded with zeros, plus the terminator fill the nine bytes.
std::string crcOf(std::string_view line) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", crc32(line));
    return hex;
}

// Gives each test its own folder and the path of a store file that does not exist yet. The folder
// is removed with all its contents, so damaged copies and leftovers can't reach the next test.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters
        // in place.
        char pattern[] = "/tmp/trickbox-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "trickbox.store").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a store opens it. Binary mode keeps line ends as given.
    void writeRaw(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
    std::string readRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> filesInDir() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string path_;
};

} // namespace

TEST(MemoryKeyValueStore, TypedValuesDefaultsAndConversions) {
    MemoryKeyValueStore store;
    EXPECT_FALSE(store.has("key_score"));
    EXPECT_EQ(store.getInt("key_score", -999), -999);
    EXPECT_TRUE(store.getBool("key_b_effect", true));

    store.setInt("key_score", 300);
    store.setInt("key_min", INT_MIN);
    store.setBool("key_b_effect", false);
    store.setBool("key_is_isHadShowGameKey", true);
    EXPECT_TRUE(store.has("key_score"));
    EXPECT_EQ(store.getInt("key_score", -999), 300);
    EXPECT_EQ(store.getInt("key_min"), INT_MIN);
    EXPECT_FALSE(store.getBool("key_b_effect", true));
    // Read as the other type: a bool is 1/0, an int is "not zero".
    EXPECT_EQ(store.getInt("key_is_isHadShowGameKey"), 1);
    EXPECT_TRUE(store.getBool("key_score"));

    store.setBool("key_score", false); // the last setter decides the type
    EXPECT_EQ(store.entries().at("key_score").type, KeyValueStore::Entry::Type::Bool);
}

TEST(MemoryKeyValueStore, FlushMakesChangesDurableAndRefusedKeysChangeNothing) {
    MemoryKeyValueStore store;
    std::vector<std::string> written;
    // Collects the key of each accepted set. Flushing, discarding and refused keys must add
    // nothing to it.
    store.setChangeObserver([&](const std::string& key, const KeyValueStore::Entry&) { written.push_back(key); });
    store.setInt("key_score", 300);
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), 1);
    store.setInt("key_score", 10);
    // Goes back to the last flushed state: 300 was flushed and 10 was not, so 300 returns.
    store.discardPendingChanges();
    EXPECT_EQ(store.getInt("key_score"), 300);
    EXPECT_FALSE(store.hasPendingChanges());

    store.setFailWrites(true);
    store.setInt("key_score", 7);
    {
        LogCapture capture;
        EXPECT_FALSE(store.flush());
    }
    // A failed write must leave the change pending, or the 7 would be lost when writing works
    // again.
    EXPECT_TRUE(store.hasPendingChanges());
    store.setFailWrites(false);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.flushedEntries().at("key_score").value, 7);

    LogCapture capture;
    store.setInt("", 1);
    // One byte over the limit. The round trip test below uses a key of exactly the limit, which
    // must be accepted.
    store.setBool(std::string(KeyValueStore::kMaxKeyBytes + 1, 'k'), true);
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_FALSE(store.hasPendingChanges());
    // The three sets of 300, 10 and 7. The empty key and the overlong one were refused before the
    // observer was told.
    EXPECT_EQ(written, (std::vector<std::string>{"key_score", "key_score", "key_score"}));
}

TEST(MemoryKeyValueStore, SettingTheSameValueAgainLeavesNothingToWrite) {
    MemoryKeyValueStore store;
    int seen = 0;
    store.setChangeObserver([&](const std::string&, const KeyValueStore::Entry&) { ++seen; });
    store.setInt("key_current_level", 3);
    ASSERT_TRUE(store.flush());
    store.setInt("key_current_level", 3);
    EXPECT_FALSE(store.hasPendingChanges());
    // Flushing with nothing pending succeeds but is not counted as a write.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), 1) << "an unchanged value is not written again";
    EXPECT_EQ(seen, 2) << "every set is still observed";

    // Same number, other type: a change. Away and back before a flush: still pending.
    store.setBool("key_current_level", true);
    EXPECT_TRUE(store.hasPendingChanges());
    ASSERT_TRUE(store.flush());
    store.setInt("key_score", 5);
    store.setInt("key_score", 6);
    // Repeats the value in memory, not the flushed one. The store must not take this for "nothing
    // changed" and drop the pending 6.
    store.setInt("key_score", 6);
    EXPECT_TRUE(store.hasPendingChanges());
    ASSERT_TRUE(store.flush());
    // One write each for the integer 3, the change to a boolean, and the final 6.
    EXPECT_EQ(store.flushCount(), 3);
    EXPECT_EQ(store.flushedEntries().at("key_score").value, 6);
}

TEST_F(TempDir, FileStoreRoundTripsAcrossInstances) {
    // Keys that would break a plain line format unless escaped: a space, a percent sign, a line
    // break, the word that closes the file, and bytes outside ASCII. The explicit length 8 keeps
    // the text behind the embedded NUL, where a plain literal would stop after three bytes.
    const std::vector<std::string> keys = {"key_score",
                                           "has space",
                                           "per%cent",
                                           "line\nbreak",
                                           "关卡_进度",
                                           "end",
                                           std::string("nul\0byte", 8),
                                           std::string(KeyValueStore::kMaxKeyBytes, '\xff')};
    {
        FileKeyValueStore store(path_);
        int i = 0;
        // The eight keys get -3000, -2000 and so on up to 4000, including a zero. The default
        // 12345 used when reading back is none of these, so a lost key can't pass for a stored
        // one.
        for (const std::string& key : keys) store.setInt(key, i++ * 1000 - 3000);
        store.setInt("max", INT_MAX);
        store.setInt("min", INT_MIN);
        store.setBool("yes", true);
        store.setBool("no", false);
        ASSERT_TRUE(store.flush());
        store.setInt("never flushed", 1); // lost when the process ends
    }
    LogCapture capture;
    FileKeyValueStore again(path_);
    // A store written by flush must load without a message; any line here would mean it was taken
    // as damaged.
    EXPECT_TRUE(capture.lines().empty());
    int i = 0;
    for (const std::string& key : keys) EXPECT_EQ(again.getInt(key, 12345), i++ * 1000 - 3000) << key;
    EXPECT_EQ(again.getInt("max"), INT_MAX);
    EXPECT_EQ(again.getInt("min"), INT_MIN);
    EXPECT_TRUE(again.getBool("yes"));
    EXPECT_TRUE(again.has("no"));
    EXPECT_FALSE(again.getBool("no", true));
    EXPECT_FALSE(again.has("never flushed"));
    // The four extra entries are max, min, yes and no.
    EXPECT_EQ(again.entries().size(), keys.size() + 4);
}

TEST_F(TempDir, FlushReplacesAtomicallyAndLeavesNoTemporaryFile) {
    // Unsynced (a throwaway folder) only skips the disk syncs: the file is the same.
    for (FileUtils::Sync sync : {FileUtils::Sync::Durable, FileUtils::Sync::Unsynced}) {
        SCOPED_TRACE(sync == FileUtils::Sync::Durable ? "durable" : "unsynced");
        // The second pass starts without the file of the first, so the check that an empty flush
        // creates nothing holds for both modes.
        fs::remove(path_);
        FileKeyValueStore store(path_, sync);
        EXPECT_TRUE(store.flush()); // nothing to write: no file yet
        EXPECT_TRUE(filesInDir().empty());
        for (int round = 0; round < 3; ++round) {
            store.setInt("key_score", round);
            ASSERT_TRUE(store.flush());
            // Checked after each save, since a temporary file left behind by one round could be
            // hidden by a later one.
            EXPECT_EQ(filesInDir(), std::vector<std::string>{"trickbox.store"});
        }
        // The whole file, byte for byte: a version header, one line per entry with its checksum,
        // and an end line with the entry count. Just the last of the three values remains, as each
        // save replaces the file.
        EXPECT_EQ(readRaw(path_), "trickbox-store 2\nint key_score 2 " + crcOf("int key_score 2") + "\nend 1\n");
        EXPECT_EQ(FileKeyValueStore(path_).getInt("key_score"), 2);
    }
}

TEST_F(TempDir, FailedFlushKeepsChangesPending) {
    // The parent folder does not exist, so the save can't succeed until the test creates it; then
    // the same store object must be able to retry.
    FileKeyValueStore store((dir_ / "missing-folder" / "trickbox.store").string());
    store.setInt("key_score", 5);
    {
        LogCapture capture;
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(capture.lines().empty());
    }
    EXPECT_TRUE(store.hasPendingChanges());
    fs::create_directory(dir_ / "missing-folder");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(FileKeyValueStore(store.path()).getInt("key_score"), 5);
}

TEST_F(TempDir, DamagedFileIsSetAsideAndEveryEntryThatReadsInFullIsKept) {
    // A version 1 file, which has no checksums, so entries stand or fall by their syntax. The
    // header takes 17 bytes and the first entry 18. A cut at 30 therefore leaves "int key_score"
    // with no value and keeps nothing, while a cut at 40 falls in the second entry and keeps the
    // first.
    const std::string good = "trickbox-store 1\nint key_score 300\nbool key_b_effect true\nend 2\n";
    // The kept number is how many entries must survive. Lines are judged one by one, so "int a
    // 12x" is lost while "int b 2" after it stays. A repeated key counts once, a well-formed line
    // after the end line is kept, and 2147483648 is one more than an int holds.
    struct Case {
        const char* what;
        std::string content;
        std::size_t kept;
    } cases[] = {
        {"empty file", "", 0},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0},
        {"wrong header", "store 2\nend 0\n", 0},
        {"cut inside a line", good.substr(0, 30), 0},
        {"cut inside the second line", good.substr(0, 40), 1},
        {"cut before the end line", good.substr(0, good.find("end")), 2},
        {"no final line break", good.substr(0, good.size() - 1), 2},
        {"count does not match", "trickbox-store 1\nint a 1\nend 2\n", 1},
        {"bad integer", "trickbox-store 1\nint a 12x\nint b 2\nend 2\n", 1},
        {"integer too large", "trickbox-store 1\nint a 2147483648\nend 1\n", 0},
        {"huge number", "trickbox-store 1\nint a " + std::string(5000, '9') + "\nend 1\n", 0},
        {"bad boolean", "trickbox-store 1\nbool a yes\nend 1\n", 0},
        {"unknown type", "trickbox-store 1\nstring a b\nend 1\n", 0},
        {"missing value", "trickbox-store 1\nint a\nend 1\n", 0},
        {"extra field", "trickbox-store 1\nint a 1 2\nend 1\n", 0},
        {"bad escape", "trickbox-store 1\nint a%G1 1\nend 1\n", 0},
        {"cut escape", "trickbox-store 1\nint a%4 1\nend 1\n", 0},
        {"raw control byte in key", "trickbox-store 1\nint a\tb 1\nend 1\n", 0},
        {"repeated key", "trickbox-store 1\nint a 1\nint a 2\nend 2\n", 1},
        {"windows line ends", "trickbox-store 1\r\nint a 1\r\nend 1\r\n", 0},
        {"text after the end", good + "int b 1\n", 3},
        {"checksum does not match", "trickbox-store 2\nint a 1 00000000\nend 1\n", 0},
        {"version 2 line without checksum", "trickbox-store 2\nint a 1\nend 1\n", 0},
        {"larger than allowed", std::string(FileKeyValueStore::kMaxFileBytes + 1, 'a'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRaw(c.content);
        // Set up before the store, because the single message about the damage is logged while it
        // loads.
        LogCapture capture;
        FileKeyValueStore store(path_);
        EXPECT_EQ(store.entries().size(), c.kept);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find(".damaged-1"), std::string::npos) << capture.lines()[0];
        // The copy must hold the original bytes, including the lines that could not be read, so
        // nothing is lost by the recovery.
        EXPECT_EQ(readRaw(path_ + ".damaged-1"), c.content);
        EXPECT_TRUE(store.savesToFile());
        // What was kept is on disk at once; with nothing kept there is no file.
        if (c.kept > 0)
            EXPECT_EQ(FileKeyValueStore(path_).entries(), store.entries());
        else
            EXPECT_FALSE(fs::exists(path_));

        store.setInt("key_score", 1); // the store works on
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(FileKeyValueStore(path_).getInt("key_score"), 1);
        fs::remove(path_);
        // Frees the name for the next case; with the old copy still there, that case would end up
        // under ".damaged-2".
        fs::remove(path_ + ".damaged-1");
    }
}

TEST_F(TempDir, TruncatingTheFinalLineBreakLosesNoValue) {
    KeyValueStore::Entries progress;
    {
        FileKeyValueStore store(path_);
        for (const char* key : {"key_score", "key_strategy_left", "key_deadCount", "key_current_level",
                                "key_last_level", "level_strategy", "key_DMScore"})
            store.setInt(key, static_cast<int>(progress.size()) * 7 + 3);
        store.setBool("key_b_effect", true);
        ASSERT_TRUE(store.flush());
        progress = store.entries();
    }
    ASSERT_EQ(progress.size(), 8u);
    std::string text = readRaw(path_);
    // Cuts just the line break after the end line. The entries before it are complete, so all
    // eight must come back.
    writeRaw(text.substr(0, text.size() - 1));
    LogCapture capture;
    FileKeyValueStore store(path_);
    EXPECT_EQ(store.entries(), progress);
    // The recovered entries encode to the very bytes saved before the cut, which also shows that
    // the same entries give the same file.
    EXPECT_EQ(readRaw(path_), text); // written back whole
    EXPECT_EQ(readRaw(path_ + ".damaged-1"), text.substr(0, text.size() - 1));
}

TEST_F(TempDir, EveryDamagedCopySurvivesUnderItsOwnName) {
    // The end line claims nine entries and there are two, so the file counts as damaged although
    // both entries read well.
    writeRaw("trickbox-store 1\nint key_score 312\nint key_last_level 4\nend 9\n");
    { FileKeyValueStore first(path_); }
    fs::create_directory(path_ + ".damaged-2"); // whatever is in the way is skipped, never replaced
    // Overwrites what the first store wrote back. Name 1 is taken by its copy and name 2 by the
    // folder, so this one goes to 3 and the next to 4.
    writeRaw("junk\n");
    { FileKeyValueStore second(path_); }
    writeRaw("more junk\n");
    // Starts after the first two stores, so their messages are not counted.
    LogCapture capture;
    FileKeyValueStore third(path_);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(".damaged-4"), std::string::npos) << capture.lines()[0];
    EXPECT_EQ(readRaw(path_ + ".damaged-1"), "trickbox-store 1\nint key_score 312\nint key_last_level 4\nend 9\n");
    EXPECT_TRUE(fs::is_directory(path_ + ".damaged-2"));
    EXPECT_EQ(readRaw(path_ + ".damaged-3"), "junk\n");
    EXPECT_EQ(readRaw(path_ + ".damaged-4"), "more junk\n");
}

TEST_F(TempDir, DamagedFileThatCannotBeMovedAsideIsNeverSavedOver) {
    // Folders stand in the way of every name a copy may take.
    fs::create_directories(path_ + ".damaged/x");
    // Includes the limit itself, as one free name would be enough to move the file and make saving
    // possible again.
    for (int n = 1; n <= FileKeyValueStore::kMaxDamagedCopies; ++n)
        fs::create_directory(path_ + ".damaged-" + std::to_string(n));
    const std::string damaged = "trickbox-store 1\nint key_score 312\nint key_last_level 4\nend 9\n";
    writeRaw(damaged);
    LogCapture capture;
    FileKeyValueStore store(path_);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("could not be moved aside"), std::string::npos) << capture.lines()[0];
    // Saving stays off because the damaged file is still at the store's path and is the sole copy
    // of the lines that were not understood.
    EXPECT_FALSE(store.savesToFile());
    EXPECT_EQ(store.getInt("key_score"), 312); // the game runs on with what was recovered
    store.setInt("key_score", 300);
    EXPECT_FALSE(store.flush());
    // Asked twice, since the first refusal must not clear the way for the second to write.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(readRaw(path_), damaged);
}

TEST_F(TempDir, StoreThatCannotBeReadIsAnErrorNotDamage) {
    const std::string saved = FileKeyValueStore::encode({{"key_score", {KeyValueStore::Entry::Type::Int, 312}}});
    writeRaw(saved);
    // The file exists but can't be opened for reading. That must not be mistaken for a missing
    // file, which a later save could simply create.
    fs::permissions(path_, fs::perms::owner_write);
    // mkdtemp makes the folder private to its owner. Opened up, the unprivileged child can reach
    // the file and could replace it, so the failed flush below shows restraint and not a lack of
    // folder rights.
    fs::permissions(dir_, fs::perms::all);
    // Root reads any file, so the check runs as an unprivileged user there.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on each path. Returning would run the fixture's TearDown and
    // delete the folder the parent still checks.
    if (child == 0) {
        // The group goes first, because after giving up root the process may no longer change it.
        // Exit code 3 marks a failed setup, apart from 1 for a failed check.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        LogSink quiet = setLogSink([](std::string_view) {});
        FileKeyValueStore store(path_);
        // The file holds a score, yet the store starts empty and must know that it may not save
        // over it.
        bool ok = store.entries().empty() && !store.savesToFile();
        store.setInt("key_score", 300);
        ok = ok && !store.flush();
        setLogSink(std::move(quiet));
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Makes the file readable again so that the parent can compare its bytes.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readRaw(path_), saved);
    // No damaged copy and no temporary: an unreadable file is left where it is.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"trickbox.store"});
}

TEST_F(TempDir, FileSizeLimitFailsTheFlushInsteadOfEndingTheProcess) {
    // Runs in a child because the lowered limit holds for the whole process and would break later
    // tests.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Sixteen bytes is less than the 17 of the header line alone, so no store can be written
        // in full. Writing past this limit raises SIGXFSZ, which ends a process by default; flush
        // has to return false instead.
        struct rlimit limit {
            16, 16
        };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        LogSink quiet = setLogSink([](std::string_view) {});
        FileKeyValueStore store(path_);
        store.setInt("key_score", 300);
        bool failed = !store.flush() && store.hasPendingChanges();
        setLogSink(std::move(quiet));
        _exit(failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a child killed by a signal from one that ran through and reported a failed check.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(path_));
    // The partly written temporary must be gone as well.
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(TempDir, LoadingRemovesTemporariesOfInterruptedSaves) {
    // These two have the store's file name, ".tmp-" and six characters, so loading removes them
    // with one log line each.
    for (const char* name : {"trickbox.store.tmp-a1B2c3", "trickbox.store.tmp-XXXXXX"}) std::ofstream(dir_ / name) << "x";
    // These must stay: "short" has five characters, the second belongs to another file name, and
    // the third is no temporary at all.
    for (const char* name : {"trickbox.store.tmp-short", "other.tmp-a1B2c3", "share.png"}) std::ofstream(dir_ / name) << "x";
    {
        LogCapture capture;
        FileKeyValueStore store(path_);
        EXPECT_EQ(capture.lines().size(), 2u);
    }
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"other.tmp-a1B2c3", "share.png", "trickbox.store.tmp-short"}));
}

// Every single flipped bit of a real store is found, and no value that loads
// differs from what was saved: a damaged entry is dropped, never changed.
TEST_F(TempDir, NoFlippedBitChangesAStoredValue) {
    KeyValueStore::Entries saved = {
        {"key_score", {KeyValueStore::Entry::Type::Int, 312}},
        {"key_strategy_left", {KeyValueStore::Entry::Type::Int, 2}},
        {"key_deadCount", {KeyValueStore::Entry::Type::Int, 19}},
        {"key_current_level", {KeyValueStore::Entry::Type::Int, 3}},
        {"key_last_level", {KeyValueStore::Entry::Type::Int, 4}},
        {"key_b_effect", {KeyValueStore::Entry::Type::Bool, 1}},
        {"key_b_background_music", {KeyValueStore::Entry::Type::Bool, 0}},
        {"level_strategy", {KeyValueStore::Entry::Type::Int, 10}},
    };
    const std::string text = FileKeyValueStore::encode(saved);
    int variants = 0;
    // Tries all eight flips of each byte, header and end line included. The version digits 2
    // (0x32) and 1 (0x31) differ in two bits, so no single flip can turn this into a version 1
    // file, whose lines carry no checksum.
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = text;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            // decode is strict and refuses the whole text for one fault, while recover below
            // returns the entries that still read in full.
            ASSERT_FALSE(FileKeyValueStore::decode(flipped)) << flipped;
            for (const auto& [key, entry] : FileKeyValueStore::recover(flipped)) {
                auto original = saved.find(key);
                ASSERT_NE(original, saved.end()) << "a key appeared: " << key;
                // An entry may be missing after a flip, but one that is returned must have its
                // original type and value.
                EXPECT_EQ(entry, original->second) << key;
            }
            ++variants;
        }
    }
    EXPECT_EQ(variants, static_cast<int>(text.size()) * 8);
}

TEST(FileKeyValueStoreFormat, VersionOneFilesStillLoad) {
    auto old = FileKeyValueStore::decode("trickbox-store 1\nint key_score 312\nbool key_b_effect true\nend 2\n");
    // The strict decode accepts version 1 without checksums, so an older file is not treated as
    // damaged. Booleans come back as 1 or 0.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->at("key_score").value, 312);
    EXPECT_EQ(old->at("key_b_effect").value, 1);
}

TEST(FileKeyValueStoreFormat, EncodeEscapesKeysAndDecodeInvertsIt) {
    KeyValueStore::Entries entries = {
        {"a b", {KeyValueStore::Entry::Type::Int, -7}},
        {"50%", {KeyValueStore::Entry::Type::Bool, 1}},
        {"中", {KeyValueStore::Entry::Type::Bool, 0}},
    };
    std::string text = FileKeyValueStore::encode(entries);
    // Entries come out in byte order of their keys, not in the order listed above. A space becomes
    // %20, the percent sign %25, and each UTF-8 byte of the Chinese character its own escape. The
    // checksum covers the escaped text.
    EXPECT_EQ(text, "trickbox-store 2\nbool 50%25 true " + crcOf("bool 50%25 true") + "\nint a%20b -7 " +
                        crcOf("int a%20b -7") + "\nbool %E4%B8%AD false " + crcOf("bool %E4%B8%AD false") + "\nend 3\n");
    auto back = FileKeyValueStore::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, entries);
    // Lower-case hex is read too; an empty key is not.
    EXPECT_TRUE(FileKeyValueStore::decode("trickbox-store 1\nint %e4%b8%ad 1\nend 1\n"));
    std::string why;
    EXPECT_FALSE(FileKeyValueStore::decode("trickbox-store 1\nint  1\nend 1\n", &why));
    EXPECT_NE(why.find("line 2"), std::string::npos) << why;
}

TEST(PlatformKeyValueStore, InstalledStoreServesTheProcess) {
    auto previous = platform::setKeyValueStore(std::make_unique<MemoryKeyValueStore>());
    platform::keyValueStore().setInt("key_deadCount", 4);
    EXPECT_EQ(platform::keyValueStore().getInt("key_deadCount"), 4);
    // Putting the old store back hands over the test's own, with its value still in it.
    auto mine = platform::setKeyValueStore(std::move(previous));
    EXPECT_EQ(mine->getInt("key_deadCount"), 4);
}

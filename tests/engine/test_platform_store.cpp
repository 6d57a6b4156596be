#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trickbox-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "trickbox.store").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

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
    store.setChangeObserver([&](const std::string& key, const KeyValueStore::Entry&) { written.push_back(key); });
    store.setInt("key_score", 300);
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.flushCount(), 1);
    store.setInt("key_score", 10);
    store.discardPendingChanges();
    EXPECT_EQ(store.getInt("key_score"), 300);
    EXPECT_FALSE(store.hasPendingChanges());

    store.setFailWrites(true);
    store.setInt("key_score", 7);
    {
        LogCapture capture;
        EXPECT_FALSE(store.flush());
    }
    EXPECT_TRUE(store.hasPendingChanges());
    store.setFailWrites(false);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.flushedEntries().at("key_score").value, 7);

    LogCapture capture;
    store.setInt("", 1);
    store.setBool(std::string(KeyValueStore::kMaxKeyBytes + 1, 'k'), true);
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(written, (std::vector<std::string>{"key_score", "key_score", "key_score"}));
}

TEST_F(TempDir, FileStoreRoundTripsAcrossInstances) {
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
    EXPECT_TRUE(capture.lines().empty());
    int i = 0;
    for (const std::string& key : keys) EXPECT_EQ(again.getInt(key, 12345), i++ * 1000 - 3000) << key;
    EXPECT_EQ(again.getInt("max"), INT_MAX);
    EXPECT_EQ(again.getInt("min"), INT_MIN);
    EXPECT_TRUE(again.getBool("yes"));
    EXPECT_TRUE(again.has("no"));
    EXPECT_FALSE(again.getBool("no", true));
    EXPECT_FALSE(again.has("never flushed"));
    EXPECT_EQ(again.entries().size(), keys.size() + 4);
}

TEST_F(TempDir, FlushReplacesAtomicallyAndLeavesNoTemporaryFile) {
    FileKeyValueStore store(path_);
    EXPECT_TRUE(store.flush()); // nothing to write: no file yet
    EXPECT_TRUE(filesInDir().empty());
    for (int round = 0; round < 3; ++round) {
        store.setInt("key_score", round);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"trickbox.store"});
    }
    EXPECT_EQ(readRaw(path_), "trickbox-store 1\nint key_score 2\nend 1\n");
}

TEST_F(TempDir, FailedFlushKeepsChangesPending) {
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

TEST_F(TempDir, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string good = "trickbox-store 1\nint key_score 300\nbool key_b_effect true\nend 2\n";
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty file", ""},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"wrong header", "store 2\nend 0\n"},
        {"cut inside a line", good.substr(0, 30)},
        {"cut before the end line", good.substr(0, good.find("end"))},
        {"no final line break", good.substr(0, good.size() - 1)},
        {"count does not match", "trickbox-store 1\nint a 1\nend 2\n"},
        {"bad integer", "trickbox-store 1\nint a 12x\nend 1\n"},
        {"integer too large", "trickbox-store 1\nint a 2147483648\nend 1\n"},
        {"huge number", "trickbox-store 1\nint a " + std::string(5000, '9') + "\nend 1\n"},
        {"bad boolean", "trickbox-store 1\nbool a yes\nend 1\n"},
        {"unknown type", "trickbox-store 1\nstring a b\nend 1\n"},
        {"missing value", "trickbox-store 1\nint a\nend 1\n"},
        {"extra field", "trickbox-store 1\nint a 1 2\nend 1\n"},
        {"bad escape", "trickbox-store 1\nint a%G1 1\nend 1\n"},
        {"cut escape", "trickbox-store 1\nint a%4 1\nend 1\n"},
        {"raw control byte in key", "trickbox-store 1\nint a\tb 1\nend 1\n"},
        {"repeated key", "trickbox-store 1\nint a 1\nint a 2\nend 2\n"},
        {"windows line ends", "trickbox-store 1\r\nint a 1\r\nend 1\r\n"},
        {"text after the end", good + "int b 1\n"},
        {"larger than allowed", std::string(FileKeyValueStore::kMaxFileBytes + 1, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path_ + ".damaged");
        writeRaw(c.content);
        LogCapture capture;
        FileKeyValueStore store(path_);
        EXPECT_TRUE(store.entries().empty());
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find(".damaged"), std::string::npos) << capture.lines()[0];
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_EQ(readRaw(path_ + ".damaged"), c.content);

        store.setInt("key_score", 1); // the store works on from empty
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(FileKeyValueStore(path_).getInt("key_score"), 1);
        fs::remove(path_);
    }
}

TEST(FileKeyValueStoreFormat, EncodeEscapesKeysAndDecodeInvertsIt) {
    KeyValueStore::Entries entries = {
        {"a b", {KeyValueStore::Entry::Type::Int, -7}},
        {"50%", {KeyValueStore::Entry::Type::Bool, 1}},
        {"中", {KeyValueStore::Entry::Type::Bool, 0}},
    };
    std::string text = FileKeyValueStore::encode(entries);
    EXPECT_EQ(text, "trickbox-store 1\nbool 50%25 true\nint a%20b -7\nbool %E4%B8%AD false\nend 3\n");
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
    auto mine = platform::setKeyValueStore(std::move(previous));
    EXPECT_EQ(mine->getInt("key_deadCount"), 4);
}

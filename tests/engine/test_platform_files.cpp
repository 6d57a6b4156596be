/*
 * Runs the file layer against real folders: finding resources by relative name, reading them,
 * replacing files atomically and choosing the writable folder. A name is checked first and then
 * tried in each search folder in order, so the first folder that holds the file wins. The fixture
 * points the shared instance at temporary folders and puts its settings back afterwards. Refused
 * names and failed writes are told apart from plain missing files by the log lines they leave.
 */
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Two search folders in a private temp dir; the process-wide search paths
// and writable folder are restored afterwards.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/trickbox-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "art" / "fonts");
        fs::create_directories(root_ / "pack" / "fonts");
        // Must be read before the new paths are set, or the restore would bring back the temporary
        // ones.
        savedPaths_ = files().searchPaths();
        savedWritable_ = files().writablePath();
        files().setSearchPaths({(root_ / "art").string(), (root_ / "pack").string()});
    }
    void TearDown() override {
        files().setSearchPaths(savedPaths_);
        files().setWritablePath(savedWritable_);
        fs::remove_all(root_);
    }
    static FileUtils& files() { return FileUtils::instance(); }
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the next call reads it. The parent folder must exist already.
    void put(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

    fs::path root_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
};

} // namespace

// Two dots are refused only as a whole path component, so "a..b.png" and "..png" pass while
// "fonts/.." does not. The last name is built with an explicit length to keep its embedded NUL, at
// which a C file call would cut it to "a".
TEST(ResourceNames, RelativeNamesOnly) {
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {"level_image.plist", true},
        {"fonts/fzktjt.ttf", true},
        {"a..b.png", true},
        {"..png", true},
        {"./x.png", true},
        {"", false},
        {"/etc/passwd", false},
        {"../secret", false},
        {"fonts/../../x", false},
        {"fonts/..", false},
        {"..", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(FileUtils::isResourceName(c.name, &why), c.ok) << c.name;
        // The reason is filled in exactly when the name is refused.
        EXPECT_EQ(why.empty(), c.ok) << c.name;
    }
}

// The same name lies in both folders with different content, so the text read shows which folder
// answered. The font exists only in the second and is found after the first fails.
TEST_F(Files, SearchPathsAreTriedInOrder) {
    put(root_ / "art" / "UIResoure.png", "real art");
    put(root_ / "pack" / "UIResoure.png", "generated");
    put(root_ / "pack" / "fonts" / "fzktjt.ttf", "font");
    fs::create_directories(root_ / "art" / "folder.png"); // a folder never matches

    EXPECT_EQ(files().fullPath("UIResoure.png"), (root_ / "art" / "UIResoure.png").string());
    EXPECT_EQ(files().readFile("UIResoure.png"), "real art");
    EXPECT_EQ(files().readFile("fonts/fzktjt.ttf"), "font");

    LogCapture capture;
    EXPECT_FALSE(files().exists("missing.png"));
    EXPECT_FALSE(files().exists("folder.png"));
    EXPECT_EQ(files().readFile("missing.png"), std::nullopt);
    EXPECT_TRUE(capture.lines().empty()); // missing is the caller's to report

    // The flag puts the path in front. The folder was already in the list as second, and now its
    // copy wins.
    files().addSearchPath((root_ / "pack").string(), true);
    EXPECT_EQ(files().readFile("UIResoure.png"), "generated");
}

// The file does exist one level above the search folders, so an empty result means the name was
// refused and not merely missing. Unlike a missing file, each refusal is logged.
TEST_F(Files, RefusedNamesNeverReachTheDisk) {
    put(root_ / "secret.txt", "outside the search paths");
    LogCapture capture;
    EXPECT_EQ(files().fullPath("../secret.txt"), "");
    EXPECT_EQ(files().readFile((root_ / "secret.txt").string()), std::nullopt);
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(capture.contains("../secret.txt"));
}

TEST_F(Files, ReadsBytesExactly) {
    // The explicit length carries the string past its NUL, where a plain literal would end.
    std::string bytes("\x89PNG\0\r\n中文\xff", 13);
    put(root_ / "pack" / "raw.bin", bytes);
    put(root_ / "pack" / "empty.txt", "");
    EXPECT_EQ(files().readFile("raw.bin"), bytes);
    // An empty file gives an empty string, which is distinct from the nullopt of a missing one.
    EXPECT_EQ(files().readFile("empty.txt"), "");
}

TEST_F(Files, AtomicWriteReplacesWithoutLeftovers) {
    std::string target = (root_ / "share.png").string();
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, "first"));
    ::chmod(target.c_str(), 0640);
    // The target now exists with mode 0640, so this write takes the replacing path, with content
    // long enough to show that it is written in full.
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, std::string(200000, 'z')));
    EXPECT_EQ(FileUtils::readPath(target), std::string(200000, 'z'));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced file's mode stays

    // Any temporary file left beside the target would show up in this list. It is sorted because
    // directory iteration has no fixed order.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"art", "pack", "share.png"}));

    LogCapture capture;
    EXPECT_FALSE(FileUtils::writeFileAtomically((root_ / "no-such-dir" / "x").string(), "data"));
    EXPECT_FALSE(FileUtils::writeFileAtomically((root_ / "art").string(), "data")); // a folder is not replaced
    EXPECT_FALSE(FileUtils::writeFileAtomically("", "data"));
    EXPECT_EQ(capture.lines().size(), 3u);
    // The refused write left the folder and its content in place, and the count of three shows
    // that no failed attempt left a file behind.
    EXPECT_TRUE(fs::is_directory(root_ / "art" / "fonts"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 3);
}

TEST_F(Files, WritableFolderIsCreatedAndNamesInsideItAreChecked) {
    std::string dir = (root_ / "data" / "nested").string();
    // Both missing levels are created, and the stored path gains a closing slash so that names can
    // be appended directly.
    ASSERT_TRUE(files().setWritablePath(dir));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(files().writablePath(), dir + "/");
    EXPECT_EQ(files().writableFilePath("share.png"), dir + "/share.png");

    LogCapture capture;
    EXPECT_EQ(files().writableFilePath("../share.png"), "");
    put(root_ / "plain-file", "x");
    // A plain file cannot serve as the folder. The call fails and the earlier path stays in force.
    EXPECT_FALSE(files().setWritablePath((root_ / "plain-file").string()));
    EXPECT_EQ(files().writablePath(), dir + "/");
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST(WritableDefault, FollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer from getenv. After that the
    // pointer serves only to tell whether the variable was set, which keeps unset distinct from
    // empty when it is restored.
    std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/var/tmp/xdg", 1);
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/var/tmp/xdg/trickbox/");
    // A relative value is ignored, and the default under the local share folder is used instead.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    std::string fallback = FileUtils::defaultWritablePath();
    EXPECT_NE(fallback.find(".local/share/trickbox/"), std::string::npos) << fallback;
    if (saved)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

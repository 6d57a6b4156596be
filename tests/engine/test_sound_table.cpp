// The sound table: which generated sound stands in for a played file name.
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SoundTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
using ::testing::HasSubstr;

namespace {

TEST(SoundTable, LinesMapPlayedNamesToSounds) {
    std::vector<std::string> errors;
    // The text mixes a byte order mark, a comment, a blank line, padding, a CRLF ending and a last
    // line without a newline. None of these may cause an error or end up in a name.
    SoundTable table = SoundTable::parse("sounds.txt",
                                         "\xEF\xBB\xBF# played = sound\n"
                                         "\n"
                                         "  boom.mp3   =  boom  \r\n"
                                         "common_ failure.mp3 = failure\n"
                                         "level3_pa.WAV = hit\n"
                                         "music/f_to_bg.ogg = playful",
                                         errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(table.entries().size(), 4u);
    EXPECT_EQ(table.soundFor("boom.mp3"), "boom");
    EXPECT_EQ(table.soundFor("common_ failure.mp3"), "failure") << "inner spaces belong to the name";
    EXPECT_EQ(table.soundFor("level3_pa.WAV"), "hit");
    EXPECT_EQ(table.soundFor("music/f_to_bg.ogg"), "playful");
    // A name without a mapping gives an empty string. This one differs from a mapped name only by
    // the inner space, so the parser must not squeeze spaces out.
    EXPECT_EQ(table.soundFor("common_failure.mp3"), "");
    EXPECT_EQ(table.entries()[0].line, 3);
    EXPECT_EQ(SoundTable::fileOf("boom"), "sounds/boom.wav");
}

TEST(SoundTable, BadLinesAreReportedWithFileAndLineAndSkipped) {
    struct Case {
        const char* line;
        const char* message;
    };
    for (Case c :
         {Case{"boom.mp3 boom", "expected `played-file-name = sound-name`"}, Case{" = boom", "no played file name"},
          Case{"boom.mp3 =", "is not a sound name"}, Case{"boom.mp3 = Boom", "is not a sound name"},
          Case{"boom.mp3 = ../boom", "is not a sound name"}, Case{"boom.mp3 = bo om", "is not a sound name"},
          Case{"../boom.mp3 = boom", "not a resource name"}, Case{"/tmp/boom.mp3 = boom", "not a resource name"},
          Case{"boom.png = boom", "does not end in"}, Case{"ok.mp3 = pop", "already mapped at t.txt:1"}}) {
        std::vector<std::string> errors;
        SoundTable table = SoundTable::parse("t.txt", std::string("ok.mp3 = click\n") + c.line + "\n", errors);
        // Fatal, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_THAT(errors[0], HasSubstr("t.txt:2: ")) << c.line;
        EXPECT_THAT(errors[0], HasSubstr(c.message)) << c.line;
        ASSERT_EQ(table.entries().size(), 1u) << "the good line still counts: " << c.line;
        EXPECT_EQ(table.soundFor("ok.mp3"), "click") << "the first mapping stays: " << c.line;
    }
}

// load() reads the table through the search paths and logs what is wrong.
TEST(SoundTable, LoadFindsTheTableAndLogsItsBadLines) {
    char pattern[] = "/tmp/trickbox-sounds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    std::vector<std::string> saved = FileUtils::instance().searchPaths();
    // With this directory as the only search path, no other sounds.txt can be found.
    FileUtils::instance().setSearchPaths({dir});

    EXPECT_TRUE(SoundTable::load().empty()) << "no table: nothing maps, nothing is logged";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // load() reads it.
    std::ofstream(dir + "/sounds.txt") << "a.mp3 = pop\nbroken line\nb.mp3 = boom\n";
    LogCapture logs;
    SoundTable table = SoundTable::load();
    EXPECT_EQ(table.soundFor("a.mp3"), "pop");
    EXPECT_EQ(table.soundFor("b.mp3"), "boom");
    // One line in all: the two good mappings log nothing, and the one after the broken line is
    // still read.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_THAT(logs.lines()[0], HasSubstr("sounds.txt:2: expected"));

    // The search paths are shared with the other tests, so they are put back.
    FileUtils::instance().setSearchPaths(saved);
    std::filesystem::remove_all(dir);
}

} // namespace

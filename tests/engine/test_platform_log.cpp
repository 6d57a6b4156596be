/*
 * Checks how log lines are formed and routed to sinks, how message boxes reach their own sink, and
 * how the device language is found. Most log tests put a LogCapture on the stack, which takes over
 * the sink while it lives, and then read its lines. Where a test installs a sink or device by
 * hand, it keeps the returned one and puts it back at the end, because these are shared by the
 * whole test process.
 */
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace engine;

TEST(Log, EachCallIsExactlyOneLine) {
    LogCapture capture;
    log("score %d of %s", 42, "level");
    log("找不到文件:%s", "关卡.plist");
    // The inner line break comes out as a backslash and an n, and the trailing run of breaks is
    // dropped, so one call can't spread over several lines.
    log("two\nlines\r\n\n");
    log("%s", "");
    // Long enough to overrun a modest formatting buffer; the "|end" behind it shows that the tail
    // is not cut off.
    std::string longText(20000, 'x');
    log("%s|end", longText.c_str());

    ASSERT_EQ(capture.lines().size(), 5u);
    EXPECT_EQ(capture.lines()[0], "score 42 of level");
    EXPECT_EQ(capture.lines()[1], "找不到文件:关卡.plist");
    EXPECT_EQ(capture.lines()[2], "two\\nlines");
    EXPECT_EQ(capture.lines()[3], "");
    EXPECT_EQ(capture.lines()[4], longText + "|end");
}

TEST(Log, WarningsAreWordedAsWrittenAndCarryTheirLevel) {
    std::vector<std::pair<std::string, LogLevel>> seen;
    LogSink original = setLogSink([&](std::string_view line, LogLevel level) { seen.emplace_back(line, level); });
    log("diagnostic %d", 1);
    warn("audio: no sound device (%s)", "none");
    {
        LogCapture capture; // a sink that takes the line alone still gets warnings
        warn("two\nlines");
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"two\\nlines"});
        EXPECT_EQ(capture.levels(), std::vector<LogLevel>{LogLevel::Warning});
    }
    // Put back before the assertions: a failing ASSERT returns at once and would leave a sink
    // installed that refers to the dead local vector.
    setLogSink(std::move(original));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("diagnostic 1"), LogLevel::Info));
    EXPECT_EQ(seen[1], std::make_pair(std::string("audio: no sound device (none)"), LogLevel::Warning));
}

TEST(Log, SinksNestAndRestore) {
    std::vector<std::string> outer;
    LogSink original = setLogSink([&](std::string_view line) { outer.emplace_back(line); });
    {
        LogCapture inner;
        log("inside");
        EXPECT_TRUE(inner.contains("inside"));
    }
    log("outside");
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "outside");

    // A sink that logs must not recurse or deadlock; its own line goes to stderr.
    int calls = 0;
    // The returned sink is dropped on purpose. It is the one writing to outer, while original
    // still holds what was there before the test.
    setLogSink([&](std::string_view) {
        ++calls;
        log("from the sink");
    });
    log("trigger");
    EXPECT_EQ(calls, 1);
    setLogSink(std::move(original));
}

TEST(Log, AssertLogsAndContinues) {
    LogCapture capture;
    EXPECT_TRUE(logAssert(true, "fine"));
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FALSE(logAssert(false, "tag must be positive"));
    // A null message is allowed: it still returns false and logs one line, hence two lines in all.
    EXPECT_FALSE(logAssert(false, nullptr));
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0], "assertion failed: tag must be positive");
}

TEST(MessageBox, DefaultLogsAndSinkReceivesTextAndTitle) {
    {
        LogCapture capture;
        messageBox("你确定要退出游戏？", "提示");
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find("你确定要退出游戏？"), std::string::npos);
        EXPECT_NE(capture.lines()[0].find("提示"), std::string::npos);
    }
    std::vector<std::pair<std::string, std::string>> shown;
    MessageBoxSink previous =
        setMessageBoxSink([&](const std::string& text, const std::string& title) { shown.emplace_back(text, title); });
    messageBox("text", "title");
    // Null text and title must arrive as empty strings, since the sink takes std::string
    // references.
    messageBox(nullptr, static_cast<const char*>(nullptr));
    setMessageBoxSink(std::move(previous));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(std::string("text"), std::string("title")));
    EXPECT_EQ(shown[1], std::make_pair(std::string(), std::string()));
}

TEST(Device, LanguageFromLocale) {
    // The language code has to match as a whole: "zh_CN.UTF-8", "zh-Hant" and "zh" are Chinese,
    // but "zhx_YY" and "eng" merely begin alike and give Other, as null does.
    struct Case {
        const char* locale;
        Language expected;
    } cases[] = {
        {"zh_CN.UTF-8", Language::Chinese},
        {"zh", Language::Chinese},
        {"zh-Hant", Language::Chinese},
        {"en_US.UTF-8", Language::English},
        {"en", Language::English},
        {"de_DE.UTF-8", Language::Other},
        {"C", Language::Other},
        {"POSIX", Language::Other},
        {"", Language::Other},
        {nullptr, Language::Other},
        {"zhx_YY", Language::Other},
        {"eng", Language::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(languageFromLocale(c.locale), c.expected) << (c.locale ? c.locale : "(null)");
    }
}

TEST(Device, SystemDeviceReadsLangOnceAndTestsCanOverride) {
    const char* saved = std::getenv("LANG");
    // Copied because the setenv calls below may invalidate the pointer from getenv.
    std::string savedLang = saved ? saved : "";
    setenv("LANG", "zh_CN.UTF-8", 1);
    SystemDevice device;
    setenv("LANG", "en_US.UTF-8", 1);
    // LANG already says English here, so the answer must come from the value read when the device
    // was built.
    EXPECT_EQ(device.language(), Language::Chinese);
    if (saved)
        setenv("LANG", savedLang.c_str(), 1);
    else
        unsetenv("LANG");

    auto previous = platform::setDevice(nullptr);
    setCurrentLanguage(Language::English);
    EXPECT_EQ(currentLanguage(), Language::English);
    setCurrentLanguage(Language::Chinese);
    EXPECT_EQ(currentLanguage(), Language::Chinese);
    platform::setDevice(std::move(previous));
}

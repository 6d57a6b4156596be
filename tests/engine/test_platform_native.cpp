/*
 * Checks calls to static host methods by class name, method name and JNI signature, with no Java
 * host present. The argument check is tried alone against a table of signatures, then through
 * RecordingNativeCalls, which keeps what it was asked to call. The last test removes the installed
 * implementation and expects a refusal with a log line. Refused calls return false instead of
 * throwing.
 */
#include "engine/platform/Log.h"
#include "engine/platform/NativeCalls.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
const char* kHost = "com.velmorin.utils.JniUtils";
}

TEST(NativeSignature, ArgumentsMustFitTheSignature) {
    using Args = std::vector<NativeArg>;
    struct Case {
        const char* signature;
        Args args;
        bool fits;
    } cases[] = {
        {"(Ljava/lang/String;)V", {std::string("{}")}, true},
        {"(Ljava/lang/String;Ljava/lang/String;Z)V", {std::string("提示"), std::string("msg"), true}, true},
        {"(IZ)V", {3, false}, true},
        {"()V", {}, true},
        {"(Ljava/lang/String;)V", {}, false},              // too few
        {"()V", {1}, false},                               // too many
        {"(I)V", {true}, false},                           // bool where int belongs
        {"(Z)V", {std::string("true")}, false},            // string where bool belongs
        {"(Ljava/lang/String;)I", {std::string()}, false}, // not void
        {"(J)V", {1}, false},                              // long: not a kind we pass
        {"(Ljava/lang/Object;)V", {std::string()}, false},
        {"Ljava/lang/String;V", {std::string()}, false},
        {"(I", {1}, false},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(nativeArgsMatchSignature(c.signature, c.args, &why), c.fits) << c.signature << " " << why;
        if (!c.fits) {
            // A refusal has to give a reason; otherwise a bad call would be hard to trace.
            EXPECT_FALSE(why.empty()) << c.signature;
        }
    }
}

TEST(RecordingNativeCalls, RecordsCallsAndCanFailLookups) {
    RecordingNativeCalls host;
    int heard = 0;
    // The listener hears refused calls as well, which is why the count ends at three.
    host.setListener([&](const NativeCall&) { ++heard; });
    std::string json = R"({"group":"ad", "func":"openAdFullScreen", "attr":{}})";
    EXPECT_TRUE(host.callStaticVoid(kHost, "callJni", "(Ljava/lang/String;)V", {json}));

    LogCapture capture;
    EXPECT_FALSE(host.callStaticVoid(kHost, "callJni", "(I)V", {json}));
    host.setFailLookups(true);
    EXPECT_FALSE(host.callStaticVoid(kHost, "callJni", "(Ljava/lang/String;)V", {json}));
    EXPECT_EQ(capture.lines().size(), 2u);

    ASSERT_EQ(host.calls().size(), 3u);
    const NativeCall& first = host.calls()[0];
    EXPECT_EQ(first.className, kHost);
    EXPECT_EQ(first.method, "callJni");
    EXPECT_EQ(first.signature, "(Ljava/lang/String;)V");
    ASSERT_EQ(first.args.size(), 1u);
    EXPECT_EQ(std::get<std::string>(first.args[0]), json);
    EXPECT_TRUE(first.found);
    // Refused calls are recorded in order with found set to false, so a test can tell an attempt
    // from a success.
    EXPECT_FALSE(host.calls()[1].found);
    EXPECT_FALSE(host.calls()[2].found);
    EXPECT_EQ(heard, 3);
}

TEST(NoHostNativeCalls, EveryLookupFailsWithALogLine) {
    // With null installed, nativeCalls() still returns something callable. The previous
    // implementation is held here and put back at the end.
    auto previous = platform::setNativeCalls(nullptr);
    LogCapture capture;
    EXPECT_FALSE(platform::nativeCalls().callStaticVoid("com.velmorin.utils.JavaExitUtils", "showTipDialog",
                                                        "(Ljava/lang/String;Ljava/lang/String;Z)V",
                                                        {std::string("提示"), std::string("退出？"), true}));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("showTipDialog"), std::string::npos);
    platform::setNativeCalls(std::move(previous));
}

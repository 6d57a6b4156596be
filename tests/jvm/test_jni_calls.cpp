// The JNI backend of the native-call layer, inside a JVM this test creates:
// what the game sends arrives as the host receives it, a missing class or
// method or a throwing host leaves no pending exception behind, and text of
// any kind converts. Run with -Xcheck:jni, so leaked local references and JNI
// misuse show up as warnings, which fail the test.

#include "hosts/jni/JniNativeCalls.h"
#include "hosts/jni/Utf16.h"

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "game/app/AppEntry.h"
#include "game/app/CommonInterface.h"
#include "game/app/JniUtil.h"
#include "game/core/LevelControler.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>
#include <thread>

namespace {

// The one virtual machine of the test process, null until JvmEnvironment::SetUp creates it. The
// helpers, the fixture and the worker-thread test all go through this pointer, and
// JniCallsTest::SetUp checks it before a test uses it.
JavaVM* g_vm = nullptr;

// GetEnv answers for the calling thread alone and does not attach it. The helpers below therefore
// have to run on the thread that created the VM; on an unattached thread this returns null.
JNIEnv* env() {
    JNIEnv* e = nullptr;
    g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4);
    return e;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The options keep pointers into this string, so it has to live until JNI_CreateJavaVM has
        // returned.
        std::string classPath = std::string("-Djava.class.path=") + TRICKBOX_JVM_CLASS_PATH;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        // Must equal the length of `options`. The zeroed ignoreUnrecognized field makes the VM
        // refuse to start on an option it does not know, rather than run without the check.
        args.nOptions = 2;
        args.options = options;
        JNIEnv* e = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&e), &args), JNI_OK);
    }
};

// The variable is there so that the registration runs during static initialisation, before the
// tests start. GoogleTest owns the environment and deletes it.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// The index-th string a recording host class kept.
std::string recorded(const char* className, const char* method, int index) {
    // FindClass wants the name with slashes, unlike the dotted names the tests pass to
    // callStaticVoid. Failures come back as marker texts, so they show up in the caller's
    // comparison instead of ending the test here.
    JNIEnv* e = env();
    jclass cls = e->FindClass(className);
    if (!cls) {
        // A failed lookup leaves an exception pending, and most JNI functions may not be called
        // until it is cleared. Left alone it would also trip the check in TearDown.
        e->ExceptionClear();
        return "(no class)";
    }
    jmethodID get = e->GetStaticMethodID(cls, method, "(I)Ljava/lang/String;");
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(cls, get, index));
    // Checked before `text` is used, because a call that threw has no usable result.
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
        return "(threw)";
    }
    std::string out = trickbox::jni::fromJavaString(e, text);
    // This native thread does not return into Java between calls, so no frame is popped to free
    // its local references. Each one has to be deleted by hand.
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(cls);
    return out;
}

int recordedCount(const char* className, const char* method) {
    JNIEnv* e = env();
    jclass cls = e->FindClass(className);
    jmethodID count = e->GetStaticMethodID(cls, method, "()I");
    int n = e->CallStaticIntMethod(cls, count);
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        // No real count is negative, so a throwing host cannot be mistaken for an empty record.
        n = -1;
    }
    e->DeleteLocalRef(cls);
    return n;
}

// Indices start at 0: after three requests the newest is index 2. With none recorded the result is
// empty and the host is not asked for an index.
std::string lastRequest() {
    int n = recordedCount("com/velmorin/utils/JniUtils", "requestCount");
    return n ? recorded("com/velmorin/utils/JniUtils", "request", n - 1) : "";
}

class JniCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_vm, nullptr);
        // Both setters hand back the object they replace. The fixture keeps the two so that
        // TearDown can put them back.
        previousCalls_ = engine::platform::setNativeCalls(std::make_unique<trickbox::jni::JniNativeCalls>(g_vm));
        previousStore_ = engine::platform::setKeyValueStore(std::make_unique<engine::MemoryKeyValueStore>());
    }
    void TearDown() override {
        // Shutdown comes first, while this test's calls and store are still installed. The
        // exception check after it thus covers shutdown as well as the test body.
        trickbox::shutdown();
        EXPECT_FALSE(env()->ExceptionCheck());
        engine::platform::setKeyValueStore(std::move(previousStore_));
        engine::platform::setNativeCalls(std::move(previousCalls_));
    }

private:
    std::unique_ptr<engine::NativeCalls> previousCalls_;
    std::unique_ptr<engine::KeyValueStore> previousStore_;
};

TEST_F(JniCallsTest, RequestsArriveAsTheExactText) {
    CommonInterface::feedback();
    EXPECT_EQ(lastRequest(), R"({"group":"inside", "func":"feedback", "attr":{}})");
    // Set before the share, since the request carries the current level: 19 here has to reappear
    // as levelTag.
    LevelControler::shareControler()->setCurrentLevelTag(19);
    CommonInterface::qzoneShare(true);
    EXPECT_EQ(lastRequest(), R"({"group":"share", "func":"qzone", "attr":{"isHelp":true, "levelTag":19}})");

    // Chinese, a character outside the BMP, and a NUL-free control byte survive the trip.
    const std::string text = "{\"t\":\"提示😀\t\"}";
    // The emoji is four bytes in UTF-8 but a surrogate pair in a Java string. JNI's own "UTF"
    // functions use a modified encoding that writes such characters differently, so plain UTF-8
    // needs a real conversion both ways.
    EXPECT_TRUE(JniUtil::callJni(text.c_str()));
    EXPECT_EQ(lastRequest(), text);
}

TEST_F(JniCallsTest, TheDialogGetsBothTextsAndTheFlag) {
    // The host's record outlives a single test, so counts are compared with a starting value. That
    // value is also the new entry's index: after two dialogs the next is number 2.
    int before = recordedCount("com/velmorin/utils/JavaExitUtils", "dialogCount");
    EXPECT_TRUE(JniUtil::showTipDialog("提示", "你确定要退出游戏？", true));
    ASSERT_EQ(recordedCount("com/velmorin/utils/JavaExitUtils", "dialogCount"), before + 1);
    EXPECT_EQ(recorded("com/velmorin/utils/JavaExitUtils", "dialog", before), "提示|你确定要退出游戏？|true");
}

TEST_F(JniCallsTest, MissingClassesAndMethodsAreLoggedAndLeaveNoException) {
    engine::NativeCalls& calls = engine::platform::nativeCalls();
    // Each row breaks a later step than the one before: finding the class, finding the method, and
    // matching the signature, where an int is declared but a string is passed.
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
        const char* logged;
    } cases[] = {
        {"com.velmorin.nothere.Host", "callJni", "(Ljava/lang/String;)V", "host class com.velmorin.nothere.Host"},
        {"com.velmorin.utils.JniUtils", "noSuchMethod", "(Ljava/lang/String;)V", "host method"},
        {"com.velmorin.utils.JniUtils", "callJni", "(I)V", "cannot take these arguments"},
    };
    for (const Case& k : cases) {
        // A fresh capture for each row, so that a message logged for an earlier row cannot satisfy
        // a later one.
        engine::LogCapture log;
        EXPECT_FALSE(calls.callStaticVoid(k.cls, k.method, k.signature, {std::string("x")})) << k.cls << k.method;
        EXPECT_TRUE(log.contains(k.logged)) << k.cls << k.method;
        EXPECT_FALSE(env()->ExceptionCheck());
    }
}

TEST_F(JniCallsTest, AThrowingHostIsLoggedAndCleared) {
    engine::LogCapture log;
    // True although the Java method throws: the result says that the call was made, not that the
    // host completed it.
    EXPECT_TRUE(engine::platform::nativeCalls().callStaticVoid("com.velmorin.trickbox.HostProbe", "fail",
                                                               "(Ljava/lang/String;)V", {std::string("boom")}));
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.contains("java.lang.IllegalStateException: boom"));
}

TEST_F(JniCallsTest, ManyCallsKeepNoLocalReferences) {
    // A leak of even one reference per call would pass the checked JNI's
    // local capacity many times over here and be reported.
    int before = recordedCount("com/velmorin/utils/JniUtils", "requestCount");
    engine::LogCapture quiet;
    for (int i = 0; i < 2000; ++i) JniUtil::callJni("{}");
    EXPECT_EQ(recordedCount("com/velmorin/utils/JniUtils", "requestCount"), before + 2000);
}

TEST_F(JniCallsTest, AThreadThatIsNotAttachedIsAttachedForTheCallOnly) {
    bool called = false;
    // Starts as JNI_OK, the opposite of what is expected, so the check can pass only if the worker
    // really asked.
    jint afterwards = JNI_OK;
    std::thread worker([&] {
        called = JniUtil::callJni("{\"from\":\"worker\"}");
        JNIEnv* e = nullptr;
        afterwards = g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4);
    });
    // The join also makes the worker's writes to `called` and `afterwards` visible here; neither
    // may be read before it.
    worker.join();
    EXPECT_TRUE(called);
    EXPECT_EQ(afterwards, JNI_EDETACHED);
    EXPECT_EQ(lastRequest(), "{\"from\":\"worker\"}");
}

TEST(Utf16, ConvertsAnyBytesAndRoundTripsValidText) {
    using trickbox::jni::utf16ToUtf8;
    using trickbox::jni::utf8ToUtf16;
    // The last rows sit on edges: the emoji takes two UTF-16 units, U+0080 is the first two-byte
    // character and U+10FFFF the last code point there is.
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } valid[] = {
        {"", u""},
        {"abc", u"abc"},
        {"提示", u"提示"},
        {"😀", u"\U0001F600"},
        {"\xC2\x80", u"\u0080"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& k : valid) {
        EXPECT_EQ(utf8ToUtf16(k.utf8), k.utf16) << k.utf8;
        EXPECT_EQ(utf16ToUtf8(k.utf16), k.utf8) << k.utf8;
    }
    // A lead byte and the continuation bytes that belong to it cost one U+FFFD together, even when
    // the finished value is refused, as with E0 80 AF. C0 and FF do not count as leads, so the
    // byte after them is judged by itself.
    struct Broken {
        std::string utf8;
        std::u16string utf16;
    } broken[] = {
        {"\x80", u"\uFFFD"},                    // stray continuation
        {"a\xE6\x8F", u"a\uFFFD"},              // cut short at the end
        {"\xE6\x8Fx", u"\uFFFDx"},              // cut short before a plain byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // never-valid lead, then a stray continuation
        {"\xE0\x80\xAF", u"\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD"},            // a surrogate written in UTF-8
        {"\xF4\x90\x80\x80", u"\uFFFD"},        // beyond U+10FFFF
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
    };
    // One direction only: the replacement character does not hold the original bytes, so broken
    // text cannot round-trip.
    for (const Broken& k : broken) EXPECT_EQ(utf8ToUtf16(k.utf8), k.utf16);
    // EF BF BD is U+FFFD in UTF-8. The plain letter next to each lone surrogate has to survive.
    EXPECT_EQ(utf16ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");     // lone high surrogate at the end
    EXPECT_EQ(utf16ToUtf8(u"\xDC00x"), "\xEF\xBF\xBDx");     // lone low surrogate
}

} // namespace

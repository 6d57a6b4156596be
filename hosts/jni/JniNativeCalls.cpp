/*
 * Carries the game's static calls over to Java and holds the string and exception helpers that
 * JniEntry.cpp shares. A call is checked against its signature first, then gets an environment for
 * its thread, resolves class and method, converts the arguments and invokes the method. Each
 * failure on the way is logged and gives false. Exceptions are cleared as they appear, because
 * most JNI functions must not be called while one is pending.
 */
#include "hosts/jni/JniNativeCalls.h"

#include "engine/platform/Log.h"
#include "hosts/jni/Utf16.h"

#include <algorithm>
#include <vector>

namespace trickbox::jni {

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    std::u16string units = utf8ToUtf16(utf8);
    // The length is passed explicitly, so a NUL inside the text does not cut the string short.
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!text) clearPendingException(env, "making a Java string");
    return text;
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearPendingException(env, "reading a Java string")) return {};
    return utf16ToUtf8(units);
}

bool clearPendingException(JNIEnv* env, const char* during) {
    if (!env->ExceptionCheck()) return false;
    // The reference has to be taken before ExceptionClear, after which the VM no longer reports
    // the exception. The clearing comes next because the lookups and the toString call below need
    // a VM with nothing pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string description = "(no description)";
    if (jclass throwable = env->FindClass("java/lang/Throwable")) {
        if (jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;")) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString may throw as well; that second exception is dropped and the placeholder
            // description is kept.
            if (env->ExceptionCheck()) env->ExceptionClear();
            else description = fromJavaString(env, text);
            if (text) env->DeleteLocalRef(text);
        } else {
            env->ExceptionClear();
        }
        env->DeleteLocalRef(throwable);
    } else {
        env->ExceptionClear();
    }
    if (thrown) env->DeleteLocalRef(thrown);
    engine::log("jni: %s raised %s; cleared", during, description.c_str());
    return true;
}

namespace {

// Attaches the calling thread for the duration of one call when needed.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        if (!vm_) return;
        jint got = vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_4);
        if (got == JNI_EDETACHED) {
            // Only a thread attached here is marked for detaching. Detaching one that was attached
            // before would take away the environment its other code still uses.
            if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK) attached_ = true;
            else env_ = nullptr;
        } else if (got != JNI_OK) {
            env_ = nullptr;
        }
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

} // namespace

bool JniNativeCalls::callStaticVoid(const std::string& className, const std::string& method,
                                    const std::string& signature, const std::vector<engine::NativeArg>& args) {
    std::string why;
    // CallStaticVoidMethodA does not check its jvalue array against the signature, so a wrong
    // count or type has to be caught before the call.
    if (!engine::nativeArgsMatchSignature(signature, args, &why)) {
        engine::log("jni: %s.%s%s cannot take these arguments (%s); not called", className.c_str(), method.c_str(),
                    signature.c_str(), why.c_str());
        return false;
    }
    ThreadEnv threadEnv(vm_);
    JNIEnv* env = threadEnv.get();
    if (!env) {
        engine::log("jni: no VM environment for this thread; %s.%s not called", className.c_str(), method.c_str());
        return false;
    }

    std::string internalName = className;
    // For example, "com.velmorin.utils.JniUtils" becomes "com/velmorin/utils/JniUtils", the form
    // FindClass expects.
    std::replace(internalName.begin(), internalName.end(), '.', '/');
    jclass cls = env->FindClass(internalName.c_str());
    if (!cls) {
        clearPendingException(env, "looking up the host class");
        engine::log("jni: host class %s not found; %s not called", className.c_str(), method.c_str());
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        clearPendingException(env, "looking up the host method");
        engine::log("jni: host method %s.%s%s not found", className.c_str(), method.c_str(), signature.c_str());
        env->DeleteLocalRef(cls);
        return false;
    }

    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    bool ready = true;
    // The loop stops at the first string that cannot be made. The method is then not called, but
    // the strings made before it are in locals and are still deleted below.
    for (std::size_t i = 0; i < args.size() && ready; ++i) {
        if (const auto* text = std::get_if<std::string>(&args[i])) {
            jstring s = newJavaString(env, *text);
            if (!s) ready = false;
            else locals.push_back(s);
            values[i].l = s;
        } else if (const auto* flag = std::get_if<bool>(&args[i])) {
            values[i].z = *flag ? JNI_TRUE : JNI_FALSE;
        } else {
            values[i].i = std::get<int>(args[i]);
        }
    }
    if (ready) {
        env->CallStaticVoidMethodA(cls, id, values.data());
        // This clears what the host method threw before control returns to the game; ready stays
        // true.
        clearPendingException(env, (className + "." + method).c_str());
    } else {
        engine::log("jni: %s.%s not called: an argument could not be converted", className.c_str(), method.c_str());
    }
    for (jobject local : locals) env->DeleteLocalRef(local);
    env->DeleteLocalRef(cls);
    return ready;
}

} // namespace trickbox::jni

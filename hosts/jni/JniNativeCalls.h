// The native-call layer's backend for a real JVM: the game's static calls to
// the host become JNI calls.
//
// Rules:
//  - A call runs on the calling thread; it is attached to the VM for the
//    call if it was not (and detached again), though the game calls only
//    from the game thread, which the host has attached.
//  - Classes are looked up by their dotted name with the dots turned into
//    slashes, methods by name and signature. A missing class or method is
//    logged, the VM's pending NoClassDefFoundError / NoSuchMethodError is
//    cleared, and the call returns false.
//  - Strings go over as UTF-16 (see Utf16.h). Every local reference the call
//    makes is deleted before it returns, so a long session never fills the
//    local reference table.
//  - An exception the host method throws is logged with its text and cleared;
//    the call still counts as made (true), since the method was found.
#pragma once

#include "engine/platform/NativeCalls.h"

#include <jni.h>

#include <string>

namespace trickbox::jni {

class JniNativeCalls : public engine::NativeCalls {
public:
    explicit JniNativeCalls(JavaVM* vm) : vm_(vm) {}

    bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<engine::NativeArg>& args) override;

private:
    JavaVM* vm_;
};

// A Java string from UTF-8 text (null with a log line when the VM is out of memory).
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// UTF-8 text of a Java string ("" for null).
std::string fromJavaString(JNIEnv* env, jstring text);
// Logs and clears a pending exception; true when there was one.
bool clearPendingException(JNIEnv* env, const char* during);

} // namespace trickbox::jni

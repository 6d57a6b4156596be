// Calls from the game into the phone host's static methods.
//
// Rules:
//  - A call names the class in dotted form ("com.velmorin.utils.JniUtils"),
//    the method, and its type signature in the host's notation, e.g.
//    "(Ljava/lang/String;Z)V". Arguments are strings, booleans and ints.
//  - callStaticVoid() returns true when the method was found and called, and
//    false when the class or the method cannot be found. Arguments that do
//    not fit the signature count as "method not found": a method is looked up
//    by its signature, so a wrong one never names an existing method.
//  - A failed lookup is logged by the backend; the game only decides what to
//    do without the host.
//  - One backend serves the process: platform::nativeCalls(), a
//    NoHostNativeCalls until another is installed with
//    platform::setNativeCalls() (which returns the previous one).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using NativeArg = std::variant<std::string, bool, int>;

class NativeCalls {
public:
    virtual ~NativeCalls() = default;
    virtual bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                                const std::vector<NativeArg>& args) = 0;
};

// Checks that `signature` is a void method whose parameters are exactly the
// kinds of `args` in order (String, boolean, int); else `why` says what is off.
bool nativeArgsMatchSignature(const std::string& signature, const std::vector<NativeArg>& args,
                              std::string* why = nullptr);

// No host at all: every lookup fails, with a log line.
class NoHostNativeCalls : public NativeCalls {
public:
    bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<NativeArg>& args) override;
};

struct NativeCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<NativeArg> args;
    bool found = true;
};

// Records every call. Lookups succeed unless setFailLookups(true), or the
// arguments do not fit the signature; failed calls are recorded too, with
// found = false.
class RecordingNativeCalls : public NativeCalls {
public:
    bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<NativeArg>& args) override;

    void setFailLookups(bool fail) { failLookups_ = fail; }
    const std::vector<NativeCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    void setListener(std::function<void(const NativeCall&)> listener) { listener_ = std::move(listener); }

private:
    bool failLookups_ = false;
    std::vector<NativeCall> calls_;
    std::function<void(const NativeCall&)> listener_;
};

namespace platform {
NativeCalls& nativeCalls();
std::unique_ptr<NativeCalls> setNativeCalls(std::unique_ptr<NativeCalls> calls);
} // namespace platform

} // namespace engine

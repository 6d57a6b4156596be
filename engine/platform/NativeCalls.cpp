/*
 * Checks calls to host methods against their type signature and answers them without a host.
 * Callers go through nativeCalls(), which creates a fallback backend when none is installed; the
 * recording backend decides each lookup, tells its listener and then stores the call.
 */
#include "engine/platform/NativeCalls.h"

#include "engine/platform/Log.h"

namespace engine {

bool nativeArgsMatchSignature(const std::string& signature, const std::vector<NativeArg>& args, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // The shortest signature that can pass is "()V", three characters.
    if (signature.size() < 3 || signature.front() != '(') return fail("signature does not start with '('");
    std::size_t close = signature.find(')');
    if (close == std::string::npos) return fail("signature has no ')'");
    if (signature.compare(close + 1, std::string::npos, "V") != 0) return fail("not a void method");

    // For "(Ljava/lang/String;Z)V", close is 20: pos goes from 1 to 19 to 20 and index ends at 2,
    // so exactly a string and a bool fit.
    std::size_t pos = 1, index = 0;
    while (pos < close) {
        // The numbers 0, 1 and 2 follow the order of the alternatives in NativeArg; reordering
        // that variant means changing them here.
        std::size_t kind; // the variant index the parameter needs
        if (signature.compare(pos, 18, "Ljava/lang/String;") == 0) {
            kind = 0;
            pos += 18;
        } else if (signature[pos] == 'Z') {
            kind = 1;
            ++pos;
        } else if (signature[pos] == 'I') {
            kind = 2;
            ++pos;
        } else {
            return fail("parameter type at offset " + std::to_string(pos) + " is not String, boolean or int");
        }
        if (index >= args.size()) return fail("fewer arguments than parameters");
        if (args[index].index() != kind) return fail("argument " + std::to_string(index + 1) + " has the wrong type");
        ++index;
    }
    if (index != args.size()) return fail("more arguments than parameters");
    return true;
}

bool NoHostNativeCalls::callStaticVoid(const std::string& className, const std::string& method,
                                       const std::string& signature, const std::vector<NativeArg>&) {
    log("native call: no host, so %s.%s%s was not found", className.c_str(), method.c_str(), signature.c_str());
    return false;
}

bool RecordingNativeCalls::callStaticVoid(const std::string& className, const std::string& method,
                                          const std::string& signature, const std::vector<NativeArg>& args) {
    NativeCall call{className, method, signature, args, true};
    std::string why;
    if (failLookups_) {
        call.found = false;
        log("native call: %s.%s%s was not found", className.c_str(), method.c_str(), signature.c_str());
    } else if (!nativeArgsMatchSignature(signature, args, &why)) {
        call.found = false;
        log("native call: %s.%s%s was not found (%s)", className.c_str(), method.c_str(), signature.c_str(),
            why.c_str());
    }
    // The listener runs before the push because the move empties call; for the same reason the
    // result is read from calls_.back().
    if (listener_) listener_(call);
    calls_.push_back(std::move(call));
    return calls_.back().found;
}

namespace {
std::unique_ptr<NativeCalls>& installedCalls() {
    static std::unique_ptr<NativeCalls> calls;
    return calls;
}
} // namespace

namespace platform {

NativeCalls& nativeCalls() {
    auto& calls = installedCalls();
    // Also runs after a null backend was installed, so the returned reference is never to a null
    // object.
    if (!calls) calls = std::make_unique<NoHostNativeCalls>();
    return *calls;
}

std::unique_ptr<NativeCalls> setNativeCalls(std::unique_ptr<NativeCalls> calls) {
    // Null if no backend was installed or asked for yet; passing that null back later brings the
    // default back. References from nativeCalls() to the old backend last only as long as the
    // returned pointer is kept.
    std::unique_ptr<NativeCalls> previous = std::move(installedCalls());
    installedCalls() = std::move(calls);
    return previous;
}

} // namespace platform
} // namespace engine

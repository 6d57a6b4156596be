/*
 * Passes game requests to static methods of the host through the engine's native-call layer. The
 * layer's answer, whether the method was found, is what both functions return, and a miss is
 * logged.
 */
#include "game/app/JniUtil.h"

#include "engine/platform/Log.h"
#include "engine/platform/NativeCalls.h"

#include <string>

namespace {
// A std::string must not be built from a null pointer, so a null argument travels as empty text.
std::string text(const char* s) { return s ? s : ""; }
} // namespace

bool JniUtil::callJni(const char* json) {
    bool found = engine::platform::nativeCalls().callStaticVoid(kRequestClass, kRequestMethod, kRequestSignature,
                                                                {text(json)});
    engine::log("JniUtil::callJni: %s.%s %s", kRequestClass, kRequestMethod, found ? "found" : "not found");
    engine::log("JniUtil::callJni: finished");
    return found;
}

bool JniUtil::showTipDialog(const char* title, const char* message, bool flag) {
    bool found = engine::platform::nativeCalls().callStaticVoid(kDialogClass, kDialogMethod, kDialogSignature,
                                                                {text(title), text(message), flag});
    if (!found) engine::log("JniUtil::showTipDialog: %s.%s not found", kDialogClass, kDialogMethod);
    return found;
}

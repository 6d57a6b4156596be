// Requests from the game to the host's static methods, through the engine's
// native-call layer. Nothing waits for an answer; without a host (or with a
// host that lacks the class or method) a request is logged and dropped and
// the game goes on.
#pragma once

class JniUtil {
public:
    static constexpr const char* kRequestClass = "com.velmorin.utils.JniUtils";
    static constexpr const char* kRequestMethod = "callJni";
    static constexpr const char* kRequestSignature = "(Ljava/lang/String;)V";
    static constexpr const char* kDialogClass = "com.velmorin.utils.JavaExitUtils";
    static constexpr const char* kDialogMethod = "showTipDialog";
    static constexpr const char* kDialogSignature = "(Ljava/lang/String;Ljava/lang/String;Z)V";

    // Hands one JSON request text to the host; true when the host had the method.
    static bool callJni(const char* json);
    // The host's native confirmation dialog; true when the host had the method.
    static bool showTipDialog(const char* title, const char* message, bool flag);
};

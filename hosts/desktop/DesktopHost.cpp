/*
 * Answers the game's native calls on the desktop and keeps what the window has to show for them.
 * DesktopNativeCalls checks and logs a call, then passes it to DesktopHost as a queued exit box or
 * as a toast. The window later fetches toasts and boxes from the host at its own pace, so a call
 * returns without waiting for the player.
 */
#include "hosts/desktop/DesktopHost.h"

#include "hosts/desktop/HostNotes.h"

#include "engine/platform/Log.h"

namespace desktop {

namespace {

constexpr std::size_t kToastTextLimit = 120;

// The limit counts bytes. With one ASCII letter followed by three-byte characters, byte 120 lies
// inside the character that starts at 118, so the cut moves back to 118 and the text stays valid
// UTF-8.
std::string shorten(std::string text) {
    if (text.size() <= kToastTextLimit) return text;
    std::size_t cut = kToastTextLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // not inside a UTF-8 sequence
    return text.substr(0, cut) + "…";
}

} // namespace

std::string describeArgs(const std::vector<engine::NativeArg>& args) {
    std::string out;
    for (const auto& a : args) {
        if (!out.empty()) out += ", ";
        if (auto s = std::get_if<std::string>(&a)) out += "\"" + *s + "\"";
        else if (auto b = std::get_if<bool>(&a)) out += *b ? "true" : "false";
        else out += std::to_string(std::get<int>(a));
    }
    return out;
}

void DesktopHost::toast(std::string text, double now) {
    toasts_.push_back({shorten(std::move(text)), now});
    while (toasts_.size() > kMaxToasts) toasts_.pop_front();
}

// Checking the front is enough because toasts are stored in the order they came and share one
// lifetime, provided `now` does not run backwards. One shown at 10.0 is gone at 13.0.
const std::deque<DesktopHost::Toast>& DesktopHost::toasts(double now) {
    while (!toasts_.empty() && now - toasts_.front().shownAt >= kToastSeconds) toasts_.pop_front();
    return toasts_;
}

void DesktopHost::queueMessage(std::string text, std::string title) {
    pending_.push_back(ModalBox::notice(std::move(title), std::move(text)));
}

void DesktopHost::queueExitConfirmation(std::string title, std::string message) {
    pending_.push_back(ModalBox::exitConfirmation(std::move(title), std::move(message)));
}

std::optional<ModalBox> DesktopHost::nextBox() {
    if (pending_.empty()) return std::nullopt;
    ModalBox box = std::move(pending_.front());
    pending_.pop_front();
    return box;
}

bool DesktopNativeCalls::callStaticVoid(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::vector<engine::NativeArg>& args) {
    if (noHost_) {
        engine::log("host: no host (--no-host); %s.%s not found", className.c_str(), method.c_str());
        return false;
    }
    std::string why;
    if (!engine::nativeArgsMatchSignature(signature, args, &why)) {
        engine::log("host: %s.%s%s refused: %s", className.c_str(), method.c_str(), signature.c_str(), why.c_str());
        return false;
    }
    std::string described = describeArgs(args);
    engine::log("host: %s.%s(%s)", className.c_str(), method.c_str(), described.c_str());
    // Both pointers stay null unless the first two arguments are strings; an exit call without
    // them falls through to an ordinary toast.
    const std::string* title = args.size() >= 2 ? std::get_if<std::string>(&args[0]) : nullptr;
    const std::string* message = args.size() >= 2 ? std::get_if<std::string>(&args[1]) : nullptr;
    if (className == kExitClass && method == kExitMethod && title && message) {
        host_.queueExitConfirmation(*title, *message);
        return true;
    }
    host_.toast(hostNote(method, args), now_());
    return true;
}

} // namespace desktop

#include "hosts/desktop/DesktopHost.h"

#include "engine/platform/Log.h"

namespace desktop {

namespace {

constexpr std::size_t kToastTextLimit = 120;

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

const std::deque<DesktopHost::Toast>& DesktopHost::toasts(double now) {
    while (!toasts_.empty() && now - toasts_.front().shownAt >= kToastSeconds) toasts_.pop_front();
    return toasts_;
}

void DesktopHost::queueMessage(std::string text, std::string title) {
    pending_.push_back({false, std::move(title), std::move(text)});
}

void DesktopHost::queueExitConfirmation(std::string title, std::string message) {
    pending_.push_back({true, std::move(title), std::move(message)});
}

bool DesktopHost::showPending(SDL_Window* window) {
    bool quit = false;
    while (!pending_.empty() && !quit) {
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        if (p.confirm) quit = boxes_->confirm(window, p.title, p.text);
        else boxes_->message(window, p.title, p.text);
    }
    if (quit) pending_.clear();
    return quit;
}

void DesktopHost::Boxes::message(SDL_Window* window, const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window) != 0)
        engine::log("message box could not be shown (%s): %s / %s", SDL_GetError(), title.c_str(), text.c_str());
}

bool DesktopHost::Boxes::confirm(SDL_Window* window, const std::string& title, const std::string& text) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "取消"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "退出"},
    };
    SDL_MessageBoxData data{SDL_MESSAGEBOX_WARNING, window, title.c_str(), text.c_str(), 2, buttons, nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        engine::log("exit confirmation could not be shown (%s); staying in the game", SDL_GetError());
        return false;
    }
    return chosen == 1;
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
    const std::string* title = args.size() >= 2 ? std::get_if<std::string>(&args[0]) : nullptr;
    const std::string* message = args.size() >= 2 ? std::get_if<std::string>(&args[1]) : nullptr;
    if (className == kExitClass && method == kExitMethod && title && message) {
        host_.queueExitConfirmation(*title, *message);
        return true;
    }
    std::string shortClass = className.substr(className.rfind('.') == std::string::npos ? 0 : className.rfind('.') + 1);
    host_.toast("host: " + shortClass + "." + method + "(" + described + ")", now_());
    return true;
}

} // namespace desktop

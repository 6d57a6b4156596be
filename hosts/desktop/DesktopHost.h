// The desktop stands in for the phone host.
//
//  - Every static call the game makes to the host (a JSON request, a share, a
//    rating) is logged and shown for a few seconds as a toast over the game;
//    the call counts as found. A call whose arguments do not fit its
//    signature is refused (logged, not found), as a real lookup would be.
//  - The exit confirmation (JavaExitUtils.showTipDialog) becomes a real
//    yes/no box; answering yes asks the window to quit.
//  - The engine's message box is an SDL message box.
//  - With noHost (--no-host) every call is refused, as on a machine without a
//    phone host: logged, not found, nothing shown.
// Boxes are modal, so the game must not wait inside a call for them: they are
// queued and shown by the window between frames (showPending).
#pragma once

#include "engine/platform/NativeCalls.h"

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

namespace desktop {

class DesktopHost {
public:
    static constexpr double kToastSeconds = 3.0;
    static constexpr std::size_t kMaxToasts = 4;

    struct Toast {
        std::string text;
        double shownAt = 0;
    };

    void toast(std::string text, double now);
    // The toasts still showing at `now`, oldest first.
    const std::deque<Toast>& toasts(double now);

    void queueMessage(std::string text, std::string title);
    void queueExitConfirmation(std::string title, std::string message);
    bool hasPending() const { return !pending_.empty(); }
    // Shows the queued boxes in order. True when the player chose to quit.
    // `ask` answers a yes/no box (tests), by default a real SDL box on `window`.
    bool showPending(SDL_Window* window);

    // How the boxes are shown; replaceable so tests need no display.
    struct Boxes {
        virtual ~Boxes() = default;
        virtual void message(SDL_Window* window, const std::string& title, const std::string& text);
        virtual bool confirm(SDL_Window* window, const std::string& title, const std::string& text);
    };
    void setBoxes(Boxes* boxes) { boxes_ = boxes ? boxes : &sdlBoxes_; }

private:
    struct Pending {
        bool confirm = false;
        std::string title, text;
    };
    std::deque<Toast> toasts_;
    std::deque<Pending> pending_;
    Boxes sdlBoxes_;
    Boxes* boxes_ = &sdlBoxes_;
};

class DesktopNativeCalls : public engine::NativeCalls {
public:
    static constexpr const char* kExitClass = "com.velmorin.utils.JavaExitUtils";
    static constexpr const char* kExitMethod = "showTipDialog";

    DesktopNativeCalls(DesktopHost& host, double (*now)(), bool noHost = false)
        : host_(host), now_(now), noHost_(noHost) {}
    bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<engine::NativeArg>& args) override;

private:
    DesktopHost& host_;
    double (*now_)();
    bool noHost_;
};

// "a", true, 3 → `"a", true, 3` for logs and toasts.
std::string describeArgs(const std::vector<engine::NativeArg>& args);

} // namespace desktop

// The desktop stands in for the phone host.
//
//  - Every static call the game makes to the host (a JSON request, a share, a
//    rating) is logged as it came and shown for a few seconds as a note over
//    the game, in a short Chinese phrase of what it asked for (HostNotes.h);
//    the call counts as found. A call whose arguments do not fit its
//    signature is refused (logged, not found), as a real lookup would be.
//  - The exit confirmation (JavaExitUtils.showTipDialog) becomes the window's
//    own box (ModalBox: 取消 / 退出); 退出 asks the window to quit.
//  - The engine's message box is the window's own box too (确定).
//  - With noHost (--no-host) every call is refused, as on a machine without a
//    phone host: logged, not found, nothing shown.
// Boxes are modal, so the game must not wait inside a call for them: they are
// queued here and the window shows them between frames, one at a time, in
// the order they came (nextBox).
#pragma once

#include "hosts/desktop/ModalBox.h"

#include "engine/platform/NativeCalls.h"

#include <deque>
#include <optional>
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
    // The box to show next, oldest first; nullopt when none is waiting.
    std::optional<ModalBox> nextBox();

private:
    std::deque<Toast> toasts_;
    std::deque<ModalBox> pending_;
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

// "a", true, 3 → `"a", true, 3` for logs.
std::string describeArgs(const std::vector<engine::NativeArg>& args);

} // namespace desktop

// What the desktop window draws over the game: the toasts of the desktop
// host, the current tilt while it is not flat, the controls hint on the first
// start and the result of a screenshot.
//
// It only adds commands to the frame's draw list (design points, y up), so
// it is drawn by the same renderer as the game and shows in screenshots.
#pragma once

#include "engine/render/DrawList.h"

#include <deque>
#include <string>
#include <vector>

namespace desktop {

class DesktopHost;
class WindowInput;

class WindowOverlay {
public:
    static constexpr const char* kControlsHint =
        "Mouse: finger  ·  Ctrl+drag: two fingers  ·  Arrows: tilt  ·  S: shake  ·  Esc: back  ·  F1: menu  ·  "
        "F2: frame names  ·  F11: fullscreen  ·  F12: screenshot";
    static constexpr double kHintSeconds = 8.0;

    WindowOverlay(DesktopHost& host, const WindowInput& input) : host_(host), input_(input) {}

    void showHint(double now) { hintUntil_ = now + kHintSeconds; }
    void setNow(double now) { now_ = now; }
    // Adds this frame's overlay to `list`.
    void build(engine::DrawList& list, engine::Size design);

private:
    void box(engine::DrawList& list, engine::Rect r, engine::Color4B color);
    void text(engine::DrawList& list, const std::string& s, engine::Vec2 centre, float size, engine::Color4B color);

    DesktopHost& host_;
    const WindowInput& input_;
    double now_ = 0;
    double hintUntil_ = 0;
    // Strings the list points at stay alive until the next build.
    std::deque<std::string> strings_;
    std::string font_;
};

} // namespace desktop

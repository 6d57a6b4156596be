// What the desktop window draws over the game: the notes of the desktop host,
// the current tilt while it is not flat, the controls hint on the first start
// and, over everything, the message box that is open.
//
// Notes, tilt and hint are placed clear of the game's controls: each goes to
// the first free row, in its order of rows, whose box touches no button (menu
// item) on show and nothing placed before it; the hint and the notes try the
// bottom first, the tilt the top. Only where every row is taken does one
// overlap.
//
// It only adds commands to the frame's draw list (design points, y up), so
// it is drawn by the same renderer as the game and shows in screenshots.
#pragma once

#include "engine/render/DrawList.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace desktop {

class DesktopHost;
class ModalBox;
class WindowInput;

class WindowOverlay {
public:
    // The controls, as the first start shows them (in English in the README).
    static constexpr const char* kControlsHint[] = {
        "鼠标：一根手指　Ctrl+拖动：两根手指　方向键：倾斜手机　F：翻面　S：摇一摇",
        "Esc：返回键　F1：菜单键　F2：帧名　F11：全屏　F12：截图",
    };
    static constexpr double kHintSeconds = 8.0;
    static constexpr float kTextSize = 18;

    WindowOverlay(DesktopHost& host, const WindowInput& input) : host_(host), input_(input) {}

    void showHint(double now) { hintUntil_ = now + kHintSeconds; }
    void setNow(double now) { now_ = now; }
    // The box to draw over everything (null: none); it must outlive its drawing.
    void setBox(ModalBox* box) { box_ = box; }
    // Adds this frame's overlay to `list`.
    void build(engine::DrawList& list, engine::Size design);

    // Where a line of `size` goes: the first row (centre y) of `rows` whose box
    // at the horizontal centre of `design` touches none of `taken`; the first
    // row when all are taken.
    static engine::Rect place(engine::Size size, const std::vector<float>& rows, engine::Size design,
                              const std::vector<engine::Rect>& taken);
    // The boxes of the visible menu items under `root`, in design points.
    static std::vector<engine::Rect> controls(engine::Node* root);

private:
    void box(engine::DrawList& list, engine::Rect r, engine::Color4B color);
    // A line of text on a dark backing, at the first free row; returns where.
    void line(engine::DrawList& list, const std::string& s, const std::vector<float>& rows, engine::Size design,
              engine::Color4B color);

    DesktopHost& host_;
    const WindowInput& input_;
    ModalBox* box_ = nullptr;
    double now_ = 0;
    double hintUntil_ = 0;
    // Strings the list points at stay alive until the next build.
    std::deque<std::string> strings_;
    std::string font_ = "fzktjt.ttf";
    std::vector<engine::Rect> taken_;
};

} // namespace desktop

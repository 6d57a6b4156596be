// A message box inside the game window, drawn by the game's own renderer with
// the game's Chinese font over the game, which stands still while it shows
// (the window neither steps the game nor gives it input): a title, a text and
// a row of buttons.
//
//  - Keyboard focus starts on the harmless button: Enter (or Space) presses
//    the focused button, Left, Right and Tab move the focus, Escape presses
//    the cancel button. So Enter alone never quits.
//  - A pointer (mouse or finger) presses a button by going down and up on it;
//    one that leaves the button before it is released presses nothing, and
//    everything outside the buttons does nothing.
//  - The box is laid out in the design points of the scene it shows over: a
//    panel of at most 560 points, narrowed to fit the scene, centred.
//
// The two boxes the game shows: exitConfirmation (取消 / 退出, focus and
// cancel on 取消) for the host's exit dialog, notice (确定) for the engine's
// message box.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop {

class ModalBox {
public:
    static constexpr const char* kFont = "fzktjt.ttf";
    static constexpr int kExitQuit = 1; // exitConfirmation's 退出

    static ModalBox notice(std::string title, std::string text);
    static ModalBox exitConfirmation(std::string title, std::string text);

    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& buttons() const { return buttons_; }
    bool isExitConfirmation() const { return exit_; }
    int focus() const { return focus_; }

    // Input, in the design points of the scene the box shows over. Each
    // returns the button pressed, if this input pressed one.
    std::optional<int> pointerDown(engine::Vec2 at);
    std::optional<int> pointerUp(engine::Vec2 at);
    enum class Key { Enter, Escape, Next, Previous };
    std::optional<int> key(Key key);

    // Lays the box out for a scene of `design` points and draws it (a dimmed
    // scene under the panel) into `list`; the list points at this box's
    // strings, so the box must outlive the list's drawing.
    void build(engine::DrawList& list, engine::Size design);
    // Where button `i` is, as laid out for `design`.
    engine::Rect buttonRect(int i, engine::Size design) const;

private:
    struct Layout {
        engine::Rect panel, title, text;
        std::vector<engine::Rect> buttons;
    };
    ModalBox(std::string title, std::string text, std::vector<std::string> buttons, int focus, int cancel, bool exit);
    Layout layout(engine::Size design) const;
    std::optional<int> buttonAt(engine::Vec2 at) const;

    std::string title_, text_;
    std::vector<std::string> buttons_;
    int focus_ = 0, cancel_ = 0;
    bool exit_ = false;
    int pressed_ = -1;        // the button a pointer went down on
    engine::Size laidOutFor_; // the design size of the last build (pointer input is hit-tested against it)
    std::string font_ = kFont;
};

} // namespace desktop

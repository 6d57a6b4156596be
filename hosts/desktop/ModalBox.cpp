/*
 * Lays out, draws and hit-tests a message box, reporting a press as a button index. Geometry is
 * not stored: layout computes it from the design size and the measured texts, and build,
 * buttonRect and buttonAt each call it afresh. build also records the size it drew for, and
 * pointer input is tested against that size, so a box must be built before pointers can hit its
 * buttons. Focus and the pressed button are the state that input changes, and the next build shows
 * them.
 */
#include "hosts/desktop/ModalBox.h"

#include "engine/render/RenderBackend.h"

#include <algorithm>

namespace desktop {

using engine::Color4B;
using engine::DrawKind;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kMaxPanelWidth = 560;
constexpr float kPadding = 30;
constexpr float kTitleSize = 30, kTextSize = 26, kButtonSize = 28;
constexpr float kButtonHeight = 64, kMaxButtonWidth = 180, kButtonGap = 28;
constexpr float kBorder = 4, kFocusRing = 5;

constexpr Color4B kDim{0, 0, 0, 150};
constexpr Color4B kPanel{255, 246, 226, 255};
constexpr Color4B kPanelBorder{125, 78, 40, 255};
constexpr Color4B kTitleColour{150, 70, 20, 255};
constexpr Color4B kTextColour{70, 45, 30, 255};
constexpr Color4B kPlainButton{232, 218, 190, 255};
constexpr Color4B kPlainLabel{70, 45, 30, 255};
constexpr Color4B kStrongButton{200, 78, 56, 255}; // 退出: the one that ends the game
constexpr Color4B kStrongLabel{255, 255, 255, 255};
constexpr Color4B kFocusColour{40, 120, 220, 255};

Color4B darker(Color4B c) {
    // The product is computed as int, so it cannot overflow a byte. The quit button's 200, 78, 56
    // becomes 160, 62, 44; alpha is kept.
    auto d = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * 4 / 5); };
    return {d(c.r), d(c.g), d(c.b), c.a};
}

Rect grown(Rect r, float by) {
    return Rect{r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by};
}

void fill(engine::DrawList& list, Rect r, Color4B colour) {
    engine::DrawCommand& c = list.add(DrawKind::ColorRect);
    c.rect = r;
    c.color = colour;
}

void label(engine::DrawList& list, const std::string& s, const std::string& font, float size, Rect box,
           Color4B colour) {
    engine::DrawCommand& c = list.add(DrawKind::Text);
    // The command stores pointers to both strings, not copies, so callers must pass strings that
    // live until the list is drawn. build passes members of the box for this reason.
    list.text(c) = engine::DrawText{&s, &font, size, 1, 1, Size{box.size.width, 0}};
    c.rect = box;
    c.color = colour;
}

} // namespace

ModalBox::ModalBox(std::string title, std::string text, std::vector<std::string> buttons, int focus, int cancel,
                   bool exit)
    : title_(std::move(title)), text_(std::move(text)), buttons_(std::move(buttons)), focus_(focus), cancel_(cancel),
      exit_(exit) {}

ModalBox ModalBox::notice(std::string title, std::string text) {
    // With a single button, focus and cancel are both 0, so Enter and Escape give the same answer.
    return ModalBox(std::move(title), std::move(text), {"确定"}, 0, 0, false);
}

ModalBox ModalBox::exitConfirmation(std::string title, std::string text) {
    // The order of the labels is fixed by kExitQuit, which is 1; swapping them would make the
    // harmless button report quitting.
    return ModalBox(std::move(title), std::move(text), {"取消", "退出"}, 0, 0, true);
}

ModalBox::Layout ModalBox::layout(Size design) const {
    Layout out;
    // A design width of 640 gives the full 560 and an inner width of 500; a width of 480 gives 440
    // and 380.
    float panelW = std::min(kMaxPanelWidth, design.width - 40);
    float inner = panelW - 2 * kPadding;
    Size title = engine::measureText(title_, font_, kTitleSize, Size{inner, 0});
    Size text = engine::measureText(text_, font_, kTextSize, Size{inner, 0});
    float panelH = kPadding + title.height + 18 + text.height + 30 + kButtonHeight + kPadding;
    out.panel = Rect{(design.width - panelW) / 2, (design.height - panelH) / 2, panelW, panelH};
    // y grows upwards, so the title and text are placed by subtracting from the top edge, while
    // the buttons sit one padding above the bottom edge.
    float top = out.panel.getMaxY() - kPadding;
    out.title = Rect{out.panel.origin.x + kPadding, top - title.height, inner, title.height};
    top = out.title.origin.y - 18;
    out.text = Rect{out.panel.origin.x + kPadding, top - text.height, inner, text.height};

    auto n = static_cast<float>(buttons_.size());
    // Divides by the button count, so there must be at least one. Two buttons in an inner width of
    // 500 could take 236 each and are capped at 180; in 380 they shrink to 176 and fill the row.
    float buttonW = std::min(kMaxButtonWidth, (inner - kButtonGap * (n - 1)) / n);
    float rowW = n * buttonW + (n - 1) * kButtonGap;
    float x = out.panel.getMidX() - rowW / 2;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        out.buttons.push_back(Rect{x + static_cast<float>(i) * (buttonW + kButtonGap), out.panel.origin.y + kPadding,
                                   buttonW, kButtonHeight});
    return out;
}

Rect ModalBox::buttonRect(int i, Size design) const {
    Layout l = layout(design);
    // An index out of range gives an empty rectangle.
    return i >= 0 && static_cast<std::size_t>(i) < l.buttons.size() ? l.buttons[static_cast<std::size_t>(i)] : Rect{};
}

void ModalBox::build(engine::DrawList& list, Size design) {
    laidOutFor_ = design;
    Layout l = layout(design);
    // Commands are added from back to front. The border is a larger rectangle behind the panel,
    // and the focus ring below works the same way, so both must come before what covers them.
    fill(list, Rect{Vec2{}, design}, kDim);
    fill(list, grown(l.panel, kBorder), kPanelBorder);
    fill(list, l.panel, kPanel);
    label(list, title_, font_, kTitleSize, l.title, kTitleColour);
    label(list, text_, font_, kTextSize, l.text, kTextColour);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        bool strong = exit_ && static_cast<int>(i) == kExitQuit;
        Color4B body = strong ? kStrongButton : kPlainButton;
        if (static_cast<int>(i) == pressed_) body = darker(body);
        if (static_cast<int>(i) == focus_) fill(list, grown(l.buttons[i], kFocusRing), kFocusColour);
        fill(list, l.buttons[i], body);
        label(list, buttons_[i], font_, kButtonSize, l.buttons[i], strong ? kStrongLabel : kPlainLabel);
    }
}

std::optional<int> ModalBox::buttonAt(Vec2 at) const {
    Layout l = layout(laidOutFor_);
    for (std::size_t i = 0; i < l.buttons.size(); ++i)
        if (l.buttons[i].contains(at)) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> ModalBox::pointerDown(Vec2 at) {
    // A press outside the buttons stores -1, which also clears an earlier press. Keyboard focus
    // does not move.
    pressed_ = buttonAt(at).value_or(-1);
    return std::nullopt;
}

std::optional<int> ModalBox::pointerUp(Vec2 at) {
    int pressed = pressed_;
    // Cleared before the outcome is known, so each release ends the press. Down on button 0 and up
    // on button 1 returns nothing.
    pressed_ = -1;
    std::optional<int> over = buttonAt(at);
    if (pressed >= 0 && over == pressed) return pressed;
    return std::nullopt;
}

std::optional<int> ModalBox::key(Key key) {
    int n = static_cast<int>(buttons_.size());
    switch (key) {
    case Key::Enter: return focus_;
    case Key::Escape: return cancel_;
    case Key::Next: focus_ = (focus_ + 1) % n; break;
    // Adding n - 1 instead of subtracting 1 keeps the left side of % from going negative: with two
    // buttons, focus 0 moves to 1.
    case Key::Previous: focus_ = (focus_ + n - 1) % n; break;
    }
    return std::nullopt;
}

} // namespace desktop

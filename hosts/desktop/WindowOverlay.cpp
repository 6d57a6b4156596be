/*
 * Adds text lines and the open message box to a frame's draw list. build() first collects the
 * boxes of the visible menu items into taken_, then line() measures each text, lets place() find a
 * free row and adds that row's box to taken_ for the lines after it. The order of calls in build()
 * is therefore also the priority for good rows: hint, notes, tilt. The list keeps pointers into
 * strings_ and to font_, so this object must outlive the drawing of the list.
 */
#include "hosts/desktop/WindowOverlay.h"

#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/ModalBox.h"
#include "hosts/desktop/WindowInput.h"

#include "engine/core/Director.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

#include <algorithm>
#include <cstdio>

namespace desktop {

using engine::Color4B;
using engine::DrawKind;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float kRowStep = 36;
constexpr float kPadX = 10, kPadY = 5;

// Row centres from the bottom edge up to the middle, then from the top down.
std::vector<float> bottomFirst(Size design) {
    // For a design height of 320 the rows are 24, 60, 96, 132 and then 296, 260, 224, 188.
    // topFirst() gives the same two groups the other way round.
    std::vector<float> rows;
    for (float y = 24; y < design.height / 2; y += kRowStep) rows.push_back(y);
    for (float y = design.height - 24; y >= design.height / 2; y -= kRowStep) rows.push_back(y);
    return rows;
}

std::vector<float> topFirst(Size design) {
    std::vector<float> rows;
    for (float y = design.height - 24; y >= design.height / 2; y -= kRowStep) rows.push_back(y);
    for (float y = 24; y < design.height / 2; y += kRowStep) rows.push_back(y);
    return rows;
}

void collect(engine::Node* node, std::vector<Rect>& out) {
    // An invisible node ends the walk for its whole subtree, so a button in a hidden panel does
    // not block a row.
    if (!node || !node->isVisible()) return;
    if (dynamic_cast<engine::MenuItem*>(node)) {
        Size s = node->getContentSize();
        out.push_back(node->nodeToWorldTransform().apply(Rect{Vec2{}, s}));
    }
    for (engine::Node* child : node->children()) collect(child, out);
}

} // namespace

Rect WindowOverlay::place(Size size, const std::vector<float>& rows, Size design, const std::vector<Rect>& taken) {
    auto at = [&](float y) {
        return Rect{design.width / 2 - size.width / 2, y - size.height / 2, size.width, size.height};
    };
    for (float y : rows) {
        Rect r = at(y);
        if (std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return t.intersects(r); })) return r;
    }
    return at(rows.empty() ? design.height / 2 : rows.front());
}

std::vector<Rect> WindowOverlay::controls(engine::Node* root) {
    std::vector<Rect> out;
    collect(root, out);
    return out;
}

void WindowOverlay::box(engine::DrawList& list, Rect r, Color4B color) {
    engine::DrawCommand& c = list.add(DrawKind::ColorRect);
    c.rect = r;
    c.color = color;
}

void WindowOverlay::line(engine::DrawList& list, const std::string& s, const std::vector<float>& rows, Size design,
                         Color4B color) {
    // A deque keeps its elements in place on push_back, so pointers taken for earlier lines stay
    // valid.
    strings_.push_back(s);
    Size measured = engine::measureText(s, font_, kTextSize, Size{});
    Rect backing = place(Size{measured.width + 2 * kPadX, measured.height + 2 * kPadY}, rows, design, taken_);
    taken_.push_back(backing);
    // The backing is three quarters as opaque as its text and fades with it: 255 gives 191, 127
    // gives 95.
    box(list, backing, Color4B{0, 0, 0, static_cast<std::uint8_t>(color.a * 3 / 4)});
    engine::DrawCommand& c = list.add(DrawKind::Text);
    list.text(c) = engine::DrawText{&strings_.back(), &font_, kTextSize, 1, 1, Size{}};
    c.color = color;
    c.rect = Rect{backing.origin.x + kPadX, backing.origin.y + kPadY, measured.width, measured.height};
}

void WindowOverlay::build(engine::DrawList& list, Size design) {
    // Text pointers in the list built before this one dangle from here on, so that list must
    // already be drawn.
    strings_.clear();
    taken_ = controls(engine::Director::instance().runningScene());
    if (now_ < hintUntil_) {
        double left = hintUntil_ - now_;
        // Full strength until the last second, then a linear fade: with 0.5 s left alpha is 127.
        auto alpha = static_cast<std::uint8_t>(255 * std::min(1.0, left));
        for (const char* hint : kControlsHint)
            line(list, hint, bottomFirst(design), design, Color4B{255, 255, 255, alpha});
    }
    const auto& toasts = host_.toasts(now_);
    // Runs from the back of the list, so the last note gets the first choice of row.
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
        double left = DesktopHost::kToastSeconds - (now_ - it->shownAt);
        // Fades over the last half second only: 0.25 s left gives 127. The clamp keeps the value
        // within what a byte can hold.
        auto alpha = static_cast<std::uint8_t>(255 * std::clamp(left / 0.5, 0.0, 1.0));
        line(list, it->text, bottomFirst(design), design, Color4B{255, 240, 180, alpha});
    }
    if (input_.isTilted() || input_.isShaking()) {
        char text[64];
        if (input_.isShaking())
            std::snprintf(text, sizeof text, "摇一摇");
        else
            std::snprintf(text, sizeof text, "倾斜 x %+.2f g  y %+.2f g%s", input_.tiltX(), input_.tiltY(),
                          input_.isFaceDown() ? "  屏幕朝下" : "");
        line(list, text, topFirst(design), design, Color4B{180, 230, 255, 255});
    }
    // Comes last because later commands are drawn over earlier ones.
    if (box_) box_->build(list, design);
}

} // namespace desktop

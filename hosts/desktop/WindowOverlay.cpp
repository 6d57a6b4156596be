#include "hosts/desktop/WindowOverlay.h"

#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/WindowInput.h"

#include "engine/render/RenderBackend.h"

#include <algorithm>
#include <cstdio>

namespace desktop {

using engine::Color4B;
using engine::DrawKind;
using engine::Rect;
using engine::Vec2;

void WindowOverlay::box(engine::DrawList& list, Rect r, Color4B color) {
    engine::DrawCommand& c = list.add(DrawKind::ColorRect);
    c.rect = r;
    c.color = color;
}

void WindowOverlay::text(engine::DrawList& list, const std::string& s, Vec2 centre, float size, Color4B color) {
    strings_.push_back(s);
    engine::Size measured = engine::measureText(s, font_, size, engine::Size{});
    box(list, Rect{centre.x - measured.width / 2 - 10, centre.y - measured.height / 2 - 5, measured.width + 20,
                   measured.height + 10},
        Color4B{0, 0, 0, static_cast<std::uint8_t>(color.a * 3 / 4)});
    engine::DrawCommand& c = list.add(DrawKind::Text);
    list.text(c) = engine::DrawText{&strings_.back(), &font_, size, 1, 1, engine::Size{}};
    c.color = color;
    c.rect = Rect{centre.x - measured.width / 2, centre.y - measured.height / 2, measured.width, measured.height};
}

void WindowOverlay::build(engine::DrawList& list, engine::Size design) {
    strings_.clear();
    float y = 40;
    if (now_ < hintUntil_) {
        double left = hintUntil_ - now_;
        auto alpha = static_cast<std::uint8_t>(255 * std::min(1.0, left));
        text(list, kControlsHint, Vec2{design.width / 2, y}, 18, Color4B{255, 255, 255, alpha});
        y += 40;
    }
    const auto& toasts = host_.toasts(now_);
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
        double left = DesktopHost::kToastSeconds - (now_ - it->shownAt);
        auto alpha = static_cast<std::uint8_t>(255 * std::clamp(left / 0.5, 0.0, 1.0));
        text(list, it->text, Vec2{design.width / 2, y}, 18, Color4B{255, 240, 180, alpha});
        y += 36;
    }
    if (input_.isTilted() || input_.isShaking()) {
        char line[64];
        if (input_.isShaking()) std::snprintf(line, sizeof line, "shake");
        else std::snprintf(line, sizeof line, "tilt x %+.2f g  y %+.2f g", input_.tiltX(), input_.tiltY());
        text(list, line, Vec2{design.width - 130, design.height - 30}, 18, Color4B{180, 230, 255, 255});
    }
}

} // namespace desktop

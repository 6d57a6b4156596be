/*
 * Keeps a text with its font and box, and derives the content size from them through relayout().
 * Changes to the text or the box measure again, while alignment and flips are only read when
 * draw() emits the single text command.
 */
#include "engine/scene/Label.h"

#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& font, float fontSize) {
    return create(text, font, fontSize, Size{}, TextHAlignment::Left, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& font, float fontSize, Size dimensions,
                     TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleased(new Label,
                              [&](Label* l) { return l->initWith(text, font, fontSize, dimensions, hAlign, vAlign); });
}

bool Label::initWith(const std::string& text, const std::string& font, float fontSize, Size box, TextHAlignment h,
                     TextVAlignment v) {
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(fontSize > 0)) {
        log("Label \"%s\": font size %g is not positive", text.c_str(), fontSize);
        return false;
    }
    if (!init()) return false;
    setAnchorPoint(Vec2{0.5f, 0.5f});
    text_ = text;
    font_ = font;
    fontSize_ = fontSize;
    // Negative sides become 0, which relayout() takes as no limit in that direction.
    dimensions_ = Size{std::max(0.0f, box.width), std::max(0.0f, box.height)};
    hAlign_ = h;
    vAlign_ = v;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setDimensions(Size box) {
    dimensions_ = Size{std::max(0.0f, box.width), std::max(0.0f, box.height)};
    relayout();
}

void Label::relayout() {
    // Only the width is passed on, so the measured height is that of the whole text. A 200 × 0 box
    // gives a content size 200 wide and as high as the measured text; a 200 × 50 box gives exactly
    // 200 × 50.
    Size measured = measureText(text_, font_, fontSize_, Size{dimensions_.width, 0});
    setContentSize(Size{dimensions_.width > 0 ? dimensions_.width : measured.width,
                        dimensions_.height > 0 ? dimensions_.height : measured.height});
}

void Label::draw(DrawList& list, const AffineTransform& world) {
    if (text_.empty()) return;
    DrawCommand& cmd = list.add(DrawKind::Text);
    cmd.node = this;
    cmd.transform = world;
    Color3B c = displayedColor();
    cmd.color = Color4B{c.r, c.g, c.b, displayedOpacity()};
    // The addresses of the strings are passed, not copies, so the label must outlive the list's
    // use of them.
    list.text(cmd) =
        DrawText{&text_, &font_, fontSize_, static_cast<int>(hAlign_), static_cast<int>(vAlign_), dimensions_};
    cmd.flipX = flipX_;
    cmd.flipY = flipY_;
    cmd.rect = Rect{Vec2{}, contentSize_};
}

} // namespace engine

// A TrueType text label.
//
// Anchor (0.5, 0.5). The content size is the box given at creation; with a
// box width but height 0 the text wraps in that width and the height is the
// wrapped text's; with no box it is the measured size of the text ("\n" breaks
// lines). Measuring goes through engine::measureText, so sizes are the same in
// every run that uses the same backend (see RenderBackend.h for the fallback
// metric). The text is aligned inside the content box. Colour (default white)
// and opacity apply to the glyphs; flipping mirrors the drawn text only.
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    static Label* create(const std::string& text, const std::string& font, float fontSize);
    static Label* create(const std::string& text, const std::string& font, float fontSize, Size dimensions,
                         TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& fontName() const { return font_; }
    float fontSize() const { return fontSize_; }
    Size dimensions() const { return dimensions_; }
    void setDimensions(Size box);
    TextHAlignment hAlignment() const { return hAlign_; }
    TextVAlignment vAlignment() const { return vAlign_; }
    void setHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    void setVerticalAlignment(TextVAlignment a) { vAlign_ = a; }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void draw(DrawList& list, const AffineTransform& world) override;
    const char* className() const override { return "Label"; }

protected:
    Label() = default;

private:
    bool initWith(const std::string& text, const std::string& font, float fontSize, Size box, TextHAlignment h,
                  TextVAlignment v);
    void relayout();

    std::string text_;
    std::string font_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine

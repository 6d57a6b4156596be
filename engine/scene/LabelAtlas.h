// A character-map label: text drawn with fixed-size glyphs cut from one
// picture.
//
// The map holds glyphs of glyphW × glyphH pixels in rows, left to right and
// top to bottom, starting with `firstChar`. Anchor (0,0); the content size is
// (characters × glyphW, glyphH), whatever the characters are. A character
// outside the map leaves its cell empty. A missing map picture is logged; the
// label keeps its size and draws nothing.
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {

class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int glyphW, int glyphH,
                              int firstChar);
    ~LabelAtlas() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    int texture() const { return texture_; }

    void draw(DrawList& list, const AffineTransform& world) override;
    const char* className() const override { return "LabelAtlas"; }

protected:
    LabelAtlas() = default;

private:
    bool initWith(const std::string& text, const std::string& file, int glyphW, int glyphH, int firstChar);

    std::string text_;
    int texture_ = -1;
    int glyphW_ = 0;
    int glyphH_ = 0;
    int firstChar_ = 0;
};

} // namespace engine

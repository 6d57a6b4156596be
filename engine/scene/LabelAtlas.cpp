/*
 * Draws a string as one textured quad per byte, each cut from a grid of equal cells in the map
 * picture. The label holds one use of the texture from initWith() to its destructor, and a failed
 * load leaves the id at −1, which the cache ignores in both calls.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"
#include "engine/resources/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int glyphW, int glyphH,
                               int firstChar) {
    return createAutoreleased(new LabelAtlas,
                              [&](LabelAtlas* l) { return l->initWith(text, charMapFile, glyphW, glyphH, firstChar); });
}

LabelAtlas::~LabelAtlas() { TextureCache::instance().release(texture_); }

bool LabelAtlas::initWith(const std::string& text, const std::string& file, int glyphW, int glyphH, int firstChar) {
    if (glyphW <= 0 || glyphH <= 0) {
        log("LabelAtlas %s: glyph size %d x %d is not positive", file.c_str(), glyphW, glyphH);
        return false;
    }
    if (!init()) return false;
    glyphW_ = glyphW;
    glyphH_ = glyphH;
    firstChar_ = firstChar;
    texture_ = TextureCache::instance().load(file);
    TextureCache::instance().retain(texture_);
    text_ = text;
    // The width counts bytes, so a character that takes two bytes in UTF-8 takes two cells.
    setContentSize(Size{static_cast<float>(text_.size() * glyphW_), static_cast<float>(glyphH_)});
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size{static_cast<float>(text_.size() * glyphW_), static_cast<float>(glyphH_)});
}

void LabelAtlas::draw(DrawList& list, const AffineTransform& world) {
    if (texture_ < 0) return;
    Size map = TextureCache::instance().size(texture_);
    // Whole cells only: a map 100 pixels wide with 16-pixel glyphs has 6 columns.
    int columns = static_cast<int>(map.width) / glyphW_;
    int rows = static_cast<int>(map.height) / glyphH_;
    Color3B c = displayedColor();
    Color4B color{c.r, c.g, c.b, displayedOpacity()};
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // The cast keeps bytes above 127 positive, so they can reach glyphs beyond that code.
        int index = static_cast<unsigned char>(text_[i]) - firstChar_;
        // The column test guards the division and remainder below, since a map narrower than one
        // glyph has 0 columns. A skipped character still advances i, which leaves its cell blank.
        if (index < 0 || columns <= 0 || index >= columns * rows) continue;
        DrawCommand& cmd = list.add(DrawKind::CharMap);
        cmd.node = this;
        cmd.transform = world;
        cmd.color = color;
        cmd.texture = texture_;
        // With firstChar 48, 4 columns and 10 × 12 glyphs, '5' (53) has index 5, so column 1 and
        // row 1, and is cut at (10, 12).
        cmd.source = Rect{static_cast<float>(index % columns * glyphW_), static_cast<float>(index / columns * glyphH_),
                          static_cast<float>(glyphW_), static_cast<float>(glyphH_)};
        cmd.rect = Rect{static_cast<float>(i * glyphW_), 0, static_cast<float>(glyphW_), static_cast<float>(glyphH_)};
    }
}

} // namespace engine

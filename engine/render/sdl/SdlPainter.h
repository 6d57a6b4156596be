// Draws a draw list with one SDL_Renderer (a window's, or a software
// renderer on a surface).
//
// Coordinates: the output (window drawable or target) shows the design
// rectangle (0,0)-(W,H) whole, scaled to fit and centred (engine::fitInside):
// an output of the design's shape is filled edge to edge; any other shape
// leaves bars, which nothing of the list is drawn on (the caller's clear
// colour shows there). Design y points up, pixels down. Sprites, glyphs,
// colour rects and draw-node shapes are triangles through SDL_RenderGeometry,
// so rotation, scale, skew and flips all come from the command's transform.
//
// How the bracketing commands are drawn:
//  - PushClip/PopClip: SDL clip rectangles, nested by intersection.
//  - Progress: the commands inside are cut to the revealed region (bar or
//    radial sweep) before they are drawn.
//  - Stencil (clipping node): the stencil and the content are drawn into two
//    offscreen layers and combined per pixel: a content pixel stays where the
//    stencil covers it (inverted: where it does not). With alpha threshold 1
//    every pixel of every stencil shape counts, the whole quad of a sprite
//    included, as a depth-stencil would do; below 1 a stencil pixel counts
//    when its alpha exceeds the threshold. The combination is done on the CPU
//    over the stencil's bounding box (the whole output when inverted), since
//    SDL's software renderer has no blend mode that can do it. Edges are hard,
//    as with a real stencil.
//  - Grid effects: the content is drawn into a layer, then re-drawn through a
//    mesh over the node's box: a page turn is a flat projection of the page
//    rolling round a cylinder from the lower-right corner (the turned-over
//    back shaded darker), a tile shuffle moves each tile from its place to a
//    seeded shuffled place as the effect progresses. Neither is a 3-D render;
//    both stay inside the node's box.
//
// Textures are loaded by path from the texture cache the first time a
// texture id is drawn; a picture that cannot be loaded is logged once and
// its sprites are not drawn. With frame names on, a picture P.png that has a
// P.names.png beside it (the development pack's copy with every frame's name
// written on it) is drawn from that copy; pictures without one, such as real
// art, are drawn as they are. Text is rasterised at the size it is drawn: the
// label's font size times its whole scale on screen (the node's world scale
// and the output's pixels per point), so a label scaled up by an action is as
// sharp as one made that large. Label textures are cached by their text,
// layout and that pixel size, and drawn again without re-rendering; unused
// ones are freed after a few seconds.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/sdl/Tessellation.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class SdlPainter {
public:
    // `surface`: the surface a software renderer draws into, when the caller
    // made it (offscreen); translucent fills on it are blended here, with
    // SDL's own arithmetic, about four times faster than SDL's fill loop.
    explicit SdlPainter(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    // The pixel format of every picture the painter makes (atlas and label
    // textures, layers) and of the offscreen surface: SDL's software renderer
    // has its fast blending, tinting, mirroring and filling loops for it, two
    // to three times faster than for byte-ordered RGBA (bench/README.md).
    static constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;
    // A layer read back as bytes (stencils, grid effects), alpha last: on a
    // little-endian machine the bytes of kPixelFormat as they are, so neither
    // the read nor the upload converts.
    static constexpr Uint32 kLayerBytes = SDL_PIXELFORMAT_BGRA32;

    // Draws `list` into the current target (outW × outH pixels showing the
    // design rectangle `design`, fitted). Does not clear and does not present.
    void draw(const DrawList& list, Size design, int outW, int outH);
    // Frees label textures nobody drew for a while; call once per frame.
    void endFrame();

    void dropTexture(int id);
    void reloadTextures();
    // Switching reloads the pictures drawn so far.
    void setFrameNames(bool on);
    bool frameNames() const { return frameNames_; }
    std::size_t cachedTextCount() const { return textCache_.size(); }
    std::size_t textRenders() const { return textRenders_; }
    std::size_t surfaceFills() const { return surfaceFills_; } // fills blended straight on the surface
    // The whole pixel size a font of `fontSize` points is rasterised at when
    // each of its points covers `pixelsPerPoint` pixels.
    static int rasterPixels(float fontSize, float pixelsPerPoint);

private:
    struct UvMap {
        Vec2 bl, br, tl; // normalised texture coordinates of three rect corners
        Vec2 at(float u, float v) const { return bl + (br - bl) * u + (tl - bl) * v; }
    };
    struct Reveal {
        tess::Triangles design; // revealed region in design space
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        float rasterScale = 1; // texture pixels per design point
        std::uint64_t lastUsed = 0;
    };

    void drawRange(std::size_t begin, std::size_t end, const Reveal* reveal);
    void drawCommand(const DrawCommand& cmd, const Reveal* reveal);
    void drawQuad(const DrawCommand& cmd, const Reveal* reveal);
    void drawText(const DrawCommand& cmd, const Reveal* reveal);
    void drawShape(const DrawCommand& cmd);
    void drawStencil(std::size_t begin, std::size_t mid, std::size_t end, const Reveal* reveal);
    void drawGrid(std::size_t begin, std::size_t end, const Reveal* reveal);

    void texturedRect(SDL_Texture* texture, const AffineTransform& t, Rect rect, const UvMap& uv, SDL_Color color,
                      const Reveal* reveal);
    void triangles(const tess::Triangles& pts, const AffineTransform& t, SDL_Color color);
    bool copyRect(SDL_Texture* texture, const AffineTransform& t, Rect rect, const UvMap& uv, SDL_Color color);
    bool fillOnSurface(const SDL_FRect& dst, SDL_Color color);
    void submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices);

    SDL_FPoint toPixel(Vec2 design) const { return SDL_FPoint{ox_ + design.x * sx_, bottom_ - design.y * sy_}; }
    Vec2 toDesign(SDL_FPoint p) const { return Vec2{(p.x - ox_) / sx_, (bottom_ - p.y) / sy_}; }
    float pixelScale(const AffineTransform& t) const;
    SDL_Rect pixelBounds(Rect designBox) const;
    SDL_Rect commandBounds(std::size_t begin, std::size_t end) const;

    SDL_Texture* atlasTexture(int id);
    TextEntry* textTexture(const DrawText& text, float pixelsPerPoint);

    // Offscreen layers for stencils and grids, reused frame to frame.
    SDL_Texture* pushLayer();
    void popLayer();
    void setTarget(SDL_Texture* target);
    bool readPixels(SDL_Texture* layer, const SDL_Rect& r, std::vector<std::uint8_t>& out);
    SDL_Texture* uploadStraight(const std::vector<std::uint8_t>& premultiplied, int w, int h);

    void pushClip(const SDL_Rect& r);
    void popClip();
    void applyClip();
    bool clipEmpty() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }

    SDL_Renderer* renderer_;
    SDL_Surface* surface_; // see the constructor; may be null
    bool software_ = false;
    const DrawList* list_ = nullptr; // the list being drawn, and its commands
    const std::vector<DrawCommand>* cmds_ = nullptr;
    std::vector<std::size_t> match_;
    float sx_ = 1, sy_ = 1;
    float ox_ = 0, bottom_ = 0; // pixel x of design x 0, pixel y of design y 0
    Size design_;
    int outW_ = 0, outH_ = 0;
    SDL_Rect viewport_{0, 0, 0, 0}; // the pixels the design rectangle covers
    bool silhouette_ = false; // drawing a stencil whose every covered pixel counts
    bool frameNames_ = false;

    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Texture*> targets_; // layer stack; the bottom is the caller's target
    std::vector<SDL_Texture*> layers_;
    std::size_t layersInUse_ = 0;
    int layerW_ = 0, layerH_ = 0;

    struct Atlas {
        SDL_Texture* texture = nullptr;
        bool failed = false;
        float w = 0, h = 0;
    };
    std::vector<Atlas> atlases_;
    std::unordered_map<std::string, TextEntry> textCache_;
    std::unordered_set<std::size_t> rasterised_; // hashes of every text key rasterised
    std::uint64_t frame_ = 0;
    std::size_t textRenders_ = 0;
    std::size_t surfaceFills_ = 0;
    std::vector<SDL_Vertex> scratch_;
    std::vector<SDL_Vertex> split_;
};

} // namespace engine

/*
 * Draws a DrawList with an SDL renderer, scaling design units to output pixels and turning the y
 * axis over. draw() works out the scaling and pairs opening commands with closing ones;
 * drawRange() then walks the list and calls itself for what lies inside a bracket. Pictures,
 * labels and shapes end in texturedRect() or triangles(), which hand vertices to submit(), except
 * that upright rectangles take a shorter way on the software renderer. Stencils and grid effects
 * draw into offscreen layers, read the pixels back and draw the result on the target below.
 * Pictures and label rasters are cached between frames, and endFrame() ages the labels, so it
 * belongs after the drawing of each frame.
 */
#include "engine/render/sdl/SdlPainter.h"

#include "engine/base/WorkCounters.h"
#include "engine/platform/Log.h"
#include "engine/render/sdl/FontLibrary.h"
#include "engine/resources/TextureCache.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <numeric>
#include <span>

namespace engine {

namespace {

// Marks a command without a partner in match_; it is larger than any real index.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::uint64_t kTextIdleFrames = 300; // about five seconds at 60 fps
// Above this size endFrame() also drops labels that the current frame did not use, without waiting
// for them to grow old.
constexpr std::size_t kTextCacheLimit = 1024;
constexpr int kMaxTextPixels = 512; // a larger label is drawn from a 512 px raster

// The file a picture is drawn from: its named copy when names are wanted and there is one.
std::string picturePath(const std::string& path, bool frameNames) {
    constexpr std::string_view kPng = ".png";
    // "ui/icons.png" becomes "ui/icons.names.png". Other extensions, and a path that is nothing
    // but ".png", are returned as they are.
    if (!frameNames || path.size() <= kPng.size() || path.compare(path.size() - kPng.size(), kPng.size(), kPng) != 0)
        return path;
    std::string named = path.substr(0, path.size() - kPng.size()) + ".names.png";
    // With an error code the check does not throw; a file that cannot be examined counts as absent
    // and the plain picture is used.
    std::error_code ec;
    return std::filesystem::is_regular_file(named, ec) ? named : path;
}

SDL_Color toSdl(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// A draw-node colour (its own) under the node's colour and opacity.
SDL_Color shapeColor(Color4F f, Color4B node) {
    // Clamping comes first so that a component above 1 cannot wrap around in the byte: 0.5 under a
    // node value of 200 gives 100, and 1.7 gives 200.
    auto ch = [](float v, std::uint8_t m) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(m)));
    };
    return SDL_Color{ch(f.r, node.r), ch(f.g, node.g), ch(f.b, node.b), ch(f.a, node.a)};
}

// Rectangles that do not meet give a size of 0, not a negative one: x spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and a width of 0.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// EndStencil is missing here because it opens its second half only after closing a BeginStencil;
// draw() handles that case itself.
bool opensBracket(DrawKind k) {
    return k == DrawKind::PushClip || k == DrawKind::BeginGrid || k == DrawKind::Progress ||
           k == DrawKind::BeginStencil;
}

} // namespace

// The surface is kept only in kPixelFormat, since fillOnSurface() writes its pixels as 32-bit
// words of that layout. Without it, fills go through the renderer.
SdlPainter::SdlPainter(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface && surface->format->format == kPixelFormat ? surface : nullptr) {
    SDL_RendererInfo info;
    // If the renderer cannot be queried it is treated as hardware, which turns off both copyRect()
    // and the triangle splitting in submit().
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The textures belong to the renderer, and SDL frees them along with it, so the painter has to be
// destroyed before its renderer.
SdlPainter::~SdlPainter() {
    for (auto& a : atlases_)
        if (a.texture) SDL_DestroyTexture(a.texture);
    for (auto& [_, e] : textCache_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (SDL_Texture* l : layers_) SDL_DestroyTexture(l);
}

// --- the list ----------------------------------------------------------------

void SdlPainter::draw(const DrawList& list, Size design, int outW, int outH) {
    // Written as !(x > 0) so that a NaN design size is turned away as well as zero and negative
    // ones.
    if (outW <= 0 || outH <= 0 || !(design.width > 0) || !(design.height > 0)) return;
    // The list is borrowed for the length of this call; the pointers are cleared at the end.
    list_ = &list;
    cmds_ = &list.commands();
    outW_ = outW;
    outH_ = outH;
    design_ = design;
    Fit fit = fitInside(design, Size{static_cast<float>(outW), static_cast<float>(outH)});
    sx_ = fit.scaleX;
    sy_ = fit.scaleY;
    ox_ = fit.origin.x;
    // The pixel row of design y = 0. Design y grows upwards and pixel rows grow downwards, so a
    // point lands at bottom_ - y * sy_.
    bottom_ = fit.fills ? static_cast<float>(outH) : fit.origin.y + design.height * sy_;
    // The part of the output the design covers. When the design does not fill the output, the rest
    // are bars and the viewport is the rounded rectangle between them.
    viewport_ = fit.fills ? SDL_Rect{0, 0, outW, outH}
                          : SDL_Rect{static_cast<int>(std::lround(ox_)), static_cast<int>(std::lround(fit.origin.y)),
                                     static_cast<int>(std::lround(design.width * sx_)),
                                     static_cast<int>(std::lround(design.height * sy_))};

    // Pair each opening command with its closing one (a stencil's begin with
    // its end, the end with its pop). A stray closing command pairs with
    // nothing and is ignored.
    const auto& cmds = *cmds_;
    match_.assign(cmds.size(), kNone);
    std::vector<std::size_t> open;
    // A closer pairs only with the innermost open bracket. In PushClip, BeginGrid, PopClip the
    // last one finds BeginGrid on top, so nothing is paired and drawRange() draws the contents
    // without clip or effect.
    auto close = [&](std::size_t i, DrawKind opener) {
        if (open.empty() || cmds[open.back()].kind != opener) return false;
        match_[open.back()] = i;
        open.pop_back();
        return true;
    };
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        DrawKind k = cmds[i].kind;
        // A stencil at 2 with its end at 5 and pop at 9 gives match_[2] = 5 and match_[5] = 9: the
        // end is pushed again as an opener once it has closed the begin.
        if (opensBracket(k)) open.push_back(i);
        else if (k == DrawKind::PopClip) close(i, DrawKind::PushClip);
        else if (k == DrawKind::EndGrid) close(i, DrawKind::BeginGrid);
        else if (k == DrawKind::EndProgress) close(i, DrawKind::Progress);
        else if (k == DrawKind::EndStencil && close(i, DrawKind::BeginStencil)) open.push_back(i);
        else if (k == DrawKind::PopStencil) close(i, DrawKind::EndStencil);
    }

    // The bottom of the stack is the caller's own target, so popLayer() returns to it even when
    // that is a texture.
    targets_.assign(1, SDL_GetRenderTarget(renderer_));
    clips_.clear();
    if (!fit.fills) clips_.push_back(viewport_); // nothing lands on the bars
    applyClip();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    silhouette_ = false;
    drawRange(0, cmds.size(), nullptr);
    // Dropping the clips and applying the empty stack leaves the renderer without a clip rectangle
    // for whoever draws next.
    clips_.clear();
    applyClip();
    cmds_ = nullptr;
    list_ = nullptr;
}

// Frees labels that have gone unused. One last drawn in frame 10 survives the call that ends frame
// 310 (a gap of 300) and goes in the next. An overfull cache keeps just the labels of the current
// frame.
void SdlPainter::endFrame() {
    bool overfull = textCache_.size() > kTextCacheLimit;
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        std::uint64_t used = it->second.lastUsed;
        if (frame_ - used > kTextIdleFrames || (overfull && used != frame_)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
    // Advances after the sweep, so labels used in the frame just drawn still compare equal to
    // frame_ above.
    ++frame_;
}

// Draws the commands in [begin, end). A bracket draws its own contents by recursion and then moves
// i to its closer, so they are not drawn twice. An opener without a partner just breaks, and the
// loop goes on to draw its contents plainly. The reveal, if there is one, is the region that
// rectangles inside a progress bracket are cut to.
void SdlPainter::drawRange(std::size_t begin, std::size_t end, const Reveal* reveal) {
    const auto& cmds = *cmds_;
    for (std::size_t i = begin; i < end; ++i) {
        const DrawCommand& cmd = cmds[i];
        std::size_t closing = match_[i];
        switch (cmd.kind) {
        case DrawKind::PushClip:
            if (closing == kNone || closing > end) break;
            // The pushed rectangle is the pixel bounding box of the command's design rectangle;
            // the command's transform is not applied here.
            pushClip(pixelBounds(cmd.rect));
            drawRange(i + 1, closing, reveal);
            popClip();
            i = closing;
            break;
        case DrawKind::Progress: {
            if (closing == kNone || closing > end) break;
            const DrawProgress& shown = list_->progress(cmd);
            tess::Triangles region =
                shown.type == 0 ? tess::radialRegion(cmd.rect, shown.percent, shown.midpoint)
                                : tess::barRegion(cmd.rect, shown.percent, shown.midpoint, shown.barChangeRate);
            Reveal inner;
            // The region is stored in design space because the commands inside have transforms of
            // their own; texturedRect() takes it back into each one's local space.
            for (Vec2 p : region) inner.design.push_back(cmd.transform.apply(p));
            // An empty region means that nothing is revealed, so the contents are skipped
            // altogether.
            if (!inner.design.empty()) drawRange(i + 1, closing, &inner);
            i = closing;
            break;
        }
        case DrawKind::BeginStencil: {
            // Two steps through match_: from the begin to the end of the mask, and from there to
            // the pop that ends the masked contents.
            std::size_t pop = closing == kNone ? kNone : match_[closing];
            if (pop == kNone || pop > end) break;
            if (!clipEmpty()) drawStencil(i, closing, pop, reveal);
            i = pop;
            break;
        }
        case DrawKind::BeginGrid:
            if (closing == kNone || closing > end) break;
            if (!clipEmpty()) drawGrid(i, closing, reveal);
            i = closing;
            break;
        case DrawKind::PopClip:
        case DrawKind::EndGrid:
        case DrawKind::EndProgress:
        case DrawKind::EndStencil:
        case DrawKind::PopStencil:
            break; // closers of brackets handled above; a stray one means nothing
        default:
            // With nothing visible the command is skipped before it can load a picture or
            // rasterise a label.
            if (!clipEmpty()) drawCommand(cmd, reveal);
        }
    }
}

void SdlPainter::drawCommand(const DrawCommand& cmd, const Reveal* reveal) {
    switch (cmd.kind) {
    case DrawKind::Quad:
    case DrawKind::CharMap:
        drawQuad(cmd, reveal);
        break;
    case DrawKind::Text:
        drawText(cmd, reveal);
        break;
    case DrawKind::ColorRect: {
        // In a silhouette the command's own colour and opacity must not matter, so it is drawn in
        // opaque white.
        SDL_Color c = silhouette_ ? SDL_Color{255, 255, 255, 255} : toSdl(cmd.color);
        texturedRect(nullptr, cmd.transform, cmd.rect, UvMap{}, c, reveal);
        break;
    }
    case DrawKind::Polygon:
    case DrawKind::Segment:
    case DrawKind::Dot:
        drawShape(cmd);
        break;
    default:
        break;
    }
}

// --- pictures ----------------------------------------------------------------

void SdlPainter::drawQuad(const DrawCommand& cmd, const Reveal* reveal) {
    if (!(cmd.rect.size.width > 0) || !(cmd.rect.size.height > 0)) return;
    // A silhouette is the whole rectangle, so the picture is not even loaded for it.
    if (silhouette_) {
        texturedRect(nullptr, cmd.transform, cmd.rect, UvMap{}, SDL_Color{255, 255, 255, 255}, reveal);
        return;
    }
    SDL_Texture* texture = atlasTexture(cmd.texture);
    if (!texture) return;
    // Fetched after atlasTexture(), which may resize atlases_ and move its entries.
    const Atlas& a = atlases_[static_cast<std::size_t>(cmd.texture)];
    float x = cmd.source.origin.x, y = cmd.source.origin.y;
    float w = cmd.source.size.width, h = cmd.source.size.height;
    // Corners of the upright picture in texture pixels. A rotated frame is
    // stored turned 90° clockwise, so its upright top-left is the stored
    // top-right.
    Vec2 tl{x, y}, tr{x + w, y}, bl{x, y + h}, br{x + w, y + h};
    // The source size stays that of the upright picture, so a rotated one occupies h by w in the
    // texture. With x = 10, y = 20, w = 30, h = 50 the stored area is 50 wide and 30 high:
    // top-left (60, 20), top-right (60, 50), bottom-right (10, 50), bottom-left (10, 20).
    if (cmd.rotated) {
        tl = {x + h, y};
        tr = {x + h, y + w};
        br = {x, y + w};
        bl = {x, y};
    }
    // Flipping comes after the rotation, so it mirrors the upright picture and not the stored one.
    if (cmd.flipX) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (cmd.flipY) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    auto norm = [&](Vec2 p) { return Vec2{p.x / a.w, p.y / a.h}; };
    // Three corners are enough for the mapping, as the fourth follows from them. Their order is
    // bottom-left, bottom-right, top-left.
    texturedRect(texture, cmd.transform, cmd.rect, UvMap{norm(bl), norm(br), norm(tl)}, toSdl(cmd.color), reveal);
}

// Returns the texture for a cache id, loading it on first use. The id is also the index into
// atlases_.
SDL_Texture* SdlPainter::atlasTexture(int id) {
    if (id < 0) return nullptr;
    auto index = static_cast<std::size_t>(id);
    // A failed load is remembered too; otherwise a broken file would be read and reported again
    // with each sprite that uses it.
    if (index < atlases_.size() && (atlases_[index].texture || atlases_[index].failed)) return atlases_[index].texture;
    const std::string& path = TextureCache::instance().path(id);
    if (path.empty()) return nullptr; // not a texture of the cache, which has said why
    if (index >= atlases_.size()) atlases_.resize(index + 1);
    // The reference is taken after the resize above, which may move the entries.
    Atlas& a = atlases_[index];
    ++workCounts().fileReads;
    SDL_Surface* surface = IMG_Load(picturePath(path, frameNames_).c_str());
    // Pictures are brought to one pixel format. If the conversion fails, surface becomes null and
    // the check below treats it like a failed load.
    if (surface && surface->format->format != kPixelFormat) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kPixelFormat, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (!surface) {
        warn("render: cannot load picture %s (%s); its sprites are not drawn", path.c_str(), IMG_GetError());
        a.failed = true;
        return nullptr;
    }
    a.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The size is kept because drawQuad() divides by it to turn texture pixels into 0 to 1
    // coordinates.
    a.w = static_cast<float>(surface->w);
    a.h = static_cast<float>(surface->h);
    SDL_FreeSurface(surface);
    if (!a.texture) {
        warn("render: cannot make a texture of %s (%s)", path.c_str(), SDL_GetError());
        a.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(a.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(a.texture, SDL_ScaleModeLinear);
    return a.texture;
}

void SdlPainter::dropTexture(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= atlases_.size()) return;
    Atlas& a = atlases_[static_cast<std::size_t>(id)];
    if (a.texture) SDL_DestroyTexture(a.texture);
    // Back to the initial state, with the failure mark cleared, so the next use tries the file
    // again.
    a = Atlas{};
}

void SdlPainter::setFrameNames(bool on) {
    if (on == frameNames_) return;
    frameNames_ = on;
    // The choice of file depends on the flag just changed, so the loaded pictures are dropped and
    // come back one by one as they are drawn.
    for (std::size_t i = 0; i < atlases_.size(); ++i) dropTexture(static_cast<int>(i));
}

// Forgets pictures and label rasters alike; both are rebuilt when next drawn.
void SdlPainter::reloadTextures() {
    for (std::size_t i = 0; i < atlases_.size(); ++i) dropTexture(static_cast<int>(i));
    for (auto& [_, e] : textCache_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    textCache_.clear();
}

// --- text --------------------------------------------------------------------

int SdlPainter::rasterPixels(float fontSize, float pixelsPerPoint) {
    float exact = fontSize * pixelsPerPoint;
    // A zero or NaN size gives one pixel instead of an invalid font size.
    if (!(exact > 0)) return 1;
    // Above 48 px a step of 4 px (at most 2 px off, 4 %) keeps a label that an action
    // scales every frame from opening a font and a texture per frame.
    int pixels = exact <= 48 ? static_cast<int>(std::lround(exact)) : 4 * static_cast<int>(std::lround(exact / 4));
    // An exact size of 30.4 gives 30, 50 gives 4 * 13 = 52, 61 gives 60, and 600 is held at 512.
    return std::clamp(pixels, 1, kMaxTextPixels);
}

// Returns the cached raster of a label, building it when needed, or null when it has no texture.
// The pointer leads into textCache_, so it must not be kept past endFrame() or reloadTextures(),
// which erase entries.
SdlPainter::TextEntry* SdlPainter::textTexture(const DrawText& t, float pixelsPerPoint) {
    const std::string& text = *t.text;
    const std::string& fontName = t.font ? *t.font : std::string();
    int pixels = rasterPixels(t.fontSize, pixelsPerPoint);
    std::string key = text;
    // Both sizes are part of the key: size 20 at scale 2 and size 40 at scale 1 share 40 pixels,
    // but differ in layout and rasterScale. Colour and vertical alignment are left out because
    // they are applied at drawing time.
    for (const std::string& part : {fontName, std::to_string(pixels), std::to_string(t.fontSize),
                                    std::to_string(t.box.width), std::to_string(t.hAlign)}) {
        // The separator keeps neighbouring parts from running together, so that "1" then "23"
        // differs from "12" then "3".
        key += '\x1f';
        key += part;
    }
    if (auto it = textCache_.find(key); it != textCache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }

    FontLibrary& fonts = FontLibrary::instance();
    // The layout is made at the design size, not the pixel size, so the line breaks stay the same
    // when the label is scaled.
    TextLayout layout = fonts.layout(text, fontName, t.fontSize, t.box.width);
    TTF_Font* font = layout.realFont ? fonts.font(fontName, pixels) : nullptr;
    TextEntry entry;
    entry.lastUsed = frame_;
    if (font && !layout.lines.empty()) {
        int skip = std::max(1, TTF_FontLineSkip(font));
        std::vector<int> widths;
        // The box width in raster pixels: a box of 200 with font size 20 at 30 pixels gives 300.
        // Without a box width the block is as wide as its longest line.
        int blockW = t.box.width > 0 ? static_cast<int>(std::lround(t.box.width * pixels / t.fontSize)) : 0;
        for (const auto& line : layout.lines) {
            int w = 0;
            if (!line.text.empty()) w = fonts.lineWidth(font, pixels, line.text);
            widths.push_back(w);
            blockW = std::max(blockW, w);
        }
        // A label made of empty lines has width 0, and no texture can be made that narrow.
        blockW = std::max(blockW, 1);
        int blockH = skip * static_cast<int>(layout.lines.size());
        SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, blockW, blockH, 32, kPixelFormat);
        if (block) {
            // Transparent white, not transparent black: linear filtering mixes neighbouring
            // texels, and black ones would darken the glyph edges.
            SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
            for (std::size_t i = 0; i < layout.lines.size(); ++i) {
                if (layout.lines[i].text.empty()) continue;
                SDL_Surface* line = fonts.renderLine(font, pixels, layout.lines[i].text);
                if (!line) continue;
                // Copies the line's colour and alpha as they are instead of blending them into the
                // transparent block.
                SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
                int slack = blockW - widths[i];
                // hAlign 1 centres the line and 2 puts it at the right; other values leave it at
                // the left. For a block of 300 and a line of 200 that is 50, 100 or 0.
                int x = t.hAlign == 1 ? slack / 2 : t.hAlign == 2 ? slack : 0;
                SDL_Rect dst{x, static_cast<int>(i) * skip, line->w, line->h};
                SDL_BlitSurface(line, nullptr, block, &dst);
                SDL_FreeSurface(line);
            }
            entry.texture = SDL_CreateTextureFromSurface(renderer_, block);
            entry.w = blockW;
            entry.h = blockH;
            // Raster pixels per design unit, for example 30 / 20 = 1.5. drawText() divides by it,
            // so the rounding in rasterPixels() changes the sharpness of a label but hardly its
            // size.
            entry.rasterScale = static_cast<float>(pixels) / t.fontSize;
            SDL_FreeSurface(block);
            if (entry.texture) {
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
            }
            ++textRenders_;
            ++workCounts().textRasters;
            // Key hashes outlive the cache entries, so a label rasterised again after being
            // dropped counts as a rebuild.
            if (!rasterised_.insert(std::hash<std::string>{}(key)).second) ++workCounts().textRebuilds;
        }
    }
    // Stored even without a texture, so a label that cannot be rasterised is not laid out anew
    // here on each draw.
    auto& stored = textCache_[key] = entry;
    return stored.texture ? &stored : nullptr;
}

void SdlPainter::drawText(const DrawCommand& cmd, const Reveal* reveal) {
    const DrawText& t = list_->text(cmd);
    if (!t.text || t.text->empty() || !(t.fontSize > 0)) return;
    float cw = cmd.rect.size.width, ch = cmd.rect.size.height;
    // Places a block inside the command's box, with y growing upwards, so vAlign 0 is the top. A
    // block larger than the box overhangs it: 140 centred in 100 starts at -20.
    auto place = [&](float bw, float bh) {
        float x = t.hAlign == 1 ? (cw - bw) / 2 : t.hAlign == 2 ? cw - bw : 0;
        float y = t.vAlign == 0 ? ch - bh : t.vAlign == 1 ? (ch - bh) / 2 : 0;
        return Rect{cmd.rect.origin.x + x, cmd.rect.origin.y + y, bw, bh};
    };
    TextEntry* entry = textTexture(t, pixelScale(cmd.transform));
    if (!entry) {
        // No font at all: the lines as faint bars where the fallback metric put them.
        TextLayout layout =
            FontLibrary::instance().layout(*t.text, t.font ? *t.font : "", t.fontSize, t.box.width);
        Rect block = place(layout.size.width, layout.size.height);
        SDL_Color c = toSdl(cmd.color);
        // Two fifths of the opacity: 255 becomes 102.
        c.a = static_cast<Uint8>(c.a * 2 / 5);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            float w = layout.lines[i].width;
            float x = t.hAlign == 1 ? (block.size.width - w) / 2 : t.hAlign == 2 ? block.size.width - w : 0;
            // Lines are counted from the top while y grows upwards, so each further line lies one
            // line height lower.
            float top = block.getMaxY() - layout.lineHeight * static_cast<float>(i);
            // The bar runs from 0.85 down to 0.15 of the line height below the top, which leaves a
            // gap between neighbouring lines.
            Rect bar{block.origin.x + x, top - layout.lineHeight * 0.85f, w, layout.lineHeight * 0.7f};
            texturedRect(nullptr, cmd.transform, bar, UvMap{}, silhouette_ ? SDL_Color{255, 255, 255, 255} : c, reveal);
        }
        return;
    }
    // Back from raster pixels to design units: 300 pixels at a scale of 1.5 are 200 units.
    Rect block = place(static_cast<float>(entry->w) / entry->rasterScale, static_cast<float>(entry->h) / entry->rasterScale);
    if (silhouette_) {
        texturedRect(nullptr, cmd.transform, block, UvMap{}, SDL_Color{255, 255, 255, 255}, reveal);
        return;
    }
    // Texture v grows downwards, so the bottom-left corner of the block has v = 1.
    UvMap uv{{0, 1}, {1, 1}, {0, 0}};
    // The flips change the texture corners and not the block, so a mirrored label keeps its place.
    if (cmd.flipX) uv = UvMap{{1, uv.bl.y}, {0, uv.br.y}, {1, uv.tl.y}};
    if (cmd.flipY) uv = UvMap{{uv.bl.x, 0}, {uv.br.x, 0}, {uv.tl.x, 1}};
    texturedRect(entry->texture, cmd.transform, block, uv, toSdl(cmd.color), reveal);
}

// --- shapes ------------------------------------------------------------------

float SdlPainter::pixelScale(const AffineTransform& t) const {
    // The square root of the determinant is the mean scale of a transform, whatever its rotation:
    // 2 by 0.5 gives 1, and 3 by 3 gives 3. Taking the larger output scale favours sharpness when
    // the two differ.
    return std::sqrt(std::fabs(t.a * t.d - t.b * t.c)) * std::max(sx_, sy_);
}

void SdlPainter::drawShape(const DrawCommand& cmd) {
    const DrawShape& shape = list_->shape(cmd);
    std::span<const Vec2> points = list_->points(cmd);
    if (points.empty()) return;
    auto color = [&](Color4F f) { return silhouette_ ? SDL_Color{255, 255, 255, 255} : shapeColor(f, cmd.color); };
    // The number of segments follows the size in pixels, so a curve drawn larger gets more of
    // them.
    int segments = tess::circleSegments(shape.width * pixelScale(cmd.transform));
    switch (cmd.kind) {
    case DrawKind::Segment:
        if (points.size() >= 2)
            triangles(tess::segment(points[0], points[1], shape.width, segments), cmd.transform, color(shape.fill));
        break;
    case DrawKind::Dot:
        triangles(tess::circle(points[0], shape.width, segments), cmd.transform, color(shape.fill));
        break;
    case DrawKind::Polygon:
        // In a silhouette the fill counts even when its own alpha is 0, because the shape is what
        // matters there.
        if (silhouette_ || shape.fill.a > 0) triangles(tess::fillPolygon(points), cmd.transform, color(shape.fill));
        if (shape.width > 0 && (silhouette_ || shape.border.a > 0))
            triangles(tess::polygonOutline(points, shape.width / 2,
                                           tess::circleSegments(shape.width * pixelScale(cmd.transform) / 2)),
                      cmd.transform, color(shape.border));
        break;
    default:
        break;
    }
}

// scratch_ is one buffer shared with texturedRect() and drawGrid(). It is filled and submitted in
// one go, so a caller must not expect its contents to survive another drawing call.
void SdlPainter::triangles(const tess::Triangles& pts, const AffineTransform& t, SDL_Color color) {
    if (pts.empty() || color.a == 0) return;
    scratch_.clear();
    for (Vec2 p : pts) scratch_.push_back(SDL_Vertex{toPixel(t.apply(p)), color, SDL_FPoint{0, 0}});
    submit(nullptr, scratch_);
}

// Draws a rectangle in the local space of t, filled with colour or with the part of the texture
// that uv describes.
void SdlPainter::texturedRect(SDL_Texture* texture, const AffineTransform& t, Rect rect, const UvMap& uv,
                              SDL_Color color, const Reveal* reveal) {
    if (color.a == 0 || !(rect.size.width > 0) || !(rect.size.height > 0)) return;
    auto vertex = [&](Vec2 p) {
        // A corner's (x + w − x) / w can come out a rounding step past 1,
        // and SDL refuses the whole quad for a coordinate outside 0…1.
        float u = std::clamp((p.x - rect.origin.x) / rect.size.width, 0.0f, 1.0f);
        float v = std::clamp((p.y - rect.origin.y) / rect.size.height, 0.0f, 1.0f);
        Vec2 st = uv.at(u, v);
        return SDL_Vertex{toPixel(t.apply(p)), color,
                          SDL_FPoint{std::clamp(st.x, 0.0f, 1.0f), std::clamp(st.y, 0.0f, 1.0f)}};
    };
    // The short way needs a rectangle that stays upright on the screen and a picture stored
    // upright. A quarter-turned frame fails the uv test, because its left edge runs along a row of
    // the texture. If copyRect() returns false, the triangles below are drawn instead.
    if (software_ && !reveal && t.b == 0 && t.c == 0 && uv.tl.x == uv.bl.x && uv.br.y == uv.bl.y &&
        copyRect(texture, t, rect, uv, color))
        return;
    scratch_.clear();
    if (reveal) {
        // The revealed region is taken from design space into the rectangle's own space and cut to
        // the rectangle there. The new corners get their texture coordinates from their position,
        // so the picture is cut and not squeezed.
        AffineTransform inv = t.inverted();
        tess::Triangles local;
        local.reserve(reveal->design.size());
        for (Vec2 p : reveal->design) local.push_back(inv.apply(p));
        for (Vec2 p : tess::clipTriangles(local, rect)) scratch_.push_back(vertex(p));
    } else {
        Vec2 bl = rect.origin, br{rect.getMaxX(), rect.getMinY()}, tr{rect.getMaxX(), rect.getMaxY()},
             tl{rect.getMinX(), rect.getMaxY()};
        // Two triangles that share the diagonal from bottom-left to top-right.
        for (Vec2 p : {bl, br, tr, bl, tr, tl}) scratch_.push_back(vertex(p));
    }
    submit(texture, scratch_);
}

// The software renderer rasterises triangles slowly; an upright rectangle (a
// background, most sprites and labels) goes through its blitter instead,
// which gives the same pixels.
bool SdlPainter::copyRect(SDL_Texture* texture, const AffineTransform& t, Rect rect, const UvMap& uv, SDL_Color color) {
    SDL_FPoint bl = toPixel(t.apply(rect.origin));
    SDL_FPoint tr = toPixel(t.apply(Vec2{rect.getMaxX(), rect.getMaxY()}));
    // The minimum and the absolute difference are needed because y is turned over between design
    // and pixels, and a negative scale may swap either axis.
    SDL_FRect dst{std::min(bl.x, tr.x), std::min(bl.y, tr.y), std::fabs(tr.x - bl.x), std::fabs(tr.y - bl.y)};
    if (!texture) {
        // fillOnSurface() refuses when there is no usable surface or a layer is the target; the
        // renderer's own fill takes over then.
        if (fillOnSurface(dst, color)) return true;
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        return SDL_RenderFillRectF(renderer_, &dst) == 0;
    }
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
    float u0 = std::min(uv.bl.x, uv.br.x), u1 = std::max(uv.bl.x, uv.br.x);
    float v0 = std::min(uv.bl.y, uv.tl.y), v1 = std::max(uv.bl.y, uv.tl.y);
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
    // Less than half a texel in one direction leaves nothing to copy. Returning true keeps the
    // caller from trying again with triangles.
    if (src.w <= 0 || src.h <= 0) return true;
    // Mirrored when the picture runs against the screen on an axis.
    bool flipH = (tr.x < bl.x) != (uv.br.x < uv.bl.x);
    // Normally the bottom-left corner has the larger y both on the screen and in the texture, the
    // two tests agree, and there is no flip. When both run the other way they cancel out as well.
    bool flipV = (bl.y > tr.y) != (uv.bl.y > uv.tl.y);
    int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    bool ok = SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip)) == 0;
    // The modulation is stored in the texture, which may be a cached one that other commands
    // share, so it is set back to neutral after the copy.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return ok;
}

// A dialog's dimming is a translucent fill of the whole output: SDL's
// software fill loop takes about 2 ms for it at 1340 × 640. Straight on the
// surface, with the arithmetic of SDL's blend fill (the colour premultiplied
// by its alpha, plus each channel of the pixel times 255 − alpha, both
// divided by 255 rounding down, the rectangle's corner and size truncated),
// it gives the same pixels. Two channels share each 32-bit multiply, so an
// optimising compiler turns the loop into vector code: about 0.5 ms.
bool SdlPainter::fillOnSurface(const SDL_FRect& dst, SDL_Color color) {
    // A null target is the renderer's own output. While a layer is the target, the fill belongs
    // there and not on the surface.
    if (!surface_ || targets_.back() != nullptr) return false;
    SDL_Rect r{static_cast<int>(dst.x), static_cast<int>(dst.y), std::max(static_cast<int>(dst.w), 1),
               std::max(static_cast<int>(dst.h), 1)};
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    // Writing to the memory bypasses SDL's clip rectangle, so the clip is applied by hand. If
    // nothing is left, the fill is already complete and the answer is true.
    if (!clips_.empty() && !SDL_IntersectRect(&bounds, &clips_.back(), &bounds)) return true;
    if (!SDL_IntersectRect(&r, &bounds, &r)) return true;
    SDL_RenderFlush(renderer_); // what was asked for before lands first
    ++surfaceFills_;
    const Uint32 a = color.a, keep = 255 - a;
    // The premultiplied colour, with alpha in the top byte. Black at alpha 128 gives 0x80000000
    // and keep = 127, so a channel of 200 becomes 200 * 127 / 255 = 99, and an opaque alpha
    // becomes 127 + 128 = 255.
    const Uint32 add = (a << 24) | (color.r * a / 255 << 16) | (color.g * a / 255 << 8) | color.b * a / 255;
    // x / 255 rounded down is (x + 1 + (x >> 8)) >> 8 for every x up to 255 · 255, here in two 16-bit lanes at once.
    auto div255 = [](Uint32 x) { return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; };
    auto* pixels = static_cast<Uint8*>(surface_->pixels);
    for (int y = r.y; y < r.y + r.h; ++y) {
        // The pitch is in bytes and may include padding, so the row is found in bytes before the
        // pointer is treated as 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * surface_->pitch) + r.x;
        for (int x = 0; x < r.w; ++x) {
            const Uint32 p = row[x];
            // The plain addition cannot carry from one channel into the next: the colour's share
            // is at most a and the pixel's share at most 255 - a, so their sum stays within 255.
            row[x] = (div255((p & 0x00FF00FFu) * keep) | div255((p >> 8 & 0x00FF00FFu) * keep) << 8) + add;
        }
    }
    return true;
}

void SdlPainter::submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices) {
    if (vertices.size() < 3) return;
    if (software_ && texture) {
        // SDL's software renderer turns two triangles that form an
        // axis-aligned rectangle into a plain copy, which loses a quarter turn
        // of the picture inside it. Split at the centroid, no two triangles
        // form such a pair.
        split_.clear();
        // Works on whole groups of three; leftover vertices at the end are ignored.
        for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
            const SDL_Vertex& a = vertices[i];
            const SDL_Vertex& b = vertices[i + 1];
            const SDL_Vertex& c = vertices[i + 2];
            // The middle vertex averages position, texture coordinate and colour. Texture
            // coordinates vary linearly across a triangle, so the picture inside it stays the
            // same.
            SDL_Vertex m = a;
            m.position = {(a.position.x + b.position.x + c.position.x) / 3, (a.position.y + b.position.y + c.position.y) / 3};
            m.tex_coord = {(a.tex_coord.x + b.tex_coord.x + c.tex_coord.x) / 3,
                           (a.tex_coord.y + b.tex_coord.y + c.tex_coord.y) / 3};
            m.color = {static_cast<Uint8>((a.color.r + b.color.r + c.color.r) / 3),
                       static_cast<Uint8>((a.color.g + b.color.g + c.color.g) / 3),
                       static_cast<Uint8>((a.color.b + b.color.b + c.color.b) / 3),
                       static_cast<Uint8>((a.color.a + b.color.a + c.color.a) / 3)};
            // One triangle becomes three around the centroid, so the 6 vertices of a rectangle
            // become 18.
            split_.insert(split_.end(), {a, b, m, b, c, m, c, a, m});
        }
        SDL_RenderGeometry(renderer_, texture, split_.data(), static_cast<int>(split_.size()), nullptr, 0);
        return;
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

// --- clipping ----------------------------------------------------------------

SDL_Rect SdlPainter::pixelBounds(Rect box) const {
    int x0 = static_cast<int>(std::floor(ox_ + box.getMinX() * sx_));
    int x1 = static_cast<int>(std::ceil(ox_ + box.getMaxX() * sx_));
    int y0 = static_cast<int>(std::floor(bottom_ - box.getMaxY() * sy_));
    int y1 = static_cast<int>(std::ceil(bottom_ - box.getMinY() * sy_));
    return intersect(SDL_Rect{x0, y0, x1 - x0, y1 - y0}, viewport_);
}

void SdlPainter::pushClip(const SDL_Rect& r) {
    // Meeting the clip below means that a nested clip can narrow the visible area but not widen
    // it.
    clips_.push_back(clips_.empty() ? r : intersect(r, clips_.back()));
    applyClip();
}

void SdlPainter::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlPainter::applyClip() {
    // An empty stack means no clipping at all, which is not the same as an empty rectangle on top
    // of it.
    if (clips_.empty()) SDL_RenderSetClipRect(renderer_, nullptr);
    else SDL_RenderSetClipRect(renderer_, &clips_.back());
}

// The pixel box around what the commands in [begin, end) draw; drawStencil() uses it to read back
// no more of a mask than needed. The range is flat, so commands inside nested brackets count,
// while the brackets themselves add nothing.
SDL_Rect SdlPainter::commandBounds(std::size_t begin, std::size_t end) const {
    bool any = false;
    Rect box;
    for (std::size_t i = begin; i < end; ++i) {
        const DrawCommand& c = (*cmds_)[i];
        Rect r;
        switch (c.kind) {
        case DrawKind::Quad:
        case DrawKind::CharMap:
        case DrawKind::ColorRect:
        case DrawKind::Text:
            // A label's text may overhang its box a little (glyph overshoot).
            if (c.kind == DrawKind::Text) {
                float m = list_->text(c).fontSize;
                r = c.transform.apply(Rect{c.rect.origin.x - m, c.rect.origin.y - m, c.rect.size.width + 2 * m,
                                           c.rect.size.height + 2 * m});
            } else {
                r = c.transform.apply(c.rect);
            }
            break;
        case DrawKind::Polygon:
        case DrawKind::Segment:
        case DrawKind::Dot: {
            std::span<const Vec2> points = list_->points(c);
            if (points.empty()) continue;
            float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
            for (Vec2 p : points) {
                x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
            }
            // The points are only the skeleton of a shape; its width is added on each side to take
            // in thickness and radius.
            float m = list_->shape(c).width;
            r = c.transform.apply(Rect{x0 - m, y0 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m});
            break;
        }
        default:
            continue;
        }
        // The first box replaces the empty start value; a union with that would stretch the result
        // to the origin.
        box = any ? box.unionWith(r) : r;
        any = true;
    }
    if (!any) return SDL_Rect{0, 0, 0, 0};
    SDL_Rect px = pixelBounds(box);
    // One pixel of slack on each side, still held inside the viewport.
    return intersect(SDL_Rect{px.x - 1, px.y - 1, px.w + 2, px.h + 2}, viewport_);
}

// --- layers --------------------------------------------------------------------

void SdlPainter::setTarget(SDL_Texture* target) {
    SDL_SetRenderTarget(renderer_, target);
    applyClip();
}

// Makes a cleared, output-sized texture the drawing target. Layers form a stack over a pool that
// is reused from frame to frame, and a returned layer must be given back with popLayer(). Null
// means that no texture could be made and the target is unchanged.
SDL_Texture* SdlPainter::pushLayer() {
    if (layerW_ != outW_ || layerH_ != outH_) {
        // Old layers are replaced after a change of output size, but not while one of them is
        // still being drawn on.
        if (layersInUse_ == 0) {
            for (SDL_Texture* l : layers_) SDL_DestroyTexture(l);
            layers_.clear();
            layerW_ = outW_;
            layerH_ = outH_;
        }
    }
    if (layersInUse_ == layers_.size()) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
        if (!t) {
            static bool logged = false;
            if (!logged)
                warn("render: no offscreen layer (%s); masks and grid effects are drawn plainly", SDL_GetError());
            logged = true;
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        layers_.push_back(t);
    }
    SDL_Texture* layer = layers_[layersInUse_++];
    targets_.push_back(layer);
    setTarget(layer);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    // A reused layer still holds its last picture. SDL's clear ignores the clip rectangle, so the
    // whole layer becomes transparent.
    SDL_RenderClear(renderer_);
    return layer;
}

void SdlPainter::popLayer() {
    // The caller's target at the bottom stays, whatever the number of calls.
    if (targets_.size() <= 1) return;
    targets_.pop_back();
    // The texture remains in the pool for the next pushLayer(), which may clear it, so its pixels
    // have to be read before then.
    --layersInUse_;
    setTarget(targets_.back());
}

bool SdlPainter::readPixels(SDL_Texture* layer, const SDL_Rect& r, std::vector<std::uint8_t>& out) {
    out.assign(static_cast<std::size_t>(r.w) * r.h * 4, 0);
    // The layer may not be the current target: drawStencil() reads the mask while the content
    // layer is on top. setTarget() restores the top one together with its clip.
    SDL_SetRenderTarget(renderer_, layer);
    bool ok = SDL_RenderReadPixels(renderer_, &r, kLayerBytes, out.data(), r.w * 4) == 0;
    setTarget(targets_.back());
    return ok;
}

// Pixels drawn with alpha blending onto a transparent layer come out with
// their colour multiplied by their alpha; SDL blends straight colour, so the
// colour is divided back before the layer is drawn again.
SDL_Texture* SdlPainter::uploadStraight(const std::vector<std::uint8_t>& px, int w, int h) {
    // straight[a][c]: channel c of a pixel of alpha a, divided back (three divisions a pixel were most of a
    // clipping node's drawing).
    static const auto straight = [] {
        auto table = std::make_unique<std::array<std::array<std::uint8_t, 256>, 256>>();
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                (*table)[a][c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (c * 255u + a / 2) / a));
        return table;
    }();
    // Starts as zeros, so clear pixels can simply be skipped below.
    std::vector<std::uint8_t> out(px.size());
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        // Most pixels of a layer are clear or opaque: nothing to divide.
        if (px[i + 3] == 0) continue;
        if (px[i + 3] == 255) {
            std::memcpy(&out[i], &px[i], 4);
            continue;
        }
        const auto& divided = (*straight)[px[i + 3]];
        out[i] = divided[px[i]];
        out[i + 1] = divided[px[i + 1]];
        out[i + 2] = divided[px[i + 2]];
        out[i + 3] = px[i + 3];
    }
    // A new texture that the caller owns and has to destroy after drawing it.
    SDL_Texture* t = SDL_CreateTexture(renderer_, kLayerBytes, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, out.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// --- stencils ------------------------------------------------------------------

void SdlPainter::drawStencil(std::size_t begin, std::size_t mid, std::size_t end, const Reveal* reveal) {
    const DrawStencil& mark = list_->stencil((*cmds_)[begin]);
    bool inverted = mark.inverted;
    SDL_Rect region = viewport_;
    if (!clips_.empty()) region = intersect(region, clips_.back());
    // An inverted stencil shows its contents outside the mask, so the mask's bounds say nothing
    // about where they can appear.
    if (!inverted) region = intersect(region, commandBounds(begin + 1, mid));
    if (isEmpty(region)) return; // a normal stencil that covers nothing shows nothing

    SDL_Texture* mask = pushLayer();
    if (!mask) {
        // Without a layer the contents are drawn unmasked, which keeps them on the screen.
        drawRange(mid + 1, end, reveal);
        return;
    }
    bool outer = silhouette_;
    // A threshold of 1 or more means no alpha test: the mask is drawn as solid shapes and any
    // coverage counts. A stencil nested in such a mask keeps the outer setting.
    silhouette_ = outer || mark.alphaThreshold >= 1;
    // The mask is drawn whole; the reveal is applied to the contents only.
    drawRange(begin + 1, mid, nullptr);
    silhouette_ = outer;
    SDL_Texture* content = pushLayer();
    if (!content) {
        // The mask layer is still on the stack and must go first, or the contents would be drawn
        // into it.
        popLayer();
        drawRange(mid + 1, end, reveal);
        return;
    }
    drawRange(mid + 1, end, reveal);

    std::vector<std::uint8_t> m, c;
    // Both layers are read before either is given back, since a later pushLayer() may reuse and
    // clear them.
    bool ok = readPixels(mask, region, m) && readPixels(content, region, c);
    popLayer();
    popLayer();
    if (!ok) return;
    // A threshold of 0.5 becomes 127, so a mask pixel of alpha 128 counts as covered and one of
    // 127 does not.
    int threshold = mark.alphaThreshold >= 1 ? 0 : static_cast<int>(std::max(0.0f, mark.alphaThreshold) * 255.0f);
    // Starts at 3 because alpha is the last of the four bytes of a pixel.
    for (std::size_t i = 3; i < c.size(); i += 4) {
        bool covered = m[i] > threshold;
        // A normal stencil clears what is not covered and an inverted one what is covered; in both
        // cases the two flags are equal.
        if (covered == inverted) c[i - 3] = c[i - 2] = c[i - 1] = c[i] = 0;
    }
    if (SDL_Texture* t = uploadStraight(c, region.w, region.h)) {
        SDL_RenderCopy(renderer_, t, nullptr, &region);
        SDL_DestroyTexture(t);
    }
}

// --- grid effects ----------------------------------------------------------------

void SdlPainter::drawGrid(std::size_t begin, std::size_t end, const Reveal* reveal) {
    const DrawCommand& cmd = (*cmds_)[begin];
    const DrawGrid& g = list_->grid(cmd);
    // A command without a size of its own applies to the whole design area, and its transform is
    // left out.
    bool hasBox = cmd.rect.size.width > 0 && cmd.rect.size.height > 0;
    AffineTransform t = hasBox ? cmd.transform : AffineTransform::identity();
    Rect box = hasBox ? cmd.rect : Rect{Vec2{}, design_};
    SDL_Rect region = pixelBounds(t.apply(box));
    bool idle = g.progress <= 0 || (g.kind != 1 && g.kind != 2);
    if (idle || isEmpty(region)) {
        drawRange(begin + 1, end, reveal);
        return;
    }
    SDL_Texture* layer = pushLayer();
    if (!layer) {
        drawRange(begin + 1, end, reveal);
        return;
    }
    drawRange(begin + 1, end, reveal);
    std::vector<std::uint8_t> px;
    bool ok = readPixels(layer, region, px);
    popLayer();
    if (!ok) return;
    SDL_Texture* picture = uploadStraight(px, region.w, region.h);
    if (!picture) return;

    // Where an undisturbed point of the node's box is in the captured picture.
    auto uvOf = [&](Vec2 p) {
        // Measured from the corner of the captured region, because the picture holds that region
        // and not the whole output.
        SDL_FPoint q = toPixel(t.apply(p));
        return Vec2{(q.x - static_cast<float>(region.x)) / static_cast<float>(region.w),
                    (q.y - static_cast<float>(region.y)) / static_cast<float>(region.h)};
    };
    // Moving tiles and the curling page are held inside the area the node covers.
    pushClip(region);
    float w = box.size.width, h = box.size.height;
    if (g.kind == 1) {
        // Page turn: the fold runs across the page perpendicular to the diagonal
        // and moves from the lower-right corner to past the upper-left one.
        int cols = std::clamp(g.columns * 2, 24, 96), rows = std::clamp(g.rows * 2, 16, 64);
        Vec2 corner{box.getMaxX(), box.getMinY()};
        float diag = std::sqrt(w * w + h * h);
        // A unit vector from the lower-right to the upper-left corner. Distances along it start at
        // 0 in the lower right and reach diag in the upper left.
        Vec2 dir = Vec2{-w, h} / diag;
        float radius = 0.1f * diag;
        // At progress 1 the fold is at 1.2 diag. Even the upper-left corner has then moved to
        // about 1.11 diag, so the page has left its box.
        float fold = g.progress * (diag + 2 * radius);
        constexpr float pi = std::numbers::pi_v<float>;
        struct V {
            SDL_Vertex v;
            float z;
        };
        std::vector<V> grid;
        grid.reserve(static_cast<std::size_t>((cols + 1) * (rows + 1)));
        for (int j = 0; j <= rows; ++j) {
            for (int i = 0; i <= cols; ++i) {
                Vec2 p{box.origin.x + w * i / cols, box.origin.y + h * j / rows};
                float q = (p - corner).dot(dir);
                float behind = fold - q, moved = q, z = 0, shade = 1;
                // The strip just behind the fold is wrapped around a cylinder whose half
                // circumference is pi * radius. A quarter of the way round, moved is fold - radius
                // and z is radius; at the end the paper is back at the fold, 2 * radius up.
                if (behind > 0 && behind < pi * radius) {
                    moved = fold - radius * std::sin(behind / radius);
                    z = radius * (1 - std::cos(behind / radius));
                    // The front darkens from 1 to 0.8 as it rises; past the quarter turn the back
                    // of the page shows, in an even 0.72.
                    shade = behind > pi * radius / 2 ? 0.72f : 1 - 0.2f * z / radius;
                } else if (behind >= pi * radius) {
                    // Beyond the half turn the page lies flat and upside down, running ahead of
                    // the fold by the length left over.
                    moved = fold + (behind - pi * radius);
                    z = 2 * radius;
                    shade = 0.72f;
                }
                Vec2 st = uvOf(p);
                Uint8 s = static_cast<Uint8>(255 * shade);
                // The position is shifted but the texture coordinate comes from the undisturbed
                // point, and that difference is what bends the picture.
                grid.push_back(V{SDL_Vertex{toPixel(t.apply(p + dir * (moved - q))), SDL_Color{s, s, s, 255},
                                            SDL_FPoint{st.x, st.y}},
                                 z});
            }
        }
        struct Tri {
            int a, b, c;
            float z;
        };
        std::vector<Tri> tris;
        // Vertices lie row by row with cols + 1 in a row, because the loops above include both
        // edges.
        auto at = [&](int i, int j) { return j * (cols + 1) + i; };
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < cols; ++i) {
                int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                tris.push_back({a, b, c, (grid[a].z + grid[b].z + grid[c].z) / 3});
                tris.push_back({a, c, d, (grid[a].z + grid[c].z + grid[d].z) / 3});
            }
        }
        // The curled part lies over the flat part: draw from the page up.
        std::stable_sort(tris.begin(), tris.end(), [](const Tri& x, const Tri& y) { return x.z < y.z; });
        scratch_.clear();
        for (const Tri& tri : tris)
            for (int k : {tri.a, tri.b, tri.c}) scratch_.push_back(grid[k].v);
        submit(picture, scratch_);
    } else {
        // Tile shuffle: every tile slides from its own cell to the cell a
        // seeded permutation gives it.
        int cols = std::max(1, g.columns), rows = std::max(1, g.rows);
        std::vector<int> order(static_cast<std::size_t>(cols * rows));
        std::iota(order.begin(), order.end(), 0);
        // The shuffle is worked out again on each draw, so it must depend on nothing but the seed
        // and the grid size; otherwise the tiles would jump between frames.
        std::uint32_t state = g.seed * 2654435761u + 0x9E3779B9u;
        auto next = [&] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        // Swaps each place with a random one at or before it. The result stays a permutation, so
        // at progress 1 each cell holds exactly one tile.
        for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[next() % i]);
        float cw = w / cols, ch = h / rows;
        for (int k = 0; k < cols * rows; ++k) {
            // Cells are numbered row by row from the bottom: with 4 columns, tile 6 is in column 2
            // of row 1.
            Vec2 home{box.origin.x + cw * (k % cols), box.origin.y + ch * (k / cols)};
            int dest = order[static_cast<std::size_t>(k)];
            Vec2 there{box.origin.x + cw * (dest % cols), box.origin.y + ch * (dest / cols)};
            Vec2 pos = home + (there - home) * g.progress;
            // The texture part is that of the home cell, so the tile carries its piece of the
            // picture along.
            UvMap uv{uvOf(home), uvOf(home + Vec2{cw, 0}), uvOf(home + Vec2{0, ch})};
            // No reveal here, since the contents were already cut by it when they were drawn into
            // the layer.
            texturedRect(picture, t, Rect{pos, Size{cw, ch}}, uv, SDL_Color{255, 255, 255, 255}, nullptr);
        }
    }
    popClip();
    SDL_DestroyTexture(picture);
}

} // namespace engine

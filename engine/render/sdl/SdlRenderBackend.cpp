/*
 * Turns a draw list into pixels through one SDL_Renderer, whose target is either a window or a
 * software surface owned here, and turns pixels into PNG files. The factories build the renderer
 * and its painter together, and resizeOffscreen replaces both, since the painter's textures cannot
 * outlive their renderer. A window screenshot is queued as a path that render() consumes once the
 * frame is drawn, while an offscreen one reads the surface at once. Saving a separate list goes
 * through a temporary target texture instead, and both routes end in writeRgbaPng.
 */
#include "engine/render/sdl/SdlRenderBackend.h"

#include "engine/base/WorkCounters.h"
#include "engine/platform/Log.h"
#include "engine/render/sdl/FontLibrary.h"

#include <SDL_image.h>

#include <cstdio>
#include <vector>

namespace engine {

namespace {

// Divides each colour byte by its pixel's alpha, rounding to nearest; alpha must be the fourth
// byte. With alpha 128 a stored 64 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 is skipped because
// it would divide by zero, and 255 because nothing would change. The min keeps a colour larger
// than its alpha from wrapping round in a byte.
void unpremultiply(std::vector<std::uint8_t>& px) {
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a == 0 || a == 255) continue;
        for (int k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>(std::min(255u, (px[i + k] * 255u + a / 2) / a));
    }
}

} // namespace

bool writeRgbaPng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    // The surface borrows the caller's pixels rather than copying them, so `rgba` must stay valid
    // until SDL_FreeSurface. Rows are tightly packed, width * 4 bytes each.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        warn("png: cannot wrap %d x %d pixels (%s)", width, height, SDL_GetError());
        return false;
    }
    ++workCounts().fileWrites;
    std::string tmp = path + ".part";
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        warn("png: cannot write %s (%s)", tmp.c_str(), IMG_GetError());
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        warn("png: cannot move %s to %s", tmp.c_str(), path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::forWindow(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1,
                                         SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Each retry asks for less: first without acceleration and vsync, then with no flags, which
    // leaves the choice of driver to SDL.
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    if (!r) {
        warn("render: no SDL renderer for the window (%s)", SDL_GetError());
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend);
    b->window_ = window;
    b->renderer_ = r;
    b->painter_ = std::make_unique<SdlPainter>(r);
    return b;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::offscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("render: offscreen size %d x %d is not positive", width, height);
        return nullptr;
    }
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend);
    if (!b->resizeOffscreen(width, height)) return nullptr;
    return b;
}

SdlRenderBackend::~SdlRenderBackend() {
    // The order matters: the painter's textures go while their renderer still exists, and the
    // surface goes last because the software renderer draws into it.
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SdlRenderBackend::resizeOffscreen(int width, int height) {
    if (window_ || width <= 0 || height <= 0) {
        log("render: cannot resize %s to %d x %d", window_ ? "a window renderer" : "the offscreen surface", width, height);
        return false;
    }
    // The new surface and renderer are made before the old ones are released, so a failure leaves
    // the backend as it was. The first call, from offscreen(), finds nothing to release.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SdlPainter::kPixelFormat);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
        warn("render: no offscreen surface of %d x %d (%s)", width, height, SDL_GetError());
        if (s) SDL_FreeSurface(s);
        return false;
    }
    // Textures belong to a renderer: the new one loads its own as it draws.
    bool names = painter_ && painter_->frameNames();
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = s;
    renderer_ = r;
    painter_ = std::make_unique<SdlPainter>(r, s);
    // A new painter starts with frame names off, so the old setting is carried over.
    painter_->setFrameNames(names);
    return true;
}

int SdlRenderBackend::outputWidth() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderBackend::outputHeight() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderBackend::render(const DrawList& list, Size designSize) {
    if (!renderer_) return;
    // Returning here leaves a requested capture pending until a frame is really drawn.
    if (!drawing_) {
        ++frames_;
        return;
    }
    int w = outputWidth(), h = outputHeight();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
    painter_->draw(list, designSize, w, h);
    if (overlay_) {
        // The list is a member reused each frame; without the clear, earlier overlays would pile
        // up in it.
        overlayList_.clear();
        overlay_(overlayList_, designSize);
        painter_->draw(overlayList_, designSize, w, h);
    }
    // Called after both draws, so that labels used only by the overlay count as used in this
    // frame.
    painter_->endFrame();
    SDL_RenderFlush(renderer_);
    ++frames_;
    if (!capturePath_.empty()) {
        // The request is taken before the capture runs, so a failed one is not retried on every
        // frame. The clear is needed because a moved-from string has unspecified contents.
        std::string path = std::move(capturePath_);
        capturePath_.clear();
        if (capture(path)) log("screenshot saved: %s", path.c_str());
    }
    // Comes after the capture because SDL does not guarantee the back buffer's contents once it
    // has been presented.
    if (window_) SDL_RenderPresent(renderer_);
}

bool SdlRenderBackend::capture(const std::string& path) {
    int w = outputWidth(), h = outputHeight();
    if (w <= 0 || h <= 0) {
        warn("screenshot: the output has no pixels");
        return false;
    }
    // The cast comes first so that the whole product is computed in size_t rather than int.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
        warn("screenshot: cannot read the frame (%s)", SDL_GetError());
        return false;
    }
    return writeRgbaPng(path, w, h, px.data());
}

bool SdlRenderBackend::saveLastFrame(const std::string& path) {
    if (!window_) return capture(path);
    // For a window, true means only that the request was queued; a failed write shows up in the
    // log. A second request before the next drawn frame replaces the first.
    requestCapture(path);
    return true;
}

Size SdlRenderBackend::measureText(const std::string& text, const std::string& font, float size, Size box) {
    return FontLibrary::instance().measure(text, font, size, box);
}

bool SdlRenderBackend::savePng(const DrawList& list, int width, int height, const std::string& path) {
    if (width <= 0 || height <= 0) {
        log("savePng: invalid picture size %d x %d", width, height);
        return false;
    }
    if (!renderer_) return RenderBackend::savePng(list, width, height, path);
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        warn("savePng: no %d x %d drawing target (%s)", width, height, SDL_GetError());
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target);
    // Clearing to transparent black gives the picture a transparent background. Blending onto it
    // leaves colours multiplied by alpha: white at alpha 128 is stored as 128, and unpremultiply
    // brings it back to 255.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The capture is in design points, one point per picture pixel.
    painter_->draw(list, Size{static_cast<float>(width), static_cast<float>(height)}, width, height);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    // Reads the current target, so it must run before the previous one is restored. The result is
    // kept so that the target is restored and the texture freed on failure too.
    bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width * 4) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(target);
    if (!read) {
        warn("savePng: cannot read the picture back (%s)", SDL_GetError());
        return false;
    }
    unpremultiply(px);
    return writeRgbaPng(path, width, height, px.data());
}

void SdlRenderBackend::reloadTextures() {
    if (painter_) painter_->reloadTextures();
}

void SdlRenderBackend::dropTexture(int id) {
    if (painter_) painter_->dropTexture(id);
}

} // namespace engine

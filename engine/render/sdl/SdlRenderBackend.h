// The SDL render backend: draws the engine's draw list into a window or into
// an offscreen software surface, measures text with real fonts, writes PNGs.
//
// The same drawing code (SdlPainter) serves both outputs, so a screenshot
// taken without a display shows what the window shows. The whole output
// shows the design rectangle the director passes in (the fixed-height
// window), whatever its pixel size, so a high-DPI drawable is simply drawn
// at more pixels per point.
//
// Frame order in render(): clear, the list, the host overlay (if any), a
// pending capture, then present (window only).
//
// Text: measureText goes through FontLibrary (SDL2_ttf), the same metrics the
// labels are drawn with.
#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/sdl/SdlPainter.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace engine {

class SdlRenderBackend : public RenderBackend {
public:
    using Overlay = std::function<void(DrawList& list, Size design)>;

    // A renderer for `window` (accelerated when possible, else software);
    // null with a log line when SDL cannot make one.
    static std::unique_ptr<SdlRenderBackend> forWindow(SDL_Window* window);
    // A software renderer drawing into a width × height surface; needs no
    // display. Null (logged) for a non-positive size.
    static std::unique_ptr<SdlRenderBackend> offscreen(int width, int height);
    ~SdlRenderBackend() override;

    void render(const DrawList& list, Size designSize) override;
    Size measureText(const std::string& text, const std::string& font, float size, Size box) override;
    bool savePng(const DrawList& list, int width, int height, const std::string& path) override;
    void reloadTextures() override;
    void dropTexture(int id) override;

    // The output size in pixels (the window's drawable or the surface).
    int outputWidth() const;
    int outputHeight() const;
    // Offscreen only: a new surface of width × height; false (logged) otherwise.
    bool resizeOffscreen(int width, int height);
    // Writes the last frame drawn as a PNG. Offscreen: any time. Window: the
    // frame is captured before it is presented, so call requestCapture()
    // and the next render() saves it.
    bool saveLastFrame(const std::string& path);
    void requestCapture(std::string path) { capturePath_ = std::move(path); }

    // Off: render() only counts the frame (an offscreen tour that saves one
    // frame in sixty need not draw the others).
    void setDrawing(bool on) { drawing_ = on; }
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    void setClearColor(Color4B color) { clear_ = color; }
    // Draws the development pack's pictures from their copies with the frame
    // names on them (see SdlPainter.h).
    void setFrameNames(bool on) { painter_->setFrameNames(on); }
    bool frameNames() const { return painter_->frameNames(); }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    bool isOffscreen() const { return window_ == nullptr; }
    const SdlPainter& painter() const { return *painter_; }
    std::uint64_t framesDrawn() const { return frames_; }

private:
    SdlRenderBackend() = default;
    bool capture(const std::string& path);

    SDL_Window* window_ = nullptr;   // not owned
    SDL_Surface* surface_ = nullptr; // owned (offscreen)
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    Overlay overlay_;
    DrawList overlayList_;
    std::string capturePath_;
    Color4B clear_{0, 0, 0, 255};
    std::uint64_t frames_ = 0;
    bool drawing_ = true;
};

// Writes RGBA pixels (rows top to bottom) as a PNG through SDL2_image,
// atomically (temporary file, then rename); false with a log line on failure.
bool writeRgbaPng(const std::string& path, int width, int height, const std::uint8_t* rgba);

} // namespace engine

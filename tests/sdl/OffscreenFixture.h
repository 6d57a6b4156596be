// An offscreen SDL renderer behind the director, with a scene to build in and
// helpers to read back design-space pixels.
#pragma once

#include "engine/core/Director.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Layer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace sdltest {

struct Rgba {
    int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// A fresh folder under the system temp dir, removed with the object.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/trickbox-sdl-XXXXXX";
        path_ = mkdtemp(name) ? name : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// With TRICKBOX_TEST_WINDOW_RENDERER=1 (and a display) the same tests draw
// through a hidden window's renderer (OpenGL where there is one) instead of
// the software one: frames go through savePng, which draws with that renderer
// into a target texture and reads it back.
class OffscreenFixture : public ::testing::Test {
protected:
    static bool windowMode() {
        const char* env = std::getenv("TRICKBOX_TEST_WINDOW_RENDERER");
        return env && std::string(env) == "1";
    }
    // Design 400 × 200; `pixelScale` 2 draws it at 800 × 400 like a high-DPI window.
    void makeBackend(int pixelScale = 1) {
        scale = pixelScale;
        engine::Director::instance().setRenderBackend(nullptr);
        backend.reset();
        if (windowMode()) {
            ASSERT_EQ(pixelScale, 1) << "window mode draws at one pixel per point";
            if (!window) {
                ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
                window = SDL_CreateWindow("test", 0, 0, 400, 200, SDL_WINDOW_HIDDEN);
                ASSERT_NE(window, nullptr) << SDL_GetError();
            }
            backend = engine::SdlRenderBackend::forWindow(window);
        } else {
            backend = engine::SdlRenderBackend::offscreen(400 * scale, 200 * scale);
        }
        ASSERT_TRUE(backend);
        engine::Director::instance().setRenderBackend(backend.get());
    }
    void SetUp() override {
        engine::Director::instance().reset();
        makeBackend();
        savedPaths = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({dir.path() + "/"});
        scene = engine::Scene::create();
        scene->retain();
    }
    void TearDown() override {
        if (scene) scene->release();
        if (frame) SDL_FreeSurface(frame);
        engine::Director::instance().setRenderBackend(nullptr);
        engine::Director::instance().reset();
        backend.reset();
        if (window) SDL_DestroyWindow(window);
        engine::FileUtils::instance().setSearchPaths(savedPaths);
    }

    void render() {
        engine::DrawList list;
        engine::Director::instance().visitInto(list, scene);
        if (frame) SDL_FreeSurface(frame);
        frame = nullptr;
        if (!windowMode()) {
            backend->render(list, engine::Size{400, 200});
            return;
        }
        std::string path = dir.file("frame.png");
        ASSERT_TRUE(backend->savePng(list, 400, 200, path));
        SDL_Surface* raw = IMG_Load(path.c_str());
        ASSERT_NE(raw, nullptr);
        frame = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
    }
    // The pixel at design point (x, y) (y up); undrawn pixels read as black.
    Rgba at(float x, float y) const {
        SDL_Surface* s = frame ? frame : backend->surface();
        int px = static_cast<int>(x * scale), py = static_cast<int>((200 - y) * scale);
        px = std::clamp(px, 0, s->w - 1);
        py = std::clamp(py, 0, s->h - 1);
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + py * s->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + px * 4, 4);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
        if (frame) return {r * a / 255, g * a / 255, b * a / 255, 255};
        return {r, g, b, a};
    }
    // A picture name never used before in this process: the texture cache
    // remembers the path a name had, and each test has its own folder.
    static std::string freshName(const std::string& stem) {
        static int count = 0;
        return stem + "-" + std::to_string(++count) + ".png";
    }
    // Writes a w × h PNG: the left half `left`, the right half `right`.
    void writePicture(const std::string& name, int w, int h, Rgba left, Rgba right) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
        SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, right.a));
        ASSERT_EQ(IMG_SavePNG(s, dir.file(name).c_str()), 0);
        SDL_FreeSurface(s);
    }

    TempDir dir;
    std::unique_ptr<engine::SdlRenderBackend> backend;
    std::vector<std::string> savedPaths;
    engine::Scene* scene = nullptr;
    int scale = 1;
    SDL_Window* window = nullptr;
    SDL_Surface* frame = nullptr; // window mode: the last frame read back
};

inline bool near(Rgba a, Rgba b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace sdltest

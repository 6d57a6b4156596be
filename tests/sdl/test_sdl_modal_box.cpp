// The window's message box drawn as the window draws it, over a scene shown
// fitted in a window of another shape: its title, text and button labels all
// show, in the game's font, where the box says its buttons are. With
// TRICKBOX_TEST_WINDOW_RENDERER=1 (under a virtual display) it is drawn by a
// real window's renderer, which draws every quad as triangles.
#include "OffscreenFixture.h"

#include "hosts/desktop/ModalBox.h"

#include "engine/core/Director.h"
#include "engine/render/sdl/FontLibrary.h"
#include "engine/render/sdl/SdlRenderBackend.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

namespace {

bool windowMode() {
    const char* env = std::getenv("TRICKBOX_TEST_WINDOW_RENDERER");
    return env && std::string(env) == "1";
}

// A frame of `list` drawn at `design` into outW × outH pixels, read back as RGBA.
SDL_Surface* drawFrame(const engine::DrawList& list, engine::Size design, int outW, int outH,
                       const sdltest::TempDir& dir) {
    if (!windowMode()) {
        auto backend = engine::SdlRenderBackend::offscreen(outW, outH);
        if (!backend) return nullptr;
        backend->render(list, design);
        return SDL_ConvertSurfaceFormat(backend->surface(), SDL_PIXELFORMAT_RGBA32, 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* window = SDL_CreateWindow("box", 0, 0, outW, outH, 0);
    SDL_Surface* frame = nullptr;
    if (auto backend = window ? engine::SdlRenderBackend::forWindow(window) : nullptr) {
        std::string path = dir.file("frame.png");
        backend->requestCapture(path);
        backend->render(list, design);
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            frame = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    if (window) SDL_DestroyWindow(window);
    return frame;
}

struct Shown {
    const char* what;
    engine::Size design; // the scene the box shows over
    int outW, outH;      // the window's pixels
};

TEST(ModalBoxDrawing, EveryTextOfTheBoxShowsWhereverTheSceneSits) {
    if (!engine::FontLibrary::instance().hasAnyFont()) GTEST_SKIP() << "no font on this machine";
    const Shown cases[] = {
        {"as built", {1340, 640}, 1340, 640},
        {"a 1340-wide scene in a 900 x 640 window", {1340, 640}, 900, 640},
        {"a 900-wide scene in a 1600 x 700 window", {900, 640}, 1600, 700},
    };
    sdltest::TempDir dir;
    auto measuring = engine::SdlRenderBackend::offscreen(16, 16);
    engine::Director::instance().setRenderBackend(measuring.get()); // the box measures with the real fonts
    for (const Shown& c : cases) {
        auto box = desktop::ModalBox::exitConfirmation("提示", "你确定要退出游戏？");
        engine::DrawList list;
        box.build(list, c.design);
        SDL_Surface* s = drawFrame(list, c.design, c.outW, c.outH, dir);
        ASSERT_NE(s, nullptr) << c.what << ": " << SDL_GetError();
        engine::Fit fit = engine::fitInside(c.design, {static_cast<float>(c.outW), static_cast<float>(c.outH)});
        // Pixels of a design rectangle that pass `ink`.
        auto count = [&](engine::Rect r, auto ink) {
            int n = 0;
            int x0 = static_cast<int>(fit.origin.x + r.getMinX() * fit.scaleX);
            int x1 = static_cast<int>(fit.origin.x + r.getMaxX() * fit.scaleX);
            int y0 = static_cast<int>(fit.origin.y + (c.design.height - r.getMaxY()) * fit.scaleY);
            int y1 = static_cast<int>(fit.origin.y + (c.design.height - r.getMinY()) * fit.scaleY);
            for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y)
                for (int x = std::max(0, x0); x < std::min(s->w, x1); ++x) {
                    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                    n += ink(p[0], p[1], p[2]);
                }
            return n;
        };
        auto white = [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; };
        auto dark = [](int r, int g, int b) { return r < 120 && g < 100 && b < 90; };
        engine::Rect cancel = box.buttonRect(0, c.design), quit = box.buttonRect(1, c.design);
        EXPECT_GT(count(cancel, dark), 20) << c.what << ": 取消 is written on its button";
        EXPECT_GT(count(quit, white), 20) << c.what << ": 退出 is written on its button";
        // The title and the text sit above the buttons, inside the panel.
        engine::Rect above{cancel.getMinX(), cancel.getMaxY() + 10, quit.getMaxX() - cancel.getMinX(), 120};
        EXPECT_GT(count(above, dark), 100) << c.what << ": the title and the text";
        SDL_FreeSurface(s);
    }
    engine::Director::instance().setRenderBackend(nullptr);
}

} // namespace

#include "hosts/desktop/Window.h"

#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopPlatform.h"
#include "hosts/desktop/WindowInput.h"
#include "hosts/desktop/WindowOverlay.h"

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Layer.h"
#include "game/app/AppEntry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kHintMarker = ".desktop-hint-shown";

double nowSeconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

// The game's side of the input mapping.
class GameInput : public desktop::InputSink {
public:
    void touches(desktop::TouchPhase phase, int n, const std::intptr_t ids[], const float xs[],
                 const float ys[]) override {
        switch (phase) {
        case desktop::TouchPhase::Began: trickbox::onTouchesBegin(n, ids, xs, ys); break;
        case desktop::TouchPhase::Moved: trickbox::onTouchesMove(n, ids, xs, ys); break;
        case desktop::TouchPhase::Ended: trickbox::onTouchesEnd(n, ids, xs, ys); break;
        case desktop::TouchPhase::Cancelled: trickbox::onTouchesCancel(n, ids, xs, ys); break;
        }
    }
    void acceleration(double x, double y, double z, double t) override { trickbox::onAcceleration(x, y, z, t); }
    void backKey() override { trickbox::onBackKey(); }
    void menuKey() override { trickbox::onMenuKey(); }
};

// The class name of the running scene's top layer, as the replays name scenes.
std::string sceneName() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene) return {};
    const auto& children = scene->children();
    return children.empty() ? scene->className() : children.front()->className();
}

bool firstStart() {
    std::string marker = engine::FileUtils::instance().writableFilePath(kHintMarker);
    if (marker.empty() || engine::FileUtils::readPath(marker)) return false;
    engine::FileUtils::writeFileAtomically(marker, "the controls hint was shown\n");
    return true;
}

std::string screenshotPath() {
    std::string dir = engine::FileUtils::instance().writablePath() + "screenshots/";
    engine::FileUtils::createDirectories(dir);
    std::tm t = engine::platform::clock().localTime();
    char name[64];
    std::snprintf(name, sizeof name, "trickbox-%04d%02d%02d-%02d%02d%02d-%u.png", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<unsigned>(SDL_GetTicks() % 1000));
    return dir + name;
}

int closeAfterFrames() {
    const char* env = std::getenv("TRICKBOX_CLOSE_AFTER_FRAMES");
    if (!env || !*env) return -1;
    char* end = nullptr;
    long n = std::strtol(env, &end, 10);
    return (end && *end == '\0' && n > 0 && n < 1000000) ? static_cast<int>(n) : -1;
}

} // namespace

int runWindowed(const DesktopOptions& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // real fingers arrive as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL falls back to its invisible "offscreen" and "dummy" video drivers
    // when there is no display; a window nobody can see is no window, unless
    // SDL_VIDEODRIVER asked for it.
    bool init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    const char* driver = init ? SDL_GetCurrentVideoDriver() : nullptr;
    bool invisible = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
                     !std::getenv("SDL_VIDEODRIVER");
    if (!init || invisible) {
        std::fprintf(stderr,
                     "trickbox: no display to open a window on (%s). Use --headless --replay FILE, or "
                     "--screenshots DIR to see the scenes.\n",
                     init ? "only an invisible video driver" : SDL_GetError());
        if (init) SDL_Quit();
        return 2;
    }

    desktop::DesktopHost host;
    desktop::DesktopPlatform platform;
    if (!platform.install(options, host, &nowSeconds)) {
        SDL_Quit();
        return 2;
    }

    SDL_Window* window = SDL_CreateWindow("Trickbox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    std::unique_ptr<engine::SdlRenderBackend> backend = window ? engine::SdlRenderBackend::forWindow(window) : nullptr;
    if (!backend) {
        std::fprintf(stderr, "trickbox: cannot open the window (%s)\n", SDL_GetError());
        platform.uninstall();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    SDL_SetWindowMinimumSize(window, 320, 160);
    backend->setFrameNames(options.frameNames);

    GameInput game;
    desktop::WindowInput input(game);
    desktop::WindowOverlay overlay(host, input);
    backend->setOverlay([&overlay](engine::DrawList& list, engine::Size design) { overlay.build(list, design); });
    engine::Director::instance().setRenderBackend(backend.get());

    auto surface = [&] {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        int pw = backend->outputWidth(), ph = backend->outputHeight();
        input.setSurface(ww, wh, pw, ph);
        return std::pair{pw, ph};
    };
    auto [pixelW, pixelH] = surface();
    trickbox::onSurfaceCreated(pixelW, pixelH);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(backend->renderer(), &info);
    engine::log("window: %d x %d points, %d x %d pixels (%s, %s renderer)", options.width, options.height, pixelW,
                pixelH, SDL_GetCurrentVideoDriver(), info.name ? info.name : "?");
    if (firstStart()) {
        overlay.showHint(nowSeconds());
        std::printf("%s\n", desktop::WindowOverlay::kControlsHint);
    }

    int closeAfter = closeAfterFrames();
    bool running = true, minimized = false, fullscreen = false;
    std::string shownScene;
    double last = nowSeconds();
    long frames = 0;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                running = false;
                break;
            }
            if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    auto [w, h] = surface();
                    if (engine::View* view = engine::Director::instance().view(); view && w > 0 && h > 0)
                        view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                    input.releaseAll();
                    if (!minimized) trickbox::onPause();
                    minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimized) trickbox::onResume();
                    minimized = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE: {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                    break;
                }
                default: break;
                }
            }
            if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) {
                // The renderer lost its textures: the same surface restart a phone makes.
                backend->reloadTextures();
                auto [w, h] = surface();
                trickbox::onSurfaceCreated(w, h);
                continue;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
                fullscreen = !fullscreen;
                SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                continue;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F2) {
                backend->setFrameNames(!backend->frameNames());
                host.toast(backend->frameNames() ? "frame names on" : "frame names off", nowSeconds());
                continue;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F12) {
                std::string path = screenshotPath();
                backend->requestCapture(path);
                host.toast("screenshot: " + path, nowSeconds());
                continue;
            }
            input.handle(e);
        }
        if (!running) break;

        double now = nowSeconds();
        double dt = now - last;
        last = now;
        if (!minimized) {
            input.frame(dt, engine::platform::clock().monotonicSeconds());
            overlay.setNow(now);
            trickbox::onDrawFrame();
            ++frames;
            std::string scene = sceneName();
            if (scene != shownScene) {
                shownScene = scene;
                engine::log("window: scene %s", scene.c_str());
            }
        }
        if (host.hasPending() && host.showPending(window)) {
            engine::log("window: the player confirmed the exit");
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            last = nowSeconds(); // the box held the loop; that time is not a frame
        }
        if (closeAfter > 0 && frames == closeAfter) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        // With vsync the present already paced the frame; otherwise sleep the rest of it.
        double spent = nowSeconds() - now;
        if (minimized || spent < kFrameSeconds * 0.5) {
            double wait = kFrameSeconds - spent;
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }

    engine::log("window: closing after %ld frames", frames);
    if (!minimized) trickbox::onPause(); // the application's background step, as a phone leaving the game
    platform.flushStore();
    trickbox::shutdown();
    engine::Director::instance().setRenderBackend(nullptr);
    backend.reset();
    platform.uninstall();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

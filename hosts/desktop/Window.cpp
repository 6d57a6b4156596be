/*
 * Runs the game in an SDL window: it sets up the log, optional recording, platform, window and
 * renderer, then loops over polling events, running a frame and pacing, and takes everything down
 * at the end. Input travels from SDL through WindowInput to GameInput, which calls the game
 * directly or hands it to the recorded session. A message box takes the input and freezes the game
 * until it is answered. Recording also replaces measured frame time with a fixed step, so most
 * steps that reach the game have two branches.
 */
#include "hosts/desktop/Window.h"

#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopPlatform.h"
#include "hosts/desktop/GameWatcher.h"
#include "hosts/desktop/ModalBox.h"
#include "hosts/desktop/RecordedSession.h"
#include "hosts/desktop/WindowInput.h"
#include "hosts/desktop/WindowLog.h"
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
#include <ctime>
#include <optional>
#include <string>

namespace {

// Serves both as the fixed input step of a recorded session and as the target length of one pass
// of the main loop.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kHintMarker = ".desktop-hint-shown";

// The counter starts at an arbitrary point, so only the difference between two readings has a
// meaning.
double nowSeconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

// The game's side of the input mapping; in a recorded session every input
// goes through the session, which writes it down first.
class GameInput : public desktop::InputSink {
public:
    // Null means that nothing is recorded. The pointer is borrowed, so the session must outlive
    // this object.
    explicit GameInput(desktop::RecordedSession* session) : session_(session) {}

    void touches(desktop::TouchPhase phase, int n, const std::intptr_t ids[], const float xs[],
                 const float ys[]) override {
        if (session_) return session_->touches(phase, n, ids, xs, ys);
        switch (phase) {
        case desktop::TouchPhase::Began: trickbox::onTouchesBegin(n, ids, xs, ys); break;
        case desktop::TouchPhase::Moved: trickbox::onTouchesMove(n, ids, xs, ys); break;
        case desktop::TouchPhase::Ended: trickbox::onTouchesEnd(n, ids, xs, ys); break;
        case desktop::TouchPhase::Cancelled: trickbox::onTouchesCancel(n, ids, xs, ys); break;
        }
    }
    void acceleration(double x, double y, double z, double t) override {
        // The time t is dropped on this branch, since the session's sample takes only the three
        // axes.
        if (session_) return session_->sample(x, y, z);
        trickbox::onAcceleration(x, y, z, t);
    }
    void backKey() override {
        if (session_) return session_->key(true);
        trickbox::onBackKey();
    }
    void menuKey() override {
        if (session_) return session_->key(false);
        trickbox::onMenuKey();
    }

private:
    desktop::RecordedSession* session_;
};

// True only while the marker file does not exist yet; the call itself writes it, so asking has a
// side effect and a later start gets false. With no writable path for the marker the answer is
// false and no hint shows.
bool firstStart() {
    std::string marker = engine::FileUtils::instance().writableFilePath(kHintMarker);
    if (marker.empty() || engine::FileUtils::readPath(marker)) return false;
    engine::FileUtils::writeFileAtomically(marker, "the controls hint was shown\n");
    return true;
}

std::string screenshotPath() {
    std::string dir = engine::FileUtils::instance().writablePath() + "screenshots/";
    engine::FileUtils::createDirectories(dir);
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    // The last number is the millisecond part of SDL's tick count, which tells apart captures
    // taken within the same second.
    std::snprintf(name, sizeof name, "trickbox-%04d%02d%02d-%02d%02d%02d-%u.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<unsigned>(SDL_GetTicks() % 1000));
    return dir + name;
}

// Reads a frame limit from the environment, with -1 for no limit. The whole text must be a number
// from 1 to 999999: "120" gives 120, while "120x", "0" and an empty value give -1.
int closeAfterFrames() {
    const char* env = std::getenv("TRICKBOX_CLOSE_AFTER_FRAMES");
    if (!env || !*env) return -1;
    char* end = nullptr;
    long n = std::strtol(env, &end, 10);
    return (end && *end == '\0' && n > 0 && n < 1000000) ? static_cast<int>(n) : -1;
}

// Puts the quit into the event queue, so the main loop ends through its SDL_QUIT branch and events
// queued earlier are handled first.
void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Where the window's points and pixels meet the shown scene's design points.
class Mapping {
public:
    Mapping(SDL_Window* window, engine::SdlRenderBackend& backend) : window_(window), backend_(backend) {}
    // The drawable's pixels per window point.
    std::pair<float, float> density() const {
        // On a high-density screen a window 1340 points wide may have 2680 pixels of output, a
        // density of 2. The max with 1 keeps a window of zero size from dividing by zero.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        return {static_cast<float>(backend_.outputWidth()) / static_cast<float>(std::max(1, ww)),
                static_cast<float>(backend_.outputHeight()) / static_cast<float>(std::max(1, wh))};
    }
    engine::Vec2 fromWindow(float x, float y) const {
        // SDL reports the mouse in window points, while viewToGL is given pixels, so the density
        // has to be applied first.
        auto [dx, dy] = density();
        return engine::Director::instance().viewToGL({x * dx, y * dy});
    }
    engine::Vec2 fromFinger(float nx, float ny) const {
        // SDL gives finger positions as fractions of the window, so they scale straight to pixels
        // and need no density: 0.5 on an output 2680 wide is pixel 1340.
        return engine::Director::instance().viewToGL(
            {nx * static_cast<float>(backend_.outputWidth()), ny * static_cast<float>(backend_.outputHeight())});
    }
    // A design rectangle in window points: x, y of its top-left corner, width, height.
    SDL_Rect toWindow(engine::Rect r) const {
        auto [dx, dy] = density();
        // Design y grows upwards and window y downwards, so the top-left corner comes from the
        // smallest x and the largest y. Swapping the corners would give a negative height.
        engine::Vec2 a = engine::Director::instance().glToView({r.getMinX(), r.getMaxY()});
        engine::Vec2 b = engine::Director::instance().glToView({r.getMaxX(), r.getMinY()});
        return SDL_Rect{static_cast<int>(a.x / dx), static_cast<int>(a.y / dy), static_cast<int>((b.x - a.x) / dx),
                        static_cast<int>((b.y - a.y) / dy)};
    }

private:
    SDL_Window* window_;
    engine::SdlRenderBackend& backend_;
};

// Without a view the director's window size stands in, so callers get a size even before a view
// exists.
engine::Size shownSize() {
    engine::View* view = engine::Director::instance().view();
    return view ? view->shownSize() : engine::Director::instance().windowSize();
}

// The box's answer to one event, if the event pressed a button.
std::optional<int> boxInput(desktop::ModalBox& box, const SDL_Event& e, const Mapping& map) {
    using Key = desktop::ModalBox::Key;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes out of touches are skipped, as the finger cases below
        // already handle the touch; otherwise one tap would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
        return box.pointerDown(map.fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
        return box.pointerUp(map.fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
    case SDL_FINGERDOWN: return box.pointerDown(map.fromFinger(e.tfinger.x, e.tfinger.y));
    case SDL_FINGERUP: return box.pointerUp(map.fromFinger(e.tfinger.x, e.tfinger.y));
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return box.key(Key::Enter);
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return box.key(Key::Escape);
        case SDLK_LEFT:
        case SDLK_UP: return box.key(Key::Previous);
        case SDLK_RIGHT:
        case SDLK_DOWN: return box.key(Key::Next);
        // Shift turns Tab around, so it steps back through the buttons as Left and Up do.
        case SDLK_TAB: return box.key((SDL_GetModState() & KMOD_SHIFT) ? Key::Previous : Key::Next);
        default: return std::nullopt;
        }
    default: return std::nullopt;
    }
}

} // namespace

int runWindowed(const DesktopOptions& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // real fingers arrive as fingers only
    // The reverse direction is off too, so a click does not also arrive as a made-up finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL falls back to its invisible "offscreen" and "dummy" video drivers
    // when there is no display; a window nobody can see is no window, unless
    // SDL_VIDEODRIVER asked for it.
    bool init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    // The driver stays null when SDL did not start, and the test below checks that before it
    // builds a string from it.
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

    // Everything the game logs from here on goes to the log file (and only
    // warnings to the terminal, unless --verbose).
    desktop::WindowLog windowLog;
    windowLog.open(options.dataDir, options.verbose);

    // The recording is opened before the platform and the window exist, so a file that cannot be
    // written ends the run with only SDL to close.
    std::optional<desktop::RecordedSession> session;
    if (!options.recordPath.empty()) {
        std::string why;
        session.emplace();
        if (!session->open(options, &why)) {
            std::fprintf(stderr, "trickbox: %s\n", why.c_str());
            SDL_Quit();
            return 2;
        }
    }

    desktop::DesktopHost host;
    desktop::DesktopPlatform platform;
    if (!platform.install(options, host, &nowSeconds)) {
        SDL_Quit();
        return 2;
    }
    // The session is installed on top of the platform, so both the failure path and the normal end
    // remove it first and the platform after it.
    if (session) session->install();

    SDL_Window* window = SDL_CreateWindow("Trickbox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    std::unique_ptr<engine::SdlRenderBackend> backend = window ? engine::SdlRenderBackend::forWindow(window) : nullptr;
    // A null backend covers both a window that failed to open and a renderer that did, which is
    // why the window is destroyed only if there is one.
    if (!backend) {
        std::fprintf(stderr, "trickbox: cannot open the window (%s)\n", SDL_GetError());
        if (session) session->uninstall();
        platform.uninstall();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    SDL_SetWindowMinimumSize(window, 320, 160);
    backend->setFrameNames(options.frameNames);

    GameInput game(session ? &*session : nullptr);
    desktop::WindowInput input(game);
    desktop::WindowOverlay overlay(host, input);
    // The backend keeps a callback that refers to the overlay, so the overlay must live as long as
    // the backend can draw; the backend is reset at the end while the overlay still exists.
    backend->setOverlay([&overlay](engine::DrawList& list, engine::Size design) { overlay.build(list, design); });
    engine::Director::instance().setRenderBackend(backend.get());
    Mapping mapping(window, *backend);

    // Tells the input mapping the current size in points and in pixels and returns the pixels. It
    // has to run again whenever the size or the surface changes, or touches would be mapped with
    // the old scale.
    auto surface = [&] {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        int pw = backend->outputWidth(), ph = backend->outputHeight();
        input.setSurface(ww, wh, pw, ph);
        return std::pair{pw, ph};
    };
    auto [pixelW, pixelH] = surface();
    // A replay states its starting size and state before the launch, so the session begins before
    // the game gets its surface and hears of the launch right after.
    if (session) session->begin(pixelW, pixelH, options.noHost);
    trickbox::onSurfaceCreated(pixelW, pixelH);
    if (session) session->launched();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(backend->renderer(), &info);
    engine::log("window: %d x %d points, %d x %d pixels (%s, %s renderer); the log is %s", options.width,
                options.height, pixelW, pixelH, SDL_GetCurrentVideoDriver(), info.name ? info.name : "?",
                windowLog.path().c_str());
    if (session) engine::log("window: recording the session into %s", options.recordPath.c_str());
    if (firstStart()) overlay.showHint(nowSeconds());

    int closeAfter = closeAfterFrames();
    bool running = true, minimized = false, fullscreen = false;
    double minimizedAt = 0;
    // Whether this holds a value is the modal state itself: the event loop uses it to route input
    // and the drawing step to freeze the game.
    std::optional<desktop::ModalBox> box;
    std::string shownScene;
    double last = nowSeconds();
    long frames = 0;

    // A box answered: 退出 ends the session, any other button closes the box.
    auto answer = [&](int button) {
        // The title and the button's label are logged first, because the reset below destroys the
        // box they belong to.
        engine::log("window: message box %s: %s", box->title().c_str(), box->buttons()[button].c_str());
        if (box->isExitConfirmation() && button == desktop::ModalBox::kExitQuit) {
            engine::log("window: the player confirmed the exit");
            running = false;
        }
        // The overlay points at the box, so it must let go before the box is destroyed.
        overlay.setBox(nullptr);
        box.reset();
        // The game stood still while the box showed; that time is no frame.
        // (A recorded session's frame clock did not move meanwhile.)
        if (!session) engine::Director::instance().startAnimation();
        last = nowSeconds();
    };

    while (running) {
        SDL_Event e;
        while (running && SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                running = false;
                break;
            }
            if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    auto [w, h] = surface();
                    // During a resize the size can come out as zero; such a step is passed on
                    // neither to the session nor to the game.
                    if (w <= 0 || h <= 0) break;
                    if (session)
                        session->resize(w, h);
                    else
                        trickbox::onSurfaceResized(w, h);
                    engine::log("window: resized to %d x %d pixels", w, h);
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Held fingers are lifted before the game goes to the background, so it sees
                    // their end while still running and no touch stays down across the pause.
                    input.releaseAll();
                    // A repeated minimise event would otherwise pause the game twice and move the
                    // start of the background time.
                    if (!minimized) {
                        minimizedAt = nowSeconds();
                        if (session)
                            session->toBackground();
                        else
                            trickbox::onPause();
                    }
                    minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    // SHOWN also comes when a window first appears, so the game is resumed only
                    // after a real minimise.
                    if (minimized) {
                        if (session)
                            session->toForeground(nowSeconds() - minimizedAt);
                        else
                            trickbox::onResume();
                    }
                    minimized = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE: pushQuit(); break;
                default: break;
                }
            }
            if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) {
                // The renderer lost its textures: the same surface restart a phone makes.
                backend->reloadTextures();
                // The pixel size is read afresh, since it goes to the game as that of a new
                // surface.
                auto [w, h] = surface();
                if (session)
                    session->surface(w, h);
                else
                    trickbox::onSurfaceCreated(w, h);
                continue;
            }
            // The function keys are tested ahead of the box, so they also work while one shows.
            // Auto-repeat is ignored, or holding F11 would flip the window back and forth.
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
                fullscreen = !fullscreen;
                SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                continue;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F2) {
                backend->setFrameNames(!backend->frameNames());
                host.toast(backend->frameNames() ? "显示帧名" : "隐藏帧名", nowSeconds());
                continue;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F12) {
                std::string path = screenshotPath();
                backend->requestCapture(path);
                host.toast("截图：" + path, nowSeconds());
                continue;
            }
            if (box) {
                // An answer may clear the box in the middle of the queue; the events still waiting
                // then go to the game again.
                if (std::optional<int> pressed = boxInput(*box, e, mapping)) answer(*pressed);
                continue;
            }
            input.handle(e);
        }
        if (!running) break;

        // One box shows at a time, and the next is fetched only once it is gone and the window is
        // not minimised.
        if (!box && !minimized) {
            if ((box = host.nextBox())) {
                // Modal: fingers lift off the game, which stands still until the box is answered.
                input.releaseAll();
                overlay.setBox(&*box);
                std::string where;
                for (std::size_t i = 0; i < box->buttons().size(); ++i) {
                    // Button rectangles are logged in the same window points that mouse events
                    // use, as in "A at 10,20 80x30, B at 110,20 80x30".
                    SDL_Rect r = mapping.toWindow(box->buttonRect(static_cast<int>(i), shownSize()));
                    char part[160];
                    std::snprintf(part, sizeof part, "%s%s at %d,%d %dx%d", i ? ", " : "", box->buttons()[i].c_str(),
                                  r.x, r.y, r.w, r.h);
                    where += part;
                }
                engine::log("window: message box %s / %s; buttons (window points): %s", box->title().c_str(),
                            box->text().c_str(), where.c_str());
            }
        }

        double now = nowSeconds();
        // The measured time spans the whole previous pass, including its sleep. Only the
        // unrecorded branch below uses it.
        double dt = now - last;
        last = now;
        overlay.setNow(now);
        if (minimized) {
        } else if (box) {
            // The game stands still under the box: its last frame is drawn again.
            backend->render(engine::Director::instance().lastDrawList(), shownSize());
        } else {
            // A recorded frame counts as 1/60 second however long it really took, so a pass of 40
            // ms still advances the input by 16.7 ms. In both branches the input step comes before
            // the game's frame, so the frame runs with the sample belonging to it.
            if (session) {
                input.frame(kFrameSeconds, session->now());
                session->frame();
            } else {
                input.frame(dt, engine::platform::clock().monotonicSeconds());
                trickbox::onDrawFrame();
            }
            // Only passes in which the game ran are counted; time under a box or minimised does
            // not bring the frame limit nearer.
            ++frames;
            std::string scene = trickbox::headless::GameWatcher::sceneName(); // as the replays name scenes
            if (scene != shownScene) {
                shownScene = scene;
                engine::log("window: scene %s", scene.c_str());
            }
        }
        // The count grows by at most one a pass, so the equality cannot be jumped over.
        if (closeAfter > 0 && frames == closeAfter) pushQuit();
        // With vsync the present already paced the frame; otherwise sleep the rest of it.
        double spent = nowSeconds() - now;
        // A pass that took under half a frame was not held back by vsync: after 4 ms, 12.67 remain
        // and the delay is cut to 12 whole milliseconds, while after 10 ms there is no sleep. A
        // minimised window draws nothing, so it sleeps too rather than spinning.
        if (minimized || spent < kFrameSeconds * 0.5) {
            double wait = kFrameSeconds - spent;
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }

    engine::log("window: closing after %ld frames", frames);
    if (session) {
        // The session closes before the shutdown below, while the game whose final state it
        // describes still exists.
        if (!minimized) session->finish();
        engine::log("window: the session's replay is %s", options.recordPath.c_str());
    }
    // A minimised window has already sent the game to the background, so it is not paused a second
    // time.
    if (!minimized) trickbox::onPause(); // the application's background step, as a phone leaving the game
    // The store is flushed after the pause step, so that values the game saves while pausing are
    // included.
    platform.flushStore();
    overlay.setBox(nullptr);
    trickbox::shutdown();
    // The director holds a bare pointer to the backend, so it is cleared before the backend is
    // destroyed. The backend in turn goes before the window it draws into, and the window before
    // SDL itself.
    engine::Director::instance().setRenderBackend(nullptr);
    backend.reset();
    if (session) session->uninstall();
    platform.uninstall();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

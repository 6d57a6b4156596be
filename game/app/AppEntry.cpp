/*
 * Routes the host's surface, frame, input and lifecycle calls to the director, its view and the
 * application. One Shell owns the view and the application, and a non-null application is what
 * marks the game as started. onSurfaceCreated() sets it, the frame, input, pause and resume calls
 * test it, and shutdown() clears it so that the next surface starts afresh.
 */
#include "game/app/AppEntry.h"

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/View.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/app/DMScoreManager.h"
#include "game/app/GameApplication.h"
#include "game/core/GameConfig.h"

#include <cmath>
#include <memory>
#include <vector>

#ifndef TRICKBOX_DEV_PACK_DIR
#define TRICKBOX_DEV_PACK_DIR ""
#endif
#ifndef TRICKBOX_SOURCE_ASSETS_DIR
#define TRICKBOX_SOURCE_ASSETS_DIR ""
#endif

namespace trickbox {

namespace {

// Members are destroyed in reverse order, so the application, which was handed a raw pointer to
// the view, goes before the view. Keep this order; shutdown() follows the same one.
struct Shell {
    std::unique_ptr<engine::View> view;
    std::unique_ptr<GameApplication> application;
    std::vector<std::function<void()>> shutdownHooks;
};

// Built on first use, so a hook can be registered before any surface exists.
Shell& shell() {
    static Shell s;
    return s;
}

// Logs on false, so callers simply return. onDrawFrame() tests the application itself instead,
// which avoids a log line for each frame drawn too early.
bool started(const char* what) {
    if (shell().application) return true;
    engine::log("%s before the game started; ignored", what);
    return false;
}

using TouchCall = void (engine::View::*)(int, const std::intptr_t[], const float[], const float[]);

// The four touch entry points differ only in the View member they pass here and in the name used
// for the logs. The count and the pointers are checked before the call, and each array must hold n
// entries. The touches go to the view the director holds, not to Shell::view directly.
void deliverTouches(const char* what, TouchCall call, int n, const std::intptr_t ids[], const float xs[],
                    const float ys[]) {
    if (!started(what)) return;
    if (n <= 0 || !ids || !xs || !ys) {
        engine::log("%s: %d touches without their lists; ignored", what, n);
        return;
    }
    engine::View* view = engine::Director::instance().view();
    if (!view) {
        engine::log("%s: the director has no view; ignored", what);
        return;
    }
    (view->*call)(n, ids, xs, ys);
}

void restartSurface(int widthPx, int heightPx) {
    engine::log("renderer: surface recreated (%d x %d); reloading textures, the running scene goes on", widthPx,
                heightPx);
    engine::Director& director = engine::Director::instance();
    // The cached state is dropped before the textures are reloaded, and the event is posted last,
    // so its listeners run after the reload.
    director.purgeCachedDrawingState();
    director.reloadAllTextures();
    engine::NotificationCenter::instance().post(kComeToForegroundEvent);
}

} // namespace

void onSurfaceCreated(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) {
        engine::log("renderer: a surface of %d x %d pixels cannot be drawn on; ignored", widthPx, heightPx);
        return;
    }
    // The launch attaches the view to the director, so a running application
    // means the director has its view: this is the drawing surface coming back.
    Shell& s = shell();
    if (s.application) {
        restartSurface(widthPx, heightPx);
        return;
    }
    engine::Director& director = engine::Director::instance();
    s.view = std::make_unique<engine::View>();
    // The view gets its pixel size before run(), because the launch sets the design resolution on
    // it and builds the first scene.
    s.view->setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
    // The lambda asks for the platform clock on each call, so it holds on to no particular clock
    // object.
    director.setTimeSource([] { return engine::platform::clock().monotonicSeconds(); });
    // The pointer is stored before run(), so started() and application() already answer for code
    // that the launch itself calls.
    s.application = std::make_unique<GameApplication>();
    s.application->setView(s.view.get());
    s.application->run();
}

void onSurfaceResized(int widthPx, int heightPx) {
    if (!started("surface resize")) return;
    engine::View* view = engine::Director::instance().view();
    if (widthPx <= 0 || heightPx <= 0 || !view) {
        engine::log("renderer: a surface of %d x %d pixels cannot be drawn on; ignored", widthPx, heightPx);
        return;
    }
    view->setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
}

void onDrawFrame() {
    if (!shell().application) return; // a host may draw before the game started; nothing to draw yet
    engine::Director::instance().drawFrame();
}

void onTouchesBegin(int n, const std::intptr_t ids[], const float xs[], const float ys[]) {
    deliverTouches("touches began", &engine::View::touchesBegan, n, ids, xs, ys);
}

void onTouchesMove(int n, const std::intptr_t ids[], const float xs[], const float ys[]) {
    deliverTouches("touches moved", &engine::View::touchesMoved, n, ids, xs, ys);
}

void onTouchesEnd(int n, const std::intptr_t ids[], const float xs[], const float ys[]) {
    deliverTouches("touches ended", &engine::View::touchesEnded, n, ids, xs, ys);
}

void onTouchesCancel(int n, const std::intptr_t ids[], const float xs[], const float ys[]) {
    deliverTouches("touches cancelled", &engine::View::touchesCancelled, n, ids, xs, ys);
}

void onAcceleration(double x, double y, double z, double timestamp) {
    if (!started("accelerometer sample")) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        engine::log("accelerometer: sample (%g, %g, %g) is not finite; ignored", x, y, z);
        return;
    }
    engine::Director::instance().accelerometer().dispatch({x, y, z, timestamp});
}

void onBackKey() {
    if (started("back key")) engine::Director::instance().keyDispatcher().dispatchBack();
}

void onMenuKey() {
    if (started("menu key")) engine::Director::instance().keyDispatcher().dispatchMenu();
}

void onPause() {
    if (started("pause")) shell().application->applicationDidEnterBackground();
}

void onResume() {
    if (started("resume")) shell().application->applicationWillEnterForeground();
}

void configureSearchPaths(const std::string& assetsOverride) {
    std::vector<std::string> dirs;
    if (!assetsOverride.empty()) dirs.push_back(assetsOverride);
    dirs.emplace_back(TRICKBOX_DEV_PACK_DIR);
    dirs.emplace_back(TRICKBOX_SOURCE_ASSETS_DIR);
    engine::FileUtils::instance().setSearchPaths(std::move(dirs));
}

void shutdown() {
    Shell& s = shell();
    engine::Director& director = engine::Director::instance();
    // The director is reset and then loses its view pointer while the application and the view
    // still exist; destroying them first would leave it pointing at a dead view.
    director.reset();
    director.setView(nullptr);
    s.application.reset();
    s.view.reset();

    // The hooks run once the application and view are gone, so application() is null inside them,
    // but before the purges below, so they can still read GameConfig. Swapping the list out first
    // means each hook runs once, and a hook that registers another saves it for the next shutdown
    // instead of growing the vector under this loop.
    std::vector<std::function<void()>> hooks;
    hooks.swap(s.shutdownHooks);
    for (auto& hook : hooks)
        if (hook) hook();

    DMScoreManager::purge();
    GameConfig::purgeConfig();
    engine::SpriteFrameCache::instance().clear();
}

void addShutdownHook(std::function<void()> hook) { shell().shutdownHooks.push_back(std::move(hook)); }

// The shell keeps ownership, so the pointer must not be held across shutdown().
GameApplication* application() { return shell().application.get(); }

bool isStarted() { return shell().application != nullptr; }

} // namespace trickbox

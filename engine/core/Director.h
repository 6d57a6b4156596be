// The director owns the frame loop, the running scene and the engine's
// dispatchers.
//
// One frame (stepFrame):
//   1. dt is the time since the previous frame, or 0 on the first frame after
//      startAnimation() or resume() (time away or paused never counts).
//   2. Unless paused: the scheduler ticks (actions, then updates, then timers).
//   3. A pending scene change happens: the old scene exits and is cleaned up
//      and released, then the new scene enters and finishes entering. This
//      also happens while paused.
//   4. The running scene is visited into the draw list and handed to the
//      render backend.
//   5. The autorelease pool is drained.
// Input (touches, keys, accelerometer) is delivered between frames and also
// while paused. pause()/resume() are a flag, not a counter. stopAnimation()
// stops frames altogether (drawFrame does nothing) until startAnimation().
#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/core/InputDispatch.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"
#include "engine/render/DrawList.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RenderBackend;
class Scene;

class Director {
public:
    static Director& instance();

    // --- view and sizes --------------------------------------------------
    // The window size is what scenes lay out for: the size the scene on show
    // was built for, or, while a new scene is being made, the frame's (see
    // View). A scene switch shows the incoming scene at the size it was built
    // for; a frame that changed size since shows it fitted, with bars.
    void setView(View* view) { view_ = view; }
    View* view() const { return view_; }
    Size windowSize() const;
    Size visibleSize() const { return windowSize(); }
    // A scene is being made (Scene::init): from now on until the next switch
    // the window size is the frame's. Returns it.
    Size beginScene();
    Vec2 visibleOrigin() const { return {}; }
    Vec2 viewToGL(Vec2 viewPoint) const;
    Vec2 glToView(Vec2 point) const;
    void setStatsOverlay(bool on) { statsOverlay_ = on; }
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double frameInterval() const { return frameInterval_; }

    // --- scenes ----------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene); // takes effect at the frame's switch point
    void pushScene(Scene* scene);
    void popScene();
    Scene* runningScene() const { return running_; }
    Scene* pendingScene() const { return next_; }

    // --- frame loop ------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // One frame with dt measured on the time source (by default the platform
    // clock's monotonic seconds, so a virtual clock drives it too).
    void drawFrame();
    void setTimeSource(std::function<double()> source);
    // One frame with the given dt (before the zero-after-resume rule).
    void stepFrame(double dt);
    std::uint64_t frameCount() const { return frames_; }
    double totalTime() const { return totalTime_; }

    // Surface restart helpers: reload textures and drawing state.
    void purgeCachedDrawingState();
    void reloadAllTextures();

    // Ends the running scene and clears every dispatcher (tests, shutdown).
    void reset();

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actionManager_; }
    TouchDispatcher& touchDispatcher() { return touchDispatcher_; }
    KeyDispatcher& keyDispatcher() { return keyDispatcher_; }
    Accelerometer& accelerometer() { return accelerometer_; }

    void setRenderBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* renderBackend() const { return backend_; }
    // The draw list of the last frame.
    const DrawList& lastDrawList() const { return drawList_; }
    // Visits `node` (or the running scene) into `list`.
    void visitInto(DrawList& list, Node* node = nullptr);

private:
    Director();
    void switchScene();
    // The running scene changed: the view shows it at the size it was built for.
    void showRunning();
    View& activeView() { return view_ ? *view_ : defaultView_; }

    View* view_ = nullptr;
    View defaultView_;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    std::vector<Scene*> stack_;
    bool pendingPop_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool nextDeltaZero_ = true;
    bool statsOverlay_ = false;
    double frameInterval_ = 1.0 / 60.0;
    double lastTime_ = 0;
    double totalTime_ = 0;
    std::uint64_t frames_ = 0;
    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    KeyDispatcher keyDispatcher_;
    Accelerometer accelerometer_;
    RenderBackend* backend_ = nullptr;
    DrawList drawList_;
    std::function<double()> timeSource_;
};

} // namespace engine

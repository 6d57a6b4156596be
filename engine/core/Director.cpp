/*
 * Runs the frame loop and moves scenes in and out of it. stepFrame ticks the scheduler, which
 * drives the actions through a hook set in the constructor, then carries out a scene change that
 * replaceScene or popScene had only recorded, draws, and drains the pool. runWithScene with
 * nothing running and pushScene enter their scene at once instead. The running, pending and
 * stacked scenes each hold one reference, which travels with the pointer until the scene leaves.
 */
#include "engine/core/Director.h"

#include "engine/platform/Clock.h"

#include "engine/render/RenderBackend.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Layer.h"


namespace engine {

Director& Director::instance() {
    // Never destroyed: node destructors reach the director, and static
    // destruction order would otherwise decide whether it still exists.
    static Director* director = new Director;
    return *director;
}

Director::Director() {
    scheduler_.setSystemTick([this](double dt) { actionManager_.tick(dt); });
    timeSource_ = [] { return platform::clock().monotonicSeconds(); };
}

Size Director::windowSize() const { return view_ ? view_->layoutSize() : defaultView_.layoutSize(); }

Size Director::beginScene() {
    activeView().beginScene();
    return windowSize();
}

void Director::showRunning() {
    if (!running_) return;
    Size size = running_->layoutSize();
    // A scene whose own init never ran Scene::init was built for no size: it follows the frame.
    if (!(size.width > 0) || !(size.height > 0)) size = activeView().frameDesignSize();
    activeView().showScene(size);
}

Vec2 Director::viewToGL(Vec2 viewPoint) const {
    return view_ ? view_->viewToDesign(viewPoint) : defaultView_.viewToDesign(viewPoint);
}

Vec2 Director::glToView(Vec2 point) const {
    return view_ ? view_->designToView(point) : defaultView_.designToView(point);
}

// --- scenes --------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    showRunning();
    running_->onEnter();
    running_->onEnterFinished();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_ && !next_) {
        runWithScene(scene);
        return;
    }
    // Retaining before the release below keeps the scene alive when it is the one already pending.
    scene->retain();
    if (next_) next_->release(); // a second replace before the switch wins
    next_ = scene;
    // A replacement cancels a pop requested earlier in the frame, and the stack keeps its entry.
    pendingPop_ = false;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // The pushed-over scene exits but is not cleaned up, so it resumes as it
    // was when popped.
    running_->onExit();
    // The reference held through running_ passes to the stack with the pointer, so nothing is
    // retained or released here.
    stack_.push_back(running_);
    scene->retain();
    running_ = scene;
    showRunning();
    running_->onEnter();
    running_->onEnterFinished();
}

void Director::popScene() {
    // Set only while the stack has an entry, which lets switchScene call back() unchecked. Being a
    // flag, two pops in one frame remove one scene.
    if (!stack_.empty()) pendingPop_ = true;
}

void Director::switchScene() {
    Scene* outgoing = running_;
    Scene* incoming = next_;
    // Cleared before the callbacks, so a replaceScene made from onEnter below stays queued for the
    // next frame.
    next_ = nullptr;
    // A pending replacement wins over a pop, whichever was requested first.
    if (pendingPop_ && !incoming) {
        incoming = stack_.back();
        stack_.pop_back();
        pendingPop_ = false;
        running_ = nullptr;
        if (outgoing) {
            outgoing->onExit();
            outgoing->cleanup();
            outgoing->release();
        }
        running_ = incoming;
        showRunning();
        running_->onEnter();
        running_->onEnterFinished();
        return;
    }
    pendingPop_ = false;
    // The outgoing scene leaves completely before the incoming one enters.
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
    }
    running_ = incoming;
    // Released only once running_ points elsewhere, so a destructor run here does not find the
    // dying scene as the running one.
    if (outgoing) outgoing->release();
    if (running_) {
        showRunning();
        running_->onEnter();
        running_->onEnterFinished();
    }
}

// --- frame loop ----------------------------------------------------------------

void Director::pause() { paused_ = true; }

void Director::resume() {
    // Without this return, a resume() while not paused would zero the next frame's dt.
    if (!paused_) return;
    paused_ = false;
    nextDeltaZero_ = true;
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    animating_ = true;
    nextDeltaZero_ = true;
}

void Director::setTimeSource(std::function<double()> source) {
    timeSource_ = std::move(source);
    // The new source may count from another zero, so the first difference across the change is
    // dropped.
    nextDeltaZero_ = true;
}

void Director::drawFrame() {
    if (!animating_) return;
    double now = timeSource_();
    double dt = now - lastTime_;
    lastTime_ = now;
    stepFrame(dt < 0 ? 0 : dt);
}

void Director::stepFrame(double dt) {
    // Discards the caller's dt, 0.016 or 5 alike. A paused frame spends the flag too, but resume()
    // sets it again.
    if (nextDeltaZero_) {
        dt = 0;
        nextDeltaZero_ = false;
    }
    if (!paused_) {
        scheduler_.tick(dt);
        totalTime_ += dt;
    }
    if (next_ || pendingPop_) switchScene();

    drawList_.clear();
    if (running_) running_->visit(drawList_, AffineTransform::identity());
    if (backend_) backend_->render(drawList_, activeView().shownSize());
    ++frames_;
    AutoreleasePool::instance().drain();
}

void Director::visitInto(DrawList& list, Node* node) {
    if (!node) node = running_;
    if (!node) return;
    // Starting from the parent's world transform places a node visited alone where its ancestors
    // would put it.
    AffineTransform parent = node->parent() ? node->parent()->nodeToWorldTransform() : AffineTransform::identity();
    node->visit(list, parent);
}

void Director::purgeCachedDrawingState() { drawList_.clear(); }

void Director::reloadAllTextures() {
    TextureCache::instance().reloadAll();
}

void Director::reset() {
    if (running_) {
        Scene* s = running_;
        running_ = nullptr;
        s->onExit();
        s->cleanup();
        s->release();
    }
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    // Stacked scenes had their onExit when they were pushed over, so only cleanup remains.
    for (Scene* s : stack_) {
        s->cleanup();
        s->release();
    }
    stack_.clear();
    pendingPop_ = false;
    scheduler_.clear();
    actionManager_.clear();
    touchDispatcher_.removeAll();
    keyDispatcher_.removeAll();
    accelerometer_.setDelegate(nullptr);
    paused_ = false;
    animating_ = true;
    nextDeltaZero_ = true;
    AutoreleasePool::instance().drain();
}

} // namespace engine

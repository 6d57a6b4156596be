/*
 * Sets up the window-sized scene and layer nodes and ties a layer's input registrations to its
 * time on stage. Each switch stores a flag; the registration itself follows at once if the layer
 * is running, or else in onEnter(). onExit() drops the registrations but leaves the flags, so a
 * layer that enters again gets its input back.
 */
#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased(new Scene(), [](Scene* s) { return s->init(); });
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // The size comes from the director's beginScene() and is kept in layoutSize_, apart from the
    // content size, which can be set later.
    layoutSize_ = Director::instance().beginScene();
    setContentSize(layoutSize_);
    return true;
}

Layer* Layer::create() {
    return createAutoreleased(new Layer(), [](Layer* l) { return l->init(); });
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().windowSize());
    return true;
}

// Virtual, so a subclass can register as a targeted delegate instead; setTouchEnabled() and
// onEnter() both come through here.
void Layer::registerTouchHandlers() { addMultiTouchHandler(0); }

void Layer::addSingleTouchHandler(int priority, bool swallows) {
    Director::instance().touchDispatcher().addTargetedDelegate(this, priority, swallows);
}

void Layer::addMultiTouchHandler(int priority) {
    Director::instance().touchDispatcher().addStandardDelegate(this, priority);
}

void Layer::removeTouchHandlers() { Director::instance().touchDispatcher().removeHandlers(this); }

void Layer::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    // Off stage the flag is enough, because onEnter() reads it.
    if (!running_) return;
    if (on)
        registerTouchHandlers();
    else
        removeTouchHandlers();
}

void Layer::setAccelerometerEnabled(bool on) {
    if (on == accelerometerEnabled_) return;
    accelerometerEnabled_ = on;
    if (!running_) return;
    Accelerometer& acc = Director::instance().accelerometer();
    if (on)
        acc.setDelegate(this);
    else if (acc.delegate() == this)
        acc.setDelegate(nullptr);
}

void Layer::setKeysEnabled(bool on) {
    if (on == keysEnabled_) return;
    keysEnabled_ = on;
    if (!running_) return;
    if (on)
        Director::instance().keyDispatcher().add(this);
    else
        Director::instance().keyDispatcher().remove(this);
}

void Layer::onEnter() {
    Director& director = Director::instance();
    if (touchEnabled_) registerTouchHandlers();
    if (accelerometerEnabled_) director.accelerometer().setDelegate(this);
    if (keysEnabled_) director.keyDispatcher().add(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (running_) {
        Director& director = Director::instance();
        // Not tied to touchEnabled_, because handlers added by hand can exist while the switch is
        // off.
        removeTouchHandlers();
        if (director.accelerometer().delegate() == this) director.accelerometer().setDelegate(nullptr);
        director.keyDispatcher().remove(this);
    }
    Node::onExit();
}

} // namespace engine

// Scene and Layer: the window-sized roots of the scene graph.
//
// Both are positioned by their lower-left corner and are window-sized.
// A layer receives touches, back/menu keys and accelerometer samples when the
// matching switch is on and it is on stage:
//  - setTouchEnabled(true) registers through registerTouchHandlers() (by
//    default a standard, multi-touch registration at priority 0) on entering
//    the stage, or at once when already on stage; setTouchEnabled(false)
//    removes every touch registration of the layer, targeted ones included.
//  - setAccelerometerEnabled and setKeysEnabled likewise, switchable at run
//    time. onExit drops all registrations before the children exit.
// Layers also offer manual registration through the director's touch
// dispatcher (addSingleTouchHandler / removeHandlers).
#pragma once

#include "engine/core/InputDispatch.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

// A scene is built for the window size at the moment it is made (the
// director's beginScene), and is shown at that size for as long as it runs.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* className() const override { return "Scene"; }
    // The window size in design points this scene was built for.
    Size layoutSize() const { return layoutSize_; }

protected:
    Scene() = default;

private:
    Size layoutSize_;
};

class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeyDelegate,
              public AccelerometerDelegate {
public:
    static Layer* create();
    bool init() override;
    const char* className() const override { return "Layer"; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setAccelerometerEnabled(bool on);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    void setKeysEnabled(bool on);
    bool isKeysEnabled() const { return keysEnabled_; }

    // Called when touch handling switches on while on stage; the default is a
    // standard registration at priority 0.
    virtual void registerTouchHandlers();

    // Manual registration helpers (through the director's dispatcher).
    void addSingleTouchHandler(int priority, bool swallows);
    void addMultiTouchHandler(int priority);
    void removeTouchHandlers();

    // Targeted touches (refuses by default).
    bool touchBegan(Touch* touch) override { (void)touch; return false; }
    // Accelerometer (ignores by default).
    void onAcceleration(const Acceleration& sample) override { (void)sample; }

    Ref* delegateRef() override { return this; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer() = default;
    bool touchEnabled_ = false;
    bool accelerometerEnabled_ = false;
    bool keysEnabled_ = false;
};

} // namespace engine

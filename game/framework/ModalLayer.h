// A full-screen dialog: it dims what lies below, takes every touch for itself
// and hands touches only to its own menu.
//
// While on stage it is a targeted touch handler at priority −129 that claims
// and swallows every touch, one step ahead of every menu (−128), so nothing
// below it (the level, the HUD, their menus) ever sees a touch. The menu gets
// the touches this layer forwards: a touch that the menu accepted on began is
// followed through moved / ended / cancelled; other fingers that go down
// meanwhile are swallowed and never reach the menu, not even when they lift.
//
// Entering the stage: the shared-atlas batch, the touch registration, then
// onCreateMenu() (the subclass's content), then the dim background (black,
// alpha 200) at z 0. The dialog's menu sits at z 900.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "engine/scene/Menu.h"
#include "game/framework/ElseScene.h"

class ModalLayer : public ElseScene {
public:
    static constexpr int kTouchPriority = -129;

    bool init() override;
    const char* className() const override { return "ModalLayer"; }

    virtual engine::Menu* getMenu() const { return menu_.get(); }
    virtual void setMenu(engine::Menu* menu) { menu_.reset(menu); }
    virtual bool getTouchMenu() const { return touchMenu_; }
    virtual void setTouchMenu(bool on) { touchMenu_ = on; }
    virtual void onCreateMenu() = 0;

    void onEnter() override;
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

protected:
    ModalLayer() = default;
    // The window centre, where every dialog page is laid out from.
    static engine::Vec2 centre();

private:
    bool isMenuTouch(const engine::Touch* touch) const { return touchMenu_ && menuTouch_.get() == touch; }

    engine::RefPtr<engine::Menu> menu_;
    bool touchMenu_ = false;
    engine::RefPtr<engine::Touch> menuTouch_;
};

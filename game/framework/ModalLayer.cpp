/*
 * Runs a dialog that takes all touches and relays one of them at a time to its menu. The menu is
 * made in init, so it exists when onEnter asks the subclass for its content. The remembered touch
 * ties the later touch events to the one the menu accepted.
 */
#include "game/framework/ModalLayer.h"

#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"

bool ModalLayer::init() {
    if (!ElseScene::init()) return false;
    touchMenu_ = false;
    engine::Menu* menu = engine::Menu::create();
    if (!menu) return false;
    setMenu(menu);
    menu->setAnchorPoint({0, 0});
    menu->setPosition({0, 0});
    addChild(menu, 900);
    return true;
}

engine::Vec2 ModalLayer::centre() {
    engine::Size win = engine::Director::instance().windowSize();
    return {win.width * 0.5f, win.height * 0.5f};
}

void ModalLayer::onEnter() {
    ElseScene::onEnter();
    addSingleTouchHandler(kTouchPriority, true);
    onCreateMenu();
    engine::Size win = engine::Director::instance().windowSize();
    if (engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 200}, win.width, win.height))
        addChild(dim, 0);
}

// Forgetting the followed touch here lets the menu accept a new one if the dialog enters again;
// otherwise touchMenu_ could stay set and block it.
void ModalLayer::onExit() {
    removeTouchHandlers();
    touchMenu_ = false;
    menuTouch_.reset();
    ElseScene::onExit();
}

// The result is true even when the menu refuses the touch, because claiming it is what keeps it
// from the layers below.
bool ModalLayer::touchBegan(engine::Touch* touch) {
    if (!touchMenu_ && menu_) {
        touchMenu_ = menu_->touchBegan(touch);
        if (touchMenu_) menuTouch_.reset(touch);
    }
    return true;
}

void ModalLayer::touchMoved(engine::Touch* touch) {
    if (isMenuTouch(touch)) menu_->touchMoved(touch);
}

void ModalLayer::touchEnded(engine::Touch* touch) {
    if (!isMenuTouch(touch)) return;
    // The menu's call-back may close this dialog; keep it alive until we are done.
    engine::RefPtr<ModalLayer> self(this);
    // The state is cleared before the menu hears of the release, since its call-back may take the
    // dialog off the stage or start something new.
    touchMenu_ = false;
    menuTouch_.reset();
    menu_->touchEnded(touch);
}

void ModalLayer::touchCancelled(engine::Touch* touch) {
    if (!isMenuTouch(touch)) return;
    touchMenu_ = false;
    menuTouch_.reset();
    menu_->touchCancelled(touch);
}

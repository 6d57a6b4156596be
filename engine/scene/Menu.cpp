#include "engine/scene/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/Touch.h"

namespace engine {

Menu* Menu::create() {
    return createAutoreleased(new Menu(), [](Menu* menu) { return menu->init(); });
}

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    if (!menu) return nullptr;
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    // A menu placed nowhere in particular has its origin at the window's
    // centre, so items positioned around (0, 0) sit around the centre.
    const Size win = Director::instance().windowSize();
    setPosition({win.width * 0.5f, win.height * 0.5f});
    setCascadeOpacity(true);
    setTouchEnabled(true);
    return true;
}

void Menu::registerTouchHandlers() {
    // Touch switched off while pressed: the dispatcher forgot that touch, so a
    // fresh registration starts from waiting.
    if (tracked_) finishTracking();
    addSingleTouchHandler(kMenuPriority, true);
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    for (Node* child : children_) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Size size = item->getContentSize();
        if (Rect{0, 0, size.width, size.height}.contains(item->toNodeSpace(worldPoint))) return item;
    }
    return nullptr;
}

void Menu::press(MenuItem* item) {
    if (item == pressed_.get()) return;
    if (pressed_) pressed_->unselected();
    pressed_ = item;
    if (item) item->selected();
}

RefPtr<MenuItem> Menu::finishTracking() {
    RefPtr<MenuItem> item = std::move(pressed_);
    pressed_ = nullptr;
    tracked_ = nullptr;
    if (item) item->unselected();
    return item;
}

bool Menu::touchBegan(Touch* touch) {
    if (!touch || tracked_ || !enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    tracked_ = touch;
    press(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!touch || touch != tracked_.get()) return;
    press(itemAt(touch->location()));
}

void Menu::touchEnded(Touch* touch) {
    (void)touch;
    if (!tracked_) return;
    RefPtr<Menu> keepAlive(this);
    RefPtr<MenuItem> item = finishTracking();
    // An item taken out of the menu while pressed is not activated.
    if (item && item->parent() == this) item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    (void)touch;
    if (tracked_) finishTracking();
}

void Menu::onExit() {
    // The dispatcher forgets our claimed touch when we leave the stage: drop
    // the tracking with it, or the menu would refuse every touch on return.
    if (tracked_) finishTracking();
    Layer::onExit();
}

} // namespace engine

// A menu: a window-sized layer whose menu-item children are buttons.
//
// Placement. Like every layer it is positioned by its lower-left corner; a new
// menu starts at the window's centre (W/2, H/2), so items placed around (0, 0)
// sit around the centre. A menu meant to use window coordinates for its items
// is moved to (0, 0) explicitly.
//
// Registration. While on stage a menu is a targeted touch handler at
// kMenuPriority (−128) that swallows what it claims, so it sees touches before
// the levels (priority 0) and after modal dialogs (−129). A modal dialog may
// instead drive the four handlers directly.
//
// Tracking, one touch at a time:
//  - began claims only while no touch is tracked, the menu is enabled and it
//    and every ancestor are visible, and the touch lies on an item: the first
//    child in list order that is a visible, enabled menu item whose content
//    box, in the item's own node space, contains the point. That item is
//    pressed (selected()).
//  - moved (of the tracked touch) hit-tests again and moves the press to the
//    item now under the finger, or to none.
//  - ended releases the pressed item and activates it; the end point itself is
//    not tested again. cancelled releases it without activation.
//  An end or cancel finishes the tracking whichever touch carries it, so a
//  dialog that forwards its own touches can never leave the menu stuck.
//
// An item's call-back may disable, hide or remove the menu or replace the
// scene: the menu and the item stay alive until it returns. The menu passes
// its opacity and colour on to its items.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

#include <initializer_list>

namespace engine {

constexpr int kMenuPriority = -128;

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    bool init() override;
    const char* className() const override { return "Menu"; }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isTracking() const { return tracked_ != nullptr; }
    // The item pressed by the tracked touch, if any.
    MenuItem* pressedItem() const { return pressed_.get(); }

    void registerTouchHandlers() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void onExit() override;

protected:
    Menu() = default;
    MenuItem* itemAt(Vec2 worldPoint) const;
    void press(MenuItem* item);
    // Ends the tracking; returns the item that was pressed (still alive
    // through the returned reference).
    RefPtr<MenuItem> finishTracking();

    bool enabled_ = true;
    RefPtr<Touch> tracked_;
    RefPtr<MenuItem> pressed_;
};

} // namespace engine

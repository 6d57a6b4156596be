// Menu items: the buttons a Menu hit-tests and activates.
//
// An item is a node anchored at its centre whose content box (0, 0, content
// size) in its own node space is its hit area, so its scale, rotation and
// every ancestor's transform apply to hits. It is enabled by default; a
// disabled item is skipped by its menu and activate() does nothing.
// selected()/unselected() are the pressed look while a finger is on it.
//
// The images of a sprite item (normal, selected, disabled) are its children,
// each centred in the item's box; the item's content size is the normal
// image's. Exactly one image shows: the disabled one while disabled, the
// selected one while pressed, the normal one otherwise (a missing image falls
// back to the normal one). Items pass their opacity and colour on to their
// images, as a menu passes its own on to its items.
//
// A toggle item holds sub-items and shows the current one; activate() first
// advances to the next sub-item (wrapping) and then calls back, so the
// call-back already reads the new index.
//
// Activation keeps the item alive for the length of its call-back, which may
// remove the item or its menu.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = nullptr);
    bool initWithCallback(MenuCallback callback);
    const char* className() const override { return "MenuItem"; }

    // Calls back with this item as the sender, when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // The hit area in the parent's (the menu's) space: the transformed content box.
    Rect rect() const { return boundingBox(); }

protected:
    MenuItem() = default;
    // Places `child` so that its content box is centred in this item's box.
    void centreChild(Node* child) const;

    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    const char* className() const override { return "MenuItemSprite"; }

    Node* normalImage() const { return normal_; }
    // Replaces the normal image; the item takes the new image's content size.
    void setNormalImage(Node* image);
    Node* selectedImage() const { return selectedImage_; }
    void setSelectedImage(Node* image); // null removes it
    Node* disabledImage() const { return disabled_; }
    void setDisabledImage(Node* image); // null removes it

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    // Swaps `slot` for `image` as a child; false (and a log line) when the
    // image already belongs to another parent.
    bool replaceImage(Node*& slot, Node* image, const char* which);
    void layoutImages();
    void updateImagesVisibility();

    Node* normal_ = nullptr; // the three images are children (owned through the child list)
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Pictures from image files; an empty selected name means no pressed look.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, MenuCallback callback);
    // Pictures from sprite frames of the frame cache.
    static MenuItemImage* createWithFrameNames(const std::string& normalFrame, const std::string& selectedFrame,
                                               MenuCallback callback);
    const char* className() const override { return "MenuItemImage"; }

protected:
    MenuItemImage() = default;
};

class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(MenuCallback callback, std::initializer_list<MenuItem*> items);
    const char* className() const override { return "MenuItemToggle"; }

    void setSelectedIndex(std::size_t index);
    std::size_t getSelectedIndex() const { return index_; }
    MenuItem* selectedItem() const { return items_.empty() ? nullptr : items_[index_].get(); }
    std::size_t itemCount() const { return items_.size(); }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemToggle() = default;
    bool initWithItems(MenuCallback callback, std::initializer_list<MenuItem*> items);

    std::vector<RefPtr<MenuItem>> items_; // also children; only the current one is visible
    std::size_t index_ = 0;
};

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, MenuCallback callback);
    const char* className() const override { return "MenuItemLabel"; }

    Node* label() const { return label_; }
    // Replaces the label; the item takes the new label's content size.
    void setLabel(Node* label);

    // Pressed: the label shows 1.2 times larger; disabled: greyed.
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;

    Node* label_ = nullptr; // a child
    float restScaleX_ = 1, restScaleY_ = 1;
    Color3B restColor_;
};

} // namespace engine

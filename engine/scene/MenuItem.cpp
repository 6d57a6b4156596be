/*
 * Turns presses and activations into a look and a call-back. A press arrives through selected()
 * and unselected(), which set one flag in the base class; the subclasses show it by switching
 * child images, forwarding to a sub-item or rescaling a label. activate() is separate from the
 * press and runs the stored call-back. Creation is refused when the required image, label or
 * sub-items cannot be used, and nodes handed in must not have a parent yet, because the item
 * adopts them as children.
 */
#include "engine/scene/MenuItem.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Multiplies the label's own scale rather than replacing it, so a label resting at 0.5 is pressed
// at 0.6.
constexpr float kLabelPressedZoom = 1.2f;
constexpr Color3B kDisabledLabelColor{126, 126, 126};

void logItem(const char* what) { log("menu item: %s", what); }

} // namespace

// --- MenuItem ----------------------------------------------------------------

MenuItem* MenuItem::create(MenuCallback callback) {
    // The lambda captures the call-back by reference and moves it out, so it may run once and not
    // after this function returns.
    return createAutoreleased(new MenuItem(),
                              [&](MenuItem* item) { return item->initWithCallback(std::move(callback)); });
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    if (!Node::init()) return false;
    // With the anchor in the middle, scaling or rotating an item leaves its centre in place.
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacity(true);
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    // An empty std::function throws when called, so an item without a call-back stops here.
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keepAlive(this);
    // A copy, so a call-back that replaces the item's call-back still runs to its end.
    MenuCallback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// Works from the unscaled content sizes. In a 100 x 40 box, a 60 x 20 child has its lower-left
// corner at (20, 10); with a centre anchor it is positioned at (20, 10) + (30, 10) = (50, 20), the
// middle of the box.
void MenuItem::centreChild(Node* child) const {
    Size own = child->getContentSize();
    Vec2 lowerLeft{(contentSize_.width - own.width) / 2, (contentSize_.height - own.height) / 2};
    // A node that ignores its anchor is positioned by its corner and adds the anchor offset itself
    // in nodeToParentTransform(); adding it here too would shift the node twice.
    child->setPosition(child->isIgnoreAnchorPointForPosition() ? lowerLeft
                                                               : lowerLeft + child->getAnchorPointInPoints());
}

// --- MenuItemSprite ----------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return createAutoreleased(new MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithImages(normal, selected, disabled, std::move(callback));
    });
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!normal) {
        logItem("a sprite item needs a normal image; not created");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    // The normal image gives the item its size and is the fallback look, so failing to adopt it
    // fails the whole creation. If the same node is passed as the selected image too, it has a
    // parent by then and is refused, and a press keeps showing the normal image.
    if (!replaceImage(normal_, normal, "normal")) return false;
    // A bad pressed or disabled image only costs that look.
    replaceImage(selectedImage_, selected, "selected");
    replaceImage(disabled_, disabled, "disabled");
    setContentSize(normal_->getContentSize());
    // Needs the content size set just before, since centring is computed from it.
    layoutImages();
    updateImagesVisibility();
    return true;
}

bool MenuItemSprite::replaceImage(Node*& slot, Node* image, const char* which) {
    // Must come before the parent test: the image already in the slot has this item as its parent
    // and would be refused. Null for an empty slot also ends here.
    if (image == slot) return true;
    if (image && image->parent()) {
        log("menu item: the %s image already has a parent; ignored", which);
        return false;
    }
    // Removing with clean-up drops the item's reference and may destroy the old image, so the slot
    // is overwritten straight away.
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) addChild(image);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        logItem("setNormalImage(null) ignored");
        return;
    }
    // Passing the current image again succeeds, and the steps below then pick up a size it has
    // changed to since.
    if (!replaceImage(normal_, image, "normal")) return;
    setContentSize(image->getContentSize());
    layoutImages();
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    if (!replaceImage(selectedImage_, image, "selected")) return;
    // The item's box does not change here, so a selected image larger than the normal one sticks
    // out evenly on both sides.
    layoutImages();
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (!replaceImage(disabled_, image, "disabled")) return;
    layoutImages();
    updateImagesVisibility();
}

void MenuItemSprite::layoutImages() {
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) centreChild(image);
}

// Disabled outranks pressed: an item disabled while pressed shows its disabled image, or the
// normal one if it has none, even though selected_ is still true. Whatever changes a flag or an
// image has to call this afterwards.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because the visibility update reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// --- MenuItemImage -----------------------------------------------------------

namespace {

// Shared by both factories, which differ in how a name becomes a sprite. The caller passes in a
// new item because the constructor is protected and out of reach for a free function; this
// function takes over its ownership.
template <class Load>
MenuItemImage* makeImageItem(const std::string& normalName, const std::string& selectedName, Load load,
                             MenuCallback callback, MenuItemImage* fresh) {
    Sprite* normal = load(normalName);
    if (!normal) {
        log("menu item: no normal picture \"%s\"; not created", normalName.c_str());
        // The item has not been handed to createAutoreleased() yet, so it must be freed here.
        delete fresh;
        return nullptr;
    }
    // A selected picture that fails to load gives null as well, and the item is created without a
    // pressed look.
    Sprite* selected = selectedName.empty() ? nullptr : load(selectedName);
    return createAutoreleased(fresh, [&](MenuItemImage* item) {
        return item->initWithImages(normal, selected, nullptr, std::move(callback));
    });
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuCallback callback) {
    return makeImageItem(
        normalFile, selectedFile, [](const std::string& f) { return Sprite::createWithImage(f); }, std::move(callback),
        new MenuItemImage());
}

MenuItemImage* MenuItemImage::createWithFrameNames(const std::string& normalFrame, const std::string& selectedFrame,
                                                   MenuCallback callback) {
    return makeImageItem(
        normalFrame, selectedFrame, [](const std::string& f) { return Sprite::createWithFrameName(f); },
        std::move(callback), new MenuItemImage());
}

// --- MenuItemToggle ----------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(MenuCallback callback, std::initializer_list<MenuItem*> items) {
    return createAutoreleased(new MenuItemToggle(), [&](MenuItemToggle* toggle) {
        return toggle->initWithItems(std::move(callback), items);
    });
}

// Nulls and sub-items with a parent are left out, which also drops the second mention of a
// duplicate. An empty result fails the creation; the other methods rely on this when they index
// items_ or take a remainder by its size.
bool MenuItemToggle::initWithItems(MenuCallback callback, std::initializer_list<MenuItem*> items) {
    if (!initWithCallback(std::move(callback))) return false;
    for (MenuItem* item : items) {
        if (!item) continue;
        if (item->parent()) {
            logItem("a toggle's sub-item already has a parent; skipped");
            continue;
        }
        addChild(item);
        items_.push_back(item);
    }
    if (items_.empty()) {
        logItem("a toggle needs at least one sub-item; not created");
        return false;
    }
    index_ = 0;
    setSelectedIndex(0);
    return true;
}

// Also works during a press: the pressed look moves from the old sub-item to the new one. Choosing
// the current index again is allowed and refreshes the size and centring.
void MenuItemToggle::setSelectedIndex(std::size_t index) {
    if (index >= items_.size()) {
        log("menu item: toggle index %zu out of range (%zu sub-items); ignored", index, items_.size());
        return;
    }
    MenuItem* old = items_[index_];
    MenuItem* current = items_[index];
    if (selected_ && old != current) old->unselected();
    index_ = index;
    for (MenuItem* item : items_) item->setVisible(item == current);
    // The toggle's hit area follows the sub-item shown, so it can change with each step.
    setContentSize(current->getContentSize());
    centreChild(current);
    if (selected_) current->selected();
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    RefPtr<MenuItem> keepAlive(this);
    // With three sub-items the index runs 0, 1, 2, 0. It advances even when the toggle has no
    // call-back, and the sub-items' own call-backs are not run.
    setSelectedIndex((index_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    items_[index_]->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    items_[index_]->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are switched too, so that a later index change shows one in the right
    // state.
    for (MenuItem* item : items_) item->setEnabled(enabled);
}

// --- MenuItemLabel -----------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    // Checked before building anything, because setLabel() merely ignores a bad label and would
    // leave an item with nothing to show.
    if (!label) {
        logItem("a label item needs a label; not created");
        return nullptr;
    }
    if (label->parent()) {
        logItem("the label already has a parent; not created");
        return nullptr;
    }
    return createAutoreleased(new MenuItemLabel(), [&](MenuItemLabel* item) {
        if (!item->initWithCallback(std::move(callback))) return false;
        item->setLabel(label);
        return true;
    });
}

void MenuItemLabel::setLabel(Node* label) {
    // Passing the current label again is refused here as well, since its parent is this item.
    if (!label || label->parent()) {
        logItem(label ? "setLabel: the label already has a parent; ignored" : "setLabel(null) ignored");
        return;
    }
    // Ends the press while the old label is still attached, giving it back its rest scale. The new
    // label starts unpressed.
    if (selected_) unselected();
    if (label_) removeChild(label_, true);
    label_ = label;
    addChild(label);
    restScaleX_ = label->getScaleX();
    restScaleY_ = label->getScaleY();
    if (!enabled_) {
        // The new label's own colour is saved before greying, so enabling the item later brings it
        // back.
        restColor_ = label->getColor();
        label->setColor(kDisabledLabelColor);
    }
    setContentSize(label->getContentSize());
    centreChild(label);
}

void MenuItemLabel::selected() {
    // The guard matters because a toggle may call selected() twice in a row; a second pass would
    // save the enlarged scale as the rest scale and zoom to 1.44. Reading the scale at press time
    // respects changes made since setLabel().
    if (!selected_ && label_) {
        restScaleX_ = label_->getScaleX();
        restScaleY_ = label_->getScaleY();
        label_->setScaleX(restScaleX_ * kLabelPressedZoom);
        label_->setScaleY(restScaleY_ * kLabelPressedZoom);
    }
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    if (selected_ && label_) {
        // Puts back the scale saved at the press, so a scale set on the label in between is lost.
        label_->setScaleX(restScaleX_);
        label_->setScaleY(restScaleY_);
    }
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts on a real change only: disabling twice would save the grey as the rest colour. The
    // comparison needs the old flag, so the base call comes last.
    if (label_ && enabled_ != enabled) {
        if (!enabled) {
            restColor_ = label_->getColor();
            label_->setColor(kDisabledLabelColor);
        } else {
            label_->setColor(restColor_);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace engine

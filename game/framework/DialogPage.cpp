/*
 * Creates sprites, labels and buttons for dialog pages, places them and attaches them to the
 * parent or menu given. Each helper returns early when creation fails, so nothing half-made is
 * attached, and callers must test the result before using it.
 */
#include "game/framework/DialogPage.h"

namespace dialogpage {

engine::Sprite* addPicture(engine::Node* parent, const char* frame, engine::Vec2 at, int z) {
    engine::Sprite* sprite = engine::Sprite::createWithFrameName(frame);
    // A null parent also gives null, even when the frame exists.
    if (!sprite || !parent) return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

engine::Label* addMessageLabel(engine::Node* parent, const std::string& text, engine::Vec2 at) {
    engine::Label* label = engine::Label::create(text, "fzktjt.ttf", 28, {190, 180}, engine::TextHAlignment::Center,
                                                 engine::TextVAlignment::Center);
    if (!label) return nullptr;
    label->setColor({65, 33, 16});
    label->setPosition(at);
    parent->addChild(label, 3);
    return label;
}

engine::MenuItemImage* addButton(engine::Menu* menu, const char* normal, const char* pressed, engine::Vec2 at,
                                 engine::MenuCallback callback, float scale, int z) {
    engine::MenuItemImage* item = engine::MenuItemImage::createWithFrameNames(normal, pressed, std::move(callback));
    if (!item) return nullptr;
    item->setPosition(at);
    item->setScale(scale);
    // The menu must not be null; z orders the button among the menu's own children.
    menu->addChild(item, z);
    return item;
}

} // namespace dialogpage

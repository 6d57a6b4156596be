/*
 * Builds a number pad on a level in steps: the level adds the display and the menu, then passes
 * that menu to addKey for the keys.
 */
#include "game/framework/Keypad.h"

namespace keypad {

engine::Label* addDisplay(engine::Node* level, const std::string& text, engine::Vec2 at) {
    engine::Label* display = engine::Label::create(text, "fzktjt.ttf", 45);
    display->setColor(engine::Color3B::black());
    display->setPosition(at);
    level->addChild(display, 2, 2);
    return display;
}

engine::Menu* addKeys(engine::Node* level) {
    engine::Menu* keys = engine::Menu::create();
    keys->setPosition({0, 0});
    level->addChild(keys, 1, 1);
    return keys;
}

// A missing frame leaves the menu unchanged. The tag goes on the key as it joins the menu, so the
// tap handler can tell keys apart.
engine::MenuItemImage* addKey(engine::Menu* keys, const char* normal, const char* pressed, engine::Vec2 at, int tag,
                              engine::MenuCallback onTap) {
    engine::MenuItemImage* key = engine::MenuItemImage::createWithFrameNames(normal, pressed, std::move(onTap));
    if (!key) return nullptr;
    key->setPosition(at);
    keys->addChild(key, 0, tag);
    return key;
}

} // namespace keypad

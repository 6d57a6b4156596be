// The keypad of the levels that ask for a number (5, 9 and 12): a display label
// for what was typed or what is left, and a menu of image keys each carrying
// the tag its level's key handler reads.
//
// Both sit on the level layer, the display at z 2 and tag 2 in the game's
// font (45 pt, black), the menu at z 1 and tag 1 at the origin, so that keys
// are placed in window coordinates. Menu items are hit in the order they were
// added.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"

#include <string>

namespace keypad {

engine::Label* addDisplay(engine::Node* level, const std::string& text, engine::Vec2 at);
engine::Menu* addKeys(engine::Node* level);
// A key of frames `normal` / `pressed` at `at`; null (the frame cache logs
// which) when a frame is missing.
engine::MenuItemImage* addKey(engine::Menu* keys, const char* normal, const char* pressed, engine::Vec2 at, int tag,
                              engine::MenuCallback onTap);

} // namespace keypad

// The pieces the won, lost, pause and strategy dialogs build their pages
// from: pictures of the shared atlas, the page's message label and buttons.
// Each returns the created node, or null (logged by the frame cache) when a
// frame is missing, so a page with a missing picture still opens.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace dialogpage {

// A sprite of `frame` at `at`, added to `parent` at z.
engine::Sprite* addPicture(engine::Node* parent, const char* frame, engine::Vec2 at, int z);

// The page text: "fzktjt.ttf" 28 in a 190 × 180 box, centred, dark brown, at z 3.
engine::Label* addMessageLabel(engine::Node* parent, const std::string& text, engine::Vec2 at);

// A button of a normal and a pressed frame at `at` with `scale`, added to `menu`.
engine::MenuItemImage* addButton(engine::Menu* menu, const char* normal, const char* pressed, engine::Vec2 at,
                                 engine::MenuCallback callback, float scale = 1.0f, int z = 0);

} // namespace dialogpage

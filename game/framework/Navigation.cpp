/*
 * Maps the two exits of a level to the menu classes that build their scenes.
 */
#include "game/framework/Navigation.h"

#include "game/menus/LevelSelectorScene.h"
#include "game/menus/MainScene.h"

namespace navigation {

engine::Scene* homeScene() { return MainScene::scene(); }

engine::Scene* levelSelectScene() { return LevelSelectorScene::scene(); }

} // namespace navigation

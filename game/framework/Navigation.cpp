#include "game/framework/Navigation.h"

#if __has_include("game/menus/MainScene.h")
#include "game/menus/MainScene.h"
#define TRICKBOX_HAS_MAIN_SCENE 1
#endif
#if __has_include("game/menus/LevelSelectorScene.h")
#include "game/menus/LevelSelectorScene.h"
#define TRICKBOX_HAS_LEVEL_SELECTOR 1
#endif
#include "game/app/PlaceholderScene.h"

namespace navigation {

engine::Scene* homeScene() {
#ifdef TRICKBOX_HAS_MAIN_SCENE
    return MainScene::scene();
#else
    return StartupPlaceholder::scene("MainScene");
#endif
}

engine::Scene* levelSelectScene() {
#ifdef TRICKBOX_HAS_LEVEL_SELECTOR
    return LevelSelectorScene::scene();
#else
    return StartupPlaceholder::scene("LevelSelectorScene");
#endif
}

} // namespace navigation

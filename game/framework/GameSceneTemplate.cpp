/*
 * Any accepted tap wins this level. The scene factory wraps a fresh level, init sets the atlas and
 * the touch kind before the level enters the stage, and the base class later calls initScene to
 * place the picture.
 */
#include "game/framework/GameSceneTemplate.h"


GameSceneTemplate* GameSceneTemplate::create() {
    return engine::createAutoreleased(new GameSceneTemplate(), [](GameSceneTemplate* l) { return l->init(); });
}

engine::Scene* GameSceneTemplate::scene() {
    engine::Scene* scene = engine::Scene::create();
    GameSceneTemplate* level = create();
    if (!scene || !level) return nullptr;
    scene->addChild(level, 0);
    return scene;
}

bool GameSceneTemplate::init() {
    if (!initWithTextureName("shutdown")) return false;
    setLevelTag(0);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    return true;
}

void GameSceneTemplate::initScene() { place("background.png", centre()); }

// The base touchBegan serves here as the gate test, so a finger lifted while the game is paused or
// the touch gate is closed does not win.
void GameSceneTemplate::touchEnded(engine::Touch* touch) {
    // Not a text key: the won dialog shows this text as it is.
    if (GameScene::touchBegan(touch)) gameWin(nullptr, "恭喜过关，\n好像很厉害的样子!");
}

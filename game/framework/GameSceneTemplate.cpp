#include "game/framework/GameSceneTemplate.h"

#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"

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
    setIsTouchAvailable(true);
    return true;
}

void GameSceneTemplate::initScene() {
    const engine::Size win = engine::Director::instance().windowSize();
    if (engine::Sprite* background = engine::Sprite::createWithFrameName("background.png")) {
        background->setPosition({win.width * 0.5f, win.height * 0.5f});
        getActors()->addChild(background);
    }
}

void GameSceneTemplate::onEnter() {
    GameScene::onEnter();
    addSingleTouchHandler(0, false);
}

void GameSceneTemplate::onExit() {
    removeTouchHandlers();
    GameScene::onExit();
}

bool GameSceneTemplate::touchBegan(engine::Touch* touch) { return GameScene::touchBegan(touch); }

void GameSceneTemplate::touchMoved(engine::Touch*) {}

void GameSceneTemplate::touchEnded(engine::Touch* touch) {
    // Not a text key: the won dialog shows this text as it is.
    if (GameScene::touchBegan(touch)) gameWin(nullptr, "恭喜过关，\n好像很厉害的样子!");
}

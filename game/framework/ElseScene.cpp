/*
 * Enters the base layer first, then builds the batch and holds it both as member and as child; a
 * null batch is stored but not added.
 */
#include "game/framework/ElseScene.h"

ElseScene* ElseScene::create() {
    return engine::createAutoreleased(new ElseScene(), [](ElseScene* s) { return s->init(); });
}

bool ElseScene::init() { return engine::Layer::init(); }

void ElseScene::onEnter() {
    engine::Layer::onEnter();
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("UIResoure.png", 29);
    setEveryactors(batch);
    if (batch) addChild(batch, 0);
}

void ElseScene::onExit() { engine::Layer::onExit(); }

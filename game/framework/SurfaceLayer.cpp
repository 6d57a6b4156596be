/*
 * Turns pending changes held in the shared GameConfig into on-screen feedback. The update reads
 * each counter, starts its reaction and then zeroes it, so that an amount is not shown twice.
 * Score and strategy share one flight, and the member function passed to it picks what the panel
 * refreshes at the end. A life change skips the flight and refreshes the panel at once.
 */
#include "game/framework/SurfaceLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "game/app/CommonInterface.h"
#include "game/core/GameConfig.h"
#include "game/framework/GameScene.h"
#include "game/framework/PanelLayer.h"

#include <cstring>
#include <string>

SurfaceLayer* SurfaceLayer::create() {
    return engine::createAutoreleased(new SurfaceLayer(), [](SurfaceLayer* s) { return s->init(); });
}

bool SurfaceLayer::init() {
    if (!engine::Layer::init()) return false;
    startUpdate();
    return true;
}

void SurfaceLayer::update(float) {
    GameConfig* config = GameConfig::shareConfig();
    if (config->getLifeChange() != 0) {
        reduceLife();
        config->setLifeChange(0);
    }
    if (int n = config->getScoreChange(); n != 0) {
        fly(n, kScoreTarget, &SurfaceLayer::addScoreActionEnd);
        config->setScoreChange(0);
    }
    if (int n = config->getStrategyLeftChange(); n != 0) {
        fly(n, kStrategyTarget, &SurfaceLayer::addStrategyActionEnd);
        config->setStrategyLeftChange(0);
    }
    // The banner belongs to the two menu screens only.
    engine::Scene* running = engine::Director::instance().runningScene();
    // The screen is told by the class name of the running scene's first child, so a menu screen
    // must stand first among the children to keep its banner.
    const char* top = running && !running->children().empty() ? running->children().front()->className() : "";
    if (std::strcmp(top, "MainScene") != 0 && std::strcmp(top, "LevelSelectorScene") != 0)
        CommonInterface::removeADBanner();
}

void SurfaceLayer::fly(int amount, engine::Vec2 target, void (SurfaceLayer::*landed)(engine::Node*)) {
    // A negative amount carries its own minus sign.
    std::string text = (amount >= 1 ? "+" : "") + std::to_string(amount);
    engine::Label* label = engine::Label::create(text, "fzktjt.ttf", 50);
    // Without a label the flight and its landing call are both skipped, yet update still clears
    // the counter, so that change is not shown later.
    if (!label) return;
    label->setColor({251, 200, 21});
    label->setPosition({engine::Director::instance().windowSize().width, 0});
    label->setScale(8);
    addChild(label, 1000);
    // Flight and shrink run together for 0.9 s, then the label rests for 0.4 s, so the landing
    // call comes 1.3 s after the start.
    label->runAction(engine::seq(engine::spawn(engine::MoveTo::create(0.9, target), engine::ScaleTo::create(0.9, 1)),
                                 engine::delay(0.4),
                                 engine::callN([this, landed](engine::Node* n) { (this->*landed)(n); })));
}

// Null when the parent is not a GameScene; callers then skip the refresh.
GameScene* SurfaceLayer::parentLevel() const { return dynamic_cast<GameScene*>(parent()); }

void SurfaceLayer::addScoreActionEnd(engine::Node* label) {
    if (label) label->removeFromParent(true);
    if (GameScene* level = parentLevel(); level && level->getPanelLayer()) level->getPanelLayer()->refreshScore();
}

void SurfaceLayer::addStrategyActionEnd(engine::Node* label) {
    if (label) label->removeFromParent(true);
    if (GameScene* level = parentLevel(); level && level->getPanelLayer()) level->getPanelLayer()->refreshStrategy();
}

void SurfaceLayer::reduceLife() {
    if (GameScene* level = parentLevel(); level && level->getPanelLayer()) level->getPanelLayer()->refreshDead();
}

/*
 * Shows a blast sprite with its sound on a layer of its own. Creation leads straight to the blast,
 * and the sprite's action sequence ends by handing that sprite back to the layer for removal.
 */
#include "game/framework/GeneralBoom.h"

#include "engine/actions/Actions.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

GeneralBoom* GeneralBoom::create(engine::Vec2 point) {
    return engine::createAutoreleased(new GeneralBoom(), [point](GeneralBoom* b) { return b->init(point); });
}

bool GeneralBoom::init(engine::Vec2 point) {
    if (!ElseScene::init()) return false;
    addBoomAnimate(point);
    return true;
}

// The sound starts before the frame is looked up, so a missing frame still gives the bang but no
// picture.
void GeneralBoom::addBoomAnimate(engine::Vec2 point) {
    VoiceUtil::playEffect("boom.mp3", false);
    engine::Sprite* blast = engine::Sprite::createWithFrameName("general_boom_1.png");
    if (!blast) return;
    blast->setPosition(point);
    blast->setScale(2.0f);
    addChild(blast);
    // 0.25 × 0.25 s a frame, the two-frame cycle eight times: one second.
    blast->runAction(
        engine::seq(Utils::createFramesAnimate(0.25f, 0.25f, 8, "general_boom_1.png", "general_boom_2.png"),
                    engine::callN([this](engine::Node* n) { removeBoomAnimate(n); })));
}

// A null sprite, or one that is no longer a child of this layer, is ignored.
void GeneralBoom::removeBoomAnimate(engine::Node* sprite) {
    if (sprite && sprite->parent() == this) removeChild(sprite, true);
}

#include "game/levels/GameSceneTreatment.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::call;
using engine::delay;
using engine::seq;
using engine::Vec2;

namespace {

// Where the word rests in the sentence.
constexpr Vec2 kWordHome{-299, 150};

// The word flies to a drop point or back home with a springy landing.
engine::ActionInterval* flyTo(Vec2 to) {
    return engine::EaseElasticInOut::create(engine::MoveTo::create(0.5, to), 0.5);
}

} // namespace

GameSceneTreatment* GameSceneTreatment::create() {
    return engine::createAutoreleased(new GameSceneTreatment(), [](GameSceneTreatment* l) { return l->init(); });
}

bool GameSceneTreatment::init() {
    if (!initWithTextureName("Treat")) return false;
    setLevelTag(4);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isPlaced_ = false;
    return true;
}

void GameSceneTreatment::initScene() {
    const Vec2 C = centre();
    addPrompts("Level_Treatment", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_Treatment,strategy_1"));
    VoiceUtil::playBackgroundMusic("treatment_bg.mp3", true);

    // Everything goes straight onto the level layer, in this order.
    if (!placeIn(this, "TreatmentBG.png", C)) return;
    if (!(speechBubble_ = placeIn(this, "duihuakuang.png", C + Vec2{-286, 130}))) return;
    if (!(patient_ = placeIn(this, "n-1.png", C + Vec2{-285, 0}))) return;
    Utils::playAnimation(patient_, 0.6f, 0.8f, -1, "n-2.png", "n-1.png");
    if (!(wheel_ = placeIn(this, "zhuanpan.png", C + Vec2{201, 0}))) return;
    if (!(needle_ = placeIn(this, "zhen.png", C + Vec2{199, 196}))) return;
    if (!(negationWord_ = placeIn(this, "buyao.png", C + kWordHome))) return;
    negationWord_->setUserData(kResting);
    if (!(sentence_ = placeIn(this, "buyaofangqizhiliao.png", C + Vec2{-286, 116}))) return;

    // The word's twin on the rim, invisible until the word is placed there.
    const engine::Size wheelSize = wheel_->getContentSize();
    if (!(wheelWord_ = placeIn(wheel_, "buyao.png", {0.5f * wheelSize.width, 0.85f * wheelSize.height}))) return;
    wheelWord_->setOpacity(0);
    wheelWord_->setRotation(20);
}

bool GameSceneTreatment::touchBegan(engine::Touch* touch) {
    // A scene whose building stopped early (the wheel's word is built last) takes no touches.
    if (!GameScene::touchBegan(touch) || !wheelWord_ || wheel_->runningActionCount() > 0) return false;

    // The hub: the middle 20 % × 20 % of the wheel spins it.
    if (Utils::shrinkRect(wheel_->boundingBox(), 0.4f, 0.4f).contains(touch->location())) {
        VoiceUtil::playEffect("treatment_click.mp3", false);
        // Always 19 turns and 300° to 360° more: the needle ends on the same sector.
        const float angle = 7140.0f + static_cast<float>(engine::random48::nextBelow(61));
        wheel_->runAction(engine::EaseOut::create(engine::repeat(engine::RotateTo::create(3.0, angle), 1), 10));
        needle_->runAction(seq(delay(3.0), engine::TintTo::create(0.2, 224, 70, 68)));
        setIsTouchAvailable(false);

        // The outcome is fixed now, whatever happens to the word later.
        if (isPlaced_)
            stopAndRun(patient_, seq(delay(3.5), call([this] { smile(); }),
                                     Utils::createFramesAnimate(0.2f, 0.3f, 10, "winActor-1.png", "winActor-2.png",
                                                                "winActor-1.png", "winActor-2.png"),
                                     callGameWin("Level_Treatment,win_text_1")));
        else
            stopAndRun(patient_, seq(delay(3.5), call([this] { cry(); }),
                                     Utils::createFramesAnimate(0.2f, 0.3f, 10, "lose-1.png", "lose-2.png",
                                                                "lose-1.png", "lose-2.png"),
                                     callGameOver("Level_Treatment,over_text_1")));
    }

    // Once merged into the wheel the word is hidden and stays part of the wheel:
    // picked up and dropped elsewhere it would take "不要" off in the rules
    // while the wheel still shows it.
    if (negationWord_->isVisible()) pickUp(touch, negationWord_);
    return true;
}

void GameSceneTreatment::touchMoved(engine::Touch* touch) {
    // The word follows while the finger stays within seven word-sizes of it.
    if (isHeld(negationWord_) &&
        Utils::shrinkRect(negationWord_->boundingBox(), -7, -7).contains(touch->location()))
        dragBy(negationWord_, touch);
}

void GameSceneTreatment::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return;
    const Vec2 home = centre() + kWordHome;

    if (isHeld(negationWord_) && checkTouch(touch, negationWord_, 0, 0)) {
        const Vec2 landing = toNodeSpace(wheel_->toWorldSpace(wheelWord_->getPosition()));
        // The upper middle of the wheel.
        const engine::Size w = wheel_->getContentSize();
        const Vec2 hub = wheel_->getPosition();
        const engine::Rect target(hub.x - 0.2f * w.width, hub.y + 0.1f * w.height, 0.4f * w.width, 0.4f * w.height);
        if (Utils::getRect(negationWord_).intersects(target)) {
            isPlaced_ = true;
            VoiceUtil::playEffect("treatment_move.mp3", false);
            stopAndRun(negationWord_, seq(flyTo(landing), call([this] { callBackMoveWin(); })));
        } else {
            isPlaced_ = false;
            stopAndRun(negationWord_, flyTo(home));
        }
    } else {
        // Any other tap sends the word home, even once it has merged into the wheel.
        stopAndRun(negationWord_, flyTo(home));
    }
    putDown(negationWord_);
}

void GameSceneTreatment::callBackMoveWin() {
    negationWord_->stopAllActions();
    negationWord_->setVisible(false);
    wheelWord_->runAction(engine::FadeIn::create(0.3));
    negationWord_->runAction(engine::FadeOut::create(0.2));
}

void GameSceneTreatment::smile() { VoiceUtil::playEffect("treatment_smile.mp3", false); }

void GameSceneTreatment::cry() { VoiceUtil::playEffect("treatment_cry.mp3", false); }

#include "game/levels/Level_23.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <cmath>

using engine::call;
using engine::delay;
using engine::seq;
using engine::spawn;
using engine::Touch;
using engine::Vec2;

namespace {

// The right hand's tag: the knife is still in it, or it fell.
constexpr int kHoldsKnife = 0;
constexpr int kKnifeDropped = 1;

// A finger counts as a tap when it ends where it began, or when its last
// move before the end was still at the start.
bool isTap(const Touch* touch) {
    return touch->startLocation() == touch->location() || touch->startLocation() == touch->previousLocation();
}

} // namespace

Level_23* Level_23::create() {
    return engine::createAutoreleased(new Level_23(), [](Level_23* l) { return l->init(); });
}

bool Level_23::init() {
    if (!initWithTextureName("nail")) return false;
    setLevelTag(43);
    setIsTouchAvailable(false);
    setAccelerometerEnabled(true);
    signUpForTouches(TouchKind::Multi);
    return true;
}

void Level_23::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("23_nail.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_23", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_23,strategy_1"));

    if (!place("bg_23.png", C, -1)) return;
    if (!(lead_ = place("lead_start.png", C + Vec2{-322, 18}))) return;
    if (!(leftHand_ = place("lefthand_1.png", C + Vec2{-178, -153}))) return;
    if (!(body_ = place("body_1.png", C + Vec2{-243, -189}))) return;
    if (!(rightHand_ = place("righthand_front_1.png", C + Vec2{-221, -149}, 0, kHoldsKnife))) return;

    setIsTouchAvailable(true);
    setAccelerometerEnabled(true);
}

void Level_23::multiTouchBegan(const engine::TouchSet& touches) {
    if (!leftHand_) return;
    // The left hand's width, stretched by one and a half of its heights above
    // and below: a finger on the nail or on the knife over it counts.
    const engine::Rect reach = Utils::shrinkRect(leftHand_->boundingBox(), 0, -1.5f);
    for (Touch* touch : touches) {
        if (!reach.contains(touch->location())) continue;
        if (!firstFinger_)
            firstFinger_ = touch;
        else if (!secondFinger_)
            secondFinger_ = touch;
    }
}

void Level_23::multiTouchEnded(const engine::TouchSet& touches) {
    // One finger on the hand, lifted inside the right hand's box (which keeps
    // its box once the hand is transparent) without moving: the man acts.
    Touch* only = nullptr;
    if (firstFinger_ && !secondFinger_) only = firstFinger_.get();
    if (secondFinger_ && !firstFinger_) only = secondFinger_.get();
    if (only && rightHand_ && engine::contains(touches, only) && rightHand_->boundingBox().contains(only->location()) &&
        isTap(only)) {
        firstFinger_.reset();
        secondFinger_.reset();
        if (rightHand_->getTag() == kHoldsKnife)
            gameOverAnimation();
        else
            gameWinAnimation();
        return;
    }
    if (engine::contains(touches, firstFinger_.get())) firstFinger_.reset();
    if (engine::contains(touches, secondFinger_.get())) secondFinger_.reset();
}

void Level_23::onAcceleration(const engine::Acceleration& sample) {
    const float x = std::fabs(static_cast<float>(sample.x));
    const float y = std::fabs(static_cast<float>(sample.y));
    const float z = std::fabs(static_cast<float>(sample.z));
    // A sideways shake, not a tilt: strong along x, weak along y and z.
    if (x > 1.2f && y < 1.0f && z < 1.0f) dropKnife();
}

void Level_23::dropKnife() {
    // Off at once, so the knife drops only once.
    if (isAccelerometerEnabled()) setAccelerometerEnabled(false);
    engine::log("刀落");
    VoiceUtil::playEffect("knife_fly.mp3", false);

    if (engine::Sprite* knife = placeIn(this, "knife.png", centre() + Vec2{-150, -130}))
        knife->runAction(spawn(engine::MoveBy::create(1.0, {0, -400}), engine::RotateBy::create(1.0, 720)));
    setDisplayFrame(body_, "body_3.png");
    if (rightHand_) {
        rightHand_->setOpacity(0);
        rightHand_->setTag(kKnifeDropped);
    }
}

void Level_23::gameWinAnimation() {
    removeTouchHandlers();
    VoiceUtil::playEffect("rectangle_yes.mp3", false);
    const Vec2 C = centre();

    // The free right hand reaches for the nail, and the left hand opens.
    engine::Animate* reach = Utils::createFramesAnimate(0.35f, 0.35f, 1, "body_2.png", "body_3.png", "body_2.png");
    const double D = reach->duration();
    if (body_) body_->runAction(reach);
    runAction(seq(delay(2 * D / 3), call([this] {
                      if (leftHand_)
                          leftHand_->runAction(Utils::createFramesAnimate(0.35f, 0.35f, 1, "lefthand_1.png",
                                                                          "lefthand_2.png", "lefthand_3.png"));
                      setDisplayFrame(lead_, "lead_win.png");
                  })));

    if (engine::Sprite* nail = place("nail.png", C + Vec2{-143, -221})) {
        nail->setVisible(false);
        nail->runAction(seq(delay(D + 0.017), engine::Show::create(),
                            Utils::createFramesAnimate(0.25f, 0.25f, 1, "nail_fall_1.png", "nail_fall_2.png",
                                                       "nail_fall_3.png", "nail_fall_4.png")));
    }
    gameWinAfter(2.0, "Level_23,win_Text_1");
}

void Level_23::gameOverAnimation() {
    removeTouchHandlers();
    VoiceUtil::playEffect("jump_screem.mp3", false);
    const Vec2 C = centre();

    // The knife hand swings down onto the left hand and back.
    engine::Animate* swing =
        Utils::createFramesAnimate(0.35f, 0.35f, 1, "righthand_front_1.png", "righthand_front_2.png",
                                   "righthand_front_3.png", "righthand_front_2.png", "righthand_front_1.png");
    const double D = swing->duration();
    if (rightHand_) {
        setDisplayFrame(rightHand_, "righthand_front_1.png");
        rightHand_->runAction(swing);
    }
    runAction(seq(delay(3 * D / 5), call([this] {
                      setDisplayFrame(leftHand_, "lefthand_cut.png");
                      setDisplayFrame(lead_, "lead_lose.png");
                  })));

    if (engine::Sprite* blood = place("blood_1.png", C + Vec2{-137, -194})) {
        blood->setVisible(false);
        blood->runAction(seq(delay(D), engine::Show::create()));
    }
    // The nail comes out and tumbles to the floor in three hops.
    if (engine::Sprite* nail = place("nail.png", C + Vec2{-143, -221})) {
        nail->setVisible(false);
        auto hop = [C](Vec2 to, bool mirrored) {
            return seq(delay(0.12), spawn(engine::Place::create(C + to), engine::FlipX::create(mirrored)));
        };
        nail->runAction(seq(delay(D + 0.017), engine::Show::create(), hop({-180, -241}, true), hop({-183, -285}, false),
                            hop({-188, -323}, true)));
    }
    gameOverAfter(2.0, "Level_23,over_Text_1");
}

#include "game/levels/Level_14.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::delay;
using engine::RotateBy;
using engine::seq;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {

// The sum 1+7=7 from the window centre: the 1 (sticks 0, 1), the plus (2, 3),
// a 7 (4–6), the equals sign (7, 8) and the other 7 (9–11). The stick's
// picture lies flat with its head to the right; −90 stands it up, head on top.
constexpr struct {
    Vec2 offset;
    int rotation;
} kSticks[Level_14::kStickCount] = {
    {{-359, 59}, -90}, {{-382, -62}, -90}, {{-176, 9}, 0},  {{-189, -9}, -90}, {{-17, 107}, 0},  {{5, 38}, -90},
    {{5, -83}, -90},   {{115, 28}, 0},     {{115, -37}, 0}, {{297, 107}, 0},   {{319, 38}, -90}, {{319, -83}, -90},
};

// The winning ranges, in the sprite batch's space: the 1 (stick 0) past the
// left edge, with the plus (stick 2) or at least the first 7's top (stick 4)
// still in view.
constexpr float kOneGone = -14;
constexpr float kPlusInView = 37;
constexpr float kSevenInView = 28;

const engine::Color3B kPicked{47, 220, 90};
const engine::Color3B kBurnt{196, 26, 22};
const engine::Color3B kLit{165, 42, 0};
const engine::Color3B kInk{65, 33, 16};

// The hero rocks from side to side, `step` seconds a swing.
engine::Action* wobble(double step) {
    return engine::forever(seq(RotateBy::create(step, 30), RotateBy::create(step, -30), RotateBy::create(step, -30),
                               RotateBy::create(step, 30)));
}

engine::Action* hop(float period) {
    return engine::forever(Utils::createFramesAnimate(0.2f, period, 1, "jump_2.png", "jump_1.png"));
}

// The message line grows smaller and back, in front of everything.
void pulse(engine::Label* label, const char* key) {
    label->setString(Utils::getString("Level_14", key));
    label->setColor(kInk);
    if (label->parent()) label->parent()->reorderChild(label, 2);
    label->runAction(seq(engine::ScaleTo::create(0.5, 0.5f), engine::ScaleTo::create(0.5, 1.0f)));
}

// A stick in view lights up after its turn: a little larger and glowing.
engine::FiniteTimeAction* lightUp(double wait) {
    return seq(delay(wait),
               engine::spawn(engine::ScaleTo::create(1, 1.2f), engine::TintTo::create(1, kLit.r, kLit.g, kLit.b)));
}

} // namespace

Level_14* Level_14::create() {
    return engine::createAutoreleased(new Level_14(), [](Level_14* l) { return l->init(); });
}

bool Level_14::init() {
    if (!initWithTextureName("match_stick")) return false;
    setLevelTag(32);
    setIsTouchAvailable(true);
    signUpForTouches(TouchKind::Single);
    finishedSticks_ = 0;
    sticks_.clear();
    isStickMoved_ = false;
    isStickPicked_ = false;
    return true;
}

void Level_14::initScene() {
    const Vec2 C = centre();
    const engine::Size win = winSize();
    for (int i = 0; i < kStickCount; ++i) {
        stickPositions_[i] = C + kSticks[i].offset;
        stickRotations_[i] = kSticks[i].rotation;
    }
    VoiceUtil::playBackgroundMusic("14_match_stick.mp3", true);
    engine::platform::audio().setMusicVolume(2); // clamped: as loud as it goes
    addPrompts("Level_14", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_14,strategy_1"));

    if (!place("bg_png8_14.png", C)) return;
    if (!(infoLabel_ = engine::Label::create(Utils::getString("Level_14", "game_text_1"), "fzktjt.ttf", 40))) return;
    infoLabel_->setColor(kInk);
    infoLabel_->setPosition(C + Vec2{0, 205});
    addChild(infoLabel_);
    if (!(matchbox_ = place("matchstick.png", {0, 0}))) return;
    matchbox_->setPosition({win.width - matchbox_->getContentSize().width / 2, win.height / 2 + 187});

    // Only its sticks show: the layer itself is the invisible handle along the bottom.
    if (!(stickLayer_ = engine::LayerColor::create({96, 111, 71, 255}, win.width, 0.3f * win.height))) return;
    stickLayer_->setPosition({0, 0});
    stickLayer_->setUserData(kResting);
    stickLayer_->setOpacity(0);
    addChild(stickLayer_);

    if (!(hero_ = placeIn(this, "lead_start.png", C + Vec2{-239, -208}))) return;
    hero_->setUserData(kResting);
    if (!(jumper_ = placeIn(this, "jump_1.png", C + Vec2{364, -206}))) return;
    jumper_->setUserData(kResting);

    for (int i = 0; i < kStickCount; ++i) {
        Sprite* stick = placeIn(stickLayer_, "match_4.png", stickPositions_[i], 0, i);
        if (!stick) return;
        stick->setRotation(static_cast<float>(stickRotations_[i]));
        stick->setUserData(kResting);
        sticks_.push_back(stick);
    }
    startUpdate();
}

bool Level_14::touchBegan(Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    if (!isBuilt()) return true;

    // A touch on a stick picks it up: the hero thinks he has it solved.
    const Vec2 onLayer = stickLayer_->touchToNodeSpace(touch);
    for (Sprite* stick : sticks_) {
        if (isStickMoved_) break;
        if (stick->boundingBox().contains(onLayer) && stick->getUserData() == kResting && !isStickPicked_) {
            isStickPicked_ = true;
            stick->setUserData(kHeld);
            stick->setColor(kPicked);
            setDisplayFrame(hero_, "lead_win.png");
        }
    }

    if (checkTouch(touch, hero_)) {
        engine::log("点到主角头");
    } else if (checkTouch(touch, jumper_) && jumper_->getUserData() == kResting) {
        jumper_->setUserData(kHeld);
    } else if (checkTouchLeftDown(touch, stickLayer_) && stickLayer_->getUserData() == kResting && !isStickPicked_) {
        stickLayer_->setUserData(kHeld);
    }
    return true;
}

void Level_14::touchMoved(Touch* touch) {
    if (!isBuilt()) return;
    // A picked stick follows the finger while it stays within eight stick
    // sizes of it, which in practice is always.
    const Vec2 onLayer = stickLayer_->touchToNodeSpace(touch);
    for (Sprite* stick : sticks_) {
        if (!isHeld(stick) || !Utils::shrinkRect(stick->boundingBox(), -8, -8).contains(onLayer)) continue;
        dragBy(stick, touch);
        isStickMoved_ = true;
    }
    if (checkTouchLeftDown(touch, stickLayer_) && isHeld(stickLayer_))
        stickLayer_->setPositionX(stickLayer_->getPositionX() + touch->delta().x);
}

void Level_14::touchEnded(Touch* touch) {
    if (!GameScene::touchBegan(touch) || !isBuilt()) return;

    // A stick that was picked up loses, moved or not, once the finger lets go.
    for (auto it = sticks_.rbegin(); it != sticks_.rend(); ++it) {
        Sprite* stick = *it;
        if (!isHeld(stick)) continue;
        isStickPicked_ = false;
        setIsTouchAvailable(false);
        stopAndRun(hero_, wobble(0.2));
        setDisplayFrame(hero_, "lead_lose.png");
        stick->runAction(
            seq(delay(1), engine::callN([this](engine::Node* n) { stickMoveFinish(static_cast<Sprite*>(n)); })));
        putDown(stick);
        break;
    }

    if (checkTouch(touch, jumper_) && isHeld(jumper_)) {
        VoiceUtil::playEffect("common_click3.mp3", false);
        if (jumper_->runningActionCount() > 0)
            jumper_->stopAllActions();
        else
            jumper_->runAction(hop(0.2f));
    }

    // Where the 1, the plus and the first 7 are now, in the sprite batch's space.
    auto batchX = [this](int tag) {
        const Vec2 world = stickLayer_->toWorldSpace(sticks_[tag]->getPosition());
        return getActors() ? getActors()->toNodeSpace(world).x : world.x;
    };
    const float x0 = batchX(0), x2 = batchX(2), x4 = batchX(4);
    engine::log("%f,%f,%f", static_cast<double>(x0), static_cast<double>(x2), static_cast<double>(x4));

    // Only a slide of the whole sum is judged: a picked stick carried off the
    // left edge has lost already and must not win as well.
    if (isHeld(stickLayer_)) {
        if (x0 <= kOneGone && x2 >= kPlusInView) {
            engine::log("在+7=7的范围内");
            for (Sprite* stick : sticks_) {
                if (stick->getTag() > 1)
                    stick->runAction(lightUp(stick->getTag() * 0.5));
                else
                    stick->setOpacity(0);
            }
            winBySlide("game_text_3", 0.2f);
        } else if (x0 <= kOneGone && x4 >= kSevenInView) {
            engine::log("在7=7的范围内");
            for (Sprite* stick : sticks_) {
                if (stick->getTag() < 4)
                    stick->setOpacity(0);
                else
                    stick->runAction(lightUp((stick->getTag() - 2) * 0.5));
            }
            winBySlide("game_text_4", 0.5f);
        } else {
            engine::log(x0 <= kOneGone ? "也不再范围里面" : "不在范围里面");
            stickLayer_->setPosition({0, 0});
        }
    }
    putDown(stickLayer_);
    putDown(jumper_);
}

void Level_14::winBySlide(const char* infoKey, float jumperPeriod) {
    VoiceUtil::playEffect("zero_win_bububu.mp3", false);
    VoiceUtil::playEffect("rectangle_yes.mp3", false);
    setIsTouchAvailable(false);
    unscheduleAll();
    setDisplayFrame(hero_, "lead_win.png");
    stopAndRun(hero_, wobble(0.4));
    pulse(infoLabel_, infoKey);
    stopAndRun(jumper_, hop(jumperPeriod));
    gameWinAfter(8, "Level_14,win_text_1");
}

void Level_14::stickMoveFinish(Sprite*) {
    isStickMoved_ = false;
    for (Sprite* stick : sticks_) {
        stick->runAction(seq(engine::TintTo::create(0.2, kBurnt.r, kBurnt.g, kBurnt.b), engine::Blink::create(1, 3)));
        ++finishedSticks_;
    }
}

void Level_14::update(float) {
    if (finishedSticks_ < kStickCount) return;
    VoiceUtil::playEffect("rectangle_lose.mp3", false);
    engine::log("游戏结束");
    unscheduleAll();
    setIsTouchAvailable(false);
    pulse(infoLabel_, "game_text_2");
    gameOverAfter(3, "Level_14,over_text_1");
}

void Level_14::gameOverAnimation() { gameOverAfter(0.2, "Level_14,over_Text_1"); }

void Level_14::gameWinAnimation() { gameWinAfter(1.5, "Level_14,win_Text_1"); }

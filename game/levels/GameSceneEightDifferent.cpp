/*
 * Runs a counting puzzle in two halves: a touch that begins on a button changes the count or arms
 * the confirm button, and a touch that ends on the armed confirm button has the count judged.
 * Between the two, the confirm button's user data carries the state, so touchBegan and touchEnded
 * must agree on its values. initScene builds the picture from back to front and sets the idle
 * state before any touch can read it. After the verdict input is switched off, and the confirm
 * button itself runs the delayed win or loss.
 */
#include "game/levels/GameSceneEightDifferent.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <utility>

using engine::delay;
using engine::RotateBy;
using engine::seq;
using engine::Vec2;

namespace {

// A button keeps the frame it was last shown: pressed on touch began, released on touch end.
engine::FiniteTimeAction* showFrame(const char* frame) { return Utils::createFramesAnimate(0.1f, 0.1f, 1, frame); }

// A head shakes about its neck: 30° to one side, 60° across, back to upright in 2 s.
engine::Action* shakeHead() {
    // The turns are relative and add up to zero (-30 + 60 - 30), so the endless loop does not
    // drift away from upright.
    return engine::forever(seq(RotateBy::create(0.5, -30), RotateBy::create(1.0, 60), RotateBy::create(0.5, -30)));
}

} // namespace

GameSceneEightDifferent* GameSceneEightDifferent::create() {
    return engine::createAutoreleased(new GameSceneEightDifferent(),
                                      [](GameSceneEightDifferent* l) { return l->init(); });
}

bool GameSceneEightDifferent::init() {
    if (!initWithTextureName("EightDifferent")) return false;
    setLevelTag(2);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    answerCount_ = 0;
    return true;
}

void GameSceneEightDifferent::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("eightDifferent_bg.mp3", true);
    addPrompts("Level_EightDifferent", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_EightDifferent,strategy_1"));

    // Each missing picture ends the building at that point and leaves the later pointers null.
    // That is why showCount, the release loop and the win branch test their pointers before use.
    if (!place("Find_difficult_bg.png", C)) return;
    if (!(decreaseButton_ = place("decrease01.png", C + Vec2{-115, -235}))) return;
    if (!(increaseButton_ = place("increase01.png", C + Vec2{115, -235}))) return;
    if (!(resetButton_ = placeIn(this, "delete01.png", C + Vec2{-241, -235}, 4))) return;
    countLabel_ = engine::Label::create(strFormat("%d", answerCount_), "fzyhjt.ttf", 95);
    if (!countLabel_) return;
    countLabel_->setColor({78, 86, 13});
    countLabel_->setPosition(C + Vec2{0, -235});
    addChild(countLabel_, 0);
    if (!(confirmButton_ = placeIn(this, "determine01.png", C + Vec2{241, -235}, 4))) return;
    confirmButton_->setUserData(kNotArmed);

    // Anchored at the neck, so the swing turns the head about it; the head's
    // middle sits 69 above the centre line.
    for (auto [head, x] : {std::pair{&headLeft_, -219.0f}, std::pair{&headRight_, 219.0f}}) {
        // The picture is placed first because its height is needed for the final position. With
        // the anchor at the bottom edge, a head 100 high goes to y = 69 - 50 = 19, which puts its
        // middle at 69.
        if (!(*head = place("manhead.png", C))) return;
        (*head)->setAnchorPoint({0.5f, 0});
        (*head)->setPosition(C + Vec2{x, 69 - 0.5f * (*head)->getContentSize().height});
        (*head)->runAction(shakeHead());
    }
}

bool GameSceneEightDifferent::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;

    // Only the first button hit, in this order, reacts.
    struct Button {
        engine::Sprite* sprite;
        const char* pressed;
    };
    for (const Button& button : {Button{decreaseButton_, "decrease02.png"}, Button{increaseButton_, "increase02.png"},
                                 Button{resetButton_, "delete02.png"}, Button{confirmButton_, "determine02.png"}}) {
        if (!checkTouch(touch, button.sprite, 0, 0)) continue;
        VoiceUtil::playEffect("count_click.mp3", false);
        // The count changes before showCount runs, so the label shows the new value: one press on
        // decrease at the start shows -1.
        if (button.sprite == decreaseButton_) --answerCount_;
        if (button.sprite == increaseButton_) ++answerCount_;
        if (button.sprite == resetButton_) answerCount_ = 0;
        // Arming outlasts the touch: sliding off the button and lifting the finger elsewhere does
        // not return it to kNotArmed. The count can still be changed afterwards, and the value at
        // the moment of judging is the one that matters.
        if (button.sprite == confirmButton_)
            confirmButton_->setUserData(kArmed);
        else
            showCount();
        button.sprite->runAction(showFrame(button.pressed));
        break;
    }
    return true;
}

// Moves are ignored on purpose of the press logic: a finger sliding off a button neither releases
// it nor presses the next one.
void GameSceneEightDifferent::touchMoved(engine::Touch*) {}

void GameSceneEightDifferent::touchEnded(engine::Touch* touch) {
    // The base class's check is called by name. This class's own touchBegan would press the button
    // under the finger a second time and alter the count just before it is judged.
    if (!GameScene::touchBegan(touch)) return;

    // Judged once: on the first touch that ends on the armed confirm button,
    // wherever it began.
    if (checkTouch(touch, confirmButton_, 0, 0) && confirmButton_->getUserData() == kArmed) {
        // Touches and timers go off before the one-second pause below, so that the verdict is not
        // followed by another press.
        setIsTouchAvailable(false);
        unscheduleAll();
        setTouchEnabled(false);
        // The match is exact: 13 and 15 lose, and so does the 8 that the title suggests.
        if (answerCount_ == 14) {
            confirmButton_->setUserData(kAnswered);
            VoiceUtil::playEffect("count_win.mp3", false);
            // The men stop shaking their heads where they are.
            for (engine::Sprite* head : {headLeft_, headRight_})
                if (head) head->stopAllActions();
            confirmButton_->runAction(
                seq(showFrame("determine01.png"), delay(1.0), callGameWin("Level_EightDifferent,win_text_1")));
        } else {
            VoiceUtil::playEffect("count_lose.mp3", false);
            confirmButton_->runAction(
                seq(showFrame("determine01.png"), delay(1.0), callGameOver("Level_EightDifferent,over_text_1")));
        }
    }

    struct Released {
        engine::Sprite* sprite;
        const char* frame;
    };
    // All four buttons get their released frame, not just the one under the finger, because the
    // finger may have left the button it pressed.
    for (const Released& button : {Released{confirmButton_, "determine01.png"}, Released{resetButton_, "delete01.png"},
                                   Released{increaseButton_, "increase01.png"},
                                   Released{decreaseButton_, "decrease01.png"}})
        if (button.sprite) button.sprite->runAction(showFrame(button.frame));
}

void GameSceneEightDifferent::showCount() {
    if (countLabel_) countLabel_->setString(strFormat("%d", answerCount_));
}

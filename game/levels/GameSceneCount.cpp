#include "game/levels/GameSceneCount.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::callN;
using engine::delay;
using engine::seq;
using engine::Sprite;
using engine::Vec2;

namespace {

// A head's user data: picked by the touch that went down on it, or not.
constexpr int kNotSelected = 1;
constexpr int kSelected = 2;
// The confirm button's: armed by a touch that went down on it.
constexpr int kDisarmed = 1;
constexpr int kArmed = 2;

constexpr int kHiddenHead = 10;
constexpr int kRightAnswer = 11;
// A head follows the finger only once it is this far from where it went down.
constexpr float kDragThreshold = 30;

const Vec2 kSpotOffsets[6] = {{-316, 138}, {-198, 99}, {-87, -10}, {50, -15}, {175, 138}, {306, 69}};

// Heads 0–9 by tag: the spot each stands on, and the face it starts with.
// Spots 0 and 2 hold two identical heads, spot 5 three; head 10 (face 0)
// lies under the reset button.
struct HeadStart {
    int spot;
    int face;
};
constexpr HeadStart kHeads[10] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {0, 0}, {5, 5}, {2, 2}, {5, 5}};

// Each head wears a colour of its own over the white faces, so that two heads
// showing the same face are still two different heads once dragged apart.
constexpr engine::Color3B kHeadColours[11] = {
    {255, 213, 79}, {240, 128, 128}, {129, 199, 132}, {100, 181, 246}, {255, 167, 38},  {186, 140, 220},
    {77, 208, 225}, {244, 143, 177}, {205, 220, 57},  {255, 138, 101}, {176, 190, 197},
};

// Face k is the frame "manhead0k.png".
engine::SpriteFrame* face(int k) { return engine::SpriteFrameCache::instance().frame(strFormat("manhead0%d.png", k)); }

// A button shows its pressed or released picture through a one-frame animation.
void showFrame(Sprite* button, const char* frame) {
    if (button) button->runAction(Utils::createFramesAnimate(0.1f, 0.1f, 1, frame));
}

} // namespace

GameSceneCount* GameSceneCount::create() {
    return engine::createAutoreleased(new GameSceneCount(), [](GameSceneCount* l) { return l->init(); });
}

bool GameSceneCount::init() {
    if (!initWithTextureName("Count")) return false;
    setLevelTag(7);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    heads_.clear();
    answerCount_ = 0;
    for (std::size_t i = 0; i < headSpots_.size(); ++i) headSpots_[i] = centre() + kSpotOffsets[i];
    return true;
}

void GameSceneCount::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("countgame_bg.mp3", true);
    addPrompts("Level_Count", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_Count,strategy_1"));

    if (!place("NO10_bg.png", C)) return;
    downButton_ = place("down01.png", C + Vec2{-95, -221});
    upButton_ = place("up01.png", C + Vec2{95, -221});
    resetButton_ = placeIn(this, "delete01.png", C + Vec2{-230, -221}, 4);
    if ((countLabel_ = engine::Label::create(strFormat("%d", answerCount_), "fzyhjt.ttf", 95))) {
        countLabel_->setColor({78, 86, 13});
        countLabel_->setPosition(C + Vec2{0, -226});
        addChild(countLabel_);
    }
    confirmButton_ = placeIn(this, "determine01.png", C + Vec2{230, -221}, 4);

    for (int tag = 0; tag <= kHiddenHead; ++tag) {
        const bool hidden = tag == kHiddenHead;
        const Vec2 at = hidden ? C + Vec2{-230, -221} : headSpots_[kHeads[tag].spot];
        Sprite* head =
            placeIn(this, hidden ? "manhead00.png" : strFormat("manhead0%d.png", kHeads[tag].face).c_str(), at, 0, tag);
        if (!head) continue;
        if (hidden) head->setScale(0.4f);
        head->setColor(kHeadColours[tag]);
        head->setUserData(kNotSelected);
        heads_.emplace_back(head);
    }

    schedule(&GameSceneCount::updateTime, 0.3f);
}

bool GameSceneCount::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    touchStart_ = touch->location();

    // One head per touch: the lowest tag under the finger, even where heads are stacked.
    for (Sprite* head : heads_) {
        if (!checkTouch(touch, head)) continue;
        head->setUserData(kSelected);
        break;
    }

    auto count = [this](int value) {
        CLickEffect();
        answerCount_ = value;
        if (countLabel_) countLabel_->setString(strFormat("%d", answerCount_));
    };
    if (checkTouch(touch, resetButton_)) {
        count(0);
        showFrame(resetButton_, "delete02.png");
    } else if (checkTouch(touch, confirmButton_) && confirmButton_->runningActionCount() == 0) {
        CLickEffect();
        confirmButton_->setUserData(kArmed);
        showFrame(confirmButton_, "determine02.png");
    } else if (checkTouch(touch, downButton_)) {
        count(answerCount_ - 1);
        showFrame(downButton_, "down02.png");
    } else if (checkTouch(touch, upButton_)) {
        count(answerCount_ + 1);
        showFrame(upButton_, "up02.png");
    }
    return true;
}

void GameSceneCount::touchMoved(engine::Touch* touch) {
    // The small head under the reset button never moves: the walk stops at it.
    for (Sprite* head : heads_) {
        if (head->getTag() == kHiddenHead) break;
        const bool selected = head->getUserData() == kSelected;
        head->setZOrder(selected ? 2 : 1);
        if (selected && touch->location().distance(touchStart_) > kDragThreshold)
            head->setPosition(head->getPosition() + touch->delta());
    }
    if (checkTouch(touch, resetButton_)) resetButton_->setPosition(resetButton_->getPosition() + touch->delta());
}

void GameSceneCount::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return;
    for (Sprite* head : heads_) head->setUserData(kNotSelected);
    if (confirmButton_ && confirmButton_->getUserData() == kArmed && checkTouch(touch, confirmButton_)) judge();

    if (confirmButton_) confirmButton_->setUserData(kDisarmed);
    showFrame(confirmButton_, "determine01.png");
    showFrame(resetButton_, "delete01.png");
    showFrame(upButton_, "up01.png");
    showFrame(downButton_, "down01.png");
}

void GameSceneCount::judge() {
    setIsTouchAvailable(false);
    const Vec2 C = centre();
    if (answerCount_ == kRightAnswer) {
        VoiceUtil::playEffect("count_win.mp3", false);
        // Heads 0–9 line up in two rows of five, one after another; the small
        // head counts last where it lies.
        for (Sprite* head : heads_) {
            const int tag = head->getTag();
            auto countOff = callN([this](engine::Node* h) { CallBack(h); });
            if (tag == kHiddenHead) {
                head->runAction(seq(delay((tag + 1) * 0.5), countOff));
                continue;
            }
            const float x = (head->getContentSize().width + 30) * static_cast<float>(tag % 5 + 1) - 450;
            const Vec2 to = C + Vec2{x, tag < 5 ? 110.0f : -70.0f};
            head->runAction(seq(delay((tag + 1) * 0.5),
                                engine::EaseElasticInOut::create(engine::MoveTo::create(1.0, to), 10), countOff));
        }
        return;
    }

    VoiceUtil::playEffect("count_lose.mp3", false);
    for (Sprite* head : heads_) {
        if (head->getTag() != kHiddenHead) head->runAction(engine::ScaleTo::create(0.5, 1.3f));
        if (engine::SpriteFrame* f = face(faceIndex_)) head->setSpriteFrame(f);
    }
    unscheduleAll();
    gameOverAfter(1.0, "Level_Count,over_text_1");
}

void GameSceneCount::updateTime(float) {
    // Head k never gets face k; head 10 keeps its face.
    do {
        faceIndex_ = static_cast<int>(engine::random48::nextBelow(6));
        faceHead_ = static_cast<int>(engine::random48::nextBelow(10));
    } while (faceHead_ == faceIndex_);
    if (static_cast<std::size_t>(faceHead_) >= heads_.size()) return;
    if (engine::SpriteFrame* f = face(faceIndex_)) heads_[faceHead_]->setSpriteFrame(f);
}

void GameSceneCount::CLickEffect() { VoiceUtil::playEffect("count_click.mp3", false); }

void GameSceneCount::CallBack(engine::Node* head) {
    const int tag = head->getTag();
    if (engine::Label* number = engine::Label::create(strFormat("%d", tag + 1), "fzyhjt.ttf", 50)) {
        number->setColor({78, 86, 13});
        number->setPosition(head->getPosition() + (tag == kHiddenHead ? Vec2{-90, 0} : Vec2{0, -90}));
        addChild(number, 2);
        number->runAction(seq(engine::FadeIn::create(0.5), engine::Blink::create(0.5, 3)));
    }
    head->runAction(engine::forever(seq(engine::ScaleTo::create(1.0, 1.1f), engine::ScaleTo::create(1.0, 0.8f))));

    if (tag != kHiddenHead) return;
    if (resetButton_) resetButton_->runAction(engine::FadeOut::create(0.5));
    gameWinAfter((kHiddenHead + 3) * 0.5, "Level_Count,win_text_1");
}

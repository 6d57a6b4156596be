#include "game/levels/GameSceneTwoCake.h"

#include "engine/actions/Actions.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <cmath>

using engine::call;
using engine::delay;
using engine::seq;
using engine::Touch;
using engine::Vec2;

namespace {

// The big cake's mark once it has come apart (resting 1 and held 2 are the kit's).
constexpr int kSplit = 3;
// How far each of the two fingers must move sideways to pull the cake apart.
constexpr float kPullApart = 50;

} // namespace

GameSceneTwoCake* GameSceneTwoCake::create() {
    return engine::createAutoreleased(new GameSceneTwoCake(), [](GameSceneTwoCake* l) { return l->init(); });
}

bool GameSceneTwoCake::init() {
    if (!initWithTextureName("TwoCakes")) return false;
    setLevelTag(8);
    setIsTouchAvailable(true);
    // Whole touch sets from entering on; switching it off ends every touch
    // registration of the level, the single-touch one included.
    setTouchEnabled(true);
    signUpForTouches(TouchKind::Single);
    return true;
}

void GameSceneTwoCake::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("twoCakes_bg.mp3", true);
    addPrompts("Level_TwoCakes", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_TwoCakes,strategy_1"));

    if (!place("twoCakesBG.png", C)) return;
    if ((instructionLabel_ = engine::Label::create("给男孩两块蛋糕并且不要让小孩哭", "fzktjt.ttf", 50))) {
        instructionLabel_->setColor({25, 25, 25});
        instructionLabel_->setPosition(C + Vec2{0, -254});
        addChild(instructionLabel_);
    }

    // The bodies go in after the faces and draw over them; the food lies in front.
    boyFace_ = place("boy_normalface_one.png", C + Vec2{-232, 98});
    girlFace_ = place("girl_normalface_one.png", C + Vec2{243, 104});
    boyBody_ = place("boy_body.png", C + Vec2{-220, 33});
    girlBody_ = place("girl_body_wavetwo.png", C + Vec2{247, 35});
    bigCake_ = place("bigcake_one.png", C + Vec2{-234, -112});
    smallCake_ = place("smallcake.png", C + Vec2{201, -122});
    apple_ = place("apple.png", C + Vec2{280, -165});
    pear_ = place("pear.png", C + Vec2{328, -105});
    if ((bigCakeLeft_ = place("bigcake_left.png", C + Vec2{-310, -110}))) bigCakeLeft_->setColor({0, 0, 0});
    if ((bigCakeRight_ = place("bigcake_right.png", C + Vec2{-198, -110}))) bigCakeRight_->setColor({255, 255, 255});

    for (engine::Sprite* item : {smallCake_, bigCake_, pear_, apple_}) putDown(item);

    Utils::playAnimation(boyFace_, 0.8f, 0.4f, -1, "boy_normalface_two.png", "boy_normalface_one.png");
    Utils::playAnimation(girlFace_, 0.8f, 0.4f, -1, "girl_normalface_wo.png", "girl_normalface_one.png");
    Utils::playAnimation(boyBody_, 0.6f, 0.6f, -1, "boy_wave_one.png", "boy_wave_two.png");
    Utils::playAnimation(girlBody_, 0.6f, 0.6f, -1, "girl_body_normal_and_wave_one.png", "girl_body_wavetwo.png");
}

void GameSceneTwoCake::multiTouchBegan(const engine::TouchSet& touches) {
    for (Touch* touch : touches) {
        // Each finger grabs at most one resting item, the girl's food first.
        if (!pickUp(touch, smallCake_) && !pickUp(touch, apple_) && !pickUp(touch, pear_)) pickUp(touch, bigCake_);

        // The first two fingers that land on the big cake may pull it apart.
        if (!bigCake_ || !bigCake_->boundingBox().contains(touch->location())) continue;
        if (!firstCakeTouch_) {
            firstCakeTouch_ = touch;
            firstCakeStart_ = touch->location();
        } else if (!secondCakeTouch_) {
            secondCakeTouch_ = touch;
            secondCakeStart_ = touch->location();
        }
    }
}

void GameSceneTwoCake::multiTouchMoved(const engine::TouchSet& touches) {
    // Whichever finger moves, the first held item in this order follows it.
    for (Touch* touch : touches) {
        if (isHeld(smallCake_)) {
            dragBy(smallCake_, touch);
        } else if (isHeld(pear_)) {
            dragBy(pear_, touch);
        } else if (isHeld(apple_)) {
            dragBy(apple_, touch);
        } else if (isHeld(bigCake_)) {
            if (!firstCakeTouch_ || !secondCakeTouch_) {
                dragBy(bigCake_, touch);
                continue;
            }
            // Two fingers on the cake, each gone 50 sideways, either way: it comes apart.
            const bool pulled = std::abs(firstCakeTouch_->location().x - firstCakeStart_.x) >= kPullApart &&
                                std::abs(secondCakeTouch_->location().x - secondCakeStart_.x) >= kPullApart;
            if (pulled) split();
        }
    }
}

void GameSceneTwoCake::multiTouchEnded(const engine::TouchSet& touches) {
    const Vec2 C = centre();
    const double middle = 0.5 * static_cast<double>(winSize().width);
    // The girl's food dropped on the boy's half (the middle included) stays
    // there and she cries; anywhere else it goes back to her.
    auto dropFood = [&](engine::Sprite* item, Vec2 boySide, Vec2 home) {
        if (!isHeld(item)) return;
        if (static_cast<double>(item->getPosition().x) <= middle) {
            cry(girlFace_, "girl_cryone.png", "girl_crytwo.png");
            item->setPosition(C + boySide);
        } else {
            item->setPosition(C + home);
        }
        putDown(item);
    };

    // One end drops every held item, whichever finger held it.
    for (Touch* touch : touches) {
        if (touch == firstCakeTouch_.get()) firstCakeTouch_.reset();
        if (touch == secondCakeTouch_.get()) secondCakeTouch_.reset();
        dropFood(smallCake_, {-330, -150}, {201, -122});
        dropFood(pear_, {-200, -105}, {328, -105});
        dropFood(apple_, {-180, -165}, {280, -165});
        if (isHeld(bigCake_)) {
            // The big cake may cross the middle by half its width and still go home.
            const double reach = middle + 0.5 * static_cast<double>(bigCake_->getContentSize().width);
            if (static_cast<double>(bigCake_->getPosition().x) <= reach) {
                bigCake_->setPosition(C + Vec2{-234, -112});
            } else {
                cry(boyFace_, "boy_cry_one.png", "boy_cry_two.png");
                bigCake_->setPosition(C + Vec2{280, -112});
            }
            putDown(bigCake_);
        }
    }
}

void GameSceneTwoCake::split() {
    setIsTouchAvailable(false);
    setTouchEnabled(false);
    unscheduleAll();
    VoiceUtil::playEffect("twocakes_splite.mp3", false);
    bigCake_->setUserData(kSplit);
    stopAndRun(bigCake_,
               seq(delay(0.1),
                   Utils::createFramesAnimate(0.3f, 0.4f, 1, "bigcake_one.png", "bigcake_two.png", "bigcake_three.png"),
                   call([this] { happy(); })));
}

void GameSceneTwoCake::happy() {
    setIsTouchAvailable(false);
    setTouchEnabled(false);
    unscheduleAll();
    VoiceUtil::playEffect("twocakes_Smile.mp3", false);
    stopAndRun(boyFace_,
               engine::forever(Utils::createFramesAnimate(0.3f, 0.4f, 1, "boy_smile_one.png", "boy_smile_two.png")));
    gameWinAfter(2.0, "Level_TwoCakes,win_text_1");
}

void GameSceneTwoCake::cry(engine::Sprite* face, const char* first, const char* second) {
    setTouchEnabled(false);
    VoiceUtil::playEffect("twocakes_cry.mp3", false);
    // Two wrong drops in one release make both children cry, but lose once.
    if (!isCrying_) {
        isCrying_ = true;
        gameOverAfter(4.0, "Level_TwoCakes,over_text_1");
    }
    stopAndRun(face, engine::forever(Utils::createFramesAnimate(0.3f, 0.4f, 1, first, second)));
}

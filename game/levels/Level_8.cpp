#include "game/levels/Level_8.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/Ticker.h"

using engine::call;
using engine::delay;
using engine::forever;
using engine::MoveBy;
using engine::MoveTo;
using engine::ScaleTo;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// The hero's state, kept in his user data; the names are the ones the log uses.
enum HeroState {
    tState = 1,     // standing
    tRight = 2,     // walking right
    tLeft = 3,      // walking left
    tUp = 4,        // jumping in place
    tUpRight = 5,   // jumping right
    tUpLeft = 6,    // jumping left
    kCrouching = 7, // holding the left trap
    kDragging = 8,  // pulling the left trap to the left
    kDead = 10,
};

// Clouds rest at 1 and follow a finger at 10.
constexpr int kCloudResting = 1;
constexpr int kCloudDragged = 10;

} // namespace

Level_8* Level_8::create() {
    return engine::createAutoreleased(new Level_8(), [](Level_8* l) { return l->init(); });
}

bool Level_8::init() {
    if (!initWithTextureName("jump")) return false;
    setLevelTag(38);
    // Single touches: every finger on its own, so the buttons can be held together.
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isNearTrap_ = false;
    return true;
}

void Level_8::initScene() {
    const Vec2 C = centre();
    const engine::Size W = winSize();
    VoiceUtil::playBackgroundMusic("8_jump.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_8", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_8,strategy_1"));

    // A missing picture stops the building here: no update, nothing to touch.
    if (!place("bg_png8_08.png", C)) return;
    tickerLabel_ = ticker::addTicker(this, Utils::getString("Level_8", "game_text_1"), W.width);
    if (!(bubble_ = place("bubble.png", C + Vec2{32, 190}))) return;
    if (!(moon_ = place("moon.png", C + Vec2{-11, 190}))) return;

    if (!(cloud1_ = place("cloud_1.png", C + Vec2{300, 170}))) return;
    if (!(cloud2_ = place("cloud_2.png", C + Vec2{-150, 150}))) return;
    if (!(cloud3_ = place("cloud_3.png", C + Vec2{-20, 110}))) return;
    for (engine::Sprite* cloud : {cloud1_, cloud2_, cloud3_}) cloud->setUserData(kCloudResting);
    cloud1Home_ = cloud1_->getPosition();
    cloud2Home_ = cloud2_->getPosition();
    cloud3Home_ = cloud3_->getPosition();

    // The two walking buttons sit at the bottom left, the up button near the right edge.
    if (!(leftButton_ = place("left.png", {263, 57}))) return;
    if (!(rightButton_ = place("right.png", {450, 57}))) return;
    if (!(upButton_ = place("up.png", {W.width - 200, 57}))) return;

    if (!(gold_ = place("gold_1.png", C + Vec2{375, -185}))) return;
    if (!(hero_ = place("lead_walk_1.png", C + Vec2{-383, -110}))) return;
    setState(tState);
    if (!(leftTrap_ = place("traps_1.png", C + Vec2{-100, -160}))) return;
    if (!(rightTrap_ = place("traps_1.png", C + Vec2{165, -160}))) return;

    gold_->runAction(forever(Utils::createFramesAnimate(0.5f, 0.3f, 1, "gold_2.png", "gold_1.png")));
    bubble_->runAction(forever(seq(ScaleTo::create(2, 0.8f), ScaleTo::create(2, 1.1f))));
    bubble_->runAction(forever(seq(MoveBy::create(2, {-8, 0}), MoveBy::create(2, {8, 0}))));

    startUpdate();
}

int Level_8::state() const { return static_cast<int>(hero_->getUserData()); }

void Level_8::setState(int state) { hero_->setUserData(state); }

// Walking is the frame animation only; the update moves him 5 points a frame.
void Level_8::walk(bool right) {
    setState(right ? tRight : tLeft);
    hero_->stopAllActions();
    hero_->setFlipX(!right);
    engine::Animate* steps =
        right ? Utils::createFramesAnimate(0.3f, 0.3f, 1, "lead_walk_3.png", "lead_walk_2.png", "lead_walk_1.png")
              : Utils::createFramesAnimate(0.3f, 0.3f, 1, "lead_walk_1.png", "lead_walk_2.png", "lead_walk_3.png");
    hero_->runAction(forever(steps));
}

void Level_8::jump(float dx) {
    VoiceUtil::playEffect("jump_jump.mp3", false);
    hero_->stopAllActions();
    hero_->runAction(seq(engine::JumpBy::create(0.5, {dx, 0}, 180, 1), call([this] { jumpFinish(); })));
}

bool Level_8::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    if (!leftTrap_ || !rightTrap_) return true;

    // Every check runs on the same touch, in this order.
    for (engine::Sprite* cloud : {cloud1_, cloud2_, cloud3_})
        if (checkTouch(touch, cloud) && cloud->getUserData() == kCloudResting) cloud->setUserData(kCloudDragged);

    if (checkTouch(touch, hero_)) {
        if (isNearTrap_ && state() == tState && !hero_->isFlipX()) {
            setState(kCrouching);
            engine::log("主角弯下腰");
            stopAndRun(hero_, Utils::createFramesAnimate(0.1f, 0.1f, 1, "lead_move_1.png"));
        } else if (state() == kCrouching) {
            setState(tState);
            engine::log("直起腰来");
            stopAndRun(hero_, Utils::createFramesAnimate(0.1f, 0.1f, 1, "lead_walk_1.png"));
        }
    }

    if (!rightTouch_ && checkTouch(touch, rightButton_)) {
        engine::log("有touch_right");
        rightTouch_ = touch;
        if (state() == tState) {
            engine::log("右走，tRight");
            walk(true);
        }
    }

    if (!leftTouch_ && checkTouch(touch, leftButton_)) {
        engine::log("有touch_left");
        leftTouch_ = touch;
        if (state() == tState) {
            engine::log("左走，tLeft");
            walk(false);
        } else if (state() == kCrouching) {
            setState(kDragging);
            engine::log("向左拖动");
            stopAndRun(hero_, forever(Utils::createFramesAnimate(0.2f, 0.3f, 1, "lead_move_2.png", "lead_move_1.png")));
        }
    }

    if (!upTouch_ && checkTouch(touch, upButton_)) {
        engine::log("有touch_up");
        upTouch_ = touch;
        const int s = state();
        const float w = leftTrap_->getContentSize().width;
        if (s == tUp) {
            // already in the air
        } else if (s == tRight || s == tLeft || s == tUpRight || s == tUpLeft || s == kCrouching || leftTouch_ ||
                   rightTouch_) {
            // With a direction held only a running jump goes; standing still, nothing does.
            if (s == tRight) {
                engine::log("右跳 , tUpRight");
                setState(tUpRight);
                jump(w + 120);
            } else if (s == tLeft) {
                engine::log("左跳 , tUpLeft");
                setState(tUpLeft);
                jump(120 - w);
            }
        } else {
            engine::log("原地 跳，tUp");
            setState(tUp);
            jump(0);
        }
    }
    return true;
}

void Level_8::jumpFinish() {
    switch (state()) {
    case tUp:
        engine::log("跳结束，可以点了，tState");
        setState(tState);
        break;
    case tUpRight:
        if (rightTouch_) {
            engine::log("右跳结束，继续右走 ，tRight");
            walk(true);
        } else {
            engine::log("右跳结束,tState");
            setState(tState);
        }
        break;
    case tUpLeft:
        if (leftTouch_) {
            engine::log("左跳结束，继续左走,tLeft");
            walk(false);
        } else {
            engine::log("左跳结束,tState");
            setState(tState);
        }
        break;
    default: break;
    }
}

void Level_8::touchMoved(engine::Touch* touch) {
    for (engine::Sprite* cloud : {cloud1_, cloud2_, cloud3_}) {
        if (cloud && checkTouch(touch, cloud) && cloud->getUserData() == kCloudDragged) {
            cloud->setPosition(cloud->getPosition() + touch->delta());
            return;
        }
    }
}

bool Level_8::releaseButtons(engine::Touch* touch) {
    if (touch == rightTouch_.get()) {
        engine::log("没touch_right");
        rightTouch_.reset();
    }
    if (touch == leftTouch_.get()) {
        engine::log("没touch_left");
        leftTouch_.reset();
    }
    if (touch != upTouch_.get()) return false;
    engine::log("没touch_up");
    upTouch_.reset();
    return true;
}

// A finger lifted while the level refuses touches (paused, or over) still
// lets go of its button: otherwise that button could never be pressed again.
void Level_8::touchEnded(engine::Touch* touch) {
    const bool wasUp = releaseButtons(touch);
    if (!GameScene::touchBegan(touch) || wasUp || !hero_) return;

    // The end of any other touch, even one that held no button, ends a walk or a pull.
    int settled = 0;
    if (state() == tRight || state() == tLeft) {
        engine::log("tState，停止动作");
        settled = tState;
    } else if (state() == kDragging) {
        settled = kCrouching;
    }
    if (settled) {
        setState(settled);
        // Whatever starts within the 0.1 s (a walk, a jump) stops this first.
        hero_->runAction(seq(delay(0.1), call([this] { stopActionsFromActor(); })));
    }

    const std::pair<engine::Sprite*, Vec2> clouds[] = {
        {cloud1_, cloud1Home_}, {cloud2_, cloud2Home_}, {cloud3_, cloud3Home_}};
    for (auto [cloud, home] : clouds) {
        if (cloud->getUserData() != kCloudDragged) continue;
        cloud->runAction(engine::EaseElasticInOut::create(MoveTo::create(0.5, home), 0.3));
        cloud->setUserData(kCloudResting);
    }
}

// A finger the system takes away lets go like a lifted one.
void Level_8::touchCancelled(engine::Touch* touch) { touchEnded(touch); }

void Level_8::stopActionsFromActor() { hero_->stopAllActions(); }

// Movements are per frame, not scaled by the frame time.
void Level_8::update(float) {
    const engine::Size W = winSize();
    ticker::scrollLeft(tickerLabel_, 1);
    ticker::scrollLeft(cloud1_, 1);
    ticker::scrollLeft(cloud2_, 2);
    ticker::scrollLeft(cloud3_, 0.5f);

    if (hero_->boundingBox().intersects(gold_->boundingBox())) {
        setIsTouchAvailable(false);
        unscheduleAll();
        VoiceUtil::playEffect("jump_cheer.mp3", false);
        // Sixteen frames, the two pictures in turn.
        engine::Animate* cheer = Utils::createFramesAnimate(0.3f, 0.4f, 8, "lead_win.png", "lead_win_2.png");
        stopAndRun(hero_, seq(spawn(cheer, MoveTo::create(0.1, {gold_->getPositionX(), 1.5f * gold_->getPositionY()})),
                              delay(0.5), callGameWin("Level_8,win_text_1")));
        gold_->setVisible(false);
        return; // won: no trap may take it back in the same frame
    }

    const float trapX = leftTrap_->getPositionX();
    isNearTrap_ = hero_->getPositionX() >= trapX - 174 && hero_->getPositionX() <= trapX - 145;

    const float halfWidth = hero_->getContentSize().width / 2;
    if (hero_->getPositionX() <= halfWidth)
        hero_->setPositionX(halfWidth);
    else if (hero_->getPositionX() >= W.width - halfWidth)
        hero_->setPositionX(W.width - halfWidth);

    if (state() == tRight) hero_->setPositionX(hero_->getPositionX() + 5);
    if (state() == tLeft) hero_->setPositionX(hero_->getPositionX() - 5);
    if (state() == kDragging) {
        hero_->setPositionX(hero_->getPositionX() - 2);
        leftTrap_->setPositionX(leftTrap_->getPositionX() - 2);
    }

    // The hero's middle 40 %; a band 20 points high just above each trap's foot.
    heroRect_ = Utils::shrinkRect(hero_->boundingBox(), 0.3f, 0);
    auto spikes = [](const engine::Sprite* trap) {
        const engine::Rect box = trap->boundingBox();
        return engine::Rect(box.getMinX() + 5, box.getMinY() + 20, trap->getContentSize().width - 10, 20);
    };
    leftTrapRect_ = spikes(leftTrap_);
    rightTrapRect_ = spikes(rightTrap_);
    if (state() == kDead) return;
    if (heroRect_.intersects(leftTrapRect_)) {
        engine::log("主角碰到了左边的");
        dieOn(leftTrap_, "Level_8,over_text_1");
    } else if (heroRect_.intersects(rightTrapRect_)) {
        engine::log("主角碰到了右边的");
        dieOn(rightTrap_, "Level_8,over_text_2");
    }
}

// The update keeps running: the ticker and the clouds scroll on under the
// dying hero until the lost dialog shows.
void Level_8::dieOn(engine::Sprite* trap, const char* textKey) {
    setIsTouchAvailable(false);
    VoiceUtil::playEffect("jump_screem.mp3", false);
    const Vec2 onTheSpikes{trap->getPositionX(), trap->getPositionY() + trap->getContentSize().height / 2};
    stopAndRun(hero_,
               seq(spawn(Utils::createFramesAnimate(0.1f, 0.1f, 1, "lead_dead.png"), MoveTo::create(0.1, onTheSpikes)),
                   Utils::createFramesAnimate(0.4f, 0.2f, 1, "lead_jump_2.png", "lead_dead.png", "lead_jump_2.png",
                                              "lead_dead.png", "lead_jump_2.png", "lead_dead.png", "lead_jump_2.png",
                                              "lead_dead.png", "lead_jump_2.png")));
    setState(kDead);
    stopAndRun(trap, seq(Utils::createFramesAnimate(0.4f, 0.2f, 1, "traps_1.png", "traps_2.png", "traps_3.png",
                                                    "traps_2.png", "traps_3.png", "traps_2.png", "traps_3.png"),
                         delay(0.8), callGameOver(textKey)));
}

void Level_8::gameOverAnimation() { gameOverAfter(0.2, "Level_8,over_Text_1"); }

void Level_8::gameWinAnimation() { gameWinAfter(1.5, "Level_8,win_text_1"); }

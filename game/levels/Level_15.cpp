/*
 * Runs the level from the first tap to its verdict. Taps on the stone only raise a counter, which
 * a one-second tick clears and the per-frame update checks, breaking the stone and dropping the
 * board once the count is high enough. Releasing a finger on the player closes the input and
 * starts a chain: the throw, BallMove with the bounce, then BallRun with the roll and the result.
 * The two halves meet in isBoardDown_, which update sets and BallRun reads to choose between
 * winning and losing.
 */
#include "game/levels/Level_15.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <algorithm>

using engine::call;
using engine::delay;
using engine::FadeIn;
using engine::MoveBy;
using engine::MoveTo;
using engine::RotateTo;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// The board slides up and down between these heights (design points from the
// bottom; the height of the window is the same on every phone).
constexpr float kBoardLowest = 299;
constexpr float kBoardHighest = 363;
// Taps on the stone within one second that break it; from the second on it cracks.
constexpr int kTapsToBreak = 4;
constexpr int kTapsToCrack = 2;

} // namespace

Level_15* Level_15::create() {
    return engine::createAutoreleased(new Level_15(), [](Level_15* l) { return l->init(); });
}

bool Level_15::init() {
    if (!initWithTextureName("basketball")) return false;
    setLevelTag(30);
    signUpForTouches(TouchKind::Single);
    isBoardDown_ = false;
    stoneTaps_ = 0;
    setIsTouchAvailable(true);
    return true;
}

void Level_15::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("15_basketball.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_15", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_15,strategy_1"));

    // The label is optional: without it the scene is still built, so BallMove and BallRun test
    // infoLabel_ before using it.
    if ((infoLabel_ = engine::Label::create(Utils::getString("Level_15", "game_text_1"), "fzktjt.ttf", 45))) {
        infoLabel_->setPosition(C + Vec2{0, 200});
        infoLabel_->setColor({0, 0, 0});
        addChild(infoLabel_);
    }

    if (!place("basket_background.png", C)) return;
    if (!(board_ = place("basketball_board.png", C + Vec2{257, 43}))) return;
    board_->setUserData(kIdle);
    if (!(stone_ = place("_stone.png", C + Vec2{344, -129}))) return;
    playerHome_ = C + Vec2{-321, -74};
    if (!(player_ = place("people_01.png", playerHome_))) return;
    player_->setUserData(kIdle);
    if (!(ball_ = place("basketball.png", C + Vec2{-270, 55}))) return;
    // Unseen until BallMove shows it, after the throw's pictures have played.
    ball_->setOpacity(0);
    const engine::Size body = player_->getContentSize();
    // The order matters here: this mark is placed by the player's size, and the next one by this
    // mark's position and size.
    if (!(loseMarkB_ = place("lose_2.png", playerHome_ + Vec2{-0.2f * body.width, 0.3f * body.height}))) return;
    loseMarkB_->setOpacity(0);
    const engine::Size mark = loseMarkB_->getContentSize();
    if (!(loseMarkA_ = place("lose_1.png", loseMarkB_->getPosition() + Vec2{-0.6f * mark.width, 0.3f * mark.height})))
        return;
    loseMarkA_->setOpacity(0);

    // Both start only after the last picture is in place, so update can use stone_ and board_
    // without null tests.
    schedule(&Level_15::updateTime, 1.0f);
    startUpdate();
}

// The marks are placed last: without them the building stopped at a missing
// picture, and the level plays nothing.
bool Level_15::isBuilt() const { return loseMarkA_ != nullptr; }

bool Level_15::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch) || !isBuilt()) return false;
    // One touch acts on one thing, tested in the order player, board, stone. A player who is
    // already pressed or still has an action running is passed over, and the touch is tried on the
    // other two.
    if (player_->getUserData() == kIdle && checkTouch(touch, player_) && player_->runningActionCount() == 0) {
        player_->setUserData(kPressed);
        setDisplayFrame(player_, "people_01.png");
    } else if (board_->getUserData() == kIdle && checkTouch(touch, board_)) {
        board_->setUserData(kDraggable);
    } else if (checkTouch(touch, stone_)) {
        ++stoneTaps_;
        engine::log("countHolder:%d", stoneTaps_);
    }
    return true;
}

void Level_15::touchMoved(engine::Touch* touch) {
    // Under the pause menu a finger put down before it moves nothing.
    if (GameConfig::shareConfig()->getIsPause() || !isBuilt()) return;
    // Once the board is down, its position is that of the corner it tipped over, so the sliding
    // range no longer applies and dragging has to stop.
    if (board_->getUserData() != kDraggable || !checkTouch(touch, board_) || isBoardDown_) return;
    const float y = board_->getPositionY() + touch->delta().y;
    // The finger's vertical travel is added first and limited afterwards: from 350, a move of 20
    // up gives 370, which is cut to 363.
    board_->setPositionY(std::clamp(y, kBoardLowest, kBoardHighest));
}

void Level_15::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch) || !isBuilt()) return;
    if (player_->getPositionX() == playerHome_.x && checkTouch(touch, player_)) {
        player_->stopAllActions();
        // A shot is final: only init turns touches on, and nothing in this class does so again
        // after this line.
        setIsTouchAvailable(false);
        unscheduleAll();
        player_->runAction(
            seq(Utils::createFramesAnimate(0.3f, 0.4f, 1, "people_01.png", "people_02.png", "people_03.png"),
                call([this] { BallMove(); })));
        const float lowest = player_->getContentSize().width;
        const float highest = stone_->getPositionX() - stone_->getContentSize().width;
        // Keeps the player between his own width and one stone's width left of the stone.
        // std::clamp requires that the lower bound not exceed the upper, hence the max: with
        // lowest 200 and highest 150, both bounds become 200.
        player_->setPositionX(std::clamp(player_->getPositionX(), lowest, std::max(lowest, highest)));
    }
    player_->setUserData(kIdle);
    // Set by a release anywhere and never put back to kIdle, so after the first one touchBegan
    // skips its board branch and goes on to the stone.
    board_->setUserData(kDraggable);
}

void Level_15::update(float) {
    // The cracked picture outlasts the tick that clears the count, since nothing puts the whole
    // stone back.
    if (stoneTaps_ >= kTapsToCrack) setDisplayFrame(stone_, "_stone_2.png");
    if (stoneTaps_ < kTapsToBreak) return;
    VoiceUtil::playEffect("boom.mp3", false);
    setDisplayFrame(stone_, "_stone_3.png");
    engine::log("疯狂点击");
    stoneTaps_ = 0;
    // Makes the break happen once. With update still running, two more taps would put the cracked
    // picture over the broken one.
    stopUpdate();
    board_->stopAllActions();
    isBoardDown_ = true;
    // The board tips over its lower right corner, which rests on the stone.
    board_->setAnchorPoint({1, 0});
    // A position refers to the anchor point, so it is set again after the anchor has moved to the
    // corner.
    board_->setPosition(stone_->getPosition() + Vec2{0, 0.365f * board_->getContentSize().height});
    board_->runAction(RotateTo::create(0.5, -90));
    stone_->runAction(spawn(RotateTo::create(0.3, -45), MoveBy::create(0.1, {0, 60})));
}

// The tick keeps its own rhythm and doesn't start with the first tap. Taps at 0.8, 0.9, 1.1 and
// 1.2 s count as two and two: the stone cracks but holds.
void Level_15::updateTime(float) {
    stoneTaps_ = 0;
    engine::log("countHolder1:%d", stoneTaps_);
}

void Level_15::BallMove() {
    if (infoLabel_) {
        infoLabel_->setString(Utils::getString("Level_15", "game_text_3"));
        infoLabel_->runAction(FadeIn::create(0.5));
    }
    ball_->setOpacity(255);
    const engine::Size body = player_->getContentSize();
    const Vec2 bounce = player_->getPosition() + Vec2{0.5f * body.width + 50, -0.5f * body.height + 20};
    ball_->runAction(seq(spawn(engine::JumpTo::create(0.2, bounce, 100, 1), RotateTo::create(0.2, 500)),
                         call([this] { BallRun(); })));
}

// The ball rolls along the floor and stops one stone's width before the stone.
engine::FiniteTimeAction* Level_15::rollToTheStone() const {
    // Uses the ball's height at the time of the call, so it must be called after the bounce has
    // landed, as BallRun does.
    const Vec2 end{stone_->getPositionX() - stone_->getContentSize().width, ball_->getPositionY()};
    return spawn(RotateTo::create(1.4, 2000), engine::EaseIn::create(MoveTo::create(1.4, end), 0.49));
}

void Level_15::BallRun() {
    if (isBoardDown_) {
        VoiceUtil::playEffect("jump_cheer.mp3", false);
        VoiceUtil::playEffect("rectangle_yes.mp3", false);
        if (infoLabel_) {
            infoLabel_->setString(Utils::getString("Level_15", "game_text_2"));
            infoLabel_->runAction(
                spawn(FadeIn::create(0.5), engine::ScaleTo::create(1, 1.3f), MoveBy::create(1, {0, -90})));
        }
        stopAndRun(player_,
                   seq(delay(2), Utils::createFramesAnimate(0.3f, 0.4f, 10, "people_04.png", "people_05.png")));
        // The win comes 1.4 + 4 = 5.4 s after the roll starts, which leaves room for the cheering
        // that begins after 2 s.
        stopAndRun(ball_, seq(rollToTheStone(), delay(4), callGameWin("Level_15,win_text_1")));
        return;
    }
    VoiceUtil::playEffect("rectangle_lose.mp3", false);
    loseMarkB_->setOpacity(255);
    loseMarkA_->setOpacity(255);
    loseMarkA_->runAction(MoveBy::create(0.8, {0, -60}));
    if (infoLabel_) {
        infoLabel_->setString(Utils::getString("Level_15", "game_text_4"));
        infoLabel_->runAction(FadeIn::create(0.5));
    }
    // The loss comes sooner, after 1.4 + 1.2 = 2.6 s.
    stopAndRun(ball_, seq(rollToTheStone(), delay(1.2), callGameOver("Level_15,over_text_1")));
}

void Level_15::gameOverAnimation() { gameOverAfter(0.2, "Level_15,over_Text_1"); }

void Level_15::gameWinAnimation() { gameWinAfter(1.5, "Level_15,win_Text_1"); }

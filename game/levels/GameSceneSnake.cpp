#include "game/levels/GameSceneSnake.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <cmath>

using engine::Vec2;
using engine::delay;
using engine::seq;

namespace {

constexpr int kSegments = 10;
constexpr int kApples = 10;
constexpr int kWeakIndex = 6; // in the snake list: the sixth segment behind the head
// A body segment's tap state, in its user data.
enum TapState { kUntouched = 0, kPressed = 1, kStopped = 2 };

engine::Action* frames(const char* a, const char* b) {
    return engine::forever(Utils::createFramesAnimate(0.3f, 0.4f, 1, a, b));
}

} // namespace

GameSceneSnake* GameSceneSnake::create() {
    return engine::createAutoreleased(new GameSceneSnake(), [](GameSceneSnake* l) { return l->init(); });
}

bool GameSceneSnake::init() {
    if (!initWithTextureName("Snake")) return false;
    setLevelTag(24);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isEnded_ = false;
    return true;
}

// The field's cells start at the window's lower-left corner: the level is laid
// out in window points, not around the centre.
Vec2 GameSceneSnake::cellCentre(int column, int row) const {
    return {static_cast<float>(cellSize_ * column + cellSize_ / 2), static_cast<float>(cellSize_ * row + cellSize_ / 2)};
}

Vec2 GameSceneSnake::step(int direction) const {
    const auto c = static_cast<float>(cellSize_);
    switch (direction) {
    case kDown: return {0, -c};
    case kLeft: return {-c, 0};
    case kUp: return {0, c};
    default: return {c, 0};
    }
}

void GameSceneSnake::initScene() {
    VoiceUtil::playBackgroundMusic("snake_bg.mp3", true);
    addPrompts("Level_Snake", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_Snake,strategy_1"));
    cellSize_ = 70;
    direction_ = kRight;

    const engine::Size win = winSize();
    const int columns = static_cast<int>(win.width / cellSize_); // the wall column; the field is 0 … columns − 1
    const int rows = static_cast<int>(win.height / cellSize_);   // the field's top row
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column) place("snake_bg.png", cellCentre(column, row));
    const int wallRow = static_cast<int>(win.height / cellSize_ + 1);
    for (int column = -1; column <= columns; ++column) {
        for (int row = -1; row <= wallRow; ++row) {
            const bool ring = row == -1 || row == wallRow || column == -1 || column == columns;
            if (!ring) continue;
            if (engine::Sprite* tree = place("tree.png", cellCentre(column, row))) {
                tree->setOpacity(0);
                walls_.push_back(tree);
            }
        }
    }

    engine::Sprite* head = place("snakehead011.png", cellCentre(0, 0), 1, 1);
    engine::Sprite* tail = place("snaketail01.png", {20, -140}, 0, 2);
    if (!head || !tail) return;
    head->setRotation(90);
    head->runAction(frames("snakehead012.png", "snakehead011.png"));
    tail->setRotation(90);
    tail->runAction(frames("snaketail02.png", "snaketail01.png"));
    snake_.push_back(head);
    for (int i = 0; i < kSegments; ++i) {
        // Left at (0, 0): the segments unfold out of the corner during the first moves.
        engine::Sprite* segment = place("snakebody.png", {0, 0}, 0, 3);
        if (!segment) return;
        segment->setUserData(kUntouched);
        snake_.push_back(segment);
        hazards_.push_back(segment);
    }
    snake_.push_back(tail);
    weakSegment_ = snake_[kWeakIndex];

    for (int i = 0; i < kApples; ++i) {
        const int column = static_cast<int>(engine::random48::next() % columns);
        const int row = static_cast<int>(engine::random48::next() % static_cast<int>(win.height / cellSize_ - 2)) + 1;
        if (engine::Sprite* apple = place("apple.png", cellCentre(column, row), 0, 4 + i)) hazards_.push_back(apple);
    }
    schedule(&GameSceneSnake::updateSnake, 0.8f);
}

bool GameSceneSnake::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    touchStart_ = touch->location();
    if (weakSegment_ && checkTouch(touch, weakSegment_) && weakSegment_->getUserData() == kUntouched)
        weakSegment_->setUserData(kPressed);
    return true;
}

void GameSceneSnake::touchEnded(engine::Touch* touch) {
    if (!weakSegment_) return;
    if (checkTouch(touch, weakSegment_)) {
        if (weakSegment_->getUserData() == kPressed) {
            VoiceUtil::playEffect("noseeman_screem.mp3", false);
            pauseNode(); // the snake stops where it is
            weakSegment_->setUserData(kStopped);
            weakSegment_->runAction(engine::TintTo::create(0.5, 243, 214, 207));
        } else if (weakSegment_->getUserData() == kStopped) {
            VoiceUtil::playEffect("noseeman_screem.mp3", false);
            weakSegment_->runAction(
                seq(engine::TintTo::create(0.5, 255, 214, 207), delay(2.0), callGameWin("Level_Snake,win_text_1")));
            stopAndRun(snake_.front(), frames("snakehead022.png", "snakehead021.png"));
            setIsTouchAvailable(false);
        }
    } else {
        // A release anywhere else lets the snake go on and starts the count again.
        resumeNode();
        weakSegment_->setUserData(kUntouched);
    }
    steer(touch->location() - touchStart_);
}

void GameSceneSnake::steer(Vec2 swipe) {
    int wanted = -1;
    if (std::fabs(swipe.x) > std::fabs(swipe.y)) {
        if (swipe.x > 0 && direction_ != kLeft) wanted = kRight;
        if (swipe.x < 0 && direction_ != kRight) wanted = kLeft;
    } else {
        if (swipe.y < 0 && direction_ != kUp) wanted = kDown;
        if (swipe.y > 0 && direction_ != kDown) wanted = kUp;
    }
    if (wanted < 0 || snake_.empty()) return;
    // Refused when any part of the snake, the head included, stands on the cell it would enter.
    const Vec2 target = snake_.front()->getPosition() + step(wanted);
    for (engine::Sprite* part : snake_)
        if (part->getPosition() == target) return;
    direction_ = wanted;
}

// Each sprite's box starts at its position and spans `inset` of its size to
// the right and upwards, so pictures narrower than two cells meet only on the
// same cell. Touching edges meet.
engine::Sprite* GameSceneSnake::getArrayForHit(const std::vector<engine::Sprite*>& list, engine::Sprite* sprite,
                                               float inset) const {
    auto box = [inset](const engine::Sprite* s) {
        const engine::Size size = s->getContentSize();
        return engine::Rect(s->getPosition(), {inset * size.width, inset * size.height});
    };
    const engine::Rect mine = box(sprite);
    for (engine::Sprite* other : list)
        if (box(other).intersects(mine)) return other;
    return nullptr;
}

void GameSceneSnake::updateSnake(float) {
    if (snake_.empty()) return;
    engine::Sprite* head = snake_.front();
    head->setRotation(rotationFor_[direction_]);
    Vec2 left = head->getPosition();
    head->setPosition(left + step(direction_));
    for (std::size_t i = 1; i < snake_.size(); ++i) {
        const Vec2 was = snake_[i]->getPosition();
        snake_[i]->setPosition(left);
        left = was;
    }
    // The tail turns by the segment ahead of it; the last check that holds wins.
    engine::Sprite* tail = snake_.back();
    const Vec2 ahead = snake_[snake_.size() - 2]->getPosition();
    const Vec2 at = tail->getPosition();
    if (at.y < ahead.y) tail->setRotation(90);
    if (at.y > ahead.y) tail->setRotation(-90);
    if (at.x < ahead.x) tail->setRotation(180);
    if (at.x > ahead.x) tail->setRotation(0);

    if (getArrayForHit(walls_, head, 0.5f) && !isEnded_) {
        isEnded_ = true;
        VoiceUtil::playEffect("tthermometer_runaway.mp3", false);
        schedule(&GameSceneSnake::updateSnake, 0.1f); // it races on and leaves the screen
        setIsTouchAvailable(false);
        gameOverAfter(4.0, "Level_Snake,over_text_1");
    }

    engine::Sprite* met = getArrayForHit(hazards_, head, 0.5f);
    if (!met) return;
    head->stopAllActions();
    unscheduleAll();
    setIsTouchAvailable(false);
    if (isEnded_) return;
    isEnded_ = true;
    if (met->getTag() == 3) {
        head->runAction(frames("snakehead021.png", "snakehead022.png"));
        gameOverAfter(3.0, "Level_Snake,over_text_1", head);
    } else {
        VoiceUtil::playEffect("snake_heiheihei.mp3", false);
        head->runAction(frames("snakehead031.png", "snakehead032.png"));
        gameOverAfter(3.0, "Level_Snake,over_text_2", head);
    }
}

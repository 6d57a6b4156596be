// Level 24: the snake.
//
// A grid snake crawls on its own and is steered by swipes, but eating an
// apple, biting its own body and running off the field all lose. The level
// is won by tapping one particular body segment, the sixth behind the head,
// twice: the first tap stops the snake, the second wins.
#pragma once

#include "game/framework/GameScene.h"

#include <array>
#include <vector>

class GameSceneSnake : public GameScene {
public:
    static GameSceneSnake* create();
    bool init() override;
    const char* className() const override { return "GameSceneSnake"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    void updateSnake(float dt);

protected:
    GameSceneSnake() = default;

private:
    enum Direction { kDown = 0, kLeft = 1, kUp = 2, kRight = 3 };

    engine::Vec2 cellCentre(int column, int row) const;
    engine::Vec2 step(int direction) const;
    void steer(engine::Vec2 swipe);
    // The first sprite of the list whose box meets the head's (see the .cpp).
    engine::Sprite* getArrayForHit(const std::vector<engine::Sprite*>& list, engine::Sprite* sprite, float inset) const;

    int direction_ = kRight;
    std::array<float, 4> rotationFor_{-90, 0, 90, 180}; // by direction; the head faces left at 0
    int cellSize_ = 70;
    engine::Vec2 touchStart_;
    // All owned by the sprite batch. The snake: head, ten segments, tail.
    std::vector<engine::Sprite*> snake_;
    std::vector<engine::Sprite*> hazards_; // the ten segments, then the ten apples
    std::vector<engine::Sprite*> walls_;
    engine::Sprite* weakSegment_ = nullptr; // snake_[6]
    bool isEnded_ = false;
};

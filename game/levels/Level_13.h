// Level 46: the bus.
//
// A riddle told as an animation. "Five passengers at the start", the text
// says, while a bus drives along. At the first stop a child gets off and a
// pregnant woman gets on; at the second the other child gets off and a boy and
// a grandfather get on, and the question asks how many are on the bus now.
// Once the bus drives on, a number panel takes the answer. Counting the story
// gives 6, the trap; the answer is 10: the side of the bus folds away and red
// "+1"… count the driver, the baby and the passengers behind the tinted glass.
//
// The bus node's tag is the bus state; the scenery and the stop boards move
// only while it drives. The answer panel becomes usable (and visible) once
// the bus is 320 points past the second stop board.
#pragma once

#include "engine/base/RefPtr.h"
#include "game/framework/GameScene.h"

#include <array>
#include <cstdint>

namespace engine {
class Label;
}

// Where a passenger sits down, in the bus node's space. A waiting passenger
// carries it as its user object (and its seated frame's name as user data).
class SitPoint : public engine::Ref {
public:
    static SitPoint* create(float x, float y);
    bool init(float x, float y);
    float x = 0, y = 0;
};

class Level_13 : public GameScene {
public:
    enum BusState { stopped = 0, moving = 1 };

    static Level_13* create();
    bool init() override;
    const char* className() const override { return "Level_13"; }

    // The two roadside strips and the three road markings that scroll by.
    virtual const std::array<engine::RefPtr<engine::Sprite>, 2>& getGreenbelt() const { return greenbelt_; }
    virtual void setGreenbelt(const std::array<engine::RefPtr<engine::Sprite>, 2>& strips) { greenbelt_ = strips; }
    virtual const std::array<engine::RefPtr<engine::Sprite>, 3>& getLine() const { return line_; }
    virtual void setLine(const std::array<engine::RefPtr<engine::Sprite>, 3>& markings) { line_ = markings; }
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

    void initScene() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch) override;

    void setBus(BusState state);
    void moveBus(float dt);
    void busArrive();
    // A child walks to the back door and off onto the current stop's board.
    void deBus(engine::Sprite* sprite);
    void deBusCallback(engine::Node* node);
    // A waiting passenger walks to the front door, in, and to its seat.
    void takeBus(engine::Sprite* sprite);
    void takeBusCallback(engine::Node* node);

protected:
    Level_13() = default;

private:
    std::array<engine::RefPtr<engine::Sprite>, 2> greenbelt_;
    std::array<engine::RefPtr<engine::Sprite>, 3> line_;
    // All owned by the level layer (the stop boards' passengers by the boards,
    // the panel's buttons by the panel).
    engine::Node* busNode_ = nullptr;
    engine::Sprite* firstStop_ = nullptr;
    engine::Sprite* secondStop_ = nullptr;
    engine::Label* questionLabel_ = nullptr;
    engine::Node* answerPanel_ = nullptr;
    // Its tag is the number chosen, 0 … 20.
    engine::Label* answerLabel_ = nullptr;
    std::int16_t stopCount_ = 0;
};

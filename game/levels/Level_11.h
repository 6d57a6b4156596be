// Level 31: the superman flight.
//
// A flapping-flight game: the hero flies right and keeps falling, every tap
// lifts him a little, and pairs of pipes come from the right; a pipe or the
// ground ends the flight. The course ends with a pair whose gap is narrower
// than the hero, so flying well is never enough. A short loose pipe lies on
// the ground at the start: dragged onto the hero it makes him a super hero,
// who flies much faster, knocks the pipes aside and gets through the last pair.
//
// The sprite batch is the course: the hero, the loose pipe and the pipes live
// in it, and it is shifted every frame so that the hero stays at screen x 180.
// Once the last pair is placed, the batch's content width is where the course
// ends. The hero's tag is his mode; a pipe's tag says which way it stands, or
// that it was knocked aside.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/framework/GameScene.h"

#include <vector>

class Level_11 : public GameScene {
public:
    // The hero's modes. −1 is every node's tag at creation: he starts normal.
    enum Mode { kNormal = -1, kCrashed = 0, kSuper = 1 };
    // A pipe hanging from the top, one standing on the ground, one knocked aside.
    enum PipeTag { kPipeUp = 3, kPipeDown = 4, kKnocked = -1 };

    static Level_11* create();
    bool init() override;
    const char* className() const override { return "Level_11"; }

    // The two ground strips that take turns scrolling by.
    virtual const std::vector<engine::RefPtr<engine::Sprite>>& getGrasses() const { return grasses_; }
    virtual void setGrasses(const std::vector<engine::RefPtr<engine::Sprite>>& grasses) { grasses_ = grasses; }
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();

    void initScene() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // Places the next pipe pair a window's width ahead of the hero.
    void addPipeline(float dt);

protected:
    Level_11() = default;

private:
    // The loose pipe dropped on the hero: super mode, one way.
    void becomeSuper();
    // The hero stops, cries and shows a star: returns the star (null when its
    // frame is missing) for the caller's own script.
    engine::Sprite* crash();
    // The flight is over (won or crashed): no more frames, no more touches.
    void stopFlying();

    std::vector<engine::RefPtr<engine::Sprite>> grasses_;
    // Owned by the sprite batch.
    engine::Sprite* hero_ = nullptr;
    engine::Sprite* pipePiece_ = nullptr;
    // Owned by the level layer; its tag holds the count shown last frame.
    engine::Label* scoreLabel_ = nullptr;
    // The touch dragging the loose pipe; held, so that it never dangles.
    engine::RefPtr<engine::Touch> dragTouch_;
};

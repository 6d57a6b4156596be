/*
 * Builds a walled board of sprites, moves a worker and the boxes on it with four on-screen arrows,
 * and ends the level from two one-second ticks. There is no separate map of the board: a cell is
 * taken when a sprite stands on its centre, so the sprite lists are searched by position. Motion
 * samples only set a flag, which one tick reads to win, while the other tick counts down to the
 * loss. Either ending first stops both ticks and turns touches off, so the other one can't start.
 */
#include "game/levels/GameScenePushBox.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Label.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <cmath>

using engine::MoveBy;
using engine::MoveTo;
using engine::Vec2;
using engine::call;
using engine::seq;

namespace {

constexpr int kColumns = 15;
constexpr int kRows = 7;
constexpr float kCell = 50;

// On its side, so that gravity points along the screen's x axis.
const TiltWindow kOnItsSide{.x = {0.6f, 1.4f}, .y = {-0.4f, 0.25f}, .z = {-0.6f, 0.3f}};

// The arrow keys in the order a touch tests them, their step and the worker's picture.
const struct {
    Vec2 offset;
    float rotation;
    Vec2 step;
    const char* workerFrame;
} kArrows[4] = {
    {{320, -178}, 0, {0, kCell}, "up.png"},
    {{320, -254}, 180, {0, -kCell}, "down.png"},
    {{278, -215}, -90, {-kCell, 0}, "left.png"},
    {{363, -215}, 90, {kCell, 0}, "right.png"},
};

// Moves on the grid take a moment, so the worker's next step waits for it.
constexpr double kStepSeconds = 0.1;

} // namespace

GameScenePushBox* GameScenePushBox::create() {
    return engine::createAutoreleased(new GameScenePushBox(), [](GameScenePushBox* l) { return l->init(); });
}

bool GameScenePushBox::init() {
    if (!initWithTextureName("PushBox")) return false;
    setLevelTag(22);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    setAccelerometerEnabled(true);
    countdown_ = 10;
    tiltCount_ = 0;
    isTilted_ = false;
    return true;
}

// From the screen's centre, column 1 lies at x −350 and column 15 at +350; row 1 lies at y −165
// and row 7 at +135.
Vec2 GameScenePushBox::cell(int column, int row) const { return centre() + Vec2{-400 + kCell * column, -215 + kCell * row}; }

void GameScenePushBox::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("pushBox_bg.mp3", true);
    engine::platform::audio().setMusicVolume(3); // as loud as it goes
    addPrompts("Level_Box", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_Box,strategy_1"));

    place("pushBG.png", C);
    // One mark per free row, in the last free column; its tag, 0 to 4, pairs it with the box built
    // in that row.
    for (int row = 2; row <= 6; ++row)
        if (engine::Sprite* mark = place("five.png", cell(14, row), 0, row - 2)) marks_.push_back(mark);
    for (int column = 1; column <= kColumns; ++column) {
        for (int row = 1; row <= kRows; ++row) {
            const bool border = row == 1 || row == kRows || column == 1 || column == kColumns;
            const bool entrance = column == 2 && row == kRows;
            if (!border || entrance) continue;
            if (engine::Sprite* wall = place("one.png", cell(column, row))) {
                // Walls go into both lists: walls_ stops the worker, obstacles_ stops a pushed
                // box. Marks are in neither and block nothing.
                walls_.push_back(wall);
                obstacles_.push_back(wall);
            }
        }
    }
    for (int row = 2; row <= 6; ++row) {
        // A remainder of 0 to 5 gives column 3 to 8, which keeps column 2, below the entrance,
        // clear for the worker.
        const int column = 3 + static_cast<int>(engine::random48::next() % 6);
        if (engine::Sprite* box = place("four.png", cell(column, row), 0, row - 2)) {
            boxes_.push_back(box);
            obstacles_.push_back(box);
        }
    }
    for (int i = 0; i < 4; ++i)
        if ((arrowKeys_[i] = place("arrow key_01.png", C + kArrows[i].offset)))
            arrowKeys_[i]->setRotation(kArrows[i].rotation);
    workerStart_ = cell(2, kRows);
    worker_ = place("down.png", workerStart_);

    countdownLabel_ = engine::Label::create(strFormat("%d", countdown_), "fzktjt.ttf", 29);
    countdownLabel_->setPosition(C + Vec2{27, 186});
    addChild(countdownLabel_);
    if ((alarmClock_ = engine::Sprite::createWithFrameName("Alarm Clock_01.png"))) {
        alarmClock_->setPosition({-0.5f * alarmClock_->getContentSize().width, 0.5f * winSize().height});
        getActors()->addChild(alarmClock_);
    }
    // The countdown first: in a tick where both would end the level, it wins.
    schedule(&GameScenePushBox::updateOneSecond, 1.0f);
    schedule(&GameScenePushBox::updateCountOnSecond, 1.0f);
}

// Grid positions are cell centres; a small tolerance absorbs the rounding of
// a centre that is not a whole number on some window shapes.
engine::Sprite* GameScenePushBox::standingOn(const std::vector<engine::Sprite*>& sprites, Vec2 at) {
    for (engine::Sprite* s : sprites)
        if (std::fabs(s->getPositionX() - at.x) < 0.5f && std::fabs(s->getPositionY() - at.y) < 0.5f) return s;
    return nullptr;
}

bool GameScenePushBox::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    // Halfway through a step the worker is 25 points off a centre, and the lookups below would
    // miss both boxes and walls. A pushed box moves for the same time as he does, so waiting for
    // him covers it too.
    if (!worker_ || worker_->runningActionCount() > 0) return true;
    int key = -1;
    for (int i = 0; i < 4 && key < 0; ++i)
        if (arrowKeys_[i] && checkTouch(touch, arrowKeys_[i])) key = i;
    if (key < 0) return true;

    const Vec2 step = kArrows[key].step;
    setDisplayFrame(worker_, kArrows[key].workerFrame);
    const Vec2 next = worker_->getPosition() + step;
    // A push has to look one cell further than a plain step: with boxes in columns 4 and 5 of a
    // row, a worker in column 3 can't go right.
    if (engine::Sprite* box = standingOn(boxes_, next)) {
        // Only one box moves, and only into a free cell.
        if (standingOn(obstacles_, box->getPosition() + step)) return true;
        VoiceUtil::playEffect("push_move.mp3", false);
        worker_->runAction(MoveBy::create(kStepSeconds, step));
        box->runAction(MoveBy::create(kStepSeconds, step));
    } else if (!standingOn(walls_, next)) {
        VoiceUtil::playEffect("push_Slide.mp3", false);
        worker_->runAction(MoveBy::create(kStepSeconds, step));
    } else {
        return true; // into a wall: nothing moves
    }
    // Walked off the screen (out through the entrance): back to the start.
    const engine::Size win = winSize();
    // Tested on the step's goal, because the move has only just begun. Left and right allow half
    // the worker's width, top and bottom his whole height.
    const engine::Size size = worker_->getContentSize();
    if (next.x > win.width - size.width / 2 || next.x < size.width / 2 || next.y > win.height - size.height ||
        next.y < size.height) {
        VoiceUtil::playEffect("push_Slide.mp3", false);
        // Takes the place of the step just begun, which would otherwise carry him on from the
        // start cell.
        stopAndRun(worker_, engine::Place::create(workerStart_));
    }
    return true;
}

// Each sample overwrites the flag, so a tick sees only the latest one and a brief tilt between two
// ticks leaves no trace.
void GameScenePushBox::onAcceleration(const engine::Acceleration& sample) { isTilted_ = kOnItsSide.contains(sample); }

void GameScenePushBox::updateOneSecond(float) {
    --countdown_;
    countdownLabel_->setString(strFormat("%d", countdown_));
    if (countdown_ > 0) return;
    unscheduleAll();
    setIsTouchAvailable(false);
    if (!alarmClock_) return gameOver(this, "Level_Box,over_text_1");
    const float halfW = 0.5f * alarmClock_->getContentSize().width;
    const Vec2 offRight{winSize().width + halfW, 0.5f * winSize().height};
    // The parts run one after another, 2 s in and 2 s out with the ringing between. The loss comes
    // last, so it waits more than 4 s.
    alarmClock_->runAction(seq(engine::EaseElasticInOut::create(MoveTo::create(2.0, centre()), 0.3),
                               call([this] { Clock(); }),
                               Utils::createFramesAnimate(1.0f, 0.06f, 15, "Alarm Clock_02.png", "Alarm Clock_01.png"),
                               engine::EaseElasticInOut::create(MoveTo::create(2.0, offRight), 0.3),
                               callGameOver("Level_Box,over_text_1")));
}

// Two ticks in a row on its side: the boxes slide right onto their marks.
void GameScenePushBox::updateCountOnSecond(float) {
    if (!isTilted_) {
        tiltCount_ = 0;
        return;
    }
    // With 10 on the countdown the ninth tick is the last that can win, so the device must be on
    // its side by the eighth.
    if (++tiltCount_ <= 1) return;
    setIsTouchAvailable(false);
    unscheduleAll();
    for (engine::Sprite* box : boxes_) {
        engine::Sprite* mark = nullptr;
        // The tag, not the position, picks the mark, so a box pushed into another row still goes
        // to its own.
        for (engine::Sprite* m : marks_)
            if (m->getTag() == box->getTag()) mark = m;
        if (!mark) continue;
        box->runAction(seq(engine::EaseExponentialIn::create(MoveTo::create(4.0, mark->getPosition())),
                           callGameWin("Level_Box,win_text_1")));
        // Tied to one box so that the sound plays once, 0.8 s before the slides end.
        if (box->getTag() == 4) runAction(seq(engine::delay(3.2), call([this] { flightEffect(); })));
    }
}

void GameScenePushBox::Clock() { VoiceUtil::playEffect("every_time.mp3", false); }

void GameScenePushBox::flightEffect() { VoiceUtil::playEffect("common_move_flight_big.mp3", false); }

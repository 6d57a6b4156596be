/*
 * Runs a rigged five-in-a-row match as a chain of callbacks. greenTurnCallback deals a piece and
 * starts the countdown, a drop goes through gobangAddChessman, and yellowTurnCallback answers
 * inside that same call. The board array decides whether a cell is free; the sprites show the
 * pieces. Touch goes off when a step begins and comes back through recoversOperateCallback once a
 * movement has ended. The game-over flag goes up before the closing animations, which keeps the
 * countdown and the touch handlers still while they play.
 */
#include "game/levels/Level_18.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/DrawNode.h"
#include "game/core/VoiceUtil.h"

#include <cmath>

using engine::call;
using engine::delay;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// Pieces travel at 640 points a second.
double travelTime(Vec2 from, Vec2 to) { return (to - from).length() / 640.0; }

// Where a piece sent back waits: in the lead's hand, or in the professor's.
const Vec2 kGreenHand{304, -220};
const Vec2 kYellowHand{-284, 77};
// The blue piece's place by the lead's bowl.
const Vec2 kTrickRest{350, -281};

} // namespace

// --- the board --------------------------------------------------------------

Level_18::GoBang::GoBang() {
    const Cell green[] = {{6, 0}, {2, 1}, {4, 1}, {5, 1}, {3, 2}, {4, 2}, {3, 3}, {4, 3}};
    // Yellow at (2, 4) and (2, 5) is missing here because initScene adds those two as sprites.
    // With them row 5 holds columns 2 to 5 and column 2 holds rows 2 to 5, which leaves (1, 5),
    // (6, 5) and (2, 6) as winning cells.
    const Cell yellow[] = {{1, 2}, {2, 2}, {2, 3}, {3, 5}, {4, 5}, {5, 5}};
    for (Cell c : green) cells_[c.x][c.y] = Green;
    for (Cell c : yellow) cells_[c.x][c.y] = Yellow;
}

bool Level_18::GoBang::addChessman(int type, int x, int y) {
    if (x < 0 || x >= kSize || y < 0 || y >= kSize || cells_[x][y] != Empty) return false;
    cells_[x][y] = static_cast<ChessType>(type);
    return true;
}

Level_18::ChessType Level_18::GoBang::at(int x, int y) const {
    if (x < 0 || x >= kSize || y < 0 || y >= kSize) return Empty;
    return cells_[x][y];
}

Vec2 Level_18::convertToPoint(int x, int y) const {
    // The offsets are the middle of cell (0, 0). Cell (2, 4) gives 146 - 209 = -63 and 272 - 248 =
    // 24 from the centre.
    return centre() + Vec2{73.0f * static_cast<float>(x) - 209, 68.0f * static_cast<float>(y) - 248};
}

Level_18::Cell Level_18::convertToCoordinate(Vec2 point) const {
    // Cells are 73 × 68 from the board's lower-left corner; left of or below
    // it counts from -1 on.
    const Vec2 d = point - (centre() + Vec2{-245, -282});
    // The cast cuts towards zero, so without the extra 1 a point just left of the board would fall
    // into column 0. With d.x = -10 the cast gives 0 and the result is -1, which addChessman
    // refuses.
    const int x = static_cast<int>(d.x / 73) - (d.x < 0 ? 1 : 0);
    const int y = static_cast<int>(d.y / 68) - (d.y < 0 ? 1 : 0);
    return {x, y};
}

// --- the level --------------------------------------------------------------

Level_18* Level_18::create() {
    return engine::createAutoreleased(new Level_18(), [](Level_18* l) { return l->init(); });
}

bool Level_18::init() {
    if (!initWithTextureName("gobang_match")) return false;
    setLevelTag(45);
    currentGreenPiece_ = nullptr;
    draggedPiece_ = nullptr;
    setIsTouchAvailable(false);
    signUpForTouches(TouchKind::Single);
    return true;
}

void Level_18::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("18_gobang_match.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_18", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_18,strategy_1"));

    if (!place("bg_18.png", C, -1)) return;
    if (!(professor_ = place("professor_1.png", C + Vec2{-350, 142}))) return;
    if (!(professorBowl_ = place("professor_bowl.png", C + Vec2{-343, 7}))) return;
    if (!(lead_ = place("lead_1.png", C + Vec2{362, -151}))) return;
    if (!(leadBowl_ = place("lead_bowl.png", C + Vec2{350, -265}))) return;
    if (!(trickPiece_ = place("blue_1.png", C + kTrickRest, 1))) return;

    timerLabel_ = engine::Label::create("00:10", "DBLCDTEmpBlAck", 32);
    timerLabel_->setColor({0, 0, 0});
    timerLabel_->setPosition(C + Vec2{362, -11});
    timerLabel_->setTag(10);
    addChild(timerLabel_, 1);

    board_ = GoBang();
    // A real sprite, unlike the pieces in the background, because the trick later tints it and
    // measures the distance to it.
    if (board_.addChessman(Yellow, 2, 4) && !(trapPiece_ = place("yellow.png", convertToPoint(2, 4), 0, Yellow)))
        return;

    // The professor opens.
    if (engine::Sprite* first = place("yellow.png", professorBowl_->getPosition(), 0, Yellow))
        gobangAddChessman(first, 2, 5, true);
}

bool Level_18::gobangAddChessman(engine::Sprite* piece, int x, int y, bool animate) {
    setIsTouchAvailable(false);
    const Vec2 target = convertToPoint(x, y);
    // The cell is booked before the sprite moves, so the board is already up to date while a
    // yellow piece is in the air.
    if (!board_.addChessman(piece->getTag(), x, y)) {
        sendBack(piece);
        return false;
    }
    if (!animate) {
        piece->setPosition(target);
        if (piece->getTag() == Green)
            yellowTurnCallback();
        else
            greenTurnCallback();
        return true;
    }
    // Only the professor's pieces fly: up into his hand, a pause, onto the cell.
    VoiceUtil::playEffect("gobang_pi.mp3", false);
    // Measured from where the piece lies now, not from the hand it jumps to first. For the opening
    // at (2, 5) that is about 293 points or 0.46 s, so with the jump and the pause the green turn
    // starts after about 1 s.
    const double flight = travelTime(piece->getPosition(), target);
    piece->runAction(
        seq(spawn(engine::ScaleTo::create(0.35, 1.0f), engine::JumpTo::create(0.35, centre() + kYellowHand, 120, 1)),
            delay(0.2), engine::MoveTo::create(flight, target), call([this] { greenTurnCallback(); })));
    return true;
}

bool Level_18::gobangAddChessman(engine::Sprite* piece, Vec2 point, bool animate) {
    const Cell cell = convertToCoordinate(point);
    return gobangAddChessman(piece, cell.x, cell.y, animate);
}

// Touch returns when the piece has arrived, so it cannot be grabbed on the way. The countdown is
// not stopped: a refused drop costs the player time.
void Level_18::sendBack(engine::Sprite* piece) {
    const Vec2 hand = centre() + (piece->getTag() == Green ? kGreenHand : kYellowHand);
    piece->runAction(seq(engine::MoveTo::create(travelTime(piece->getPosition(), hand), hand),
                         call([this] { recoversOperateCallback(); })));
}

void Level_18::greenTurnCallback() {
    setIsTouchAvailable(false);
    engine::log("NewGreenChess");
    if ((currentGreenPiece_ = place("green.png", leadBowl_->getPosition(), 0, Green))) {
        currentGreenPiece_->setScale(0);
        currentGreenPiece_->runAction(
            seq(spawn(engine::ScaleTo::create(0.35, 1.0f), engine::JumpBy::create(0.35, {-45, 72}, 120, 1)),
                call([this] { recoversOperateCallback(); })));
    }
    // A fresh ten seconds; the label shows them from the first tick on.
    unschedule(&Level_18::timeCountdown);
    timerLabel_->setTag(10);
    schedule(&Level_18::timeCountdown, 1.0f);
}

void Level_18::timeCountdown(float) {
    // The professor's winning flight also ends in greenTurnCallback, which schedules this function
    // again. Without the check that new countdown would go on ticking during the ending.
    if (getIsGameOver()) {
        unschedule(&Level_18::timeCountdown);
        return;
    }
    // The tag is the real count and the text follows it: the first tick turns 10 into 9 and shows
    // 00:09, the tenth reaches 0 and loses.
    const int left = timerLabel_->getTag() - 1;
    timerLabel_->setString(strFormat("00:%02d", left));
    timerLabel_->setTag(left);
    if (left > 0) return;

    VoiceUtil::playEffect("math_time.mp3", false);
    unschedule(&Level_18::timeCountdown);
    setIsTouchAvailable(false);
    setIsGameOver(true);
    if (engine::Sprite* alarm = place("AlarmClock.png", centre(), 1)) {
        auto ring =
            seq(engine::RotateTo::create(0.04, 8), delay(0.16), engine::RotateTo::create(0.04, -8), delay(0.16));
        alarm->runAction(engine::repeat(ring, 3));
    }
    gameOverAnimation();
}

void Level_18::yellowTurnCallback() {
    setIsTouchAvailable(false);
    engine::Sprite* piece = place("yellow.png", professorBowl_->getPosition(), 0, Yellow);
    engine::DrawNode* five = engine::DrawNode::create();
    five->setVisible(false);
    addChild(five, 10);
    if (!piece) return;

    // The professor's three fives, in the order he tries them: the cell he
    // takes, and the ends of the line it completes.
    const struct {
        Cell take, from, to;
    } kFives[] = {{{1, 5}, {1, 5}, {5, 5}}, {{6, 5}, {6, 5}, {2, 5}}, {{2, 6}, {2, 6}, {2, 2}}};
    for (const auto& f : kFives) {
        // The board's refusal is the test for a blocked cell. The player has put down one piece by
        // now, so at most one of the three is blocked: with green on (1, 5) the loop goes on to
        // (6, 5) and the line runs from column 6 back to column 2.
        if (!gobangAddChessman(piece, f.take.x, f.take.y, true)) continue;
        VoiceUtil::playEffect("gobang_heiheiheiheihei.mp3", false);
        // Set now and not with the animation 1.2 s later, so that the green turn's countdown
        // cannot run out in between.
        setIsGameOver(true);
        five->drawSegment(convertToPoint(f.from.x, f.from.y), convertToPoint(f.to.x, f.to.y), 10, {1, 1, 0, 1});
        five->runAction(seq(delay(1.2), engine::Show::create(), call([this] { gameOverAnimation(); }), delay(0.8),
                            engine::Blink::create(0.7, 4)));
        return;
    }
}

bool Level_18::touchBegan(engine::Touch* touch) {
    if (getIsGameOver()) return false;
    // A touch that begins now is not tracked, so a finger kept down until the turn opens still
    // cannot move a piece.
    if (!getIsTouchAvailable()) return true;
    engine::log("touch begin");
    if (trackedTouch_) return true;

    trackedTouch_ = touch;
    const Vec2 at = touch->location();
    // Green has to be tested first. After its hop it lies at (305, -193) from the centre, about 99
    // points from the blue piece's rest and so inside the radius of 100 below; in the other order
    // a touch on its middle would take the blue piece.
    if (currentGreenPiece_ && currentGreenPiece_->boundingBox().contains(at)) {
        draggedPiece_ = currentGreenPiece_;
    } else if (trickPiece_ && (at - trickPiece_->getPosition()).length() < 100) {
        draggedPiece_ = trickPiece_;
        setDisplayFrame(trickPiece_, "blue_2.png");
    }
    engine::log("pChessDrag:%s", draggedPiece_ ? "exist" : "null");
    return true;
}

void Level_18::touchMoved(engine::Touch* touch) {
    if (touch != trackedTouch_.get() || getIsGameOver() || !getIsTouchAvailable()) return;
    if (draggedPiece_) draggedPiece_->setPosition(touch->location());
}

void Level_18::touchEnded(engine::Touch* touch) {
    if (touch != trackedTouch_.get() || getIsGameOver() || !getIsTouchAvailable()) return;
    // From here each path has to see to touch itself: an empty drag reopens it at once, a returned
    // piece on arrival, and a win leaves it off.
    setIsTouchAvailable(false);
    const Vec2 at = touch->location();

    if (!draggedPiece_) {
        setIsTouchAvailable(true);
    } else if (draggedPiece_ == trickPiece_ && trapPiece_ &&
               (trickPiece_->getPosition() - trapPiece_->getPosition()).length() < 35) {
        // The blue piece on the professor's yellow one: it turns green.
        VoiceUtil::playEffect("gobang_pi.mp3", false);
        // The drop may be almost 35 points off, so the blue piece is put exactly on the yellow one
        // before both change colour together. The board array keeps yellow at (2, 4).
        trickPiece_->setPosition(trapPiece_->getPosition());
        for (engine::Sprite* piece : {trickPiece_, trapPiece_})
            piece->runAction(spawn(engine::TintTo::create(1.0, 189, 243, 8), engine::FadeTo::create(1.0, 155)));
        if (engine::Sprite* light = place("light.png", trapPiece_->getPosition(), 10)) {
            light->setOpacity(0);
            light->runAction(seq(
                delay(1.0),
                spawn(engine::FadeIn::create(1.2), engine::RotateTo::create(1.2, 360), call([this] { voiceEffect(); })),
                engine::callN([](engine::Node* n) { setDisplayFrame(static_cast<engine::Sprite*>(n), "green.png"); }),
                call([this] { gameWinAnimation(); })));
        }
        setIsGameOver(true);
    } else if (draggedPiece_ == trickPiece_) {
        restTrickPiece();
    } else {
        // The finger's position picks the cell. A mere tap on the waiting piece at (305, -193)
        // gives column 550 / 73 = 7, which is off the board, so the piece goes back to the hand.
        gobangAddChessman(draggedPiece_, at, false);
    }
    draggedPiece_ = nullptr;
    trackedTouch_.reset();
}

// A drag the system takes away is no drop: the piece goes back, the turn goes on.
void Level_18::touchCancelled(engine::Touch* touch) {
    if (touch != trackedTouch_.get()) return;
    // After the game is over the drag is just forgotten, since a returning piece would switch
    // touch on again.
    if (!getIsGameOver() && draggedPiece_) {
        setIsTouchAvailable(false);
        if (draggedPiece_ == trickPiece_)
            restTrickPiece();
        else
            sendBack(draggedPiece_);
    }
    draggedPiece_ = nullptr;
    trackedTouch_.reset();
}

void Level_18::restTrickPiece() {
    // Its time is measured to a point 5 right of and 4 below the rest: too close to see.
    const Vec2 C = centre();
    const double back = travelTime(trickPiece_->getPosition(), C + Vec2{355, -285});
    trickPiece_->runAction(seq(engine::MoveTo::create(back, C + kTrickRest), engine::callN([](engine::Node* n) {
                                   setDisplayFrame(static_cast<engine::Sprite*>(n), "blue_1.png");
                               }),
                               call([this] { recoversOperateCallback(); })));
}

void Level_18::voiceEffect() {
    VoiceUtil::playEffect("maximum_waou.mp3", false);
    VoiceUtil::playEffect("zero_haha.mp3", false);
}

void Level_18::gameWinAnimation() {
    engine::DrawNode* five = engine::DrawNode::create();
    // The line covers (2, 4), (3, 3), (4, 2), (5, 1) and (6, 0), four of which are green from the
    // start.
    five->drawSegment(convertToPoint(2, 4), convertToPoint(6, 0), 10, {0, 1, 0, 1});
    addChild(five, 10);
    five->runAction(seq(delay(0.8), engine::Blink::create(0.7, 4)));
    gameWinAfter(4.0, "Level_18,win_Text_1");
}

void Level_18::gameOverAnimation() { gameOverAfter(4.0, "Level_18,over_Text_1"); }

/*
 * Plays a bus journey as a timed animation and then judges one number entered by the player. The
 * bus node stays where it is; update() shifts the scenery and stop boards rightwards past it,
 * calls busArrive() at each board and finally enables the panel. busArrive() halts that motion,
 * starts the exchange of passengers and schedules moveBus() to resume. Passengers are handed
 * between a board and the bus node, so their coordinates change space on the way. The bus node's
 * tag, stopCount_ and the answer label's tag carry the state that these steps share.
 */
#include "game/levels/Level_13.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <algorithm>

using engine::delay;
using engine::FadeIn;
using engine::FadeOut;
using engine::MoveBy;
using engine::MoveTo;
using engine::Node;
using engine::ScaleTo;
using engine::seq;
using engine::spawn;
using engine::Sprite;
using engine::Vec2;

namespace {

// The bus node's children, by tag.
constexpr int kInsideTag = 10;
constexpr int kSideTag = 11;
constexpr int kFrontDoorTag = 12;
constexpr int kBackDoorTag = 13;
constexpr int kFrontWheelTag = 14;
constexpr int kBackWheelTag = 15;
constexpr int kSmokeTag = 16;
// Both children share one tag: each stop takes the first one still aboard.
constexpr int kChildTag = 17;

// The answer panel's buttons, by tag.
constexpr int kReduceTag = 100;
constexpr int kAddTag = 101;
constexpr int kClearTag = 102;
constexpr int kConfirmTag = 103;

// Must agree with the sum of kCount and with the "= 10" label in gameWinAnimation().
constexpr int kRightAnswer = 10;
// Upper end of the clamp in touchBegan(). The answer label's tag holds the number, so this must
// stay below kReduceTag, or the label would pass for a button.
constexpr int kMostPeople = 20;

// Points a second: the roadside and the markings, and the stop boards (a
// little faster, so that the bus catches them up).
constexpr float kSceneryPace = 80;
constexpr float kStopPace = 100;

// In the bus node's space: the floor passengers walk on, the front door's
// step and doorway, the back doorway.
constexpr float kFloor = 59;
// The step lies straight below the doorway, 138 points under the floor, so boarding ends in a
// vertical climb.
const Vec2 kFrontStep{93, -79};
const Vec2 kFrontDoorway{93, kFloor};
const Vec2 kBackDoorway{481, kFloor};
// How long a passenger takes to walk the bus's length to a seat.
constexpr float kAisleLength = 717;
// Together with kAisleLength this is a pace, 717 / 3 = 239 points a second; shorter walks take
// proportionally less time.
constexpr float kAisleSeconds = 3;

// Where the count gathers, and the heads it counts: the driver, the boy, a
// passenger, the grandfather and the one beside him, the mother with her baby
// and her neighbour, and two more at the back.
const Vec2 kSum{360, 200};
// Positions are in the bus node's space. The figures add up to 1 + 1 + 1 + 2 + 3 + 1 + 1 = 10,
// which must stay equal to kRightAnswer.
const struct {
    const char* text;
    Vec2 at;
} kCount[] = {{"+1", {80, 232}},  {"+1", {182, 184}}, {"+1", {242, 186}}, {"+2", {288, 185}},
              {"+3", {565, 190}}, {"+1", {618, 190}}, {"+1", {675, 188}}};

const engine::Color3B kQuestionInk{44, 23, 5};
const engine::Color3B kCountRed{255, 0, 0};

// Moves `node` under `parent` without a jump on the screen.
void moveKeepingPlace(Node* node, Node* parent, int z) {
    Node* from = node->parent();
    // A node without a parent, or a missing target, is left untouched.
    if (!from || !parent) return;
    // The world position has to be read while the old parent still defines the node's space;
    // afterwards the same point is expressed in the new parent's space.
    const Vec2 world = from->toWorldSpace(node->getPosition());
    from->removeChild(node, false);
    parent->addChild(node, z);
    node->setPosition(parent->toNodeSpace(world));
}

} // namespace

SitPoint* SitPoint::create(float x, float y) {
    return engine::createAutoreleased(new SitPoint(), [&](SitPoint* p) { return p->init(x, y); });
}

// The parameters are called atX and atY because x and y are the public members they fill.
bool SitPoint::init(float atX, float atY) {
    x = atX;
    y = atY;
    return true;
}

Level_13* Level_13::create() {
    return engine::createAutoreleased(new Level_13(), [](Level_13* l) { return l->init(); });
}

bool Level_13::init() {
    if (!initWithTextureName("bus")) return false;
    setLevelTag(46);
    signUpForTouches(TouchKind::Single);
    stopCount_ = 0;
    // Touches stay off while the story plays; update() turns them on together with the panel.
    setIsTouchAvailable(false);
    return true;
}

// Builds everything in drawing and dependency order. An early return leaves startUpdate() and
// setBus(moving) uncalled, so nothing scrolls; pictures that are only checked with an if may be
// absent without stopping the build.
void Level_13::initScene() {
    const Vec2 C = centre();
    const float W = winSize().width;
    VoiceUtil::playBackgroundMusic("13_bus.mp3", true);
    engine::platform::audio().setMusicVolume(2); // clamped: as loud as it goes
    addPrompts("Level_13", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_13,strategy_1"));

    if (!place("bg_13.png", C, -1)) return;
    // Two roadside strips end to end, the second mirrored so the seam does not show.
    Sprite* stripA = place("greenbelt.png", C + Vec2{0, -46});
    if (!stripA) return;
    // The strips overlap by one point, so their centres are width − 1 apart; the wrap in update()
    // relies on that distance.
    Sprite* stripB = place("greenbelt.png", stripA->getPosition() - Vec2{stripA->getContentSize().width - 1, 0});
    if (!stripB) return;
    stripB->setFlipX(true);
    setGreenbelt({stripA, stripB});
    Sprite* line1 = place("white_line.png", C + Vec2{0, -176});
    if (!line1) return;
    // Three markings half a window apart form a cycle of 1.5 windows, the distance by which
    // update() sends one back.
    Sprite* line2 = place("white_line.png", line1->getPosition() - Vec2{0.5f * W, 0});
    if (!line2) return;
    Sprite* line3 = place("white_line.png", line2->getPosition() - Vec2{0.5f * W, 0});
    if (!line3) return;
    setLine({line1, line2, line3});

    // The bus: its inside, the passengers, the doors and its side over them.
    busNode_ = Node::create();
    // Starts as stopped so that update() does nothing until setBus(moving) at the end of this
    // method.
    busNode_->setTag(stopped);
    Sprite* inside = placeIn(busNode_, "bus_2.png", {0, 0}, -1, kInsideTag);
    if (!inside) return;
    // With the corner as anchor, picture coordinates and bus node coordinates coincide; the doors,
    // seats and kCount positions are given in that space.
    inside->setAnchorPoint({0, 0});
    busNode_->setContentSize(inside->getContentSize());
    busNode_->setPosition(C + Vec2{-350, -180});
    addChild(busNode_, 1);
    // Drawn above the doors (1), the passengers (0) and the inside (−1), so the side hides whoever
    // sits behind it until the win animation removes it.
    if (Sprite* side = placeIn(busNode_, "bus_1.png", {0, 0}, 2, kSideTag)) side->setAnchorPoint({0, 0});
    placeIn(busNode_, "doorFront.png", {85, 122}, 1, kFrontDoorTag);
    placeIn(busNode_, "doorBack.png", {484, 125}, 1, kBackDoorTag);
    placeIn(busNode_, "wheel_1.png", {143, -11}, 0, kFrontWheelTag);
    placeIn(busNode_, "wheel_1.png", {571, -9}, 0, kBackWheelTag);
    if (Sprite* smoke = placeIn(busNode_, "smoke_1.png", {754, 39}, 0, kSmokeTag)) {
        smoke->setVisible(false);
        Utils::playAnimation(smoke, 0.35f, 0.35f, -1, "smoke_1.png", "smoke_2.png");
    }
    for (const char* child : {"little_boy.png", "girl.png"}) {
        // Puts the child between x = 150 and x = 400, left of the back doorway at 481; a draw of
        // 0.5 gives 275.
        const float r = static_cast<float>(engine::random48::nextUnit());
        if (Sprite* kid = placeIn(busNode_, child, {150 + 250 * r, kFloor}, 0, kChildTag))
            kid->setAnchorPoint({0.5f, 0});
    }

    // The stop boards wait off the left edge, a window's width apart, with
    // their passengers. A passenger knows its seat and its seated picture.
    if (!(firstStop_ = placeIn(this, "stop_board.png", {-200, 150}, 3))) return;
    placeIn(firstStop_, "stop_board1.png", {79, 251});
    if (!(secondStop_ = placeIn(this, "stop_board.png", firstStop_->getPosition() - Vec2{W, 0}, 3))) return;
    placeIn(secondStop_, "stop_board2.png", {79, 251});
    const struct {
        Sprite* board;
        int tag;
        const char* frame;
        Vec2 at;
        const char* seated;
        Vec2 seat;
    } waiting[] = {
        {firstStop_, 1, "pregnant_woman_back.png", {-50, 50}, "pregnant_woman_sit.png", {556, 79}},
        {secondStop_, 2, "boy_back.png", {-50, 50}, "boy_sit.png", {176, 75}},
        {secondStop_, 3, "grandpa_back.png", {-120, 50}, "grandpa_sit.png", {283, 73}},
    };
    for (const auto& w : waiting) {
        // The tag does three jobs: busArrive() finds the passenger by it, takeBus() turns it into
        // a waiting time, and gameWinAnimation() looks up tag 1 on the bus to attach the baby. It
        // must not collide with the bus children's tags, which start at 10.
        Sprite* passenger = placeIn(w.board, w.frame, w.at, 0, w.tag);
        if (!passenger) continue;
        passenger->setAnchorPoint({0.5f, 0});
        passenger->setUserObject(SitPoint::create(w.seat.x, w.seat.y));
        // A string literal: it outlives the sprite.
        passenger->setUserData(reinterpret_cast<std::intptr_t>(w.seated));
    }

    if ((questionLabel_ = engine::Label::create("车上开始时有5名乘客", "fzktjt.ttf", 64))) {
        questionLabel_->setColor(kQuestionInk);
        questionLabel_->setPosition(C + Vec2{0, 180});
        addChild(questionLabel_, 5);
    }

    answerPanel_ = Node::create();
    answerPanel_->setPosition(C + Vec2{0, -260});
    addChild(answerPanel_, 4);
    placeIn(answerPanel_, "clear.png", {-140, 0}, 0, kClearTag);
    if (Sprite* reduce = placeIn(answerPanel_, "reduce.png", {-55, 0}, 0, kReduceTag)) reduce->setScale(1.3f);
    if ((answerLabel_ = engine::Label::create("0", "PartyLetPlain", 48))) {
        answerLabel_->setColor({0, 0, 0});
        // The tag, not the text, is the value that touchBegan() changes and judges; both start at
        // 0.
        answerLabel_->setTag(0);
        answerPanel_->addChild(answerLabel_);
    }
    if (Sprite* add = placeIn(answerPanel_, "add.png", {55, 0}, 0, kAddTag)) add->setScale(1.3f);
    placeIn(answerPanel_, "sure.png", {140, 0}, 0, kConfirmTag);
    for (Node* child : answerPanel_->children()) child->setOpacity(0);

    startUpdate();
    setBus(moving);
}

// Switches the tag and what shows it together, so the wheels, smoke and sound cannot disagree with
// what update() does. The smoke's own animation keeps running and is merely hidden at a stop.
void Level_13::setBus(BusState state) {
    if (!busNode_) return;
    busNode_->setTag(state);
    Node* smoke = busNode_->childByTag(kSmokeTag);
    for (int tag : {kFrontWheelTag, kBackWheelTag}) {
        auto* wheel = dynamic_cast<Sprite*>(busNode_->childByTag(tag));
        if (!wheel) continue;
        if (state == moving)
            Utils::playAnimation(wheel, 0.35f, 0.35f, -1, "wheel_1.png", "wheel_2.png");
        else
            wheel->stopAllActions();
    }
    if (smoke) smoke->setVisible(state == moving);
    if (state == moving) VoiceUtil::playEffect("bus_start.mp3", false);
}

// Gives scheduleOnce() a callback of the right signature; the elapsed time is not needed.
void Level_13::moveBus(float) { setBus(moving); }

void Level_13::update(float dt) {
    // While the bus stands, this also freezes the boards, on which the boarding coordinates
    // depend, and keeps the arrival test from running.
    if (!busNode_ || busNode_->getTag() != moving || !firstStop_ || !secondStop_) return;
    const float W = winSize().width;

    // What leaves on the right comes back in on the left, behind its twin.
    for (const engine::RefPtr<Sprite>& strip : greenbelt_) {
        strip->setPositionX(strip->getPositionX() + kSceneryPace * dt);
        // The shift is 2 · (width − 1), twice the spacing of the strips. With a width of 1000 they
        // sit 999 apart, and a strip moved back by 1998 lands 999 behind its twin.
        if (strip->boundingBox().getMinX() > W)
            strip->setPositionX(strip->getPositionX() - 2 * strip->getContentSize().width + 2);
    }
    for (const engine::RefPtr<Sprite>& marking : line_) {
        marking->setPositionX(marking->getPositionX() + kSceneryPace * dt);
        if (marking->boundingBox().getMinX() > W) marking->setPositionX(marking->getPositionX() - 1.5f * W);
    }
    for (Sprite* stop : {firstStop_, secondStop_}) stop->setPositionX(stop->getPositionX() + kStopPace * dt);

    const float busX = busNode_->getPositionX();
    // stopCount_ makes each board trigger once, since its condition stays true after the bus
    // drives on. With the centre at x = 480 the bus is at 130, so the first board, starting at
    // −200, must pass 430: 630 points, or about 6.3 seconds of driving.
    if ((stopCount_ == 0 && busX + 300 < firstStop_->getPositionX()) ||
        (stopCount_ == 1 && busX + 300 < secondStop_->getPositionX()))
        busArrive();

    // Past the second stop the panel shows: a fade-out restarted every frame
    // keeps it opaque, and once the frames stop (at confirm) it fades away.
    if (busX + 320 < secondStop_->getPositionX() && answerPanel_) {
        for (Node* child : answerPanel_->children()) stopAndRun(child, FadeOut::create(0.2));
        // The second arrival comes at 300 points and this at 320, so the panel opens about 0.2
        // seconds after the bus leaves the second stop.
        setIsTouchAvailable(true);
    }
}

void Level_13::busArrive() {
    // Raised before anything else, because the branches below and later deBusCallback() use it to
    // tell which stop this is.
    ++stopCount_;
    setBus(stopped);
    VoiceUtil::playEffect("idea_open.mp3", false);

    // Both doors slide open into the side and close again as the bus leaves.
    const struct {
        int tag;
        float travel;
    } doors[] = {{kFrontDoorTag, 113}, {kBackDoorTag, 111}};
    // 0.4 + 3.2 + 0.4 = 4 seconds, the same as the wait for moveBus(). The moves cancel out, so
    // the doors are back in place for the next stop.
    for (const auto& d : doors)
        if (Node* door = busNode_->childByTag(d.tag))
            door->runAction(seq(MoveBy::create(0.4, {d.travel, 0}), delay(3.2), MoveBy::create(0.4, {-d.travel, 0})));

    if (stopCount_ == 1) {
        if (questionLabel_) questionLabel_->runAction(FadeOut::create(0.35));
        // Half a second lets the doors finish their 0.4 second slide before anyone walks.
        runAction(seq(delay(0.5), engine::call([this] {
                          deBus(dynamic_cast<Sprite*>(busNode_->childByTag(kChildTag)));
                          takeBus(dynamic_cast<Sprite*>(firstStop_->childByTag(1)));
                      })));
    } else if (stopCount_ == 2) {
        if (questionLabel_) {
            questionLabel_->setString("现车上还剩下多少人?");
            questionLabel_->runAction(FadeIn::create(0.35));
        }
        runAction(seq(delay(0.5), engine::call([this] {
                          deBus(dynamic_cast<Sprite*>(busNode_->childByTag(kChildTag)));
                          takeBus(dynamic_cast<Sprite*>(secondStop_->childByTag(2)));
                          takeBus(dynamic_cast<Sprite*>(secondStop_->childByTag(3)));
                      })));
    }
    // The boards must not move before the last passenger has changed parents. The grandfather, tag
    // 3, takes longest: 0.5 + 1.5 + 0.3 + 0.8 = 3.1 seconds. Lengthening any of these steps means
    // checking this wait too.
    scheduleOnce(&Level_13::moveBus, 4.0f);
}

void Level_13::deBus(Sprite* sprite) {
    if (!sprite) return;
    sprite->runAction(
        seq(MoveTo::create(0.6, kBackDoorway), engine::callN([this](Node* node) { deBusCallback(node); })));
}

void Level_13::deBusCallback(Node* node) {
    // From here on the child belongs to the board and is carried off with it when the bus leaves.
    Sprite* board = stopCount_ == 1 ? firstStop_ : secondStop_;
    moveKeepingPlace(node, board, 0);
    node->runAction(MoveBy::create(0.6, {0, -145}));
}

void Level_13::takeBus(Sprite* sprite) {
    if (!sprite || !sprite->parent()) return;
    Node* board = sprite->parent();
    // MoveTo works in the parent's space, and the passenger is still the board's child, so both
    // targets are converted. They are fixed at this moment and hold only while the board stands
    // still.
    const Vec2 step = board->toNodeSpace(busNode_->toWorldSpace(kFrontStep));
    const Vec2 doorway = board->toNodeSpace(busNode_->toWorldSpace(kFrontDoorway));
    // The tag staggers the queue: tag 2 waits 1 second and tag 3 waits 1.5, so they do not climb
    // in together.
    sprite->runAction(seq(delay(sprite->getTag() * 0.5), MoveTo::create(0.3, step), MoveTo::create(0.8, doorway),
                          engine::callN([this](Node* node) { takeBusCallback(node); })));
}

void Level_13::takeBusCallback(Node* node) {
    // Has to come first: the seat and the walking distance below are in the bus node's space.
    moveKeepingPlace(node, busNode_, 0);
    auto* seat = dynamic_cast<SitPoint*>(node->getUserObject());
    if (!seat) return;
    const auto* seated = reinterpret_cast<const char*>(node->getUserData());
    // The mother walks from 93 to 556, 463 / 717 · 3 ≈ 1.9 seconds. A seat to the left of the door
    // would give a negative time, hence the lower limit of 0.
    const float walk = std::max(0.0f, (seat->x - node->getPositionX()) / kAisleLength * kAisleSeconds);
    // The passenger walks along the floor, then jumps to the seat's height and changes picture at
    // the end, so the standing figure is never seen sliding upwards.
    node->runAction(seq(MoveTo::create(walk, {seat->x, kFloor}), engine::Place::create({seat->x, seat->y}),
                        engine::callN([seated](Node* n) { setDisplayFrame(dynamic_cast<Sprite*>(n), seated); })));
}

bool Level_13::touchBegan(engine::Touch* touch) {
    engine::log("TouchAvailable:%s", getIsTouchAvailable() ? "yes" : "no");
    if (!GameScene::touchBegan(touch) || !answerPanel_ || !answerLabel_) return false;

    const Vec2 p = answerPanel_->touchToNodeSpace(touch);
    for (Node* child : answerPanel_->children()) {
        const int tag = child->getTag();
        // Skips the answer label, whose tag lies between 0 and 20.
        if (tag < kReduceTag || tag > kConfirmTag || !child->boundingBox().contains(p)) continue;
        VoiceUtil::playEffect("common_click3.mp3", false);
        if (tag == kConfirmTag) {
            // One answer: no later touch reaches the level, the bus stops for good.
            removeTouchHandlers();
            stopUpdate();
            const bool right = answerLabel_->getTag() == kRightAnswer;
            VoiceUtil::playEffect(right ? "flappy_hihi.mp3" : "boom.mp3", false);
            if (right)
                gameWinAnimation();
            else
                gameOverAnimation();
            return true;
        }
        int value = 0;
        // Clear leaves value at 0. Otherwise the step is clamped: adding at 20 stays at 20, and
        // reducing at 0 stays at 0.
        if (tag != kClearTag) value = std::clamp(answerLabel_->getTag() + (tag == kAddTag ? 1 : -1), 0, kMostPeople);
        answerLabel_->setString(strFormat("%d", value));
        answerLabel_->setTag(value);
        return true;
    }
    return false;
}

void Level_13::gameWinAnimation() {
    // The side turns away like a page (from the level layer, where it stays
    // put) and the doors fade: everyone on board shows.
    if (Node* side = busNode_->childByTag(kSideTag)) {
        moveKeepingPlace(side, this, 2);
        side->runAction(engine::PageTurn3D::create(1.0, {70, 30}));
    }
    for (int tag : {kFrontDoorTag, kBackDoorTag})
        if (Node* door = busNode_->childByTag(tag)) door->runAction(FadeOut::create(0.4));

    // The pregnant woman kept her tag 1 when she moved from the board to the bus node, so the baby
    // is attached to her.
    if (Sprite* baby = placeIn(busNode_->childByTag(1), "baby_1.png", {22, 60})) {
        baby->setAnchorPoint({1, 0.5f});
        baby->setScale(0);
        baby->runAction(seq(ScaleTo::create(1.0, 1.8f), ScaleTo::create(1.0, 1.0f)));
        Utils::playAnimation(baby, 0.5f, 0.5f, -1, "baby_1.png", "baby_2.png");
    }

    int i = 0;
    for (const auto& c : kCount) {
        engine::Label* plus = engine::Label::create(c.text, "AmericanTypewriter-CondensedBold", 35);
        if (!plus) continue;
        plus->setColor(kCountRed);
        plus->setScale(0);
        plus->setPosition(c.at);
        busNode_->addChild(plus, 4);
        // Each label starts 0.6 seconds after the one before. All share the same 6 second wait, so
        // they set off together, reach kSum at 7.5 seconds and fade out there.
        plus->runAction(spawn(seq(delay(0.6 * i), ScaleTo::create(1.6, 3.0f), ScaleTo::create(1.0, 1.0f)),
                              seq(delay(6.0), MoveTo::create(1.5, kSum), FadeOut::create(0.5))));
        ++i;
    }
    if (engine::Label* sum = engine::Label::create("= 10", "AmericanTypewriter-CondensedBold", 64)) {
        sum->setColor(kCountRed);
        sum->setOpacity(0);
        sum->setPosition(kSum);
        busNode_->addChild(sum, 4);
        // Waits 7.5 seconds, the moment the single figures arrive at the same point.
        sum->runAction(
            seq(delay(7.5), spawn(FadeIn::create(0.4), ScaleTo::create(2.4, 1.0f)), ScaleTo::create(1.0, 0.8f)));
    }
    // The sum's last step ends at 7.5 + 2.4 + 1.0 = 10.9 seconds, so the win follows about a
    // second later. Longer animations above need a longer wait here.
    gameWinAfter(12.0, "Level_13,win_Text_1");
}

void Level_13::gameOverAnimation() {
    engine::Animate* boom = Utils::createFramesAnimate(0.25f, 0.25f, 5, "general_boom_1.png", "general_boom_2.png");
    if (Sprite* blast = placeIn(this, "general_boom_1.png", centre(), 10)) {
        blast->setScale(4);
        blast->runAction(boom);
    }
    // Waits for the explosion's full length plus a short margin; without an animation only the 0.1
    // seconds remain and the level still ends.
    gameOverAfter((boom ? boom->duration() : 0) + 0.1, "Level_13,over_Text_1");
}

#include "game/levels/Level_10.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/scene/ProgressTimer.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <algorithm>
#include <array>
#include <cmath>

using engine::call;
using engine::delay;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// The sailing state, kept in the ship's tag.
constexpr int kIdle = -1;
constexpr int kSailing = 1;
constexpr int kPaused = 0;
constexpr int kFinished = -2;
// The cloud's tag: its bolt still to come, or spent.
constexpr int kBoltToCome = 1;
constexpr int kBoltSpent = 0;
// Children of the level layer, and the hull halves in the ship.
constexpr int kBoomTag = 3;
constexpr int kBoltTag = 4;
constexpr int kSternTag = 1;
constexpr int kBowTag = 2;

// The hull's outline from the ship's lower-left corner: bow top, bow bottom,
// stern bottom, stern top; and the iceberg's from its lower-left corner: left
// foot, peak, right foot.
constexpr std::array<Vec2, 4> kHull{{{320, 95}, {282, 10}, {32, 8}, {0, 85}}};
constexpr std::array<Vec2, 3> kBerg{{{0, 10}, {136, 260}, {258, 6}}};

// A cloud drifts to and fro forever by a shift, a duration and two pauses drawn once.
void drift(engine::Node* cloud) {
    const float dx = static_cast<float>(engine::random48::nextUnit() * 50 - 25);
    const double duration = 2 + engine::random48::nextUnit() * 2;
    const double firstPause = engine::random48::nextUnit() * 1.5;
    const double secondPause = engine::random48::nextUnit() * 1.5;
    cloud->runAction(engine::forever(seq(engine::MoveBy::create(duration, {dx, 0}), delay(firstPause),
                                         engine::MoveBy::create(duration, {-dx, 0}), delay(secondPause))));
}

} // namespace

Level_10* Level_10::create() {
    return engine::createAutoreleased(new Level_10(), [](Level_10* l) { return l->init(); });
}

bool Level_10::init() {
    if (!initWithTextureName("Titanic")) return false;
    setLevelTag(40);
    signUpForTouches(TouchKind::Single);
    return true;
}

void Level_10::initScene() {
    const Vec2 C = centre();
    const engine::Size win = winSize();
    VoiceUtil::playBackgroundMusic("10_Titanic.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_10", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_10,strategy_1"));

    engine::Sprite* sky = place("bg_10_sky.png", {0.5f * win.width, win.height});
    if (!sky) return;
    sky->setAnchorPoint({0.5f, 1});
    if (!place("bg_10_ocean.png", C + Vec2{0, -90})) return;
    engine::Sprite* sea = place("bg_10_maritime.png", {0.5f * win.width, 0});
    if (!sea) return;
    sea->setAnchorPoint({0.5f, 0});
    engine::Sprite* leftCloud = place("cloud1.png", {100, win.height - 120}, 1);
    engine::Sprite* rightCloud = place("cloud2.png", {win.width - 100, win.height - 120}, 1);
    if (!leftCloud || !rightCloud) return;
    drift(leftCloud);
    drift(rightCloud);

    if (!(smilingCloud_ = placeIn(this, "cloud_ smile.png", C + Vec2{-25, 180}, 1, kBoltToCome))) return;
    smilingCloud_->setAnchorPoint({0.5f, 0});
    drift(smilingCloud_);
    // The sea again, the near water in front of the ship and the iceberg.
    if (!placeIn(this, "bg_10_ocean.png", C + Vec2{0, -90}, 1)) return;
    if (!placeIn(this, "bg_10_maritime.png", C + Vec2{0, -213}, 3)) return;
    if (!(iceberg_ = placeIn(this, "berg.png", C + Vec2{0, -130}, 2))) return;
    iceberg_->setAnchorPoint({0, 0});

    ship_ = engine::Node::create();
    engine::Sprite* stern = placeIn(ship_, "ship_left.png", {80, 69}, 0, kSternTag);
    engine::Sprite* bow = placeIn(ship_, "ship_right.png", {233, 76}, 0, kBowTag);
    if (!stern || !bow) {
        ship_ = nullptr;
        return;
    }
    ship_->setContentSize(
        {bow->boundingBox().getMaxX(), std::max(stern->boundingBox().getMaxY(), bow->boundingBox().getMaxY())});
    ship_->setPosition({std::min(10.0f, 0.5f * win.width - 500), 196});
    addChild(ship_, 2, kIdle);

    startUpdate();
    setAccelerometerEnabled(true);
}

bool Level_10::touchBegan(engine::Touch* touch) {
    // A scene whose building stopped early has no ship to sail.
    if (!ship_) return false;
    const Vec2 p = touchToNodeSpace(touch);
    if (ship_->boundingBox().contains(p)) {
        switch (ship_->getTag()) {
        case kIdle:
            // The goal is fixed now: just past where the iceberg stands.
            ship_->runAction(seq(engine::MoveTo::create(6.0, {iceberg_->getPositionX() + 50, ship_->getPositionY()}),
                                 call([this] { gameWinAnimation(); })));
            ship_->setTag(kSailing);
            break;
        case kSailing:
            ship_->pauseNode();
            ship_->setTag(kPaused);
            break;
        case kPaused:
            ship_->resumeNode();
            ship_->setTag(kSailing);
            break;
        default: break;
        }
    }
    // The iceberg is held by its part above the water, while the ship waits.
    return iceberg_->boundingBox().contains(p) && p.y > 180 && ship_->getTag() != kSailing;
}

void Level_10::touchMoved(engine::Touch* touch) {
    // It starts at the top of its range: it can only be pushed down, and back.
    const float H = winSize().height;
    iceberg_->setPositionY(std::clamp(iceberg_->getPositionY() + touch->delta().y, 0.5f * H - 250, 0.5f * H - 130));
}

void Level_10::onAcceleration(const engine::Acceleration& sample) {
    // Tossed: every axis reads almost nothing. One jump a run, and only under way.
    if (!ship_ || peakSquare(sample) >= 4 || ship_->getTag() != kSailing || GameConfig::shareConfig()->getIsPause())
        return;
    ship_->runAction(engine::JumpBy::create(2.5, {250, 0}, 220, 1));
    setAccelerometerEnabled(false);
}

void Level_10::update(float) {
    const float bow = ship_->boundingBox().getMaxX();
    if (smilingCloud_->getTag() == kBoltToCome && std::abs(smilingCloud_->getPositionX() - bow) < 50) lightning();

    // The bolt harms only while it is bright, and once the bow is past its middle.
    engine::Node* bolt = childByTag(kBoltTag);
    if (ship_->getTag() != kFinished && bolt && bolt->getOpacity() >= 200 && bow > bolt->boundingBox().getMidX()) {
        struck();
        return;
    }
    if (ship_->getTag() == kFinished) return;

    if (!ship_->boundingBox().intersects(iceberg_->boundingBox())) return;
    std::array<Vec2, 4> hull;
    for (std::size_t i = 0; i < hull.size(); ++i) hull[i] = ship_->getPosition() + kHull[i];
    std::array<Vec2, 3> berg;
    for (std::size_t i = 0; i < berg.size(); ++i) berg[i] = iceberg_->getPosition() + kBerg[i];
    for (std::size_t i = 0; i + 1 < hull.size(); ++i) {
        // The left slope first; the first crossing found is the hit.
        for (std::size_t slope = 0; slope + 1 < berg.size(); ++slope) {
            if (!engine::segmentsCross(hull[i], hull[i + 1], berg[slope], berg[slope + 1])) continue;
            Vec2 at;
            engine::lineIntersection(hull[i], hull[i + 1], berg[slope], berg[slope + 1], &at);
            crash(at, (hull[1] + hull[2]) * 0.5f, berg[1]);
            return;
        }
    }
}

void Level_10::lightning() {
    VoiceUtil::playEffect("titanic_thunder.mp3", false);
    smilingCloud_->pauseNode();
    smilingCloud_->setTag(kBoltSpent);
    engine::Sprite* picture = engine::Sprite::createWithFrameName("lightning.png");
    engine::ProgressTimer* bolt = picture ? engine::ProgressTimer::create(picture) : nullptr;
    if (!bolt) return;
    bolt->setType(engine::ProgressTimer::Type::Bar);
    bolt->setAnchorPoint({0.5f, 1});
    bolt->setPosition(smilingCloud_->getPosition());
    // It grows from the cloud downwards.
    bolt->setMidpoint({0.5f, 1});
    bolt->setBarChangeRate({0, 1});
    addChild(bolt, 1, kBoltTag);
    bolt->runAction(seq(engine::ProgressTo::create(0.4, 100), engine::Blink::create(0.6, 4),
                        engine::FadeOut::create(0.2), call([this] { smilingCloud_->resumeNode(); }),
                        engine::RemoveSelf::create()));
}

void Level_10::finish() {
    ship_->stopAllActions();
    ship_->resumeNode();
    ship_->setTag(kFinished);
    removeTouchHandlers();
    stopUpdate();
}

void Level_10::struck() {
    finish();
    for (engine::Node* half : ship_->children())
        half->runAction(seq(delay(0.3), engine::TintTo::create(0.1, 0, 0, 255)));
    ship_->runAction(
        seq(delay(0.4), engine::ShuffleTiles::create(1.2, {60, 30}, 100), call([this] { gameOverAnimation(); })));
}

void Level_10::crash(Vec2 at, Vec2 hullMiddle, Vec2 peak) {
    VoiceUtil::playEffect("boom.mp3", false);
    finish();

    if (engine::Sprite* boom = placeIn(this, "general_boom_1.png", at, 10, kBoomTag)) {
        boom->setScale(3.0f);
        boom->runAction(seq(Utils::createFramesAnimate(0.25f, 0.25f, 5, "general_boom_1.png", "general_boom_2.png"),
                            call([this] { gameOverAnimation(); }), engine::FadeOut::create(0.4)));
    } else {
        gameOverAnimation();
    }

    const bool onThePeak = std::abs(at.x - peak.x) < 20 && std::abs(at.y - peak.y) < 10;
    if (onThePeak && std::abs(at.x - hullMiddle.x) < 40) {
        engine::Node* stern = ship_->childByTag(kSternTag);
        engine::Node* bow = ship_->childByTag(kBowTag);
        stern->runAction(spawn(engine::BezierBy::create(1.2, {{-25, 12}, {0, 20}, {-135, -260}}),
                               engine::RotateTo::create(1.2, -180)));
        bow->runAction(
            spawn(engine::BezierBy::create(1.2, {{25, 12}, {0, 20}, {135, -260}}), engine::RotateTo::create(1.2, 180)));
        return;
    }
    // It turns about its stern's lower corner: hit on the stern's half it
    // tips bow first, on the bow's half it rears up; either way it goes down.
    const bool sternHalf = at.x <= hullMiddle.x;
    ship_->runAction(seq(delay(0.2), spawn(engine::RotateTo::create(1.2, sternHalf ? 90 : -90),
                                           engine::MoveBy::create(1.2, {sternHalf ? 80.0f : -80.0f, -300}))));
}

void Level_10::gameWinAnimation() {
    removeTouchHandlers();
    stopUpdate();
    gameWin(nullptr, "Level_10,win_Text_1");
}

void Level_10::gameOverAnimation() { gameOverAfter(0.1, "Level_10,over_Text_1"); }

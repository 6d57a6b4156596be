/*
 * Sorts fingers into a two-finger grip that turns the bottle or a one-finger grip that works the
 * cap, and decides the level from where both end up. The touch handlers store the grips, turnTap
 * reads them to stop or restart the stream and to count down waterLeft_, and determination gives
 * the verdict. Letting go does not decide at once: the release and popOff queue action sequences
 * that call turnTap first and determination after it. While such a sequence runs, new touches are
 * ignored, so bottle and cap are at rest when checked. The game-over flag makes the first ending
 * the one that counts.
 */
#include "game/levels/Level_9.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <cmath>

using engine::call;
using engine::delay;
using engine::seq;
using engine::Touch;
using engine::Vec2;

namespace {

// The stream's own flowing animation, and its fades.
constexpr int kFlowTag = 0;
constexpr int kFadeTag = 1;
// Where the cap sits on the neck, in the bottle's space, and how high it
// must be worked before it pops off.
constexpr Vec2 kCapHome{99, 282};
// The cap starts at y 282 and rises 0.4 per move event, so the 38 units up to 320 take about 95
// events.
constexpr float kCapLoose = 320;

} // namespace

Level_9* Level_9::create() {
    return engine::createAutoreleased(new Level_9(), [](Level_9* l) { return l->init(); });
}

bool Level_9::init() {
    if (!initWithTextureName("water")) return false;
    setLevelTag(41);
    waterLeft_ = 10;
    // Multi-touch delivers sets of touches, which the two-finger turn needs in order to compare
    // both fingers within one event.
    signUpForTouches(TouchKind::Multi);
    return true;
}

// Builds the sprites in a fixed order and gives up at the first that fails. stream_ comes after
// face_, bottle_ and cap_, so a non-null stream_ proves that the other three exist; the touch
// handlers test just that one pointer.
void Level_9::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("9_water.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_9", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_9,strategy_1"));

    if (!place("bg_09.png", C, -1)) return;
    if (!(face_ = place("face.png", C + Vec2{-142, 68}))) return;
    if (!(bottle_ = placeIn(this, "bottle.png", C + Vec2{120, -137}, 1))) return;
    // The cap is a child of the bottle: it turns along with it, and its position is in the
    // bottle's space, as kCapHome and nearCap expect.
    if (!(cap_ = placeIn(bottle_, "cover.png", kCapHome))) return;

    if (!(stream_ = placeIn(this, "flow_short_1.png", C + Vec2{155, 0}, 2))) return;
    engine::Sprite* spray = placeIn(stream_, "spray_1.png", {19, 312});
    engine::Sprite* leak = placeIn(stream_, "leakage_1.png", {25, 176});
    if (!spray || !leak) return;
    // The tag lets pourThrough stop this loop alone, without touching a fade that runs on the same
    // sprite.
    stream_->runAction(Utils::createFramesAnimate(0.5f, 0.5f, 2147483646, "flow_short_1.png", "flow_short_2.png"))
        ->setTag(kFlowTag);
    Utils::playAnimation(spray, 0.5f, 0.5f, -1, "spray_1.png", "spray_2.png", "spray_3.png");
    Utils::playAnimation(leak, 0.5f, 0.5f, -1, "leakage_1.png", "leakage_2.png");

    scheduleOnce(&Level_9::timeOut, 50.0f);
}

// Measuring in the bottle's space keeps the test right at any rotation. The area is a square
// around the cap's present position, so it climbs as the cap is worked up.
bool Level_9::nearCap(const Touch* touch) const {
    const Vec2 p = bottle_->touchToNodeSpace(touch);
    const Vec2 cap = cap_->getPosition();
    return std::abs(p.x - cap.x) < 80 && std::abs(p.y - cap.y) < 80;
}

void Level_9::multiTouchBegan(const engine::TouchSet& touches) {
    // A scene whose building stopped early has no water to stop.
    if (!stream_) return;
    for (Touch* touch : touches) {
        // The release and pop sequences end with a 0.35 s delay after their last call, so this
        // also refuses grips during the wait before a check and shortly after it.
        if (bottle_->runningActionCount() > 0 || cap_->runningActionCount() > 0) continue;
        // The grip reaches a little beyond the bottle: 10 % of its width on
        // each side, 20 % of its height above and below.
        const bool onBottle = Utils::shrinkRect(bottle_->boundingBox(), -0.1f, -0.2f).contains(touch->location());
        // One touch fills at most one of the two finger slots, and further fingers are ignored
        // once both are taken. The same touch may also become the cap touch below; the block after
        // the loop settles which role it keeps.
        if (!firstFinger_) {
            if (onBottle) firstFinger_ = touch;
        } else if (!secondFinger_) {
            if (onBottle) secondFinger_ = touch;
        }
        if (!capTouch_ && cap_->isVisible() && nearCap(touch)) capTouch_ = touch;
    }
    // Two fingers turn the bottle; one alone near the cap works the cap.
    if (firstFinger_ && secondFinger_) {
        // Two fingers on the bottle win even if one of them is near the cap. In the other case a
        // finger already working the cap keeps its role: a single finger that lands on the bottle
        // later is put into firstFinger_ and cleared again here.
        capTouch_.reset();
    } else if (capTouch_) {
        firstFinger_.reset();
        secondFinger_.reset();
    }
    // Called once the roles are settled, since turnTap reads them. It runs for each began event,
    // so a further finger landing during a grip also takes one from waterLeft_.
    turnTap();
}

void Level_9::multiTouchMoved(const engine::TouchSet& touches) {
    if (!stream_) return;
    if (firstFinger_ && secondFinger_ &&
        (engine::contains(touches, firstFinger_.get()) || engine::contains(touches, secondFinger_.get()))) {
        Touch* first = firstFinger_.get();
        Touch* second = secondFinger_.get();
        // No turning until both fingers have left the points where they went down.
        if (first->location() == first->startLocation() || second->location() == second->startLocation()) return;
        // A finger that did not move in this event was where it is now before it.
        auto before = [&](const Touch* t) {
            return engine::contains(touches, t) ? t->previousLocation() : t->location();
        };
        // The angle of the line from the second finger to the first, before and after this event;
        // the difference is how far the pair has turned.
        const float previous = (before(first) - before(second)).angle();
        const float now = (first->location() - second->location()).angle();
        // Counter-clockwise radians against clockwise degrees; kept in (0, 360].
        float rotation = bottle_->getRotation() - (now - previous) * 57.29578f;
        // One correction is enough, as the change is at most a full turn. It also absorbs the jump
        // of angle() at half a turn: from 3.10 to -3.10 radians the difference is -6.20, which
        // takes a bottle at 100 to about 455.2 and then to 95.2, the true small turn of -4.8
        // degrees.
        if (rotation > 360) rotation -= 360;
        if (rotation <= 0) rotation += 360;
        bottle_->setRotation(rotation);
        return;
    }
    if (!capTouch_ || !engine::contains(touches, capTouch_.get())) return;
    // The finger has to stay near the cap while it moves; outside the square the cap keeps its
    // height but the grip is not lost.
    if (!cap_->isVisible() || cap_->runningActionCount() > 0 || !nearCap(capTouch_.get())) return;
    // The step is fixed per move event, whatever the direction or length of the stroke, so rubbing
    // to and fro lifts the cap.
    cap_->setPositionY(cap_->getPositionY() + 0.4f);
    if (cap_->getPositionY() >= kCapLoose) {
        VoiceUtil::playEffect("bottle_pu.mp3", false);
        popOff();
        // Dropping the touch here keeps the later lift of this finger from starting a second
        // sequence on the flying cap.
        capTouch_.reset();
    }
}

void Level_9::multiTouchEnded(const engine::TouchSet& touches) {
    if (!stream_) return;
    // Lifting either finger ends the grip for both. A lone finger that held only firstFinger_ gets
    // here too, so a plain tap on the bottle also leads to a check.
    if ((firstFinger_ && engine::contains(touches, firstFinger_.get())) ||
        (secondFinger_ && engine::contains(touches, secondFinger_.get()))) {
        firstFinger_.reset();
        secondFinger_.reset();
        const float rotation = bottle_->getRotation();
        // Snaps to the nearer upright position: 91 to 270 degrees goes to 180, while 90 or 271
        // goes to 0.
        const float upright = rotation > 90 && rotation <= 270 ? 180 : 0;
        // The check falls at 0.4 + 1.65 = 2.05 s. The stream stays off until the turnTap just
        // before it, as the release itself does not restart the water.
        bottle_->runAction(seq(engine::RotateTo::create(0.4, upright), delay(1.65), call([this] { turnTap(); }),
                               call([this] { determination(); }), delay(0.35)));
    }
    if (capTouch_ && engine::contains(touches, capTouch_.get())) {
        if (cap_->getPositionY() >= kCapLoose)
            popOff();
        else
            // Pushed back on: no check follows.
            cap_->runAction(
                seq(engine::MoveTo::create(0.4, kCapHome), delay(1.65), call([this] { turnTap(); }), delay(0.35)));
        capTouch_.reset();
    }
}

// A touch the system takes away lets go as a lifted finger does, so that the
// grip never outlives it.
void Level_9::multiTouchCancelled(const engine::TouchSet& touches) { multiTouchEnded(touches); }

// Throws the cap to a random side with a matching spin, then hides it. determination takes an
// invisible cap for a bottle without one, so the hiding must come before the check.
void Level_9::popOff() {
    // Zero is drawn again, so the sign of a always picks a side. With a = 0.5 the cap travels 140
    // to the right and spins 900 degrees.
    double a = 0;
    while (a == 0) a = engine::random48::nextUnit() * 2 - 1;
    const double r = engine::random48::nextUnit();
    const float side = static_cast<float>(a > 0 ? 100 + 80 * a : -100 - 80 * a);
    const float spin = static_cast<float>(a > 0 ? 720 + 360 * a : -720 - 360 * a);
    // The shrinking waits 0.6 s and lasts 0.6 s, ending together with the 1.2 s jump and spin. The
    // check follows 1.65 s later, 2.85 s after the pop.
    cap_->runAction(
        seq(engine::spawn(engine::JumpBy::create(1.2, {side, 0}, 120 + 30 * r, 1), engine::RotateBy::create(1.2, spin),
                          seq(delay(0.6), engine::ScaleTo::create(0.6, 0.15f), engine::Hide::create())),
            engine::Hide::create(), delay(1.65), call([this] { turnTap(); }), call([this] { determination(); }),
            delay(0.35)));
}

void Level_9::turnTap() {
    // An earlier fade must go first: a fade-out still under way would end in Hide and blank a
    // stream that has just been shown again.
    stream_->stopActionByTag(kFadeTag);
    // A single finger on the bottle does not count as a grip, so the water keeps running for it.
    if ((firstFinger_ && secondFinger_) || capTouch_) {
        stream_->runAction(seq(engine::FadeTo::create(0.3, 0), engine::Hide::create()))->setTag(kFadeTag);
        // Counts calls made while something is gripped. Starting from 10, the tenth brings it to 0
        // and ends the level below.
        --waterLeft_;
    } else {
        stream_->runAction(seq(engine::Show::create(), engine::FadeTo::create(0.3, 255)))->setTag(kFadeTag);
    }
    if (waterLeft_ > 0 || getIsGameOver()) return;
    remark("没有水了");
    removeTouchHandlers();
    gameOverAnimation();
}

// Ends the level as running dry does, but fades the stream out first, since the water may still be
// running at this moment.
void Level_9::timeOut(float) {
    if (getIsGameOver()) return;
    stream_->stopActionByTag(kFadeTag);
    stream_->runAction(seq(engine::FadeOut::create(0.2), engine::Hide::create()));
    remark("没有水了");
    removeTouchHandlers();
    gameOverAnimation();
}

void Level_9::remark(const char* text) {
    if (engine::Label* label = engine::Label::create(text, "fzktjt.ttf", 64)) {
        label->setColor({255, 0, 0});
        // Layer 10 keeps the text in front of the stream and the bottle, which go no higher than
        // 3.
        label->setPosition(centre() + Vec2{132, 180});
        addChild(label, 10);
    }
}

void Level_9::determination() {
    engine::log("determination");
    // Ended already (run dry, or out of time): nothing is decided any more.
    if (getIsGameOver()) return;
    // The exact comparison works because multiTouchEnded turns the bottle to precisely 180 or 0,
    // and no new grip can start before the check.
    if (bottle_->getRotation() == 180) {
        engine::log("game win");
        removeTouchHandlers();
        Utils::playAnimation(face_, 0.5f, 0.5f, -1, "smile_1.png", "smile_2.png");
        pourThrough();
        // The game-over flag is set only when this delayed call runs, so the touch handlers are
        // removed beforehand to keep the player from moving anything in between.
        runAction(seq(delay(0.36), call([this] { gameWinAnimation(); })));
        return;
    }
    // Upright with the cap still on decides nothing, and play goes on.
    if (cap_->isVisible()) return;

    VoiceUtil::playEffect("watermelon_wuwuwu.mp3", false);
    engine::log("game last");
    removeTouchHandlers();
    Utils::playAnimation(face_, 0.5f, 0.5f, -1, "cry_1.png", "cry_2.png");
    pourThrough();
    stream_->setScaleY(1.3f);
    remark("水流走了");
    runAction(seq(delay(0.36), call([this] { gameOverAnimation(); })));
}

void Level_9::pourThrough() {
    // Takes away the spray and the leak, which belong to the short stream.
    stream_->removeAllChildren(true);
    // Without this the endless short-flow loop would go on setting its own frames over the long
    // ones.
    stream_->stopActionByTag(kFlowTag);
    setDisplayFrame(stream_, "flow_long_1.png");
    Utils::playAnimation(stream_, 0.5f, 0.5f, -1, "flow_long_1.png", "flow_long_2.png");
    // The bottle now stands in front of the water.
    reorderChild(stream_, 2);
    reorderChild(bottle_, 3);
}

void Level_9::gameWinAnimation() {
    if (getIsGameOver()) return;
    // The bottle fills from the bottom up.
    if (engine::Sprite* water = engine::Sprite::createWithFrameName("full_water.png")) {
        if (engine::ProgressTimer* fill = engine::ProgressTimer::create(water)) {
            fill->setType(engine::ProgressTimer::Type::Bar);
            // A midpoint at the bottom and a change rate in y only make the bar grow upwards at
            // full width.
            fill->setMidpoint({0.5f, 0});
            fill->setBarChangeRate({0, 1});
            fill->setPosition(bottle_->getPosition());
            addChild(fill, 1);
            fill->runAction(engine::ProgressTo::create(1.8, 100));
        }
    }
    // The win follows 2.2 s from now, 0.4 s after the filling has finished.
    gameWinAfter(1.8 + 0.4, "Level_9,win_Text_1");
    setIsGameOver(true);
}

void Level_9::gameOverAnimation() {
    if (getIsGameOver()) return;
    gameOverAfter(3.0, "Level_9,over_Text_1");
    // From here on both ending methods, timeOut and determination return at once, so a second
    // ending cannot be queued.
    setIsGameOver(true);
}

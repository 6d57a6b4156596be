/*
 * Runs a puzzle of three eggs with two ways to play. Tapping an egg while all are whole starts a
 * losing chain, tapEgg, broken, otherBroken, linked by callbacks at the end of action sequences.
 * Carrying the hammer lets update break the eggs it reaches; the third break wins, and after the
 * first two a one-second timer allows five seconds for the next. Both ways share the state kept in
 * the eggs' user data: idle, touched or broken. Pictures are placed before startUpdate, because
 * update uses the eggs without testing them.
 */
#include "game/levels/Level_21.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::call;
using engine::delay;
using engine::FadeIn;
using engine::MoveBy;
using engine::MoveTo;
using engine::RotateBy;
using engine::ScaleTo;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// Eggs A, B and C from the centre; each shadow lies 12 lower.
const Vec2 kEggOffsets[3] = {{-285, -38}, {0, -38}, {279, -38}};
// Index and x match the eggs above, since chipFall lets the shell of egg i land on shadow i.
const Vec2 kShadowOffsets[3] = {{-285, -50}, {0, -50}, {279, -50}};

// A text of the level in its brown lettering, on the level layer, invisible until it fades in.
engine::Label* addText(engine::Node* layer, const char* key, Vec2 at, bool hidden) {
    // The text is looked up by key. A label that can't be made gives null, which the users of
    // emptyLabel_ and foundLabel_ test, so a lost text doesn't stop the level.
    engine::Label* label = engine::Label::create(Utils::getString("Level_21", key), "fzktjt.ttf", 40);
    if (!label) return nullptr;
    label->setColor({65, 33, 16});
    label->setPosition(at);
    if (hidden) label->setOpacity(0);
    layer->addChild(label);
    return label;
}

} // namespace

Level_21* Level_21::create() {
    return engine::createAutoreleased(new Level_21(), [](Level_21* l) { return l->init(); });
}

bool Level_21::init() {
    if (!initWithTextureName("Egg")) return false;
    setLevelTag(28);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    // 0 is a real egg here, not a mark for "none". The value is read only in the chain that tapEgg
    // starts, after it has been set.
    chosenEgg_ = 0;
    idleSeconds_ = 0;
    hammerBreaks_ = 0;
    return true;
}

void Level_21::initScene() {
    const Vec2 C = centre();
    const engine::Size W = winSize();
    VoiceUtil::playBackgroundMusic("21_Egg.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_21", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_21,strategy_1"));

    if (!place("bg_png8_21.png", C)) return;
    addText(this, "game_text_3", C + Vec2{0, 200}, false);

    // Placed at the origin first, because its position depends on its size, known only once the
    // picture exists. Half its width and height then bring it flush with the lower left corner.
    if (!(curtainLeft_ = place("curtain_left.png", {}))) return;
    const engine::Size curtain = curtainLeft_->getContentSize();
    curtainLeft_->setPosition({curtain.width / 2, curtain.height / 2});
    if (!(curtainRight_ = place("curtain_right.png", {}))) return;
    const engine::Size right = curtainRight_->getContentSize();
    curtainRight_->setPosition({W.width - right.width / 2, right.height / 2});

    for (int i = 0; i < 3; ++i)
        if (!(shadows_[i] = place("shadow.png", C + kShadowOffsets[i]))) return;
    for (int i = 0; i < 3; ++i) {
        if (!(eggs_[i] = place("egg_blue.png", C + kEggOffsets[i]))) return;
        eggs_[i]->setUserData(kIdle);
        const engine::Size egg = eggs_[i]->getContentSize();
        // Both spots are taken from the whole egg and kept, because breaking swaps in another
        // picture.
        labelSpots_[i] = eggs_[i]->getPosition() + Vec2{0, egg.height / 2};
        boySpots_[i] = eggs_[i]->getPosition() + Vec2{0, 40};
    }
    const engine::Size egg = eggs_[0]->getContentSize();
    // Egg 0 is a provisional place: tapEgg moves this single crack picture to whichever egg was
    // tapped.
    if (!(eggSplit_ = place("egg_split1.png", eggs_[0]->getPosition() + Vec2{0, 0.3f * egg.height}))) return;
    eggSplit_->setOpacity(0);
    // One chip for each egg, hidden at the egg's middle until chipFall drops it.
    for (int i = 0; i < 3; ++i) {
        if (!(chips_[i] = place("egg_blue_chip1.png", eggs_[i]->getPosition()))) return;
        chips_[i]->setOpacity(0);
    }
    emptyLabel_ = addText(this, "game_text_1", labelSpots_[0], true);
    foundLabel_ = addText(this, "game_text_2", labelSpots_[0], true);

    // The boy waits, unseen, in one of the eggs; a tapped egg moves him elsewhere.
    if (!(boy_ = place("boy.png", boySpots_[engine::random48::next() % 3]))) return;
    // Both endings set his position before making him visible, so the place chosen above is never
    // seen.
    boy_->setOpacity(0);
    if (!(hammer_ = place("hammer.png", curtainRight_->getPosition() + Vec2{135, 109}))) return;
    putDown(hammer_);
    // Far beyond the screen on every side: the hammer goes wherever the finger takes it.
    hammerArea_ = Utils::shrinkRect(hammer_->boundingBox(), -16, -16);
    // Unlike the other pictures, a missing clock doesn't stop the building; updateOneSecond then
    // ends the level without it. The clock waits beyond the left edge at half the window's height.
    if ((alarmClock_ = place("Alarm Clock_01.png", {}))) {
        alarmClock_->setScale(0.6f);
        alarmClock_->setPosition({-0.5f * alarmClock_->getContentSize().width, 0.5f * W.height});
    }

    // Must stay last: update reads the hammer and all three eggs without null checks, so it may
    // run only after the building has got this far.
    startUpdate();
}

bool Level_21::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    // A scene whose building stopped at a missing picture has no hammer and plays nothing.
    if (!hammer_) return true;
    // The hammer is tried before the eggs. A finger that takes it marks no egg, so the same touch
    // can't also count as a tap.
    if (pickUp(touch, hammer_)) return true;
    // After the first break, tapping is over and the hammer alone plays on.
    for (engine::Sprite* egg : eggs_)
        if (egg && egg->getUserData() == kBroken) return true;
    for (engine::Sprite* egg : eggs_) {
        if (egg && egg->getUserData() == kIdle && checkTouch(touch, egg)) {
            // Only a mark. The tap counts in touchEnded, and only if the finger is lifted on the
            // same egg.
            egg->setUserData(kTouched);
            break;
        }
    }
    return true;
}

void Level_21::touchMoved(engine::Touch* touch) {
    // Under the pause menu a finger put down before it drags nothing.
    if (GameConfig::shareConfig()->getIsPause()) return;
    if (hammerArea_.contains(touchToNodeSpace(touch))) dragBy(hammer_, touch);
}

void Level_21::touchEnded(engine::Touch* touch) {
    // A finger lifted under the pause menu taps nothing, but lets go all the same.
    if (GameScene::touchBegan(touch)) {
        int broken = 0;
        // Each comparison adds 0 or 1, which gives the number of broken eggs.
        for (engine::Sprite* egg : eggs_) broken += egg && egg->getUserData() == kBroken;
        for (int i = 0; i < 3; ++i) {
            // A tap needs an egg marked at the start, a lift still on that egg and a hammer that
            // isn't held.
            if (eggs_[i] && eggs_[i]->getUserData() == kTouched && checkTouch(touch, eggs_[i]) && !isHeld(hammer_) &&
                broken < 3) {
                tapEgg(i);
                break;
            }
        }
    }
    // Comes after the tap test, which still needs the touched mark and the state of the hammer.
    letGo();
}

// A lost finger taps nothing and lets go of everything it held.
void Level_21::touchCancelled(engine::Touch*) { letGo(); }

void Level_21::letGo() {
    // Broken is final. Resetting it here would let an egg be broken again and counted twice.
    for (engine::Sprite* egg : eggs_)
        if (egg && egg->getUserData() != kBroken) egg->setUserData(kIdle);
    putDown(hammer_);
}

// The trap: the hammer swings at the tapped egg, which cracks and is empty.
void Level_21::tapEgg(int egg) {
    setIsTouchAvailable(false);
    chosenEgg_ = egg;
    engine::Sprite* X = eggs_[egg];
    // Marked at once, though the egg still looks whole, so that the letGo that follows in
    // touchEnded doesn't turn it back to idle.
    X->setUserData(kBroken);
    const engine::Size size = X->getContentSize();

    hammer_->setPosition(X->getPosition() + Vec2{0.5f * size.width, 0.6f * size.height});
    // Lift and strike are exact opposites in movement and angle, so repeating the pair brings the
    // hammer back to its start.
    auto lift = [] { return spawn(MoveBy::create(0.3, {50, 30}), RotateBy::create(0.3, 45)); };
    auto strike = [] { return spawn(MoveBy::create(0.3, {-50, -30}), RotateBy::create(0.3, -45)); };
    // Three rounds of 0.6 s and a last lift of 0.3 s make 2.1 s, with the blows landing at 0.6,
    // 1.2 and 1.8 s. The extra lift leaves the hammer raised.
    hammer_->runAction(seq(engine::repeat(seq(lift(), strike()), 3), lift()));

    eggSplit_->setOpacity(255);
    eggSplit_->setPosition(X->getPosition() + Vec2{0, 0.3f * size.height});
    // The first crack shows right away and spreads after 1.1 s, close to the second blow. The
    // callback then hands over to broken().
    eggSplit_->runAction(
        seq(delay(1.1), Utils::createFramesAnimate(0.5f, 0.5f, 1, "egg_split1.png", "egg_split2.png", "egg_split3.png"),
            call([this] { broken(); })));
}

engine::FiniteTimeAction* Level_21::chipFall(int egg) const {
    const engine::Sprite* shadow = shadows_[egg];
    // The landing point lies below the shadow's middle by 0.3 of its height: 12 for a shadow 40
    // high.
    const Vec2 foot = shadow->getPosition() - Vec2{0, 0.3f * shadow->getContentSize().height};
    // Takes 1.1 s in all. The sine ease starts slowly and gathers speed like something falling. A
    // new action is built for each call.
    return seq(FadeIn::create(0.1), engine::EaseSineIn::create(MoveTo::create(1.0, foot)));
}

void Level_21::broken() {
    VoiceUtil::playEffect("egg_break.mp3", false);
    engine::Sprite* chip = chips_[chosenEgg_];
    // The other eggs are dealt with only after this chip has landed, 1.1 s later.
    chip->runAction(seq(chipFall(chosenEgg_), call([this] { otherBroken(); })));
    chip->setOpacity(255);
    setDisplayFrame(eggs_[chosenEgg_], "egg_blue_half.png");
    // The half egg replaces the whole one, so the crack drawn over it has to go.
    eggSplit_->setOpacity(0);
}

void Level_21::otherBroken() {
    VoiceUtil::playEffect("rectangle_lose.mp3", false);
    // Measured now, with the half picture in place, so the text sits on the broken rim.
    // labelSpots_ still holds the top of the whole egg.
    const Vec2 chosenTop =
        eggs_[chosenEgg_]->getPosition() + Vec2{0, 0.5f * eggs_[chosenEgg_]->getContentSize().height};
    if (emptyLabel_) {
        emptyLabel_->setPosition(chosenTop);
        emptyLabel_->runAction(spawn(FadeIn::create(1), ScaleTo::create(1, 1.2f)));
    }
    // Waits the same 3 s as the boy, so text and boy appear together. Its position is set below,
    // well before it shows.
    if (foundLabel_) foundLabel_->runAction(seq(delay(3), spawn(FadeIn::create(1), ScaleTo::create(1, 1.2f))));

    // The boy is always in one of the two eggs that were not tapped.
    int others[2];
    // Collects the two indexes other than the tapped one: tapping egg 1 gives 0 and 2.
    for (int i = 0, n = 0; i < 3; ++i)
        if (i != chosenEgg_) others[n++] = i;
    const int boyEgg = others[engine::random48::next() % 2];
    boy_->setPosition(boySpots_[boyEgg]);
    if (foundLabel_) foundLabel_->setPosition(labelSpots_[boyEgg]);
    // This sequence reports the loss, after the boy has appeared and his crying pictures have
    // played.
    boy_->runAction(seq(delay(3), spawn(FadeIn::create(0.1), call([this] { cryEffect(); })),
                        Utils::createFramesAnimate(0.3f, 0.3f, 15, "lose_1.png", "lose_2.png"),
                        callGameOver("Level_21,over_Text_1")));

    // Both open 3 s later; one break sound stands for the two.
    const int soundingEgg = chosenEgg_ == 1 ? 2 : 1;
    // soundingEgg is always one of these two: tapping egg 1 gives 2, tapping egg 0 or 2 gives 1.
    // Both eggs carry the callback, but only that one makes the noise.
    for (int egg : others) {
        chips_[egg]->runAction(seq(delay(3), chipFall(egg)));
        engine::FiniteTimeAction* sound = call([this, egg, soundingEgg] {
            if (egg == soundingEgg) breakEffect();
        });
        eggs_[egg]->runAction(seq(delay(3), sound, Utils::createFramesAnimate(0.1f, 0.1f, 1, "egg_blue_half.png")));
    }
}

// While the hammer is held: the first unbroken egg whose middle fifth it reaches breaks.
void Level_21::update(float) {
    if (!isHeld(hammer_)) return;
    const engine::Rect head = hammer_->boundingBox();
    for (int i = 0; i < 3; ++i) {
        if (eggs_[i]->getUserData() == kBroken) continue;
        // 0.4 of the size comes off each side and leaves 0.2: of an egg 200 wide, a strip of 40.
        // Brushing the shell is not enough.
        if (!Utils::shrinkRect(eggs_[i]->boundingBox(), 0.4f, 0.4f).intersects(head)) continue;
        // One egg per call at most; if the hammer reaches a second, that one breaks on a later
        // update.
        breakWithHammer(i);
        return;
    }
}

void Level_21::breakWithHammer(int egg) {
    VoiceUtil::playEffect("egg_break.mp3", false);
    // An egg breaks only once, so the third break is the last egg. The boy is put there whatever
    // the order, so no choice of first egg can miss him.
    if (++hammerBreaks_ == 3) {
        VoiceUtil::playEffect("flappy_hihi.mp3", false);
        boy_->setPosition(boySpots_[egg]);
        boy_->setOpacity(255);
        boy_->runAction(seq(Utils::createFramesAnimate(0.3f, 0.3f, 16, "win_1.png", "win_2.png"),
                            callGameWin("Level_21,win_Text_1")));
        // Stops the countdown, so the clock can't turn the win into a loss while the closing
        // pictures run.
        unschedule(&Level_21::updateOneSecond);
    } else {
        // A fresh five seconds from this break on.
        idleSeconds_ = 0;
        // Scheduling anew starts a whole second from this break, where the old timer would have
        // counted a part of one.
        unschedule(&Level_21::updateOneSecond);
        schedule(&Level_21::updateOneSecond, 1.0f);
    }
    // Keeps update from breaking the same egg again while the hammer still lies on it.
    eggs_[egg]->setUserData(kBroken);
    chips_[egg]->runAction(chipFall(egg));
    chips_[egg]->setOpacity(255);
    setDisplayFrame(eggs_[egg], "egg_blue_half.png");
}

void Level_21::updateOneSecond(float) {
    ++idleSeconds_;
    engine::log("%d", idleSeconds_);
    // Ticks 1 to 4 pass and the fifth ends the level, five seconds after the last break.
    if (idleSeconds_ <= 4) return;
    VoiceUtil::playEffect("math_time.mp3", false);
    setIsTouchAvailable(false);
    // Ends this timer too; otherwise the next tick would start the clock's run again.
    unscheduleAll();
    // With no clock to show, the loss is reported at once.
    if (!alarmClock_) return gameOver(this, "Level_21,over_Text_2");
    const engine::Size W = winSize();
    // Half the picture's width beyond the right edge, the mirror of where it waited on the left.
    const Vec2 offRight{W.width + 0.5f * alarmClock_->getContentSize().width, 0.5f * W.height};
    // Two seconds to the middle, the ringing pictures, two seconds out on the right, and only then
    // the loss.
    alarmClock_->runAction(seq(engine::EaseElasticInOut::create(MoveTo::create(2.0, centre()), 0.3),
                               Utils::createFramesAnimate(0.2f, 0.3f, 15, "Alarm Clock_02.png", "Alarm Clock_01.png"),
                               engine::EaseElasticInOut::create(MoveTo::create(2.0, offRight), 0.3),
                               callGameOver("Level_21,over_Text_2")));
}

// Called by the sounding egg in otherBroken. The hammer and broken() play the same sound directly.
void Level_21::breakEffect() { VoiceUtil::playEffect("egg_break.mp3", false); }

void Level_21::cryEffect() { VoiceUtil::playEffect("watermelon_wuwuwu.mp3", false); }

// Uses the text of the tapped egg's loss, not that of the clock.
void Level_21::gameOverAnimation() { gameOverAfter(0.2, "Level_21,over_Text_1"); }

void Level_21::gameWinAnimation() { gameWinAfter(1.5, "Level_21,win_Text_1"); }

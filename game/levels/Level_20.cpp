/*
 * Builds a still scene of sprites and turns the spot where a touch ends into one of six scripts:
 * five that hurt the hero and lose, and a head butt that wins the second time. initScene places
 * the sprites in a fixed order, and the last pointer it sets tells the touch handlers that the
 * scene is complete. touchBegan marks what the finger landed on, and touchEnded picks the script.
 * The outcome is reported from inside the action sequences, by callGameOver or callGameWin, once
 * the pictures have played.
 */
#include "game/levels/Level_20.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::call;
using engine::delay;
using engine::FadeIn;
using engine::FadeOut;
using engine::MoveBy;
using engine::MoveTo;
using engine::RotateTo;
using engine::seq;
using engine::spawn;
using engine::Sprite;
using engine::Vec2;

namespace {

// A frame animation of one picture: how the level switches a sprite's picture.
template <class... Names> engine::Animate* frames(float units, float perUnit, int loops, Names... names) {
    // The pack takes one or more picture names. With a single name and one loop the result is a
    // plain change of picture, as when the hero gets "shoot_1.png".
    return Utils::createFramesAnimate(units, perUnit, loops, names...);
}

// An open rectangle of window coordinates, given around the window centre.
struct Zone {
    // Offsets from the centre, with x0 below x1 and y0 below y1. With a centre at (480, 320),
    // kGunZone covers x from 381 to 477 and y from 409 to 487.
    float x0, x1, y0, y1;
    bool contains(Vec2 at, Vec2 centre) const {
        // Strict comparisons leave the edges out, so a touch exactly on a border belongs to
        // neither of two zones that share it.
        return at.x > centre.x + x0 && at.x < centre.x + x1 && at.y > centre.y + y0 && at.y < centre.y + y1;
    }
};

// Where each weapon aims: the hero's left and right shoulder (the gun, the
// bow) and the melon's left and right half (the bomb, the boomerang). A
// touch that ends there fires the weapon, whatever it began on.
constexpr Zone kGunZone{-99, -3, 89, 167};
// The bomb and boomerang zones share the border x = 8, and a touch exactly on it falls in neither.
constexpr Zone kBombZone{-103, 8, -81, 77};
// The gun zone stops at -3 and this one begins at 2. In the gap between them a touch at (0, 160)
// reaches the head zone, while one at (0, 120) hits nothing.
constexpr Zone kBowZone{2, 89, 89, 167};
constexpr Zone kBoomerangZone{8, 131, -81, 77};
// The top of the hero's head; its lowest band is the shoulders' zones.
constexpr Zone kHeadZone{-77, 50, 153, 277};

} // namespace

// The constructor is protected, so outside code gets its level here. The lambda runs init on the
// new object.
Level_20* Level_20::create() {
    return engine::createAutoreleased(new Level_20(), [](Level_20* l) { return l->init(); });
}

bool Level_20::init() {
    if (!initWithTextureName("watermelon")) return false;
    // The tag follows the level numbering of the header, not the 20 used in the class name, the
    // string keys and the file names.
    setLevelTag(26);
    setIsTouchAvailable(true);
    setAccelerometerEnabled(true);
    signUpForTouches(TouchKind::Single);
    headButtCount_ = 0;
    return true;
}

void Level_20::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("20_watermelon.mp3", true);
    engine::platform::audio().setMusicVolume(2); // as loud as it goes
    addPrompts("Level_20", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_20,strategy_1"));

    // The text asks which weapon would be good for opening the watermelon. It is written here
    // directly, while the prompts come by key.
    engine::Label* question = engine::Label::create("用什么武器开西瓜好呢?", "fzktjt.ttf", 45);
    question->setColor({65, 33, 16});
    question->setPosition(C + Vec2{0, -250});
    addChild(question);

    // A missing picture stops the building here; the touch handlers wait for the last one.
    if (!place("bg_png8_20.png", C)) return;
    if (!(hero_ = place("normal_1.png", C + Vec2{-4, 188}))) return;
    if (!(watermelon_ = place("watermelon.png", C + Vec2{13, -6}))) return;
    // The crack lies at exactly the melon's position, so fading it in looks like damage to the
    // melon itself. Move the two together.
    if (!(melonCrack_ = place("watermelon_crack1.png", C + Vec2{13, -6}))) return;
    if (!(leftHand_ = place("hand_left.png", C + Vec2{-65, -10}))) return;
    if (!(rightHand_ = place("hand_right.png", C + Vec2{85, -10}))) return;
    if (!(firecracker_ = place("firecracker_fire_1.png", C + Vec2{-340, -136}))) return;
    if (!(gun_ = place("gun.png", C + Vec2{-162, -136}))) return;
    if (!(bomb_ = place("bomb_fire_1.png", C + Vec2{10, -136}))) return;
    if (!(bow_ = place("bow.png", C + Vec2{183, -136}))) return;
    if (!(boomerang_ = place("boomerang.png", C + Vec2{345, -136}))) return;
    if (!(bullet_ = place("bullet.png", C + Vec2{-150, -78}))) return;
    if (!(gunBlood_ = place("gun_got_blood.png", C + Vec2{-23, 190}))) return;
    // String and arrow are separate sprites laid over the bow, because fireBow changes the
    // string's picture and sends the arrow off alone. They share the bow's rotation below to stay
    // lined up.
    if (!(bowString_ = place("bow_line2.png", C + Vec2{183, -136}))) return;
    if (!(arrow_ = place("arrow.png", C + Vec2{183, -137}))) return;
    // Being assigned last, this pointer is non-null only if all the sprites above exist. The touch
    // handlers test it alone, so a new sprite they depend on must be placed before it.
    if (!(arrowBlood_ = place("boomerang_blood_right.png", C + Vec2{61, 126}))) return;

    // These four start invisible and are faded in by the scripts: the crack by the first butt, the
    // bullet and its blood by the gun, the other blood by the bow.
    melonCrack_->setOpacity(0);
    bullet_->setOpacity(0);
    gunBlood_->setOpacity(0);
    arrowBlood_->setOpacity(0);
    gun_->setRotation(-54.5f);
    for (Sprite* bowPart : {bow_, bowString_, arrow_}) bowPart->setRotation(-151.7f);
    // The six sprites that touchBegan can pick up start out idle, so isHeld does not report a
    // weapon before it has been touched.
    for (Sprite* s : {hero_, firecracker_, gun_, bomb_, bow_, boomerang_}) putDown(s);
}

bool Level_20::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    // Logged relative to the centre, the same terms in which the zones are given, so a logged
    // point can be compared with them directly.
    const Vec2 at = touch->location() - centre();
    engine::log(" touch:x:%f,y:%f ", at.x, at.y);
    if (!arrowBlood_) return true;
    // The loop stops at the first sprite that takes the touch, so one touch marks at most one. The
    // hero comes last and yields to a weapon that overlaps him.
    for (Sprite* s : {firecracker_, gun_, bomb_, bow_, boomerang_, hero_})
        if (pickUp(touch, s)) break;
    // Accepted even when no sprite was hit, because a touch that began on empty ground may still
    // end in a zone.
    return true;
}

// Nothing follows the finger: only where a touch begins and ends counts.
void Level_20::touchMoved(engine::Touch*) {}

void Level_20::touchEnded(engine::Touch* touch) {
    // The base class check is asked again at the end of the touch, so a finger lifted while
    // touches are refused starts no script.
    if (!GameScene::touchBegan(touch) || !arrowBlood_) return;
    const Vec2 at = touch->location();
    const Vec2 C = centre();
    auto endsOnSelected = [&](Sprite* weapon) { return isHeld(weapon) && checkTouch(touch, weapon); };

    // The order decides where areas overlap. A touch ending at (20, 160) from the centre lies in
    // both the bow and the head zone and fires the bow; at (20, 170) it is above the bow zone and
    // butts. The firecracker has no zone and must be hit itself. The butt also waits until hero
    // and crack run no action.
    if (endsOnSelected(firecracker_))
        fireFirecracker();
    else if (endsOnSelected(gun_) || kGunZone.contains(at, C))
        fireGun();
    else if (endsOnSelected(bomb_) || kBombZone.contains(at, C))
        fireBomb();
    else if (endsOnSelected(bow_) || kBowZone.contains(at, C))
        fireBow();
    else if (endsOnSelected(boomerang_) || kBoomerangZone.contains(at, C))
        fireBoomerang();
    else if (kHeadZone.contains(at, C) && hero_->runningActionCount() == 0 && melonCrack_->runningActionCount() == 0)
        headButt();
}

void Level_20::onAcceleration(const engine::Acceleration& sample) {
    engine::log(" x:%f,y:%f,z:%f ", sample.x, sample.y, sample.z);
}

// --- the weapons: each hurts the hero and loses -----------------------------

void Level_20::fireFirecracker() {
    // Touches go off before any action starts, so no second weapon can be fired into the running
    // script. The other weapons do the same.
    setIsTouchAvailable(false);
    firecracker_->runAction(
        seq(engine::repeat(frames(0.2f, 0.4f, 1, "firecracker_fire_1.png", "firecracker_fire_2.png"), 7),
            frames(0.2f, 0.4f, 11, "firecracker_fire_3.png", "firecracker_fire_4.png"),
            callGameOver("Level_20,over_text_1")));
    // heroBlackened has no ending of its own. The loss is reported by the firecracker's sequence
    // above, after its last frames.
    hero_->runAction(heroBlackened());
    putDown(firecracker_);
}

void Level_20::fireGun() {
    engine::log("2");
    setIsTouchAvailable(false);
    VoiceUtil::playEffect("watermelon_shoot.mp3", false);
    // Fading in takes 0.1 s and the flight 1 s, so the bullet arrives at 1.1 s. Blood and crying
    // start at 1 s, just before that, and hide the stop.
    bullet_->runAction(seq(FadeIn::create(0.1), MoveTo::create(1, centre() + Vec2{-27, 190}), FadeOut::create(0.1)));
    gunBlood_->runAction(seq(delay(1), FadeIn::create(0.1)));
    hero_->runAction(heroCries(1));
    putDown(gun_);
}

void Level_20::fireBomb() {
    engine::log("3");
    setIsTouchAvailable(false);
    // Built like the firecracker: the bomb's own sequence reports the loss, and the hero only gets
    // his sooty pictures.
    bomb_->runAction(seq(engine::repeat(frames(0.2f, 0.4f, 1, "bomb_fire_1.png", "bomb_fire_2.png"), 7),
                         frames(0.2f, 0.4f, 11, "bomb_cloud.png"), callGameOver("Level_20,over_text_1")));
    hero_->runAction(heroBlackened());
    putDown(bomb_);
}

void Level_20::fireBow() {
    engine::log("4");
    setIsTouchAvailable(false);
    VoiceUtil::playEffect("watermelon_shoot.mp3", false);
    bowString_->runAction(frames(0.4f, 0.4f, 1, "bow_line1.png"));
    arrow_->runAction(seq(MoveTo::create(0.5, centre() + Vec2{77, 101}), FadeOut::create(0.1)));
    // The 0.5 s matches the arrow's flight, and the blood below waits just as long. This script
    // has its own picture and sound in place of heroCries, so it must report the loss itself, at
    // least 2 s after the shot.
    hero_->runAction(seq(delay(0.5), spawn(frames(0.2f, 0.2f, 1, "shoot_1.png"), call([this] { eEffect(); })),
                         delay(1.5), callGameOver("Level_20,over_text_1")));
    arrowBlood_->runAction(seq(delay(0.5), FadeIn::create(0.1)));
    putDown(bow_);
}

void Level_20::fireBoomerang() {
    engine::log("5");
    setIsTouchAvailable(false);
    VoiceUtil::playEffect("watermelon_shoot.mp3", false);
    const Vec2 C = centre();
    boomerang_->runAction(seq(spawn(MoveTo::create(1.5, C + Vec2{110, -10}), RotateTo::create(1.5, 2000)),
                              spawn(MoveTo::create(0.5, C + Vec2{160, -10}), RotateTo::create(0.5, 1000))));
    // At 1.5 s the boomerang is at x = 110, beside the hand. In the next 0.5 s both travel 50 to
    // the right, which looks like the hand being carried away.
    rightHand_->runAction(seq(delay(1.5), MoveBy::create(0.5, {50, -50})));
    hero_->runAction(heroCries(1.5));
    putDown(boomerang_);
}

// A blast in front of the hero leaves him sooty from 1.1 s on.
engine::FiniteTimeAction* Level_20::heroBlackened() {
    // Used by the firecracker and the bomb. The spawn starts the boom together with the first
    // sooty picture.
    return seq(delay(1.1), spawn(frames(0.2f, 0.4f, 11, "boom_1.png", "boom_2.png"), call([this] { boomEffect(); })));
}

// Hit by what flew at him, the hero cries from `after` seconds on, then the level is lost.
engine::FiniteTimeAction* Level_20::heroCries(double after) {
    // The callers pass the moment of the hit: 1 for the gun, 1.5 for the boomerang. The loss is
    // already chained on, so they add no ending to their own sprites.
    return seq(delay(after), spawn(frames(0.2f, 0.4f, 18, "cry_1.png", "cry_2.png"), call([this] { CryEffect(); })),
               callGameOver("Level_20,over_text_1"));
}

// --- the answer: the hero's own head ----------------------------------------

void Level_20::headButt() {
    engine::log("赢了");
    ++headButtCount_;
    // Lambdas, so that each use in the sequence gets an action object of its own. Two moves of -40
    // and two of +40 cancel out, and the head returns to its starting height.
    auto down = [] { return spawn(frames(0.2f, 0.2f, 1, "head_down.png"), MoveBy::create(0.1, {0, -40})); };
    auto up = [] { return spawn(frames(0.2f, 0.2f, 1, "win_1.png"), MoveBy::create(0.1, {0, 40})); };
    hero_->runAction(seq(frames(0.2f, 0.2f, 1, "normal_2.png"), down(), up(), down(), up()));

    if (headButtCount_ == 1) {
        VoiceUtil::playEffect("watermelon_ahahaha.mp3", false);
        VoiceUtil::playEffect("flappy_hit.mp3", false);
        // The first butt leaves touches on, since a second is needed. The overlay fades in with
        // its first crack and then shows a deeper one.
        stopAndRun(melonCrack_, seq(FadeIn::create(0.1), delay(0.1), frames(0.2f, 0.2f, 1, "watermelon_crack2.png")));
    } else if (headButtCount_ == 2) {
        VoiceUtil::playEffect("flappy_hihi.mp3", false);
        VoiceUtil::playEffect("flappy_hit.mp3", false);
        // The win is now decided, so further touches must not start a weapon during the closing
        // pictures.
        setIsTouchAvailable(false);
        stopAndRun(melonCrack_,
                   seq(frames(0.2f, 0.4f, 1, "watermelon_crack3.png", "watermelon_crack4.png"), FadeOut::create(0.1)));
        // Melon, hero and hands all wait the same 0.6 s, so the melon falls in half just as the
        // hands vanish and the hero begins to celebrate. Change the three delays together.
        watermelon_->runAction(seq(delay(0.6), frames(0.2f, 0.2f, 1, "watermelon_half.png")));
        hero_->runAction(seq(delay(0.6), frames(0.3f, 0.4f, 6, "win_2.png", "win_1.png"),
                             spawn(frames(0.2f, 0.4f, 11, "win_3.png", "win_4.png"), MoveBy::create(0.1, {0, -50})),
                             callGameWin("Level_20,win_text_1")));
        for (Sprite* hand : {leftHand_, rightHand_}) hand->runAction(seq(delay(0.6), FadeOut::create(0.1)));
    }
}

void Level_20::gameOverAnimation() { gameOverAfter(0.2, "Level_20,over_Text_1"); }

void Level_20::gameWinAnimation() { gameWinAfter(1.5, "Level_20,win_Text_1"); }

// The three sound methods are called from within sequences, at the moment the matching picture
// appears: this one when the arrow hits.
void Level_20::eEffect() { VoiceUtil::playEffect("face_wrong_e.mp3", false); }

void Level_20::CryEffect() { VoiceUtil::playEffect("watermelon_wuwuwu.mp3", false); }

void Level_20::boomEffect() { VoiceUtil::playEffect("boom.mp3", false); }

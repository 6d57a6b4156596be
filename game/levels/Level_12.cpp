/*
 * Four curtained windows each hide a prank, and opening any of them ends in a loss. A touch that
 * begins on a closed curtain marks it pressed, a touch that ends on a pressed curtain opens it,
 * and opening switches touches off and runs that window's scene. Each scene finishes in
 * writeLabel, which finds the open curtain again, shows its text and starts the game over. The
 * curtain's user data carries this state from one step to the next. The win starts in initScene,
 * when a flag in the shared config is already set.
 */
#include "game/levels/Level_12.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Label.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::MoveTo;
using engine::Vec2;
using engine::call;
using engine::delay;
using engine::seq;
using engine::spawn;

namespace {

constexpr engine::Color3B kInk{65, 33, 16};

// Offsets from the screen centre: upper left, upper right, lower left, lower right. The same index
// picks the window, its curtain, its kPrank row and its case in open(), so all four must keep this
// order.
const Vec2 kWindowAt[4] = {{-222, 92}, {214, 92}, {-222, -158}, {214, -158}};
const Vec2 kCurtainAt[4] = {{-219, 97}, {216, 97}, {-219, -154}, {216, -154}};

// What the label says, with which sound, under which window, once a curtain is open.
const struct {
    const char* sound;
    const char* textKey;
    Vec2 offset; // from the window
} kPrank[4] = {
    {"idea_screem.mp3", "game_text_3", {0, -40}},
    {"idea_broken.mp3", "game_text_4", {0, -40}},
    {"boom.mp3", "game_text_5", {0, -40}},
    {"idea_broken.mp3", "game_text_6", {-50, 20}},
};

} // namespace

Level_12* Level_12::create() {
    return engine::createAutoreleased(new Level_12(), [](Level_12* l) { return l->init(); });
}

bool Level_12::init() {
    if (!initWithTextureName("who_idea")) return false;
    setLevelTag(48);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    return true;
}

engine::Label* Level_12::textLabel(const char* key, float size, Vec2 at, int z) {
    engine::Label* label = engine::Label::create(Utils::getString("Level_12", key), "fzktjt.ttf", size);
    label->setColor(kInk);
    label->setPosition(at);
    addChild(label, z);
    return label;
}

void Level_12::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("12_who_idea.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_12", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_12,strategy_1"));

    place("bg_png8_12.png", C);
    textLabel("game_text_1", 45, C + Vec2{0, -30}, 0);
    // Picture numbers run one ahead of the index: window 0 shows windows_1.png and window 3 shows
    // windows_4.png. Numbers 5 to 8 belong to the curtains.
    for (int i = 0; i < 4; ++i) windows_[i] = place(strFormat("windows_%d.png", i + 1).c_str(), C + kWindowAt[i]);
    ghost_ = placeIn(this, "ghost_1.png", C + Vec2{-231, 87});
    hand_ = place("hand_1.png", C + Vec2{246, 80});
    thief_ = place("thief_1.png", C + Vec2{-245, -166});
    toilet_ = place("toilet_1.png", C + Vec2{240, -160});
    // Waits small and fully transparent at the second window's offset, so the hand's throw can
    // start from here without moving it first.
    if ((shitSprite_ = placeIn(this, "shit.png", C + Vec2{214, 92}, 1))) {
        shitSprite_->setScale(0.3f);
        shitSprite_->setOpacity(0);
    }
    for (int i = 0; i < 4; ++i)
        if ((curtains_[i] = placeIn(this, "windows_5.png", C + kCurtainAt[i], 2))) curtains_[i]->setUserData(kClosed);

    // Won from outside: the about screen, opened while this level was current, armed the flag.
    GameConfig* config = GameConfig::shareConfig();
    // The flag is cleared once read, so one arming gives one win. With touches off no curtain can
    // be opened while the label grows; the win follows after 1.5 + 5.0 + 0.3 = 6.8 s.
    if (config->getIsWhoIdeaLevel()) {
        engine::Label* found = textLabel("game_text_2", 34, C + Vec2{0, -290}, 5);
        setIsTouchAvailable(false);
        unscheduleAll();
        config->setIsWhoIdeaLevel(false);
        found->runAction(seq(delay(1.5), engine::ScaleTo::create(5.0, 1.5f), delay(0.3),
                             callGameWin("Level_12,win_text_1")));
    }
}

// One touch marks at most one curtain, the first match in index order. Nothing turns a pressed
// curtain back to closed, so several can be pressed at once. The touch is claimed even when it
// hits no curtain, because its end may still open one.
bool Level_12::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    for (engine::Sprite* curtain : curtains_) {
        if (curtain && checkTouch(touch, curtain) && curtain->getUserData() == kClosed) {
            curtain->setUserData(kPressed);
            break;
        }
    }
    return true;
}

// A pressed curtain opens when a touch ends on it, wherever that touch began.
void Level_12::touchEnded(engine::Touch* touch) {
    // The base class's check for a new touch serves here as a gate for the end of one: if it
    // refuses, nothing opens.
    if (!GameScene::touchBegan(touch)) return;
    for (int i = 0; i < 4; ++i) {
        if (curtains_[i] && checkTouch(touch, curtains_[i]) && curtains_[i]->getUserData() == kPressed) {
            open(i);
            return;
        }
    }
}

void Level_12::open(int index) {
    const Vec2 C = centre();
    VoiceUtil::playEffect("idea_open.mp3", false);
    if (index == 0) VoiceUtil::playEffect("idea_hahalow.mp3", false);
    // From here one prank runs to its end; a second open curtain would confuse writeLabel, which
    // stops at the first it finds.
    setIsTouchAvailable(false);
    unscheduleAll();
    curtains_[index]->runAction(Utils::createFramesAnimate(0.3f, 0.4f, 1, "windows_6.png", "windows_7.png", "windows_8.png"));
    // Must come before the switch: when a scene's sprite is missing, writeLabel runs at once and
    // would find no open curtain, leaving the level without an end.
    curtains_[index]->setUserData(kOpen);

    auto label = call([this] { writeLabel(); });
    switch (index) {
    case 0: // the ghost swoops, then looms
        if (!ghost_) return writeLabel();
        // The endless frame loop runs as an action of its own, since a sequence holding it would
        // never reach its next step.
        ghost_->runAction(engine::forever(Utils::createFramesAnimate(0.3f, 0.4f, 1, "ghost_2.png", "ghost_1.png")));
        ghost_->runAction(seq(engine::EaseBackInOut::create(MoveTo::create(1.0, C + Vec2{-130, 87})),
                              engine::EaseBackInOut::create(MoveTo::create(1.0, C + Vec2{-330, 87})),
                              // One call-back: MoveInCenter stops the ghost's actions, this sequence too.
                              call([this] {
                                  MoveInCenter(ghost_);
                                  writeLabel();
                              })));
        break;
    case 1: // the hand throws
        if (!hand_) return writeLabel();
        // throwDropping only starts an action on another sprite, so the label appears as the throw
        // is launched, not when it lands.
        hand_->runAction(seq(delay(1.0), Utils::createFramesAnimate(0.4f, 0.3f, 1, "hand_1.png", "hand_2.png"),
                             delay(0.9), call([this] { throwDropping(); }), label));
        break;
    case 2: { // the thief blows up
        if (!thief_) return writeLabel();
        thief_->runAction(seq(delay(0.5), engine::ScaleTo::create(0.2, 1.2f),
                              Utils::createFramesAnimate(0.4f, 0.3f, 1, "thief_1.png", "thief_2.png", "thief_3.png",
                                                         "thief_2.png", "thief_3.png"),
                              engine::FadeOut::create(0.5), label));
        // The explosion is a separate sprite, transparent for its first 1.5 s, so the thief can
        // swell and change frames before it shows.
        if (engine::Sprite* boom = placeIn(this, "general_boom_1.png", thief_->getPosition(), 10, 3)) {
            boom->setScale(3.0f);
            boom->setOpacity(0);
            boom->runAction(seq(delay(1.5), spawn(engine::FadeIn::create(1.0),
                                                  Utils::createFramesAnimate(0.2f, 0.3f, 10, "general_boom_1.png",
                                                                             "general_boom_2.png"))));
        }
        break;
    }
    default: // the toilet throws
        if (!toilet_) return writeLabel();
        toilet_->runAction(seq(delay(0.5), Utils::createFramesAnimate(0.3f, 0.4f, 1, "toilet_1.png", "toilet_2.png"),
                               delay(0.9), call([this, C] {
                                   if (shitSprite_) shitSprite_->setPosition(C + Vec2{240, -160});
                                   throwDropping();
                               }),
                               label));
        break;
    }
}

// The dropping flies at the player: out of its window, growing and spinning to the centre.
void Level_12::throwDropping() {
    // Layer 3 lifts it above the curtains on layer 2. It stays unseen for the 1.0 s delay, then
    // flies for 1.0 s, growing from 0.3 to 1.4 while making two full turns (720 degrees), and
    // changes its picture on arrival.
    if (!shitSprite_) return;
    reorderChild(shitSprite_, 3);
    shitSprite_->runAction(seq(delay(1.0),
                               spawn(engine::FadeIn::create(0.1), engine::ScaleTo::create(1.0, 1.4f),
                                     MoveTo::create(1.0, centre()), engine::RotateTo::create(1.0, 720)),
                               Utils::createFramesAnimate(0.1f, 0.1f, 1, "shit_2.png")));
}

void Level_12::MoveInCenter(engine::Sprite* sprite) {
    if (!sprite || sprite != ghost_) return;
    reorderChild(sprite, 2);
    sprite->setScale(3.0f);
    // Ends the endless frame loop as well as the swoop. It has to precede runAction, or the new
    // move would be stopped too. The fade to 100 of 255 leaves the ghost about 39% opaque over the
    // scene.
    sprite->stopAllActions();
    sprite->runAction(spawn(MoveTo::create(0.5, centre()), engine::FadeTo::create(0.5, 100)));
}

void Level_12::writeLabel() {
    for (int i = 0; i < 4; ++i) {
        if (!curtains_[i] || curtains_[i]->getUserData() != kOpen) continue;
        VoiceUtil::playEffect(kPrank[i].sound, false);
        // If the window's sprite is missing, its place is worked out from the table. For the last
        // window the text lands at centre + (214, -158) + (-50, 20) = centre + (164, -138).
        const Vec2 window = windows_[i] ? windows_[i]->getPosition() : centre() + kWindowAt[i];
        textLabel(kPrank[i].textKey, 30, window + kPrank[i].offset, 0);
        gameOverAfter(1.5, "Level_12,over_text_1");
        return;
    }
}

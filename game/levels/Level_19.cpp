/*
 * Plays an eight-second race between a flight and the player's dragging. initScene starts the
 * helicopter's movement, whose end calls planeReach, while update tests in each frame whether the
 * prompt covers the shark's eye. The first hit runs stunShark, which ends the updates and sets
 * hasSound_; the flight itself goes on. planeReach then reads hasSound_ and either lets the child
 * jump to a win or starts the chain through eatActor and hadEat to the loss. Drags depend on the
 * held marks that touchBegan sets and touchEnded clears.
 */
#include "game/levels/Level_19.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/Ticker.h"

using engine::call;
using engine::forever;
using engine::MoveTo;
using engine::repeat;
using engine::RotateBy;
using engine::ScaleTo;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// The child's jump, two pictures a beat, `times` over.
engine::FiniteTimeAction* kidJumps(unsigned times) {
    return repeat(Utils::createFramesAnimate(0.2f, 0.3f, 1, "jump_1.png", "jump_2.png"), times);
}

} // namespace

Level_19* Level_19::create() {
    return engine::createAutoreleased(new Level_19(), [](Level_19* l) { return l->init(); });
}

bool Level_19::init() {
    if (!initWithTextureName("shark")) return false;
    setLevelTag(37);
    signUpForTouches(TouchKind::Single);
    hasSound_ = false;
    setIsTouchAvailable(true);
    return true;
}

void Level_19::initScene() {
    const Vec2 C = centre();
    const engine::Size W = winSize();
    VoiceUtil::playBackgroundMusic("19_shark.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_19", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_19,strategy_1"));

    tickerLabel_ = ticker::addTicker(this, Utils::getString("Level_19", "game_text_1"), 0.6f * W.width);

    // A missing picture stops the building here: no flight, no update.
    if (!place("bg_png8_19.png", C)) return;
    if (!(helicopter_ = place("helicopter.png", C + Vec2{-450, 150}))) return;
    helicopter_->setScale(0.3f);
    // As a child of the helicopter the kid flies and grows with it: the two scales of 0.3 multiply
    // to 0.09 at the start. His later jump targets are in the helicopter's space for the same
    // reason.
    if (!(kid_ = placeIn(helicopter_, "cry_1.png", {365, 75}))) return;
    kid_->setScale(0.3f);
    if (!(rotor_ = placeIn(helicopter_, "helicopter_1.png", {309, 131}))) return;
    rotor_->runAction(
        forever(Utils::createFramesAnimate(0.3f, 0.3f, 1, "helicopter_2.png", "helicopter_3.png", "helicopter_1.png")));

    if (!(dad_ = place("dad.png", C + Vec2{383, 52}))) return;
    dad_->setUserData(kResting);
    if (!(shark_ = place("shark.png", C + Vec2{-100, -200}))) return;
    shark_->setUserData(kResting);
    if (!(sharkLaugh_ = placeIn(shark_, "shark_laugh_1.png", {shark_->getContentSize().width - 95, 80}))) return;
    // The sea's surface, in front of the shark.
    if (!(levelSign_ = place("level.png", C + Vec2{-224, -93}))) return;

    helicopter_->runAction(
        seq(spawn(ScaleTo::create(8, 1.0f), engine::EaseSineIn::create(MoveTo::create(8, C + Vec2{0, 150}))),
            call([this] { planeReach(); })));
    kid_->runAction(ScaleTo::create(8, 1.0f));
    rotor_->runAction(ScaleTo::create(8, 1.0f));

    if (!(sharkEye_ = placeIn(shark_, "shark_dizzy_eye1.png", {342, 82}))) return;
    // Transparent until the shark is stunned, but already in use: its position is the spot the
    // prompt has to cover.
    sharkEye_->setOpacity(0);

    // Over the HUD's own share prompt, blinking with it.
    if (!(sharePrompt_ = placeIn(this, "shark_sharePrompt.png", promptHome_, 101))) return;
    sharePrompt_->setUserData(kResting);
    sharePrompt_->runAction(seq(engine::delay(0.5), engine::Blink::create(6, 10)));

    startUpdate();
}

bool Level_19::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    // The prompt is the last sprite initScene stores, so a null here means that the building
    // stopped early and other sprites may be null too.
    if (!sharePrompt_) return true;
    if (pickUp(touch, sharePrompt_)) {
        sharePrompt_->stopAllActions();
        // The blink may have been stopped in a hidden phase, so the prompt is shown again
        // explicitly.
        sharePrompt_->setVisible(true);
    } else if (!pickUp(touch, shark_)) {
        pickUp(touch, dad_);
    }
    const Vec2 fromCorner = touchToNodeSpace(touch) - Utils::getRect(helicopter_).origin;
    engine::log("距离左下角的精灵的点 x:%f,y:%f", fromCorner.x, fromCorner.y);
    return true;
}

// A held prompt follows a finger anywhere within four of its sizes around it,
// so a quick drag does not lose it; the shark only while the finger is on it.
void Level_19::touchMoved(engine::Touch* touch) {
    if (!sharePrompt_) return;
    const Vec2 at = touchToNodeSpace(touch);
    if (Utils::shrinkRect(sharePrompt_->boundingBox(), -4, -4).contains(at) && isHeld(sharePrompt_)) {
        dragBy(sharePrompt_, touch);
        return;
    }
    if (checkTouch(touch, shark_) && isHeld(shark_)) dragBy(shark_, touch);
}

void Level_19::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch) || !sharePrompt_) return;
    if (isHeld(dad_)) {
        // A tap counts if the finger is still on him and he is standing still. JumpBy lands at the
        // height it started from, so a second hop begun in mid-air would leave him above the
        // shore.
        if (checkTouch(touch, dad_) && dad_->runningActionCount() == 0) {
            VoiceUtil::playEffect("jump_jump.mp3", false);
            stopAndRun(dad_, engine::JumpBy::create(0.5, {0, 0}, 100, 1));
        }
        putDown(dad_);
    }
    // Every lifted finger sends a prompt that is away from home back.
    if (!hasSound_ && sharePrompt_->getPosition() != promptHome_)
        stopAndRun(sharePrompt_, engine::EaseElasticInOut::create(MoveTo::create(0.5, promptHome_), 0.3));
    putDown(sharePrompt_);
    putDown(shark_);
}

void Level_19::update(float) {
    ticker::scrollLeft(tickerLabel_, 1);
    // The clamp comes first, so that the eye is tested where the shark will really be drawn.
    keepSharkInTheBay();
    const Vec2 eye = getActors()->toNodeSpace(shark_->toWorldSpace(sharkEye_->getPosition()));
    // The eye is in the batch's space and the prompt's box in the level's, so the test relies on
    // the two coinciding. It does not ask whether the prompt is held: one gliding home counts as
    // well.
    if (sharePrompt_->boundingBox().contains(eye)) stunShark();
}

// The shark stays under water and off the shore, whatever the finger does.
void Level_19::keepSharkInTheBay() {
    const engine::Size size = shark_->getContentSize();
    const engine::Size W = winSize();
    // With a 960 × 640 window and a shark of 400 × 200, x is kept from 320 to 480 + 250 - 200 =
    // 530 and y from 100 to 320 - 93 - 60 = 167. The 93 is the depth of the surface picture below
    // the centre.
    const float right = 0.5f * W.width + 250 - size.width / 2;
    const float left = 0.8f * size.width;
    const float bottom = 0.5f * size.height;
    const float top = 0.5f * W.height - 93 - 0.3f * size.height;
    Vec2 at = shark_->getPosition();
    if (at.x >= right)
        at.x = right;
    else if (at.x <= left)
        at.x = left;
    if (at.y <= bottom)
        at.y = bottom;
    else if (at.y >= top)
        at.y = top;
    shark_->setPosition(at);
}

void Level_19::stunShark() {
    const Vec2 C = centre();
    VoiceUtil::playEffect("flappy_cry.mp3", false);
    setIsTouchAvailable(false);
    // The updates must end before the shark sinks: keepSharkInTheBay would hold it at half its
    // height above zero, while it has to reach half its height below. Stopping them also makes the
    // stun happen once.
    stopUpdate();
    hasSound_ = true;
    engine::log("有声音了!");
    sharePrompt_->runAction(engine::FadeOut::create(1));

    // A hop in the air ends where it began: stopped first, so he shouts from the shore.
    dad_->stopAllActions();
    dad_->setPosition(C + Vec2{383, 52});
    dad_->runAction(forever(Utils::createFramesAnimate(0.2f, 0.4f, 1, "dad_shout_1.png", "dad_shout_2.png")));

    engine::Label* shout = engine::Label::create(Utils::getString("Level_19", "game_text_2"), "fzktjt.ttf", 45);
    shout->setPosition(C + Vec2{0, -150});
    addChild(shout);
    shout->runAction(ScaleTo::create(4, 1.2f));

    if ((sharkDizzy_ = placeIn(shark_, "shark_dizzy_up1.png", {340, 80})))
        sharkDizzy_->runAction(
            forever(Utils::createFramesAnimate(0.2f, 0.4f, 1, "shark_dizzy_up2.png", "shark_dizzy_up1.png")));
    sharkEye_->setOpacity(255);
    sharkEye_->runAction(forever(Utils::createFramesAnimate(0.2f, 0.4f, 1, "shark_dizzy_eye2.png",
                                                            "shark_dizzy_eye3.png", "shark_dizzy_eye1.png")));
    sharkLaugh_->setOpacity(50);

    const float sunk = -0.5f * shark_->getContentSize().height;
    // The four turns cancel out after 3 s, so the shark goes down upright for the last 2 s.
    stopAndRun(shark_, spawn(MoveTo::create(5, {shark_->getPositionX(), sunk}),
                             seq(RotateBy::create(0.5, 30), RotateBy::create(0.5, -30), RotateBy::create(1, 30),
                                 RotateBy::create(1, -30))));
}

void Level_19::planeReach() {
    // The leap below leaves the bay, so the clamp in update must not be running any more.
    unscheduleAll();
    if (!sharePrompt_) return;
    sharePrompt_->setPosition(promptHome_);

    if (hasSound_) {
        VoiceUtil::playEffect("dragon_heiheihei.mp3", false);
        stopAndRun(kid_, seq(spawn(MoveTo::create(1, {587, 12}), kidJumps(9)),
                             repeat(Utils::createFramesAnimate(0.3f, 0.4f, 1, "win_1.png", "win_2.png"), 8),
                             callGameWin("Level_19,win_text_1")));
        return;
    }
    VoiceUtil::playEffect("watermelon_wuwuwu.mp3", false);
    setIsTouchAvailable(false);
    // touchMoved looks at the held mark and not at whether touch is available, so a finger still
    // on the shark could otherwise drag it during the leap.
    putDown(shark_);
    shark_->runAction(
        seq(MoveTo::create(1, centre() + Vec2{-50, -156}), ScaleTo::create(0.1, 1.0f), call([this] { eatActor(); })));
}

void Level_19::eatActor() {
    VoiceUtil::playEffect("jump_screem.mp3", false);
    // The laugh is a separate sprite lying on the shark, so it is hidden while the picture with
    // the open mouth shows, and hadEat brings it back.
    sharkLaugh_->setVisible(false);
    stopAndRun(kid_, spawn(MoveTo::create(1, {520, 20}), kidJumps(14)));
    shark_->stopAllActions();
    unscheduleAll();
    shark_->runAction(seq(spawn(Utils::createFramesAnimate(0.2f, 0.2f, 1, "shark_big_mouth.png"),
                                RotateBy::create(1, -60), MoveTo::create(1, centre() + Vec2{149, -25})),
                          call([this] { hadEat(); })));
}

void Level_19::hadEat() {
    VoiceUtil::playEffect("rectangle_lose.mp3", false);
    sharkLaugh_->setVisible(true);
    // The leap turned the shark by -60, and another -300 makes a full turn, so it is upright again
    // when it is back at its starting place. The first step restores its normal picture.
    stopAndRun(shark_, seq(Utils::createFramesAnimate(0.1f, 0.1f, 1, "shark.png"),
                           spawn(RotateBy::create(1.5, -300), MoveTo::create(2, centre() + Vec2{-100, -200})),
                           engine::MoveBy::create(0.5, {50, 0}), callGameOver("Level_19,over_text_1")));
    kid_->setVisible(false);
}

void Level_19::gameOverAnimation() { gameOverAfter(0.2, "Level_19,over_Text_1"); }

void Level_19::gameWinAnimation() { gameWinAfter(1.5, "Level_19,win_Text_1"); }

/*
 * Plays a race without touch input, where the pose of the device at one moment picks between two
 * scripted endings. The runner's user data is the shared state: onAcceleration keeps writing the
 * pose into it, ChangePost reads it when the 6.0 s run ends and turns it into a request, and
 * updatePost, polling at 0.01 s intervals, picks the request up, marks it as started and runs the
 * ending. The win or loss is normally the last step of that ending's action sequence.
 */
#include "game/levels/GameSceneHurdleRace.h"

#include "engine/actions/Actions.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::MoveTo;
using engine::Vec2;
using engine::call;
using engine::delay;
using engine::seq;
using engine::spawn;

namespace {

// The runner's state, kept in his user data. Every reading writes 1 or 6;
// at the hurdle ChangePost turns them into 2 or 7, and updatePost starts the
// crash (3) or the crawl (8).
enum RunnerState {
    kHeldNormally = 1,
    kCrashes = 2,
    kCrashing = 3,
    kFaceDown = 6,
    kCrawls = 7,
    kCrawling = 8,
};

// Flat, with the screen facing the table (face up reads z ≈ −1).
const TiltWindow kFaceDownWindow{.x = {-0.2f, 0.25f}, .y = {-0.31f, 0.3f}, .z = {0.9f, 1.16f}};

} // namespace

GameSceneHurdleRace* GameSceneHurdleRace::create() {
    return engine::createAutoreleased(new GameSceneHurdleRace(), [](GameSceneHurdleRace* l) { return l->init(); });
}

bool GameSceneHurdleRace::init() {
    if (!initWithTextureName("HurdleRace")) return false;
    setLevelTag(21);
    signUpForTouches(TouchKind::Single); // the gate stays closed: touches are refused
    setIsTouchAvailable(false);
    setAccelerometerEnabled(true);
    return true;
}

void GameSceneHurdleRace::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("hurdleRace_bg.mp3", true);
    addPrompts("Level_HurdleRace", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_HurdleRace,strategy_1"));

    place("hutdleBG.png", C);
    runner_ = placeIn(this, "peopel-01.png", C + Vec2{-339, 118});
    hurdle_ = placeIn(this, "lan-01.png", C + Vec2{-175, -124}); // over the runner
    if ((explosion_ = placeIn(this, "baozha-01.png", C + Vec2{-170, -100}, 2))) explosion_->setVisible(false);
    // The hurdle and the explosion may be missing and are checked before use; without the runner
    // there is no state to poll, so nothing is scheduled.
    if (!runner_) return;
    runner_->setUserData(kHeldNormally);

    runner_->runAction(engine::forever(Utils::createFramesAnimate(0.4f, 0.8f, 1, "peopel-02.png", "peopel-01.png")));
    // The three legs add up to 2.5 + 2.0 + 1.5 = 6.0 s, and ChangePost is the last step of the
    // same sequence, so changing the time of a leg moves the moment of decision with it.
    runner_->runAction(seq(MoveTo::create(2.5, C + Vec2{-345, 50}), MoveTo::create(2.0, C + Vec2{-300, 0}),
                           MoveTo::create(1.5, C + Vec2{-220, -100}), call([this] { ChangePost(); })));
    runner_->runAction(engine::ScaleTo::create(5.5, 1.5f));
    schedule(&GameSceneHurdleRace::updatePost, 0.01f);
}

// Every reading writes the pose, also after the race is decided.
void GameSceneHurdleRace::onAcceleration(const engine::Acceleration& sample) {
    // Later readings put 1 or 6 back over the state of a started ending; updatePost has no case
    // for either, and ChangePost isn't called again, so no second ending begins.
    if (runner_) runner_->setUserData(kFaceDownWindow.contains(sample) ? kFaceDown : kHeldNormally);
}

// At the hurdle: the last reading decides.
void GameSceneHurdleRace::ChangePost() {
    if (runner_->getUserData() == kHeldNormally) {
        runner_->stopAllActions();
        runner_->setUserData(kCrashes);
    } else if (runner_->getUserData() == kFaceDown) {
        runner_->setUserData(kCrawls);
    }
}

void GameSceneHurdleRace::updatePost(float) {
    if (!runner_) return;
    const Vec2 C = centre();
    switch (runner_->getUserData()) {
    case kCrashes:
        runner_->stopAllActions();
        // Moving on to 3 makes the next poll fall through to the default; left at 2, the crash
        // would start anew at the next poll.
        runner_->setUserData(kCrashing);
        VoiceUtil::playEffect("noseeman_boom.mp3", false);
        runner_->runAction(spawn(engine::MoveBy::create(0.6, {20, -50}), engine::RotateBy::create(0.6, 70)));
        if (hurdle_) hurdle_->runAction(seq(delay(0.1), Utils::createFramesAnimate(0.1f, 0.1f, 1, "lan-02.png")));
        // The call that ends the level is part of the explosion's sequence, so without that sprite
        // it has to be made directly.
        if (!explosion_) return gameOver(this, "Level_HurdleRace,over_text_1");
        // The 0.6 s wait matches the runner's fall, and the second bang follows at 0.7 s.
        explosion_->runAction(seq(delay(0.6), engine::Show::create(), delay(0.1), call([this] { bomb(); }),
                                  Utils::createFramesAnimate(1.0f, 0.04f, 8, "baozha-02.png", "baozha-01.png"),
                                  callGameOver("Level_HurdleRace,over_text_1")));
        break;
    case kCrawls:
        reorderChild(runner_, 1); // in front of the hurdle
        runner_->stopAllActions();
        runner_->setUserData(kCrawling);
        // Each spawn lasts at least as long as its 1.8 s move, so the win comes no sooner than 3.6
        // s after the crawl starts. The zero-length scaling brings him from 1.5 down to 0.9 at
        // once.
        runner_->runAction(
            seq(call([this] { creep(); }), engine::ScaleTo::create(0, 0.9f),
                spawn(Utils::createFramesAnimate(1.0f, 0.09f, 16, "peopel-04.png", "peopel-05.png"),
                      MoveTo::create(1.8, C + Vec2{-104, -220})),
                spawn(MoveTo::create(1.8, C + Vec2{100, -180}),
                      Utils::createFramesAnimate(1.0f, 0.09f, 10, "peopel-06.png", "peopel-07.png")),
                callGameWin("Level_HurdleRace,win_text_1")));
        break;
    default: break;
    }
}

void GameSceneHurdleRace::bomb() { VoiceUtil::playEffect("noseeman_boom.mp3", false); }

void GameSceneHurdleRace::creep() { VoiceUtil::playEffect("touchmove.mp3", false); }

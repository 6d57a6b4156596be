/*
 * Sets two ways to end the level against each other: touching a firecracker, which loses, and
 * tilting the device, which wins. Both check and raise the same flag before their animations
 * begin, so the first one decides and the other is ignored. The endings run as actions on the
 * sprites, which call gameOverAnimation or gameWinAnimation when they are through. Apart from
 * that, a repeating timer replaces the hint picture.
 */
#include "game/levels/GameSceneFTo.h"

#include "engine/actions/Actions.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::call;
using engine::delay;
using engine::ScaleTo;
using engine::seq;
using engine::Vec2;

GameSceneFTo* GameSceneFTo::create() {
    return engine::createAutoreleased(new GameSceneFTo(), [](GameSceneFTo* l) { return l->init(); });
}

bool GameSceneFTo::init() {
    if (!initWithTextureName("f_to")) return false;
    setLevelTag(1);
    // The win depends on this: onAcceleration is the only way to it.
    setAccelerometerEnabled(true);
    signUpForTouches(TouchKind::Single);
    isDecided_ = false;
    setIsTouchAvailable(true);
    return true;
}

void GameSceneFTo::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("f_to_bg.mp3", true);
    addPrompts("Level_FTo", {"prompt_1"});
    setStrategyText(showStrategyText(this, "Level_FTo,strategy_1"));

    // A missing picture stops the building here: nothing after it, no hint timer.
    if (!place("f_to_bg.png", C)) return;
    if (!(firecrackerLeft_ = place("firecracker02.png", C + Vec2{-321, 0}))) return;
    if (!(firecrackerRight_ = place("firecracker01.png", C + Vec2{341, 0}))) return;
    if (!(fuCard_ = place("fu.png", C + Vec2{10, 0}))) return;

    schedule(&GameSceneFTo::promptTime, 8.0f);
}

bool GameSceneFTo::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    if (isDecided_) return true;

    // Only the middle 60 % of a firecracker's width sets it off; the full height counts.
    const Vec2 p = touchToNodeSpace(touch);
    // A firecracker 100 wide reacts from 20 to 80. Hitting either one is enough, since both then
    // explode.
    for (engine::Sprite* firecracker : {firecrackerRight_, firecrackerLeft_})
        if (firecracker && Utils::shrinkRect(Utils::getRect(firecracker), 0.2f, 0).contains(p)) isDecided_ = true;
    if (!isDecided_) return true;

    VoiceUtil::playEffect("common_heart.mp3", false);
    // Each call builds a new set of actions, so the two firecrackers do not share one. Three
    // swells of 0.9 s put the bang 2.7 s after the tap.
    auto swellAndBurst = [this] {
        auto swell = seq(ScaleTo::create(0.3, 1.3f), ScaleTo::create(0.3, 1.0f), ScaleTo::create(0.3, 0.7f));
        return seq(engine::repeat(swell, 3), call([this] { callEffect(); }),
                   Utils::createFramesAnimate(0.4f, 0.3f, 5, "explosions02.png", "explosions01.png"));
    };
    // A scene whose building stopped after the left firecracker has no right one.
    firecrackerLeft_->runAction(seq(swellAndBurst(), call([this] { gameOverAnimation(); })));
    // The right one gets no final call: the left one's sequence alone ends the level, so the loss
    // is started once.
    if (firecrackerRight_) firecrackerRight_->runAction(swellAndBurst());
    return true;
}

void GameSceneFTo::onAcceleration(const engine::Acceleration& sample) {
    // The card carries the delayed win, so without it a tilt has no effect.
    if (isDecided_ || !fuCard_) return;
    if (static_cast<float>(sample.y) > 0.7f) {
        // Set before the 1.3 s delay, so further samples over the limit do not queue a second win
        // and a late tap on a firecracker no longer counts.
        isDecided_ = true;
        fuCard_->runAction(seq(delay(1.3), call([this] { gameWinAnimation(); })));
    }
}

void GameSceneFTo::promptTime(float) {
    // The previous hint is taken away first, or a new one would pile up every 8 s. If the picture
    // cannot be placed, the assignment below leaves the pointer null and the next round has
    // nothing to remove.
    if (teachingSprite_) getActors()->removeChild(teachingSprite_, true);
    if (!(teachingSprite_ = place("teaching.png", centre() + Vec2{-160, 150}))) return;
    // The hint moves for 2.5 s (0.9 + 1.0 + 0.6) and then stays upside down until the next round
    // replaces it.
    teachingSprite_->runAction(seq(ScaleTo::create(0.3, 1.3f), ScaleTo::create(0.3, 1.0f), ScaleTo::create(0.3, 0.7f),
                                   delay(1.0), engine::RotateTo::create(0.6, 180)));
}

void GameSceneFTo::callEffect() { VoiceUtil::playEffect("boom.mp3", false); }

void GameSceneFTo::gameOverAnimation() {
    for (engine::Sprite** firecracker : {&firecrackerLeft_, &firecrackerRight_}) {
        if (!*firecracker) continue;
        (*firecracker)->setVisible(false);
        // The batch owns the sprite, so the member is cleared along with the removal and keeps no
        // pointer to a sprite that is gone.
        getActors()->removeChild(*firecracker, true);
        *firecracker = nullptr;
    }
    gameOverAfter(0.2, "Level_FTo,over_Text_1");
}

void GameSceneFTo::gameWinAnimation() {
    VoiceUtil::playEffect("common_win.mp3", false);
    // The flowers are only decoration: if their picture is missing, the win below still follows.
    if (engine::Sprite* flowers = place("huahua_01.png", centre(), 5, 5))
        flowers->runAction(
            Utils::createFramesAnimate(0.4f, 0.3f, 5, "huahua_01.png", "huahua_02.png", "huahua_03.png"));
    gameWinAfter(1.5, "Level_FTo,win_Text_1");
}

/*
 * Builds the balloon and its hanging parts as one menu and lets the menu's rise double as the
 * level's timer. Taps arrive in callThing and the end of the rise in overTime; both test and set
 * isDecided_, so only the first of them picks the ending. The losing paths meet in
 * balloonBoomAnimation, which leads to gameOverAnimation, while the winning tap goes straight to
 * gameWinAnimation.
 */
#include "game/levels/GameSceneBalloon.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::EaseSineIn;
using engine::MoveBy;
using engine::Vec2;
using engine::call;
using engine::seq;

namespace {

// The group's tags: what a tap on each part does.
enum Part { kBalloon = 0, kUnlockLabel = 1, kLock = 2, kTapHere = 3, kShine = 4 };
constexpr int kGroupTag = 1;

// In child order, which is the order a tap tests them: the see-through shine
// over the balloon's top is hit before the balloon itself.
const struct {
    const char* frame;
    Vec2 offset; // from the centre, within the group
    int tag;
} kParts[] = {
    {"qiqiu_transparency.png", {-3, 63}, kShine}, {"qiqiu.png", {-3, -4}, kBalloon},
    {"suo.png", {4, -209}, kLock},               {"jiesuociguan.png", {4, -159}, kUnlockLabel},
    {"qingdianzheli.png", {4, -266}, kTapHere},
};

} // namespace

GameSceneBalloon* GameSceneBalloon::create() {
    return engine::createAutoreleased(new GameSceneBalloon(), [](GameSceneBalloon* l) { return l->init(); });
}

bool GameSceneBalloon::init() {
    if (!initWithTextureName("balloon")) return false;
    setLevelTag(15);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isDecided_ = false;
    return true;
}

void GameSceneBalloon::initScene() {
    const Vec2 C = centre();
    const float H = winSize().height;
    VoiceUtil::playBackgroundMusic("balloon_bg.mp3", true);
    addPrompts("Level_Balloon", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_Balloon,strategy_1"));

    // Without the background no menu is built, so neither a tap nor the timer can end the level.
    if (!place("balloon_BG.png", C)) return;

    // The group starts below the screen and rises into it.
    engine::Menu* menu = engine::Menu::create();
    // The parts are placed around the window centre and the menu carries the shift. With H = 640
    // it starts at y -448, moves up 456 and stops at y 8.
    menu->setPosition({0, -0.7f * H});
    for (const auto& part : kParts) {
        auto* button = engine::MenuItemImage::createWithFrameNames(part.frame, part.frame,
                                                                   [this](engine::Ref* s) { callThing(s); });
        if (!button) continue;
        button->setPosition(C + part.offset);
        button->setTag(part.tag);
        menu->addChild(button);
    }
    addChild(menu, 1, kGroupTag);
    menu->runAction(seq(EaseSineIn::create(MoveBy::create(8.0, {0, 0.7f * H + 8})), call([this] { overTime(); })));
}

// Null until initScene has added the menu, so the callers check the result.
engine::Menu* GameSceneBalloon::group() const { return static_cast<engine::Menu*>(childByTag(kGroupTag)); }

void GameSceneBalloon::callThing(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (isDecided_ || !button) return;
    switch (button->getTag()) {
    case kTapHere:
        isDecided_ = true;
        gameWinAnimation();
        break;
    case kShine:
        isDecided_ = true;
        balloonBoomAnimation();
        dropDownSolutionBoxAndHereBoxAnimation();
        break;
    case kUnlockLabel:
        isDecided_ = true;
        dropDownHereBoxAnimation();
        dropDownSolutionBoxAndHereBoxAnimation();
        break;
    default: break; // the balloon and the lock decide nothing
    }
}

void GameSceneBalloon::overTime() {
    // The winning tap does not stop the rise, which can still end here; the flag keeps a burst
    // from following the win.
    if (isDecided_) return;
    isDecided_ = true;
    balloonBoomAnimation();
    dropDownSolutionBoxAndHereBoxAnimation();
}

// The balloon lets go: it finishes the rise on its own, at the group's pace, and bursts.
void GameSceneBalloon::dropDownHereBoxAnimation() {
    engine::Menu* menu = group();
    engine::Node* balloon = menu ? menu->childByTag(kBalloon) : nullptr;
    if (!balloon) return;
    // Stopping the rise also drops the pending overTime call at the end of its sequence, and
    // leaves the balloon to move alone within the resting menu.
    menu->stopAllActions();
    // The distance left to the menu's final y of 8. With H = 640 and the menu at -216, rest is 224
    // and the flight takes 224 / 640 * 0.7 * 6 = 1.47 s.
    const float rest = 8 - menu->getPositionY();
    const double seconds = rest / winSize().height * 0.7 * 6;
    balloon->runAction(seq(EaseSineIn::create(MoveBy::create(seconds, {0, rest})),
                           call([this] { balloonBoomAnimation(); })));
}

void GameSceneBalloon::dropDownSolutionBoxAndHereBoxAnimation() {
    engine::Menu* menu = group();
    if (!menu) return;
    // The falls run on the parts themselves, so stopping the menu's own actions does not halt
    // them.
    for (int tag : {kUnlockLabel, kLock, kTapHere})
        if (engine::Node* part = menu->childByTag(tag))
            part->runAction(EaseSineIn::create(MoveBy::create(2.0, {0, -0.7f * winSize().height})));
}

void GameSceneBalloon::balloonBoomAnimation() {
    VoiceUtil::playEffect("balloon_boo.mp3", false);
    engine::Menu* menu = group();
    // A missing menu, balloon or picture skips the burst but still delivers the loss.
    if (!menu) return gameOverAnimation();
    menu->stopAllActions();
    auto* balloon = dynamic_cast<engine::MenuItemSprite*>(menu->childByTag(kBalloon));
    if (!balloon) return gameOverAnimation();
    // A press on the balloon during the burst shows this frame in place of the whole balloon.
    balloon->setSelectedImage(engine::Sprite::createWithFrameName("transparency.png"));
    balloon->setPosition(balloon->getPosition() + Vec2{-20, 0});
    engine::Node* picture = balloon->normalImage();
    if (!picture) return gameOverAnimation();
    // The loss is the last step of the sequence, so it waits until the burst has played.
    picture->runAction(seq(Utils::createFramesAnimate(0.25f, 0.25f, 8, "baozha_1.png", "baozha_2.png"),
                           call([this] { gameOverAnimation(); })));
}

void GameSceneBalloon::gameOverAnimation() { gameOverAfter(0.2, "Level_Balloon,over_Text_1"); }

void GameSceneBalloon::gameWinAnimation() { gameWinAfter(0.1, "Level_Balloon,win_Text_1"); }

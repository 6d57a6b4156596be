/*
 * Lets the player either press a button or push the elevator car, and turns whichever is completed
 * first into the result. Both ways share one flag: it is raised as soon as the choice is made,
 * while the animations that lead to the result are still running. A button press leads through
 * callBack and ghostAnimation to gameOverAnimation, and a push in touchMoved leads to
 * gameWinAnimation. A push that stops short is undone in touchEnded.
 */
#include "game/levels/GameSceneElevator.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::RotateBy;
using engine::Vec2;
using engine::call;
using engine::seq;

namespace {

// Where the car stands, relative to the centre, until a finger pushes it.
constexpr Vec2 kCarHome{0, -59};

} // namespace

GameSceneElevator* GameSceneElevator::create() {
    return engine::createAutoreleased(new GameSceneElevator(), [](GameSceneElevator* l) { return l->init(); });
}

bool GameSceneElevator::init() {
    if (!initWithTextureName("elevator")) return false;
    setLevelTag(14);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isDecided_ = false;
    return true;
}

void GameSceneElevator::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("elevator_bg.mp3", true);
    addPrompts("Level_Elevator", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_Elevator,strategy_1"));

    if (!place("elevator_bg.png", C)) return;
    // A missing car does not stop the building; the touch and button handlers test the pointer and
    // then do nothing.
    elevatorCar_ = place("elevator_01.png", C + kCarHome);

    engine::Menu* buttons = engine::Menu::create();
    // With the menu at the origin, the button positions below can be given in the same coordinates
    // as the pictures.
    buttons->setPosition({0, 0});
    const struct {
        const char* normal;
        const char* pressed;
        Vec2 at;
    } kButtons[] = {{"up_01.png", "up_02.png", {232, -23}}, {"down_01.png", "down_02.png", {232, -73}}};
    for (const auto& b : kButtons) {
        // Up and down share one handler, so the direction makes no difference: either one loses.
        auto* button = engine::MenuItemImage::createWithFrameNames(b.normal, b.pressed, [this](engine::Ref*) { callBack(); });
        if (!button) continue;
        button->setScale(1.2f);
        button->setPosition(C + b.at);
        buttons->addChild(button);
    }
    addChild(buttons, 1, 1);
}

// Pushing the car: only an upward move of a finger on the car lifts it.
void GameSceneElevator::touchMoved(engine::Touch* touch) {
    if (isDecided_ || !elevatorCar_) return;
    // The rise is the step since the previous move event, not the distance from where the touch
    // began. A finger going up 10, down 4 and up 3 on the car lifts it by 13, as the downward step
    // is dropped.
    const float rise = touch->location().y - touch->previousLocation().y;
    if (!checkTouch(touch, elevatorCar_) || rise <= 0) return;
    elevatorCar_->setPositionY(elevatorCar_->getPositionY() + rise);
    // In a window 1000 high the car has to get above 900; at exactly 900 it is still not sent off.
    if (elevatorCar_->getPositionY() > 0.9f * winSize().height) {
        VoiceUtil::playEffect("common_move_flight_big.mp3", false);
        // The target lies a full window height above the current position, so from beyond 0.9 of
        // the height the car ends beyond 1.9.
        const Vec2 gone = elevatorCar_->getPosition() + Vec2{0, winSize().height};
        elevatorCar_->runAction(seq(engine::EaseBackIn::create(engine::MoveTo::create(0.5, gone)),
                                    call([this] { gameWinAnimation(); })));
        // From here on touchEnded leaves the car alone; otherwise lifting the finger would start
        // the move home against the flight out.
        isDecided_ = true;
    }
}

void GameSceneElevator::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch) || isDecided_ || !elevatorCar_) return;
    const Vec2 home = centre() + kCarHome;
    // Pushing changes only the height, so comparing y is enough to tell whether the car has left
    // its place.
    if (elevatorCar_->getPositionY() != home.y)
        elevatorCar_->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.1, home)));
}

void GameSceneElevator::callBack() {
    if (isDecided_ || !elevatorCar_) return;
    // Raised before the shaking starts, so a second press or a push during the animation cannot
    // start another ending.
    isDecided_ = true;
    VoiceUtil::playEffect("elevator_button.mp3", false);
    callEffect();
    // The angles add up to zero (2 - 4 + 2), so the car ends each shake as it began. One shake
    // takes 0.15 s, and the four repeats delay the skeleton by 0.6 s.
    auto shake = seq(RotateBy::create(0.05, 2), RotateBy::create(0.05, -4), RotateBy::create(0.05, 2));
    elevatorCar_->runAction(seq(engine::repeat(shake, 4), call([this] { ghostAnimation(); }),
                                Utils::createFramesAnimate(0.4f, 0.3f, 5, "elevator_02.png")));
}

void GameSceneElevator::ghostAnimation() {
    VoiceUtil::playEffect("elevator_ghost_jiao.mp3", false);
    engine::Sprite* skeleton = place("Skeleton_02.png", centre() + Vec2{74, -59});
    // Without the skeleton's picture the loss is started directly, since the call in the action
    // below would have nothing to run on.
    if (!skeleton) return gameOverAnimation();
    // The two run side by side: the loss countdown of 1.7 s starts with the skeleton's animation,
    // not after it.
    skeleton->runAction(engine::spawn(Utils::createFramesAnimate(0.4f, 0.3f, 7, "Skeleton_02.png", "Skeleton_01.png"),
                                      call([this] { gameOverAnimation(); })));
}

void GameSceneElevator::callEffect() { VoiceUtil::playEffect("elevator_rotate.mp3", false); }

void GameSceneElevator::gameOverAnimation() { gameOverAfter(1.7, "Level_Elevator,over_Text_1"); }

void GameSceneElevator::gameWinAnimation() { gameWinAfter(0.15, "Level_Elevator,win_Text_1"); }

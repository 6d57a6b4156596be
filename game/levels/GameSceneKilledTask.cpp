/*
 * Lets the player shoot in one of two views, and decides by the view, not by the aim. initScene
 * sets up the first view; callMenu_01 replaces its menu with a crosshair and a second menu, whose
 * call-back callMenu_02 moves the crosshair, goes back or fires. The visibility of the two
 * backgrounds is the shared state that tells which view is up: touchMoved and the shot both read
 * it. Firing sets isDecided_ and starts slideReport, whose action sequence ends in the win or the
 * loss.
 */
#include "game/levels/GameSceneKilledTask.h"

#include "engine/actions/Actions.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::call;
using engine::delay;
using engine::FadeOut;
using engine::MoveBy;
using engine::ScaleTo;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {
// Buttons of the first view.
constexpr int kGoTo = 0;
// Buttons of the second view; anything else is "next".
constexpr int kBack = 0;
constexpr int kNext = 1;
constexpr int kGun = 2;
constexpr int kMenuTag = 1;
// Equal to spots_[0], and spotIndex_ starts at 0, so the first press of next goes on to spots_[1]
// instead of appearing to do nothing.
constexpr Vec2 kCrosshairStart{-40, -5};
} // namespace

GameSceneKilledTask* GameSceneKilledTask::create() {
    return engine::createAutoreleased(new GameSceneKilledTask(), [](GameSceneKilledTask* l) { return l->init(); });
}

bool GameSceneKilledTask::init() {
    if (!initWithTextureName("killed_task")) return false;
    setLevelTag(18);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isDecided_ = false;
    spotIndex_ = 0;
    spots_ = {Vec2{-40, -5},  Vec2{116, -25}, Vec2{223, 37}, Vec2{366, -66}, Vec2{-329, 23},
              Vec2{-208, 73}, Vec2{-120, 8},  Vec2{-6, 54},  Vec2{-135, -88}};
    return true;
}

namespace {
// May return null, which menuOf skips: a button that can't be made costs that button, not the
// whole menu.
engine::MenuItemImage* button(const char* normal, const char* pressed, int tag, Vec2 at, engine::MenuCallback cb) {
    engine::MenuItemImage* item = engine::MenuItemImage::createWithFrameNames(normal, pressed, std::move(cb));
    if (item) {
        item->setTag(tag);
        item->setPosition(at);
    }
    return item;
}

engine::Menu* menuOf(std::initializer_list<engine::MenuItemImage*> items) {
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition({0, 0});
    for (engine::MenuItemImage* item : items)
        if (item) menu->addChild(item);
    return menu;
}
} // namespace

void GameSceneKilledTask::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("killed_task_bg.mp3", true);
    addPrompts("Level_KilledTask", {"prompt_1"});
    setStrategyText(showStrategyText(this, "Level_KilledTask,strategy_1"));

    if (!(firstBackground_ = place("killed_task_bg_01.png", C, 0))) return;
    if (!(secondBackground_ = place("killed_task_bg_02.png", C, 1))) return;
    secondBackground_->setVisible(false);
    if (!(noticeSprite_ = place("annunciate.png", C + Vec2{-210, 46}, 1))) return;

    auto onTap = [this](engine::Ref* sender) { callMenu_01(sender); };
    firstMenu_ = menuOf({button("goto.png", "goto_02.png", kGoTo, C + Vec2{-250, -209}, onTap),
                         button("gun_01.png", "gun_02.png", 1, C + Vec2{230, -209}, onTap)});
    addChild(firstMenu_, 1, kMenuTag);
}

// The first view's gun is only scenery: not even a click.
void GameSceneKilledTask::callMenu_01(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || item->getTag() != kGoTo) return;
    const Vec2 C = centre();
    const engine::Size W = winSize();
    VoiceUtil::playEffect("common_button.mp3", false);
    firstBackground_->setVisible(false);
    secondBackground_->setVisible(true);
    noticeSprite_->setVisible(false);
    getActors()->removeChild(noticeSprite_, true);
    // The pointer is cleared because callMenu_02 later stores the reading man in it, and
    // winPatAnimation tests it before use.
    noticeSprite_ = nullptr;
    // The menu lives until this call-back returns.
    firstMenu_->setVisible(false);
    removeChild(firstMenu_, true);
    firstMenu_ = nullptr;

    if (!(crosshair_ = place("goal.png", C + kCrosshairStart, 3))) return;
    // A lambda, so that the sequence gets three separate beat actions rather than the same object
    // three times. One round takes 3 × 0.6 + 0.3 = 2.1 s.
    auto beat = [] { return seq(ScaleTo::create(0.3, 1.3f), ScaleTo::create(0.3, 0.7f)); };
    crosshair_->runAction(engine::forever(seq(beat(), beat(), beat(), ScaleTo::create(0.3, 1.0f))));

    auto onTap = [this](engine::Ref* s) { callMenu_02(s); };
    // Next and the gun are placed from the window's edges: W.width / 2 from the centre is the
    // right edge itself, so the gun sits 50 points inside it whatever the width, and 50 above the
    // bottom.
    secondMenu_ =
        menuOf({button("back_01.png", "back_02.png", kBack, C + Vec2{-290, -280}, onTap),
                button("next_01.png", "next_02.png", kNext, C + Vec2{W.width / 2 - 265, -260}, onTap),
                button("gun_03.png", "gun_04.png", kGun, C + Vec2{W.width / 2 - 50, -W.height / 2 + 50}, onTap)});
    addChild(secondMenu_, 3, kMenuTag);
}

void GameSceneKilledTask::callMenu_02(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (isDecided_ || !item || !crosshair_) return;
    const Vec2 C = centre();

    // A one-way step: with back and next hidden, and dragging disabled because the second
    // background is hidden, firing at the reader is what remains.
    if (item->getTag() == kBack) {
        VoiceUtil::playEffect("common_button.mp3", false);
        firstBackground_->setVisible(true);
        secondBackground_->setVisible(false);
        // Only the gun stays.
        for (int tag : {kBack, kNext})
            if (engine::Node* b = secondMenu_->childByTag(tag)) b->setVisible(false);
        crosshair_->setPosition(C + kCrosshairStart);
        noticeSprite_ = place("people.png", C + Vec2{-38, -90}, 1);
        return;
    }

    if (item->getTag() == kGun) {
        isDecided_ = true;
        VoiceUtil::playEffect("killed_task_qiang.mp3", false);
        // The shot counts as a hit when the crosshair's rectangle covers one of the nine spots;
        // the result picks the blood or the hole picture and has no say in winning.
        const engine::Rect sight = Utils::getRect(crosshair_);
        bool hit = false;
        for (const Vec2& spot : spots_)
            if ((hit = sight.contains(C + spot))) break;
        shootAnimation(hit);
        // The first background is visible here only after back, as callMenu_01 hid it before this
        // menu existed.
        if (firstBackground_->isVisible())
            winPatAnimation();
        else
            overPatAnimtion();
        return;
    }

    VoiceUtil::playEffect("common_button.mp3", false);
    // Wraps from 8 to 0. Dragging leaves spotIndex_ alone, so after a drag next continues from the
    // last listed spot.
    spotIndex_ = (spotIndex_ + 1) % static_cast<int>(spots_.size());
    crosshair_->setPosition(C + spots_[spotIndex_]);
}

// In the street view the crosshair follows a finger that is on it.
void GameSceneKilledTask::touchMoved(engine::Touch* touch) {
    if (!crosshair_ || !secondBackground_ || !secondBackground_->isVisible()) return;
    // Moving the crosshair onto the finger keeps its rectangle around the finger for the next
    // move; a jump beyond the rectangle lets go.
    if (Utils::getRect(crosshair_).contains(touch->location())) crosshair_->setPosition(touch->location());
}

void GameSceneKilledTask::shootAnimation(bool hit) {
    const Vec2 C = centre();
    const engine::Size W = winSize();
    if (engine::Sprite* flash = place("erupt.png", C + Vec2{W.width / 2 - 199, -W.height / 2 + 170}, 1))
        flash->runAction(seq(ScaleTo::create(0.1, 0.8f), FadeOut::create(0.2)));
    crosshair_->runAction(seq(Utils::createFramesAnimate(0.1f, 0.1f, 1, hit ? "blood.png" : "hole.png"),
                              spawn(ScaleTo::create(0.2, 1.3f), FadeOut::create(0.2))));
}

void GameSceneKilledTask::winPatAnimation() {
    if (noticeSprite_) noticeSprite_->runAction(Utils::createFramesAnimate(0.1f, 0.1f, 1, "people_02.png"));
    slideReport("NG_03.png", true);
}

void GameSceneKilledTask::overPatAnimtion() { slideReport("NG_02.png", false); }

// From off the left edge to the centre, the verdict, and away to the right.
void GameSceneKilledTask::slideReport(const char* verdict, bool win) {
    const engine::Size W = winSize();
    // Starts one full window width left of the centre, so the first move of W.width ends at the
    // centre, 1.4 s after the shot. The second move of 0.7 W.width takes the report's position 0.2
    // W.width past the right edge.
    engine::Sprite* report = place("NG_01.png", centre() + Vec2{-W.width, 0}, 6);
    if (!report) return;
    report->runAction(seq(delay(0.4), call([this] { callEffect(); }),
                          engine::EaseBackOut::create(MoveBy::create(1.0, Vec2{W.width, 0})),
                          call([this] { callEffect1(); }), Utils::createFramesAnimate(0.2f, 0.2f, 1, verdict),
                          delay(0.18), engine::EaseBackIn::create(MoveBy::create(1.0, Vec2{0.7f * W.width, 0})),
                          call([this] { callEffect(); }), call([this, win] {
                              // win is captured by value, because this last call runs seconds
                              // after slideReport has returned.
                              if (win)
                                  gameWinAnimation();
                              else
                                  gameOverAnimation();
                          })));
}

void GameSceneKilledTask::callEffect() { VoiceUtil::playEffect("common_move_flight_big.mp3", false); }

void GameSceneKilledTask::callEffect1() { VoiceUtil::playEffect("killed_task_ka.mp3", false); }

void GameSceneKilledTask::gameWinAnimation() { gameWinAfter(0.2, "Level_KilledTask,win_Text_1"); }

void GameSceneKilledTask::gameOverAnimation() { gameOverAfter(0.2, "Level_KilledTask,over_Text_1"); }

/*
 * Runs a drag-and-drop level in which a per-frame Update and the touch handlers work on the same
 * objects. A touch picks items up, moves drag them, and the release hands each held item to
 * CheckAction, which either flies it into the box or springs it home. The number of flights
 * started unlocks the last two items. The win is not declared by the drop: Update copies the timer
 * frame's opacity to the digits and takes their fading to zero as the signal. The same function
 * counts the time down and starts the loss.
 */
#include "game/levels/GameSceneEveryInBox.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::EaseElasticInOut;
using engine::MoveTo;
using engine::Vec2;
using engine::call;
using engine::delay;
using engine::seq;

namespace {

const char* const kInstruction = "20秒内把所有东西放入箱子";
// The timer's digits: a character map of 12 × 20 glyphs from '.' on.
constexpr int kDigitMark = 3; // the digits' mark once the win is on its way

} // namespace

GameSceneEveryInBox* GameSceneEveryInBox::create() {
    return engine::createAutoreleased(new GameSceneEveryInBox(), [](GameSceneEveryInBox* l) { return l->init(); });
}

bool GameSceneEveryInBox::init() {
    if (!initWithTextureName("OnDesk")) return false;
    setLevelTag(13);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    boxedCount_ = 0;
    boxTarget_ = {};
    timeLeft_ = 20.0f;
    return true;
}

void GameSceneEveryInBox::initScene() {
    const Vec2 C = centre();
    const engine::Size win = winSize();
    VoiceUtil::playBackgroundMusic("everyInBox_bg.mp3", true);
    addPrompts("Level_EveryInBox", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_EveryInBox,strategy_1"));

    if (!place("desk_bg.png", C)) return;
    // Scaled before the drop zone is computed further down, because the zone is taken from the
    // bounding box and has to match the box as it is seen.
    if ((box_ = place("xiangzi.png", C + Vec2{-23, -36}))) box_->setScale(1.3f);
    timerHome_ = C + Vec2{298, 40};
    if ((timerFrame_ = place("shijiankuang.png", timerHome_))) timerFrame_->setScale(1.3f);

    // Without the timer frame the caption and digits still get a place, worked out from the home
    // position and a zero size.
    const Vec2 framePos = timerFrame_ ? timerFrame_->getPosition() : timerHome_;
    const engine::Size frameSize = timerFrame_ ? timerFrame_->getContentSize() : engine::Size{};
    timeCaption_ = engine::Label::create("剩余时间:", "fzktjt.ttf", 40);
    timeCaption_->setPosition(framePos + Vec2{0, 50});
    addChild(timeCaption_);
    instructionHome_ = C + Vec2{0, 191};
    instructionLabel_ = engine::Label::create(kInstruction, "fzktjt.ttf", 55);
    instructionLabel_->setPosition(instructionHome_);
    addChild(instructionLabel_);
    timeDigits_ = engine::LabelAtlas::create("0", "time.png", 12, 20, '.');
    timeDigits_->setPosition(framePos - Vec2{0.5f * frameSize.width, 0.5f * frameSize.height});
    addChild(timeDigits_);

    soapHome_ = C + Vec2{-211, -136};
    duckHome_ = C + Vec2{-90, -175};
    appleHome_ = C + Vec2{74, -159};
    consoleHome_ = C + Vec2{196, -100};
    soap_ = place("feizao.png", soapHome_);
    duck_ = place("xiaohuangya.png", duckHome_);
    apple_ = place("apple.png", appleHome_);
    console_ = place("youxiji.png", consoleHome_);
    // Everything starts out as not held, so a release judges only what a touch has picked up.
    for (engine::Node* item : draggables()) putDown(item);

    if ((alarmClock_ = engine::Sprite::createWithFrameName("Alarm Clock_01.png"))) {
        // Half its width left of the edge, the clock waits just out of view at mid-height until
        // time runs out.
        alarmClock_->setPosition({-0.5f * alarmClock_->getContentSize().width, 0.5f * win.height});
        getActors()->addChild(alarmClock_);
    }

    if (box_) {
        const engine::Rect B = box_->boundingBox();
        // The zone covers the middle 40 % of the width and a band from 50 % to 78 % of the height.
        // A box 200 by 100 with its corner at (100, 200) gives a zone of 80 by 28 with its corner
        // at (160, 250).
        boxTarget_ = {B.getMinX() + 0.3f * B.size.width, B.getMinY() + 0.5f * B.size.height, 0.4f * B.size.width,
                      0.28f * B.size.height};
    }
    schedule(&GameSceneEveryInBox::Update, 1.0f / 60);
}

// touchEnded pairs this order with its list of homes by index, so a change here needs the same
// change there.
std::array<engine::Node*, 6> GameSceneEveryInBox::draggables() const {
    return {soap_, duck_, apple_, console_, timerFrame_, instructionLabel_};
}

void GameSceneEveryInBox::Update(float dt) {
    timeLeft_ -= dt;
    // The caption and the digits ride along with the timer frame, wherever it goes.
    if (timerFrame_) {
        const Vec2 at = timerFrame_->getPosition();
        const engine::Size size = timerFrame_->getContentSize();
        // The opacity copied here is more than looks: the win test below reads it from the digits.
        for (engine::Node* rider : {static_cast<engine::Node*>(timeCaption_), static_cast<engine::Node*>(timeDigits_)}) {
            rider->setRotation(timerFrame_->getRotation());
            rider->setOpacity(timerFrame_->getOpacity());
        }
        timeCaption_->setPosition(at + Vec2{0, 50});
        timeCaption_->setScale(timerFrame_->getScale());
        timeDigits_->setPosition(at - Vec2{0.5f * size.width, 0.5f * size.height});
        // The digits stay 0.6 larger in scale than the frame: 1.9 beside the frame's 1.3, and
        // still 0.7 when the frame has shrunk to 0.1.
        timeDigits_->setScale(timerFrame_->getScale() + 0.6f);
    }
    // Zero opacity means that the timer frame has finished its flight. The mark keeps the
    // following ticks from declaring the win again and also shuts out the loss below. As this test
    // comes first, a fade that completes on the very tick the time runs out still wins.
    if (timeDigits_->getOpacity() == 0 && timeDigits_->getUserData() != kDigitMark) {
        timeDigits_->setUserData(kDigitMark);
        gameWinAfter(2.0, "Level_EveryInBox,win_text_1", box_);
    }
    timeDigits_->setString(strFormat("%04.2f", timeLeft_));
    // The flight takes about a second to fade the digits, so a timer frame dropped with half a
    // second left loses: the time is up before the mark is set.
    if (timeLeft_ <= 0 && timeDigits_->getUserData() != kDigitMark) {
        timeLeft_ = 0;
        // Replaces the text written just above, which can show a value slightly below zero, such
        // as -0.01.
        timeDigits_->setString("0.00");
        setIsTouchAvailable(false);
        // Stops Update as well, so this branch runs once and the clock gets a single sequence.
        unscheduleAll();
        if (!alarmClock_) return gameOver(this, "Level_EveryInBox,over_text_1");
        const float halfW = 0.5f * alarmClock_->getContentSize().width;
        const Vec2 offRight{winSize().width + halfW, 0.5f * winSize().height};
        // The clock takes 2 s to reach the centre, rings, plays its frames and takes 2 s to leave
        // on the right; the loss comes only after that.
        alarmClock_->runAction(seq(EaseElasticInOut::create(MoveTo::create(2.0, centre()), 0.3), call([this] { Clock(); }),
                                   Utils::createFramesAnimate(0.2f, 0.3f, 15, "Alarm Clock_02.png", "Alarm Clock_01.png"),
                                   EaseElasticInOut::create(MoveTo::create(2.0, offRight), 0.3),
                                   callGameOver("Level_EveryInBox,over_text_1")));
    }
}

bool GameSceneEveryInBox::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    // Nothing is grabbed while an object or the instruction is still flying or springing back.
    for (engine::Node* item : {static_cast<engine::Node*>(soap_), static_cast<engine::Node*>(duck_),
                               static_cast<engine::Node*>(apple_), static_cast<engine::Node*>(console_),
                               static_cast<engine::Node*>(instructionLabel_)})
        if (item && item->runningActionCount() > 0) return false;
    // Every object under the finger is picked up, not just the first.
    for (engine::Node* item : {soap_, duck_, apple_, console_}) pickUp(touch, item);
    // The count goes up when a flight starts. The fourth flight makes it 4 and frees the
    // instruction, the fifth makes it 5 and frees the timer frame, but a new grab still waits for
    // the flying items checked above.
    if (boxedCount_ > 3) pickUp(touch, instructionLabel_);
    if (boxedCount_ > 4) pickUp(touch, timerFrame_);
    return true;
}

void GameSceneEveryInBox::touchMoved(engine::Touch* touch) {
    for (engine::Node* item : draggables()) dragBy(item, touch);
}

void GameSceneEveryInBox::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return;
    // Same order as draggables(), with the timer before the instruction; swapping two entries
    // would send an item to another one's place.
    const std::array<Vec2, 6> homes{soapHome_, duckHome_, appleHome_, consoleHome_, timerHome_, instructionHome_};
    const auto items = draggables();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (isHeld(items[i])) CheckAction(items[i], homes[i]);
    // Putting down comes after the judging, because isHeld is what selects the items to judge.
    for (engine::Node* item : items) putDown(item);
}

void GameSceneEveryInBox::CheckAction(engine::Node* item, Vec2 home) {
    if (!item) return;
    // Touching the zone is enough; the item need not lie inside it. Without a box every item
    // springs back.
    if (!box_ || !Utils::getRect(item).intersects(boxTarget_)) {
        item->runAction(EaseElasticInOut::create(MoveTo::create(0.5, home), 0.5));
        return;
    }
    VoiceUtil::playEffect("where_fly.mp3", false);
    // 2880° is eight full turns, made while the item shrinks, fades and moves to the middle of the
    // box. For the timer frame this fade is what ends the level.
    item->runAction(seq(engine::spawn(engine::RotateTo::create(1.0, 2880), engine::ScaleTo::create(1.0, 0.1f),
                                      engine::FadeOut::create(1.0), MoveTo::create(1.0, box_->getPosition())),
                        engine::Hide::create()));
    ++boxedCount_;
}

void GameSceneEveryInBox::Clock() { VoiceUtil::playEffect("every_time.mp3", false); }

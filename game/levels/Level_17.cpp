/*
 * Plays a run of timed sums in which the player picks the missing operator and confirms it.
 * updateTopicStochastically draws a sum, starts its clock and opens the touches; touchBegan passes
 * taps to selectOperate, interchanging or judge. A right answer leads back to the next draw after
 * a pause, and the draw after the last sum wins the level, while a wrong answer or a run-out clock
 * loses it. The node tags are the shared state: they hold the numbers and the picked operator, and
 * judge reads them instead of the text. A number's text and tag must therefore change together.
 */
#include "game/levels/Level_17.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <vector>

using engine::delay;
using engine::FadeIn;
using engine::Label;
using engine::Node;
using engine::ScaleTo;
using engine::seq;
using engine::Sprite;
using engine::Vec2;

namespace {

// Has to lie outside addition … division, because touchBegan sends every other button tag on to
// selectOperate.
constexpr int kConfirmTag = 5;
constexpr int kHintTag = 10;
constexpr int kExercises = 5;
constexpr std::int64_t kLimitMicros = 8'000'000;

// The operator buttons' and the operator sprite's pictures, by operator.
const char* const kOperatorFrames[] = {"addtion.png", "subtraction.png", "multiply.png", "division.png"};
// How the worked sum writes each operator.
const char* const kOperatorSigns[] = {"+", "−", "×", "÷"};

// The draws below take remainders of this value and rely on it not being negative: in C++ the
// remainder of a negative number is zero or negative, which would break their ranges.
long nextRandom() { return engine::random48::next(); }

// The microsecond part may be negative and is made up by the seconds: from 10 s 900000 to 12 s
// 100000 gives 2000000 - 800000 = 1200000.
std::int64_t microsBetween(const engine::TimeOfDay& from, const engine::TimeOfDay& to) {
    return (to.seconds - from.seconds) * 1'000'000 + (to.microseconds - from.microseconds);
}

engine::TimeOfDay timeOfDay() { return engine::platform::clock().timeOfDay(); }

// A chalk mark drawn stroke by stroke: `mark` revealed as a bar growing from
// `from` (a corner or edge of it, in fractions) along `rate`, over `seconds`.
engine::ProgressTimer* chalkMark(const char* mark, float size, float widen, Vec2 from, Vec2 rate, double seconds) {
    Label* glyph = Label::create(mark, "Chalkduster", size);
    engine::ProgressTimer* stroke = engine::ProgressTimer::create(glyph);
    // Callers take null to mean that there is no mark to show and carry on with the verdict.
    if (!stroke) return nullptr;
    stroke->setType(engine::ProgressTimer::Type::Bar);
    stroke->setMidpoint(from);
    stroke->setBarChangeRate(rate);
    stroke->setScaleX(widen);
    stroke->runAction(engine::ProgressTo::create(seconds, 100));
    return stroke;
}

} // namespace

Level_17* Level_17::create() {
    return engine::createAutoreleased(new Level_17(), [](Level_17* l) { return l->init(); });
}

bool Level_17::init() {
    if (!initWithTextureName("math_problems")) return false;
    setLevelTag(47);
    signUpForTouches(TouchKind::Single);
    // The first draw raises this to 1, so it is the number of the sum on the board.
    exerciseIndex_ = 0;
    setIsTouchAvailable(false);
    isTiming_ = false;
    exerciseStart_ = now_ = timeOfDay();
    return true;
}

void Level_17::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("17_math_problems.mp3", true);
    engine::platform::audio().setMusicVolume(2); // clamped: as loud as it goes
    addPrompts("Level_17", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_17,strategy_1"));

    if (!place("bg_17.png", C)) return;

    if ((remainingLabel_ = Label::create("5", "fzktjt.ttf", 56))) {
        remainingLabel_->setPosition(C + Vec2{0, 135});
        addChild(remainingLabel_);
    }

    // A ? B = C, the numbers' tags their values. The result is left-aligned,
    // so its "=" stays put whatever the number's width.
    equationNode_ = Node::create();
    equationNode_->setPosition(C + Vec2{0, 34});
    addChild(equationNode_);
    if ((operandALabel_ = Label::create("0", "AvenirNext-Heavy", 48))) {
        operandALabel_->setPosition({-150, 0});
        equationNode_->addChild(operandALabel_);
    }
    // Tag 0 means that no operator has been picked yet; judge answers it with a hint.
    operatorSprite_ = placeIn(equationNode_, "question_mark.png", {-75, 0}, 0, 0);
    if ((operandBLabel_ = Label::create("0", "AvenirNext-Heavy", 48))) {
        equationNode_->addChild(operandBLabel_);
    }
    if ((resultLabel_ = Label::create("= 0", "AvenirNext-Heavy", 48, {}, engine::TextHAlignment::Left,
                                      engine::TextVAlignment::Center))) {
        resultLabel_->setAnchorPoint({0, 0.5f});
        resultLabel_->setPosition({120, 0});
        equationNode_->addChild(resultLabel_);
    }

    operatorRow_ = Node::create();
    operatorRow_->setPosition(C + Vec2{0, -78});
    addChild(operatorRow_);
    // Each tag is what touchBegan hands to selectOperate, so the operator buttons must carry the
    // operator values themselves.
    const struct {
        const char* frame;
        float x;
        int tag;
    } buttons[] = {{kOperatorFrames[0], -182, addition},
                   {kOperatorFrames[1], -94, subtraction},
                   {kOperatorFrames[2], 0, multiplication},
                   {kOperatorFrames[3], 88, division},
                   {"sure.png", 241, kConfirmTag}};
    for (const auto& b : buttons)
        if (Sprite* button = placeIn(operatorRow_, b.frame, {b.x, 0}, 0, b.tag)) button->setScale(1.3f);

    // The student at his desk: the bubble, his eyes, mouth and writing hand.
    if ((thinkingBubble_ = place("thinking1.png", C + Vec2{-272, 118}, 1)))
        Utils::playAnimation(thinkingBubble_, 0.5f, 0.5f, -1, "thinking1.png", "thinking2.png");
    eye_ = place("eye_middle.png", C + Vec2{-324, -59}, 1);
    mouth_ = place("mouth_thinking.png", C + Vec2{-317, -117}, 1);
    hand_ = place("hand_down.png", C + Vec2{-299, -209}, 1);

    // update may start before there is a sum, since it does nothing until isTiming_ is set.
    startUpdate();
    updateTopicStochastically();
}

void Level_17::updateTopicStochastically() {
    // Clock and touches go off first and come back only at the end, so a half-written sum can be
    // neither timed nor answered.
    isTiming_ = false;
    setIsTouchAvailable(false);
    ++exerciseIndex_;
    // Reached with 6 after the fifth right answer: there is no sixth sum, the level is won.
    if (exerciseIndex_ > kExercises) {
        gameWinAnimation();
        return;
    }
    // With a part of the sum missing, the method ends here and leaves clock and touches off.
    if (!operandALabel_ || !operandBLabel_ || !resultLabel_ || !operatorSprite_) return;
    setDisplayFrame(operatorSprite_, "question_mark.png");
    operatorSprite_->setTag(0);

    // Subtraction and division are addition and multiplication written
    // backwards, so every answer is a whole number.
    int a = 0, b = 0, c = 0;
    // Each kind has its own ranges: sums and differences use two numbers from 10 to 99, products
    // and quotients two from 10 to 29. The number worked out from them can have three digits, up
    // to 198 or 841.
    switch (nextRandom() % 4) {
    case 0:
        a = static_cast<int>(nextRandom() % 90 + 10);
        b = static_cast<int>(nextRandom() % 90 + 10);
        c = a + b;
        engine::log("(%d):%d+%d=%d", exerciseIndex_, a, b, c);
        break;
    case 1:
        // The result is drawn first and A follows from it: c = 13 and b = 45 give a = 58, shown as
        // 58 ? 45 = 13.
        c = static_cast<int>(nextRandom() % 90 + 10);
        b = static_cast<int>(nextRandom() % 90 + 10);
        a = c + b;
        engine::log("(%d):%d-%d=%d", exerciseIndex_, a, b, c);
        break;
    case 2:
        a = static_cast<int>(nextRandom() % 20 + 10);
        b = static_cast<int>(nextRandom() % 20 + 10);
        c = a * b;
        engine::log("(%d):%d*%d=%d", exerciseIndex_, a, b, c);
        break;
    default:
        c = static_cast<int>(nextRandom() % 20 + 10);
        b = static_cast<int>(nextRandom() % 20 + 10);
        a = c * b;
        engine::log("(%d):%d/%d=%d", exerciseIndex_, a, b, c);
        break;
    }
    operandALabel_->setString(strFormat("%02d", a));
    // judge and interchanging work with this tag and never parse the text.
    operandALabel_->setTag(a);
    operandBLabel_->setString(strFormat("%02d", b));
    operandBLabel_->setTag(b);
    resultLabel_->setString(strFormat("= %02d", c));
    resultLabel_->setTag(c);

    // The last one has a number with its digits swapped; B (10 … 99) always
    // can be, so the draw ends.
    if (exerciseIndex_ > kExercises - 1) {
        const std::vector<Node*> terms = equationNode_->children();
        for (;;) {
            // The operator sprite is among the children too; the cast yields null for it and the
            // loop draws again, as it does for a number above 99, which interchanging refuses.
            auto* number = dynamic_cast<Label*>(terms[static_cast<std::size_t>(nextRandom()) % terms.size()]);
            if (number && interchanging(number)) break;
        }
    }

    // Taken anew for every sum, after the swap; with the old start, update would count the
    // previous sum's time as well.
    exerciseStart_ = timeOfDay();
    setIsTouchAvailable(true);
    isTiming_ = true;
    studentThinking();
    // Counts the current sum as well: 5 for the first, 1 for the last.
    if (remainingLabel_) remainingLabel_->setString(strFormat("%d", kExercises + 1 - exerciseIndex_));
}

bool Level_17::interchanging(Label* label) {
    if (!label) return false;
    const int t = label->getTag();
    // Only one or two digits can be swapped this way. The result stays within 1 … 99, so a swapped
    // number can always be swapped again.
    if (t < 1 || t > 99) {
        engine::log("interchanging error: sender.tag = %d", t);
        return false;
    }
    VoiceUtil::playEffect("touchmove.mp3", false);
    // 58 becomes 5 + 80 = 85. 30 becomes 3 and, tapped again, 0 + 30 = 30, so a second swap undoes
    // the first. A number such as 22 stays as it is.
    const int swapped = t / 10 + t % 10 * 10;
    // The result keeps its "=" and pads on the right, while A and B pad on the left, so a number
    // that shrinks to one digit still fills three places.
    label->setString(strFormat(label == resultLabel_ ? "= %-3d" : "%3d", swapped));
    label->setTag(swapped);
    return true;
}

void Level_17::update(float) {
    if (!isTiming_) return;
    now_ = timeOfDay();
    // Exactly 8 s is still in time; only more than that loses.
    if (microsBetween(exerciseStart_, now_) <= kLimitMicros) return;

    stopUpdate();
    setIsTouchAvailable(false);
    // Cleared along with the touches, so the lost sum can't be timed any further.
    isTiming_ = false;
    VoiceUtil::playEffect("math_time.mp3", false);
    // Over the board: in the batch it would lie under the numbers and buttons.
    if (Sprite* clock = placeIn(this, "clock.png", centre(), 10)) {
        auto shake =
            seq(engine::RotateTo::create(0.0167, 10), delay(0.4), engine::RotateTo::create(0.0167, -10), delay(0.4));
        // One round of the shake takes about 0.83 s, five of them about 4.2 s.
        clock->runAction(engine::repeat(shake, 5));
    }
    gameOverAnimation();
}

bool Level_17::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;

    // Every button under the finger acts, none hides another.
    if (operatorRow_) {
        // Bounding boxes are in the parent's space, so the touch is converted to the row's space
        // here and to the equation's space below.
        const Vec2 p = operatorRow_->touchToNodeSpace(touch);
        const std::vector<Node*> row = operatorRow_->children();
        for (Node* button : row) {
            if (!button->boundingBox().contains(p)) continue;
            VoiceUtil::playEffect("common_click3.mp3", false);
            if (button->getTag() == kConfirmTag)
                judge();
            else
                selectOperate(button->getTag());
        }
    }
    // Only the last sum lets its numbers be tapped. A, B and the result all react, not just the
    // one that was swapped at the draw.
    if (exerciseIndex_ == kExercises && equationNode_) {
        const Vec2 p = equationNode_->touchToNodeSpace(touch);
        const std::vector<Node*> terms = equationNode_->children();
        for (Node* term : terms)
            if (auto* number = dynamic_cast<Label*>(term); number && number->boundingBox().contains(p))
                interchanging(number);
    }
    return true;
}

void Level_17::selectOperate(int symbol) {
    // The check protects the table lookup below, which uses symbol - 1 as its index.
    if (symbol < addition || symbol > division || !operatorSprite_) {
        engine::log("错误:没有运算符的精灵!");
        return;
    }
    setDisplayFrame(operatorSprite_, kOperatorFrames[symbol - 1]);
    // Only the latest choice counts: another tap replaces the tag, and nothing is judged before
    // the confirm button.
    operatorSprite_->setTag(symbol);
}

void Level_17::judge() {
    if (!operatorSprite_ || !operandALabel_ || !operandBLabel_ || !resultLabel_) return;
    const int symbol = operatorSprite_->getTag();
    if (symbol == 0) {
        // The clock keeps running while the hint shows.
        if (childByTag(kHintTag)) return;
        // The hint removes itself after 1.8 + 0.2 = 2 s; its tag keeps repeated taps from stacking
        // a second one on top.
        if (Label* hint = Label::create("请先选择能使该等式成立的运算符", "fzktjt.ttf", 32)) {
            hint->setPosition(centre() + Vec2{25, -160});
            addChild(hint, 10, kHintTag);
            hint->runAction(seq(delay(1.8), engine::FadeOut::create(0.2), engine::RemoveSelf::create()));
        }
        return;
    }

    // From here the answer is final: update can no longer run out of time during the verdict.
    isTiming_ = false;
    setIsTouchAvailable(false);
    const int a = operandALabel_->getTag(), b = operandBLabel_->getTag(), c = resultLabel_->getTag();
    // A divisor is never 0 (10 … 29, swapped 1 … 92); were it, nothing would be right.
    const bool defined = symbol != division || b != 0;
    int result = 0;
    switch (symbol) {
    case addition: result = a + b; break;
    case subtraction: result = a - b; break;
    case multiplication: result = a * b; break;
    default: result = defined ? a / b : 0; break;
    }
    // Compares numbers, not the operator used in the draw, so any operator that makes the sum hold
    // is right. For 58 ? 45 = 13, minus gives 13 and wins the sum, plus gives 103 and loses the
    // level.
    const bool right = defined && result == c;
    engine::log("第%d题:用时%f秒", exerciseIndex_, microsBetween(exerciseStart_, timeOfDay()) / 1e6);

    // This position is in equationNode_'s space, so both chalk marks have to be added to that
    // node.
    const Vec2 at = resultLabel_->getPosition();
    if (right) {
        VoiceUtil::playEffect("maximum_waou.mp3", false);
        if (engine::ProgressTimer* tick = chalkMark("✓", 160, 1.2f, {0, 0.5f}, {1, 0}, 0.8)) {
            tick->setPosition(at + Vec2{80, -20});
            equationNode_->addChild(tick, 1);
            // The wait equals the drawing time, so the tick goes once it is complete, well before
            // the next sum appears.
            tick->runAction(seq(delay(0.8), engine::RemoveSelf::create()));
        }
        // Touches and clock stay off during these 2 s; the next draw turns them on again.
        runAction(seq(delay(2.0), engine::call([this] { updateTopicStochastically(); })));
        studentRespondedAccurately();
        return;
    }

    stopUpdate();
    VoiceUtil::playEffect("math_aou.mp3", false);
    if (engine::ProgressTimer* cross = chalkMark("\\", 80, 1.8f, {0.5f, 1}, {0, 1}, 1.2)) {
        cross->setPosition(at + Vec2{40, 0});
        equationNode_->addChild(cross, 1);
    }
    // The sum worked out in the margin, with the operator picked.
    const std::string worked = strFormat("%5d\n%s%4d\n─────\n%5d\n", a, kOperatorSigns[symbol - 1], b, result);
    if (Label* sum = Label::create(worked, "Noteworthy-Bold", 24, {}, engine::TextHAlignment::Right,
                                   engine::TextVAlignment::Top)) {
        sum->setPosition(centre() + Vec2{260, 80});
        sum->setOpacity(0);
        addChild(sum, 1);
        // The sum waits 1 s and fades in over 1.2 s, so the losing sequence starts after 2.2 s.
        // Without the label it starts at once, so the level ends either way.
        sum->runAction(seq(delay(1.0), FadeIn::create(1.2), engine::call([this] { gameOverAnimation(); })));
    } else {
        gameOverAnimation();
    }
}

// Runs at every new sum and undoes what studentRespondedAccurately did: the bubble returns, the
// mouth stops pulsing, and eyes and hand move again.
void Level_17::studentThinking() {
    const Vec2 C = centre();
    if (thinkingBubble_) thinkingBubble_->setVisible(true);
    if (eye_) {
        setDisplayFrame(eye_, "eye_round.png");
        const std::vector<Vec2> circle = {C + Vec2{-339, -62}, C + Vec2{-332, -69}, C + Vec2{-322, -67},
                                          C + Vec2{-316, -57}, C + Vec2{-327, -59}};
        // One round is 0.8 s along the five points and a 0.4 s rest, repeated until the answer is
        // right.
        stopAndRun(eye_, engine::forever(seq(engine::CatmullRomTo::create(0.8, circle), delay(0.4))));
    }
    if (mouth_) {
        setDisplayFrame(mouth_, "mouth_thinking.png");
        mouth_->stopAllActions();
    }
    if (hand_) Utils::playAnimation(hand_, 0.5f, 0.5f, -1, "hand_down.png", "hand_up.png");
}

void Level_17::studentRespondedAccurately() {
    if (thinkingBubble_) thinkingBubble_->setVisible(false);
    if (eye_) {
        setDisplayFrame(eye_, "eye_middle.png");
        eye_->stopAllActions();
    }
    if (mouth_) {
        setDisplayFrame(mouth_, "mouth_smile.png");
        // The mouth shrinks to 0.75 and returns to full size about every 0.46 s, until
        // studentThinking stops it at the next sum.
        stopAndRun(mouth_, engine::forever(seq(ScaleTo::create(0.032, 0.75f), delay(0.2), ScaleTo::create(0.032, 1.0f),
                                               delay(0.2))));
    }
    if (hand_) hand_->stopAllActions();
}

void Level_17::gameWinAnimation() { gameWinAfter(1.5, "Level_17,win_Text_1"); }

// Shared by both ways to lose, the run-out clock and the wrong answer.
void Level_17::gameOverAnimation() { gameOverAfter(3.0, "Level_17,over_Text_1"); }

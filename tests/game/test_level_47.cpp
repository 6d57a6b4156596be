// Level 47, the missing operators: the digit swap and what it refuses, the
// judgement on the numbers' values (division is integer division), the hint
// shown once while it lasts, the 8-second limit to the microsecond, and the
// fifth exercise won by tapping the swapped number first.
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/levels/Level_17.h"
#include "test_framework_fixture.h"

#include <algorithm>

using engine::Label;
using engine::Node;
using engine::Vec2;

namespace {

constexpr int kHintTag = 10;

// The helpers find every node again on each call, because start() replaces the whole scene and a
// pointer kept from an earlier play would belong to the old one.
class OperatorsTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"math_problems.txt"});
        start();
    }

    // A fresh play of the level, the first exercise on the board.
    void start() {
        engine::Director::instance().replaceScene(LevelControler::shareControler()->getSceneByTag(47));
        // The new scene is reached only once a frame has run. The sounds are cleared last, so
        // every count in a test starts from zero for this play.
        frames(1);
        ASSERT_NE(operators(), nullptr);
        ASSERT_NE(equation(), nullptr);
        audio->clearEvents();
    }

    static Level_17* operators() { return dynamic_cast<Level_17*>(level()); }
    // The equation: A, the operator, B and the result, in that order.
    static Node* equation() {
        // The equation is known by its shape alone. The count is tested first, so a child without
        // children is never indexed.
        for (Node* child : level()->children())
            if (child->childCount() >= 4 && dynamic_cast<Label*>(child->children()[0])) return child;
        return nullptr;
    }
    static Label* term(int i) { return dynamic_cast<Label*>(equation()->children()[static_cast<std::size_t>(i)]); }
    static Label* a() { return term(0); }
    static Label* b() { return term(2); }
    static Label* result() { return term(3); }
    // A term's position is relative to the equation node, while tap() wants a screen point, so it
    // is converted through the parent.
    static Vec2 onScreen(Node* node) { return node->parent()->toWorldSpace(node->getPosition()); }

    static void write(Label* label, int value, const std::string& text) {
        // The tag carries the value that is judged and swapped; the string is only what the board
        // shows. Tests may therefore write any text beside a number.
        label->setTag(value);
        label->setString(text);
    }
    // The operator that makes the board's equation true.
    static int rightOperator() {
        const int x = a()->getTag(), y = b()->getTag(), z = result()->getTag();
        // The order settles ties: 2, 2 and 4 gives addition, though multiplication fits too.
        // Division is what remains and is not checked: for 58, 29 and 2 the sum is 87, the
        // difference 29 and the product 1682.
        if (x + y == z) return Level_17::addition;
        if (x - y == z) return Level_17::subtraction;
        if (x * y == z) return Level_17::multiplication;
        return Level_17::division;
    }
    int hints() const {
        const auto& children = level()->children();
        return static_cast<int>(
            std::count_if(children.begin(), children.end(), [](Node* n) { return n->getTag() == kHintTag; }));
    }
};

} // namespace

TEST_F(OperatorsTest, TheSwapTurnsTwoDigitsRoundAndRefusesEveryOtherNumber) {
    const struct {
        int value;
        int swapped;
        const char* text;
    } swaps[] = {{34, 43, " 43"}, {10, 1, "  1"}, {7, 70, " 70"}, {99, 99, " 99"}, {1, 10, " 10"}};
    for (const auto& s : swaps) {
        SCOPED_TRACE(s.value);
        write(b(), s.value, "x");
        EXPECT_TRUE(operators()->interchanging(b()));
        EXPECT_EQ(b()->getTag(), s.swapped);
        EXPECT_EQ(b()->getString(), s.text);
    }
    // The result keeps its "=" in front and its width behind.
    write(result(), 46, "= 46");
    EXPECT_TRUE(operators()->interchanging(result()));
    EXPECT_EQ(result()->getString(), "= 64 ");
    // Five swaps from the table and one of the result.
    EXPECT_EQ(audible("touchmove.mp3"), 6);

    // 0 and 100 lie just outside the accepted range of 1 to 99. A refusal leaves value and text
    // alone and makes no sound, so the count below stays at six.
    for (int refused : {132, 100, 0, -5}) {
        SCOPED_TRACE(refused);
        write(a(), refused, "keep");
        EXPECT_FALSE(operators()->interchanging(a()));
        EXPECT_EQ(a()->getTag(), refused);
        EXPECT_EQ(a()->getString(), "keep");
    }
    EXPECT_EQ(audible("touchmove.mp3"), 6);
}

TEST_F(OperatorsTest, TheJudgementUsesTheNumbersValuesWithIntegerDivision) {
    const struct {
        int x, y, z, symbol;
        bool right;
    } cases[] = {
        {58, 29, 2, Level_17::division, true},         {59, 29, 2, Level_17::division, true},
        {57, 29, 2, Level_17::division, false},        {34, 12, 46, Level_17::addition, true},
        {43, 12, 46, Level_17::addition, false},       {126, 80, 46, Level_17::subtraction, true},
        {10, 14, 140, Level_17::multiplication, true}, {10, 14, 140, Level_17::addition, false},
        {21, 13, 273, Level_17::multiplication, true}, {21, 13, 273, Level_17::division, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " op" << c.symbol << " " << c.y << " = " << c.z);
        // Each case needs a fresh play, since a verdict, right or wrong, switches touch off.
        start();
        write(a(), c.x, "a");
        write(b(), c.y, "b");
        write(result(), c.z, "= c");
        operators()->selectOperate(c.symbol);
        operators()->judge();
        EXPECT_EQ(audible("maximum_waou.mp3"), c.right ? 1 : 0);
        EXPECT_EQ(audible("math_aou.mp3"), c.right ? 0 : 1);
        EXPECT_FALSE(operators()->getIsTouchAvailable());
    }
}

TEST_F(OperatorsTest, AConfirmWithoutAnOperatorShowsOneHintWhileItLastsAndTheClockRunsOn) {
    operators()->judge();
    frames(30);
    operators()->judge();
    EXPECT_EQ(hints(), 1);
    EXPECT_TRUE(operators()->getIsTouchAvailable());
    // With the 30 frames before, this makes 120, two seconds after the first hint; the second
    // confirm added none.
    frames(90);
    EXPECT_EQ(hints(), 1); // 1.8 s shown, then a 0.2 s fade
    frames(31);
    EXPECT_EQ(hints(), 0);
    operators()->judge();
    EXPECT_EQ(hints(), 1);

    // The limit follows this clock, not the number of frames run, and a hint on screen does not
    // hold it up.
    clock->advance(8.001);
    frames(1);
    EXPECT_EQ(audible("math_time.mp3"), 1);
}

TEST_F(OperatorsTest, TheLimitIsOverOnlyAfterMoreThanEightSeconds) {
    clock->advance(8.0);
    // Exactly 8.0 seconds is still in time, however many frames look at it; one microsecond more
    // ends the turn.
    frames(5);
    EXPECT_EQ(audible("math_time.mp3"), 0);
    EXPECT_TRUE(operators()->getIsTouchAvailable());
    clock->advance(0.000001);
    frames(1);
    EXPECT_EQ(audible("math_time.mp3"), 1);
    EXPECT_FALSE(operators()->getIsTouchAvailable());
    // Just over three seconds later the level is over, and without a win object it counts as lost.
    frames(60 * 3 + 2);
    EXPECT_TRUE(operators()->getIsGameOver());
    EXPECT_EQ(operators()->getPGameWin(), nullptr);
}

TEST_F(OperatorsTest, TheFifthExerciseIsWonByTappingTheSwappedNumberFirst) {
    const Vec2 C = centre();
    const Vec2 plus = C + Vec2{-182, -78}, confirm = C + Vec2{241, -78};
    for (int exercise = 1; exercise <= 4; ++exercise) {
        SCOPED_TRACE(exercise);
        // Before the fifth a tap on a number changes nothing.
        const std::string shown = a()->getString();
        tap(onScreen(a()));
        EXPECT_EQ(a()->getString(), shown);
        EXPECT_EQ(audible("touchmove.mp3"), 0);
        operators()->selectOperate(rightOperator());
        tap(confirm);
        // The sounds are not cleared between exercises, so the count equals the number solved so
        // far.
        EXPECT_EQ(audible("maximum_waou.mp3"), exercise);
        // Just over two seconds, after which the next exercise is on the board.
        frames(121);
    }
    audio->clearEvents();
    // 34 + 12 = 46, shown with 34 swapped.
    write(a(), 43, " 43");
    write(b(), 12, "12");
    write(result(), 46, "= 46");
    // As shown, 43 + 12 is 55 and would be judged wrong, so the swap has to come before the
    // confirm.
    tap(onScreen(a()));
    EXPECT_EQ(a()->getString(), " 34");
    EXPECT_EQ(a()->getTag(), 34);
    tap(plus);
    tap(confirm);
    EXPECT_EQ(audible("maximum_waou.mp3"), 1);
    // 212 frames, a little over three and a half seconds, pass before the win is looked for.
    frames(60 * 2 + 60 * 3 / 2 + 2);
    EXPECT_NE(operators()->getPGameWin(), nullptr);
}

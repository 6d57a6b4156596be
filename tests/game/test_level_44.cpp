// Level 44, the bomb: which press explodes, what cutting a wire changes (the
// next colour due, the notes of the blue and yellow counts), when two buttons
// trade places, and what the clock does near its end and at a defusal.
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "game/levels/Level_5.h"
#include "test_framework_fixture.h"

#include <map>
#include <string>

using engine::Vec2;

namespace {

class BombTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"demolishes_bomb.txt"});
        restart();
    }

    void restart() {
        run(LevelControler::shareControler()->getSceneByTag(44));
        ASSERT_NE(dynamic_cast<Level_5*>(level()), nullptr);
        audio->clearEvents();
    }

    static engine::Menu* buttons() {
        for (engine::Node* child : level()->children())
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
        return nullptr;
    }
    // The button of wire `number` (1 red … 4 yellow) and its wire.
    static engine::Node* button(int number) { return buttons()->childByTag(number); }
    static engine::Sprite* wire(int number) { return static_cast<engine::Sprite*>(button(number)->getUserObject()); }
    static bool isCut(int number) {
        return wire(number)->spriteFrame() == static_cast<engine::SpriteFrame*>(wire(number)->getUserObject());
    }
    // The notes carrying the blue and yellow counts: the level layer's sprites.
    static std::vector<engine::Sprite*> notes() {
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : level()->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) out.push_back(sprite);
        return out;
    }
    static engine::Label* clock() {
        for (engine::Node* child : level()->children())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString().rfind("00:", 0) == 0)
                return label;
        return nullptr;
    }
    // Presses wire `number`'s button wherever it stands now.
    void press(int number, int times = 1) {
        for (int i = 0; i < times; ++i) {
            tap(centre() + button(number)->getPosition());
            frames(3);
        }
    }
    // Cuts the wires from red up to `last`, each by the presses it needs.
    void cutUpTo(int last) {
        for (int number = 1; number <= last; ++number) press(number, wire(number)->getTag());
    }
    std::map<int, Vec2> positions() {
        std::map<int, Vec2> out;
        for (int number = 1; number <= 4; ++number) out[number] = button(number)->getPosition();
        return out;
    }
};

} // namespace

TEST_F(BombTest, AFirstPressOnAnyButtonButRedExplodesAtOnce) {
    for (int number : {2, 3, 4}) {
        SCOPED_TRACE(number);
        restart();
        press(number);
        EXPECT_EQ(audible("boom.mp3"), 1);
        EXPECT_FALSE(buttons()->isEnabled());
        frames(31);
        EXPECT_TRUE(level()->getIsGameOver());
        press(1);
        EXPECT_EQ(audible("common_click3.mp3"), 1) << "the disabled buttons take no more presses";
    }
}

// Red needs two presses here: two cut it and make green due, and a third red
// press then sets the bomb off.
TEST_F(BombTest, TheCountOfPressesCutsAWireAndMakesTheNextColourDue) {
    wire(1)->setTag(2);
    press(1);
    EXPECT_FALSE(isCut(1));
    EXPECT_EQ(wire(1)->getTag(), 1);
    press(1);
    EXPECT_TRUE(isCut(1));
    const int green = wire(2)->getTag();
    press(2);
    EXPECT_EQ(wire(2)->getTag(), green - 1);
    EXPECT_EQ(audible("boom.mp3"), 0);
    press(1);
    EXPECT_EQ(audible("boom.mp3"), 1);
}

// Cutting green slides both notes 300 to the left while they fade, then hides
// them; the blue and yellow counts stay what they were.
TEST_F(BombTest, CuttingGreenSlidesTheBlueAndYellowNotesAwayButTheCountsStay) {
    ASSERT_EQ(notes().size(), 2u);
    std::vector<Vec2> before;
    for (engine::Sprite* note : notes()) before.push_back(note->getPosition());
    const int blue = wire(3)->getTag(), yellow = wire(4)->getTag();
    cutUpTo(1);
    press(2, wire(2)->getTag() - 1);
    frames(40);
    for (engine::Sprite* note : notes()) EXPECT_TRUE(note->isVisible()) << "green is not cut yet";
    press(2);
    frames(40);
    for (std::size_t k = 0; k < notes().size(); ++k) {
        EXPECT_FALSE(notes()[k]->isVisible());
        EXPECT_EQ(notes()[k]->getPosition(), before[k] + Vec2(-300, 0));
    }
    EXPECT_EQ(wire(3)->getTag(), blue);
    EXPECT_EQ(wire(4)->getTag(), yellow);
    press(3, blue);
    EXPECT_TRUE(isCut(3));
    EXPECT_EQ(audible("boom.mp3"), 0);
}

// After a right press the generator names two places of the list (red,
// green, blue, yellow); equal places move nothing, two others trade.
TEST_F(BombTest, TwoButtonsTradePlacesOnlyWhenTheTwoRandomPlacesDiffer) {
    const struct {
        long seed;
        int skip;          // draws taken before the press
        int first, second; // the places the press then draws, 0 based
    } cases[] = {{1, 4, 3, 3}, {1, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << ", " << c.skip << " draws skipped");
        restart();
        wire(1)->setTag(5);
        auto drawTo = [&c] {
            engine::random48::seed(c.seed);
            for (int k = 0; k < c.skip; ++k) engine::random48::next();
        };
        drawTo();
        const long i = engine::random48::nextBelow(4), j = engine::random48::nextBelow(4);
        ASSERT_EQ(i, c.first);
        ASSERT_EQ(j, c.second);
        std::map<int, Vec2> expected = positions();
        std::swap(expected[c.first + 1], expected[c.second + 1]);
        drawTo();
        press(1);
        EXPECT_EQ(positions(), expected);
    }
}

TEST_F(BombTest, TheClockPulsesFromTenSecondsAndExplodesAtZero) {
    frames(14 * 60 + 2);
    EXPECT_EQ(clock()->getString(), "00:11");
    EXPECT_EQ(clock()->runningActionCount(), 0u);
    frames(60);
    EXPECT_EQ(clock()->getString(), "00:10");
    EXPECT_EQ(clock()->runningActionCount(), 1u);
    frames(60);
    EXPECT_EQ(clock()->runningActionCount(), 2u) << "one more pulse each second";
    EXPECT_EQ(audible("boom.mp3"), 0);
    frames(9 * 60);
    EXPECT_EQ(clock()->getString(), "00:00");
    EXPECT_EQ(audible("boom.mp3"), 1);
    frames(31);
    EXPECT_TRUE(level()->getIsGameOver());
    frames(5 * 60);
    EXPECT_EQ(audible("boom.mp3"), 1) << "the clock stopped";
}

// A defusal while the clock pulses: the pulses stop, the scale is 1 again,
// the clock fades and comes back as "拆解成功"; the clock never goes off.
TEST_F(BombTest, ADefusalStopsThePulseAndShowsSuccess) {
    for (int number = 1; number <= 4; ++number) wire(number)->setTag(2);
    frames(17 * 60 + 2);
    engine::Label* label = clock();
    ASSERT_GE(label->runningActionCount(), 1u);
    cutUpTo(3);
    press(4);
    EXPECT_FALSE(level()->getIsGameOver());
    tap(centre() + button(4)->getPosition());
    EXPECT_FALSE(buttons()->isEnabled());
    EXPECT_EQ(label->getScale(), 1.0f);
    EXPECT_EQ(label->runningActionCount(), 1u) << "only the fade";
    frames(40);
    EXPECT_EQ(label->getString(), "拆解成功");
    EXPECT_EQ(label->getScale(), 1.0f);
    frames(10 * 60);
    EXPECT_TRUE(level()->getIsGameOver());
    EXPECT_NE(level()->getPGameWin(), nullptr);
    EXPECT_EQ(audible("boom.mp3"), 0);
}

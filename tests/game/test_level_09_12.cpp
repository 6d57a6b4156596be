// Levels 9 to 12: the rules a replay cannot see — the password note's tilt
// windows, the exact edges of the circuit's gap, and the guessing game's
// signs over many random draws.
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/InputDispatch.h"
#include "test_framework_fixture.h"

#include <string>
#include <vector>

using engine::Vec2;

namespace {

class LevelsNineToTwelve : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"input_pass_word.txt", "circuit.txt", "guess_fingers.txt"});
    }

    void startLevel(int tag) {
        run(LevelControler::shareControler()->getSceneByTag(tag));
        ASSERT_NE(level(), nullptr);
    }

    // The level's sprite showing `frame` (the first such child of its batch).
    static engine::Sprite* spriteShowing(const char* frame) {
        engine::SpriteFrame* wanted = engine::SpriteFrameCache::instance().findFrame(frame);
        for (engine::Node* child : level()->getActors()->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->spriteFrame() == wanted)
                return sprite;
        return nullptr;
    }

    static void tilt(double x, double y, double z) { engine::Director::instance().accelerometer().dispatch({x, y, z}); }
};

} // namespace

// The banknote shows only well inside its window (open bounds, compared at
// single precision) and hides only once z falls to 0.34; in between, and
// outside x and y while it shows, it keeps its state.
TEST_F(LevelsNineToTwelve, PasswordNoteFollowsItsTiltWindows) {
    struct Case {
        const char* what;
        bool shownBefore;
        double x, y, z;
        bool shownAfter;
    } cases[] = {
        {"inside", false, 0, -0.5, 0.8, true},
        {"x at +0.15", false, 0.15, -0.5, 0.8, false},
        {"x at -0.15", false, -0.15, -0.5, 0.8, false},
        {"y at -0.9", false, 0, -0.9, 0.8, false},
        {"y at -0.09", false, 0, -0.09, 0.8, false},
        {"z at 0.4", false, 0, -0.5, 0.4, false},
        {"z a hair over 0.4, the same float", false, 0, -0.5, 0.40000000001, false},
        {"z just over 0.4", false, 0.14, -0.1, 0.401, true},
        {"between 0.34 and 0.4 stays hidden", false, 0, -0.5, 0.37, false},
        {"between 0.34 and 0.4 stays shown", true, 0, -0.5, 0.37, true},
        {"shown, x and y far outside", true, 0.9, 0.9, 0.35, true},
        {"z at 0.34 hides", true, 0, -0.5, 0.34, false},
        {"face up hides", true, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startLevel(9);
        engine::Sprite* note = spriteShowing("money_594.png");
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->isVisible());
        if (c.shownBefore) tilt(0, -0.5, 0.8);
        ASSERT_EQ(note->isVisible(), c.shownBefore);
        tilt(c.x, c.y, c.z);
        EXPECT_EQ(note->isVisible(), c.shownAfter);
    }
}

TEST_F(LevelsNineToTwelve, PasswordNoteFadesInAndStopsFollowingOnceJudged) {
    startLevel(9);
    engine::Sprite* note = spriteShowing("money_594.png");
    ASSERT_NE(note, nullptr);
    tilt(0, -0.5, 0.8);
    frames(1);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->getOpacity(), 0);
    frames(48); // 0.8 s
    EXPECT_EQ(note->getOpacity(), 255);

    // Confirming the empty entry judges it: the tilt does nothing afterwards.
    const Vec2 confirm = centre() + Vec2{390, -137};
    tap(confirm);
    tilt(0, 0, -1);
    EXPECT_TRUE(note->isVisible());
}

// The wire's centre closes the circuit anywhere in the 9 × 8 spot whose
// lower-left corner is C + (-56, -183), its edges included.
TEST_F(LevelsNineToTwelve, CircuitGapIsNineByEightEdgesIncluded) {
    struct Case {
        float dx, dy; // the wire's centre, from C
        bool closes;
    } cases[] = {
        {-56, -183, true},  {-47, -183, true},  {-56, -175, true},  {-47, -175, true},  {-51.5f, -179, true},
        {-57, -179, false}, {-46, -179, false}, {-51, -184, false}, {-51, -174, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        startLevel(10);
        engine::Sprite* wire = spriteShowing("yi.png");
        ASSERT_NE(wire, nullptr);
        // Lay the wire one point short of the spot and drag it the last point.
        const Vec2 target = centre() + Vec2{c.dx, c.dy};
        const Vec2 start = target - Vec2{1, 1};
        wire->setPosition(start);
        down(0, start);
        move(0, target);
        up(0, target);
        EXPECT_EQ(wire->getPosition(), target);
        EXPECT_EQ(level()->getActors()->childByTag(10) != nullptr, c.closes);
    }
}

// Whatever the random draws, the first three signs are 0–5, the next five
// are 1, 2, 3, 4, 0 and the last two are 6–9; answering each with its number
// of fingers wins, and the label counts the turns left down to 0.
TEST_F(LevelsNineToTwelve, GuessFingersSignsAndTheirKeysOverManySeeds) {
    const char* const signFrames[] = {"zero.png", "one.png", "two.png",   "three.png", "four.png",
                                      "five.png", "six.png", "seven.png", "eight.png", "nine.png"};
    const int fingers[] = {0, 1, 2, 3, 4, 5, 2, 2, 2, 1};
    // The sign on show is the batch's child tagged 1; the turns left, the level's label tagged 2.
    auto signOnShow = [] { return dynamic_cast<engine::Sprite*>(level()->getActors()->childByTag(1)); };
    auto turnsLeft = [] { return dynamic_cast<engine::Label*>(level()->childByTag(2))->getString(); };
    for (long seed : {1L, 2L, 6L, 17L, 123456L, 2024L}) {
        SCOPED_TRACE(seed);
        startLevel(12);
        engine::random48::seed(seed);
        std::vector<int> shown;
        for (int turn = 0; turn < 10; ++turn) {
            for (int f = 0; f < 400 && !signOnShow(); ++f) frames(1);
            engine::Sprite* sign = signOnShow();
            ASSERT_NE(sign, nullptr) << "turn " << turn;
            int k = 0;
            while (k < 10 && sign->spriteFrame() != engine::SpriteFrameCache::instance().findFrame(signFrames[k])) ++k;
            ASSERT_LT(k, 10);
            shown.push_back(k);
            const int key = fingers[k];
            tap(centre() + Vec2{225.0f + 127 * (key % 2), 109.0f - 68 * (key / 2)});
            // The sign goes when the next turn starts; the last one stays to the end.
            for (int f = 0; f < 120 && signOnShow() == sign; ++f) frames(1);
            EXPECT_EQ(turnsLeft(), std::to_string(9 - turn));
        }
        for (int i = 0; i < 3; ++i) EXPECT_LE(shown[i], 5);
        EXPECT_EQ(std::vector<int>(shown.begin() + 3, shown.begin() + 8), (std::vector<int>{1, 2, 3, 4, 0}));
        for (int i = 8; i < 10; ++i) EXPECT_GE(shown[i], 6);
        frames(90);
        EXPECT_NE(level()->getPGameWin(), nullptr);
    }
}

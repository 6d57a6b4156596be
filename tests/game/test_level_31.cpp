// Level 31, the superman flight: a perfect normal flight still ends at the
// last pair; in super mode pipes are knocked aside and stop counting, without
// a point sound; the finger on the loose pipe never flaps, others do, and a
// flap near the top only makes its sound.
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "game/levels/Level_11.h"
#include "test_framework_fixture.h"

#include <algorithm>

using engine::Vec2;

namespace {

class SupermanTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"superman.txt"});
        run(LevelControler::shareControler()->getSceneByTag(31));
        ASSERT_NE(dynamic_cast<Level_11*>(level()), nullptr);
        engine::random48::seed(13);
    }

    static engine::SpriteBatchNode* course() { return level()->getActors(); }
    // The course's first two children: the hero, then the loose pipe.
    static engine::Sprite* hero() { return static_cast<engine::Sprite*>(course()->children()[0]); }
    static engine::Sprite* piece() { return static_cast<engine::Sprite*>(course()->children()[1]); }
    static engine::Label* score() {
        for (engine::Node* child : level()->children())
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getZOrder() == 10) return label;
        return nullptr;
    }
    // A design point over the loose pipe, wherever the course has moved it.
    static Vec2 onPiece() { return course()->toWorldSpace(piece()->getPosition()); }

    // The middle of the next gap ahead of the hero, from the upper pipe still
    // ahead of his back and the lower pipe beside it; the window's middle
    // while no pipe is ahead.
    static float nextGapMiddle() {
        const auto& pipes = course()->children();
        for (std::size_t i = 2; i + 1 < pipes.size(); i += 2) {
            if (pipes[i]->boundingBox().getMaxX() < hero()->boundingBox().getMinX()) continue;
            return (pipes[i]->boundingBox().getMinY() + pipes[i + 1]->boundingBox().getMaxY()) / 2;
        }
        return centre().y;
    }

    // Flies with a flap whenever the hero has sunk 20 below `aim()` and no
    // flap is lifting him. Returns the seconds flown until the flight ended
    // (or `seconds`).
    template <class Aim> double fly(double seconds, Aim aim) {
        int frame = 0;
        for (; frame < seconds * 60 && hero()->getTag() != Level_11::kCrashed; ++frame) {
            if (hero()->getPositionY() < aim() - 20 && !hero()->actionByTag(2)) {
                down(1, centre() + Vec2{0, 200});
                up(1, centre() + Vec2{0, 200});
            }
            frames(1);
        }
        return frame / 60.0;
    }
    // As well as anyone can fly: always for the middle of the next gap.
    double flyWell(double seconds) { return fly(seconds, nextGapMiddle); }
};

} // namespace

TEST_F(SupermanTest, APerfectNormalFlightPassesTwentyPairsAndCrashesAtTheLast) {
    const double flown = flyWell(90);
    EXPECT_EQ(hero()->getTag(), Level_11::kCrashed);
    EXPECT_EQ(score()->getString(), "20") << "every regular pair passed";
    EXPECT_EQ(audible("flappy_point.mp3"), 20);
    const float courseEnd = course()->getContentSize().width;
    EXPECT_GT(courseEnd, 0) << "the last pair was placed";
    EXPECT_NEAR(hero()->getPositionX(), courseEnd, 100) << "the crash came at the last pair";
    EXPECT_EQ(audible("flappy_cry.mp3"), 1) << "one crash, though both pipes of the pair are touched";
    frames(3 * 60);
    EXPECT_TRUE(level()->getIsGameOver());
    EXPECT_EQ(level()->getPGameWin(), nullptr);
    EXPECT_GT(flown, 60);
}

TEST_F(SupermanTest, TheSuperHeroKnocksPipesAsideAndTheyStopCounting) {
    flyWell(9); // the first pair passed, the score shows 1
    ASSERT_EQ(score()->getString(), "1");
    ASSERT_EQ(audible("flappy_point.mp3"), 1);
    // The loose pipe has scrolled out of reach by now: put it back under the hero to drop it.
    piece()->setPosition(hero()->getPosition() + Vec2{0, -30});
    down(0, onPiece());
    frames(1);
    up(0, course()->toWorldSpace(hero()->getPosition()));
    ASSERT_EQ(hero()->getTag(), Level_11::kSuper);
    EXPECT_FALSE(score()->isVisible());

    fly(4, [] { return 170.0f; }); // low, into the lower pipes
    ASSERT_NE(hero()->getTag(), Level_11::kCrashed);
    int knocked = 0;
    for (engine::Node* pipe : course()->children()) knocked += pipe->getTag() == Level_11::kKnocked;
    EXPECT_GT(knocked, 3);
    EXPECT_GT(audible("flappy_hit.mp3"), 3);
    EXPECT_EQ(audible("flappy_cry.mp3"), 0) << "pipes no longer hurt";
    EXPECT_EQ(audible("flappy_point.mp3"), 1) << "no point sound in super mode";
    int upright = 0;
    for (engine::Node* pipe : course()->children())
        upright += pipe->getTag() == Level_11::kPipeUp && pipe->getPositionX() < hero()->getPositionX();
    EXPECT_EQ(score()->getTag(), upright) << "the hidden count holds only the upper pipes still standing";

    // The loose pipe is gone: a touch where it lies flaps, and nothing turns twice.
    audio->clearEvents();
    tap(onPiece());
    EXPECT_EQ(audible("flappy_wing.mp3"), 1);
    EXPECT_EQ(audible("flappy_hihi.mp3"), 0);
}

TEST_F(SupermanTest, TheFingerOnTheLoosePipeNeverFlapsASecondFingerDoes) {
    down(0, onPiece());
    EXPECT_EQ(audible("flappy_wing.mp3"), 0);
    frames(2);
    const float y = hero()->getPositionY();
    down(1, centre());
    up(1, centre());
    EXPECT_EQ(audible("flappy_wing.mp3"), 1);
    frames(12);
    EXPECT_GT(hero()->getPositionY(), y) << "the second finger lifted him";

    // A drop beside the hero lets the pipe fall back to the ground, in the course.
    move(0, {600, 400});
    frames(1);
    up(0, {600, 400});
    frames(40);
    EXPECT_FLOAT_EQ(piece()->getPositionY(), 60);
    EXPECT_EQ(hero()->getTag(), Level_11::kNormal);
}

TEST_F(SupermanTest, AFlapNearTheTopOnlyMakesItsSound) {
    const float top = engine::Director::instance().windowSize().height - 50;
    hero()->setPositionY(top);
    tap(centre());
    EXPECT_EQ(audible("flappy_wing.mp3"), 1);
    EXPECT_EQ(hero()->actionByTag(2), nullptr) << "no lift started";
    EXPECT_LT(hero()->getPositionY(), top);

    hero()->setPositionY(top - 1);
    tap(centre());
    EXPECT_NE(hero()->actionByTag(2), nullptr);
}

// Level 29, watching television: a power button goes off within 35 points of
// its spot, on whichever device lies on top; and a finger the system takes
// away drops what it dragged, so the next finger is followed.
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "test_framework_fixture.h"

#include <string>

using engine::Vec2;

namespace {

class TvTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"watch_TV.txt"});
    }

    // The level after its 4 s of talk, when touches start to count.
    void start() {
        run(LevelControler::shareControler()->getSceneByTag(29));
        ASSERT_NE(level(), nullptr);
        ASSERT_STREQ(level()->className(), "Level_6");
        frames(4 * 60 + 5);
        audio->clearEvents();
    }

    // Swipes the top item 200 down, off the pile, and lets it fly away.
    void swipeOff(Vec2 grip, std::intptr_t finger = 0) {
        down(finger, centre() + grip);
        move(finger, centre() + grip + Vec2{0, -200});
        up(finger, centre() + grip + Vec2{0, -200});
        frames(70);
    }
};

} // namespace

TEST_F(TvTest, APowerButtonGoesOffWithin35PointsOnTheDeviceOnTop) {
    const Vec2 spots[3] = {{309, -149}, {327, -38}, {197, -32}}; // notebook, tablet, phone
    const Vec2 grips[2] = {{100, 0}, {200, 40}};                 // where the notebook and the tablet are taken
    const struct {
        int device;
        Vec2 offset;
        bool booms;
    } cases[] = {
        {0, {0, 0}, true},
        {0, {21, 28}, true},
        {0, {21.6f, 28.8f}, false},
        {1, {-21, -28}, true},
        {1, {-21.6f, -28.8f}, false},
        {2, {-28, 21}, true},
        {2, {-28.8f, 21.6f}, false},
        // the phone's button while the notebook still covers it
        {-1, {0, 0}, false},
    };
    for (const auto& c : cases) {
        const int device = c.device < 0 ? 2 : c.device;
        SCOPED_TRACE("device " + std::to_string(c.device) + ", " + std::to_string(c.offset.x) + "," +
                     std::to_string(c.offset.y) + " from its button");
        start();
        for (int above = 0; c.device >= 0 && above < c.device; ++above) swipeOff(grips[above]);
        EXPECT_EQ(audible("tv_hiupu.mp3"), c.device > 0 ? c.device : 0);
        tap(centre() + spots[device] + c.offset);
        frames(2);
        EXPECT_EQ(audible("boom.mp3"), c.booms ? 1 : 0);
        frames(4 * 60);
        EXPECT_EQ(level()->getIsGameOver(), c.booms);
        engine::Director::instance().reset();
    }
}

TEST_F(TvTest, ACancelledFingerPutsItsItemBackAndTheNextFingerIsFollowed) {
    start();
    engine::Node* notebook = level()->getActors()->childByTag(1);
    ASSERT_NE(notebook, nullptr);
    const Vec2 home = notebook->getPosition();
    down(0, centre() + Vec2{100, 0});
    move(0, centre() + Vec2{100, -100});
    move(0, centre() + Vec2{100, -150});
    EXPECT_EQ(notebook->getPosition(), (home + Vec2{0, -150}));
    cancel(0, centre() + Vec2{100, -150});
    frames(40);
    EXPECT_EQ(notebook->getPosition(), home);
    EXPECT_EQ(audible("tv_hiupu.mp3"), 0);
    swipeOff({100, 0}, 1);
    EXPECT_EQ(audible("tv_hiupu.mp3"), 1);
}

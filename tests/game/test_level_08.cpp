// Level 8, two cakes for the boy: where a drop counts as the boy's side, when
// two fingers pull the big cake apart, and what one finger's release drops.
// Fingers go in as whole touch sets, as a phone delivers them.
#include "engine/core/TouchDispatcher.h"
#include "game/framework/ModalLayer4GameOver.h"
#include "game/levels/GameSceneTwoCake.h"
#include "test_framework_fixture.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

using engine::TouchPhase;
using engine::Vec2;

namespace {

class TwoCakeTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"TwoCakes.txt"});
        restart();
    }

    void restart() {
        fingers_.clear();
        run(LevelControler::shareControler()->getSceneByTag(8));
        ASSERT_NE(dynamic_cast<GameSceneTwoCake*>(level()), nullptr);
        audio->clearEvents();
    }

    // Fingers by id at offsets from the window centre, each call one touch set.
    using At = std::pair<int, Vec2>;
    void down(std::initializer_list<At> fingers) {
        engine::TouchSet set;
        for (auto [id, offset] : fingers) {
            fingers_[id] = engine::Touch::create(id, centre() + offset, centre() + offset);
            set.push_back(fingers_[id].get());
        }
        send(TouchPhase::Began, set);
    }
    void move(std::initializer_list<At> fingers) {
        engine::TouchSet set;
        for (auto [id, offset] : fingers) {
            fingers_[id]->moveTo(centre() + offset, centre() + offset);
            set.push_back(fingers_[id].get());
        }
        send(TouchPhase::Moved, set);
    }
    void up(std::initializer_list<int> ids) {
        engine::TouchSet set;
        for (int id : ids) set.push_back(fingers_[id].get());
        send(TouchPhase::Ended, set);
        for (int id : ids) fingers_.erase(id);
    }

    // The sprite of the level's batch drawn with `frame` right now.
    static engine::Sprite* showing(const char* frame) {
        engine::SpriteFrame* f = engine::SpriteFrameCache::instance().findFrame(frame);
        for (engine::Node* child : level()->getActors()->children())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->spriteFrame() == f)
                return sprite;
        return nullptr;
    }
    static int lostDialogs() {
        int n = 0;
        for (engine::Node* child : level()->children()) n += dynamic_cast<ModalLayer4GameOver*>(child) != nullptr;
        return n;
    }

    const Vec2 kBigCake{-234, -112};

private:
    static void send(TouchPhase phase, const engine::TouchSet& set) {
        engine::Director::instance().touchDispatcher().dispatch(phase, set);
    }
    std::map<int, engine::RefPtr<engine::Touch>> fingers_;
};

} // namespace

// The girl's food dropped exactly on the middle is on the boy's side and she
// cries; a point further right and it goes home. The big cake may cross the
// middle by half its width (110) and still go home; one point more and the
// boy cries.
TEST_F(TwoCakeTest, TheMiddleBelongsToTheBoyAndTheBigCakeMayCrossByHalfItsWidth) {
    const struct {
        const char* frame;
        Vec2 home;
        float dropX; // offset of the drop from the middle
        bool cries;
        Vec2 endsAt;
    } cases[] = {
        {"smallcake.png", {201, -122}, 0, true, {-330, -150}},
        {"smallcake.png", {201, -122}, 1, false, {201, -122}},
        {"apple.png", {280, -165}, 0, true, {-180, -165}},
        {"apple.png", {280, -165}, 1, false, {280, -165}},
        {"pear.png", {328, -105}, 0, true, {-200, -105}},
        {"pear.png", {328, -105}, 1, false, {328, -105}},
        {"bigcake_one.png", {-234, -112}, 110, false, {-234, -112}},
        {"bigcake_one.png", {-234, -112}, 111, true, {280, -112}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + " dropped at the middle + " + std::to_string(c.dropX));
        restart();
        engine::Sprite* item = showing(c.frame);
        ASSERT_NE(item, nullptr);
        down({{0, c.home}});
        move({{0, {c.dropX, c.home.y}}});
        EXPECT_FLOAT_EQ(item->getPosition().x, centre().x + c.dropX);
        up({0});
        EXPECT_EQ(item->getPosition(), centre() + c.endsAt);
        EXPECT_EQ(item->getUserData(), 1);
        EXPECT_EQ(audible("twocakes_cry.mp3"), c.cries ? 1 : 0);
        frames(4 * 60 + 2);
        EXPECT_EQ(lostDialogs(), c.cries ? 1 : 0);
    }
}

// Two fingers on the big cake split it once each has moved 50 sideways from
// where it began, in either direction; vertical pulls and short ones do not.
TEST_F(TwoCakeTest, TwoFingersSplitTheCakeOnlyWhenEachMovesFiftySideways) {
    const struct {
        Vec2 first, second; // how far each finger moves
        bool splits;
    } cases[] = {
        {{-60, 0}, {60, 0}, true},  {{-50, 0}, {50, 0}, true},  {{60, 0}, {70, 0}, true},
        {{0, -80}, {0, 80}, false}, {{-80, 0}, {49, 0}, false}, {{-49, 30}, {80, -30}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("moves " + std::to_string(c.first.x) + "," + std::to_string(c.first.y) + " and " +
                     std::to_string(c.second.x) + "," + std::to_string(c.second.y));
        restart();
        const Vec2 a = kBigCake + Vec2{-50, 0}, b = kBigCake + Vec2{50, 0};
        down({{0, a}, {1, b}});
        move({{0, a + c.first * 0.5f}, {1, b + c.second * 0.5f}});
        move({{0, a + c.first}, {1, b + c.second}});
        EXPECT_EQ(audible("twocakes_splite.mp3"), c.splits ? 1 : 0);
        // Two fingers on the cake hold it still.
        ASSERT_NE(showing("bigcake_one.png"), nullptr);
        EXPECT_EQ(showing("bigcake_one.png")->getPosition(), centre() + kBigCake);
        up({0, 1});
        frames(3 * 60);
        EXPECT_EQ(level()->getPGameWin() != nullptr, c.splits);
        EXPECT_EQ(audible("twocakes_cry.mp3"), 0);
    }
}

// Only the first two fingers on the cake count: a third one pulling does not
// split it, and the split waits for the second finger.
TEST_F(TwoCakeTest, AThirdFingerOnTheCakeIsIgnored) {
    down({{0, kBigCake + Vec2{-60, 0}}, {1, kBigCake}, {2, kBigCake + Vec2{60, 0}}});
    move({{0, kBigCake + Vec2{-160, 0}}, {2, kBigCake + Vec2{160, 0}}});
    EXPECT_EQ(audible("twocakes_splite.mp3"), 0);
    move({{1, kBigCake + Vec2{60, 0}}});
    EXPECT_EQ(audible("twocakes_splite.mp3"), 1);
}

// Lifting one finger drops every held item, even with another finger still
// on one; both children crying in one release still loses once.
TEST_F(TwoCakeTest, OneReleaseDropsEveryHeldItemAndLosesOnce) {
    engine::Sprite* smallCake = showing("smallcake.png");
    engine::Sprite* bigCake = showing("bigcake_one.png");
    down({{0, {201, -122}}, {1, kBigCake}});
    // The first held item in the fixed order (the small cake) follows whichever finger moves.
    move({{1, kBigCake + Vec2{-400, 0}}});
    EXPECT_EQ(smallCake->getPosition(), centre() + Vec2(-199, -122));
    EXPECT_EQ(bigCake->getPosition(), centre() + kBigCake);
    bigCake->setPosition(centre() + Vec2(300, -112));

    up({1});
    EXPECT_EQ(smallCake->getPosition(), centre() + Vec2(-330, -150));
    EXPECT_EQ(bigCake->getPosition(), centre() + Vec2(280, -112));
    EXPECT_EQ(smallCake->getUserData(), 1);
    EXPECT_EQ(bigCake->getUserData(), 1);
    EXPECT_EQ(audible("twocakes_cry.mp3"), 2);
    frames(1);
    EXPECT_NE(showing("girl_cryone.png"), nullptr);
    EXPECT_NE(showing("boy_cry_one.png"), nullptr);

    up({0});
    frames(5 * 60);
    EXPECT_EQ(lostDialogs(), 1);
    EXPECT_EQ(GameConfig::shareConfig()->getDeadCount(), 1);
}

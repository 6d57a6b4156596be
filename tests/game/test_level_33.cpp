// Level 33, the colour maximum: each of the six buttons decides the level at
// once — white shines and wins, every other colour blows up and loses — and
// no button after the first changes anything.
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "game/levels/Level_1.h"
#include "test_framework_fixture.h"

using engine::Vec2;

namespace {

class ColourMaximumTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"color_maximum.txt"});
    }

    void start() {
        run(LevelControler::shareControler()->getSceneByTag(33));
        ASSERT_NE(dynamic_cast<Level_1*>(level()), nullptr);
    }

    // Looks through every menu that is a direct child of the level, and gives nullptr when none
    // holds a sprite item with this tag.
    static engine::MenuItemSprite* button(int tag) {
        for (engine::Node* child : level()->children())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                if (auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->childByTag(tag))) return item;
        return nullptr;
    }
    static bool showsTheShine() {
        for (engine::Node* child : level()->children())
            if (dynamic_cast<engine::ProgressTimer*>(child)) return true;
        return false;
    }
    // Compares the frame the button's normal image shows now with the explosion's. The button is
    // used unchecked, so the tag must exist.
    static bool burst(int tag) {
        auto* picture = dynamic_cast<engine::Sprite*>(button(tag)->normalImage());
        return picture->spriteFrame() == engine::SpriteFrameCache::instance().findFrame("general_boom_2.png");
    }
};

} // namespace

TEST_F(ColourMaximumTest, WhiteAloneWinsAndShinesEveryOtherColourBurstsAndLoses) {
    const struct {
        const char* colour;
        Vec2 offset;
        // The tags don't follow the layout: the top row, left to right, is 5 and 3.
        int tag;
    } cases[] = {{"yellow", {163, 53}, 5}, {"red", {323, 53}, 3},    {"blue", {163, -44}, 0},
                 {"white", {323, -44}, 4}, {"grey", {163, -144}, 1}, {"other", {323, -144}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        start();
        ASSERT_NE(button(c.tag), nullptr);
        const bool white = c.tag == 4;
        // Drops sounds logged while the level started, so the counts below belong to this tap.
        audio->clearEvents();
        tap(centre() + c.offset);
        EXPECT_EQ(audible("boom.mp3"), white ? 0 : 1);
        EXPECT_EQ(audible("maximum_waou.mp3"), white ? 1 : 0);

        // The explosion lasts 0.5 s and the loss follows 0.1 s later; the win waits 4.5 s.
        frames(38);
        // 38 frames at 60 a second are about 0.63 s, just past the loss at 0.6 s and well before
        // the win.
        EXPECT_EQ(burst(c.tag), !white);
        EXPECT_EQ(level()->getIsGameOver(), !white);
        EXPECT_EQ(showsTheShine(), white);
        frames(240);
        // 278 frames, about 4.6 s, have now passed, so the win is due too. Both outcomes end the
        // game; only the win object tells them apart.
        EXPECT_TRUE(level()->getIsGameOver());
        EXPECT_EQ(level()->getPGameWin() != nullptr, white);
        EXPECT_EQ(showsTheShine(), white) << "the shine never shows after a wrong answer";
    }
}

TEST_F(ColourMaximumTest, OnlyTheFirstPressCounts) {
    start();
    const Vec2 C = centre();
    tap(C + Vec2{163, -44}); // blue
    // Two frames are far less than the 0.5 s explosion, so the second tap lands during it.
    frames(2);
    audio->clearEvents();
    tap(C + Vec2{323, -44}); // white, while blue is still bursting
    EXPECT_EQ(audible("maximum_waou.mp3"), 0);
    EXPECT_FALSE(burst(4));
    frames(300);
    // 300 frames are 5 s, longer than the 4.5 s a win waits, so a win wrongly started by the
    // second tap would show here.
    EXPECT_EQ(level()->getPGameWin(), nullptr);
    EXPECT_FALSE(showsTheShine());
}

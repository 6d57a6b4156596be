// Level 19, the tea egg: which tap an insect takes from a word, which
// insects can be swatted, what the kill counter says, and that a win leaves
// no insect to bite the egg.
#include "engine/base/Random.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "game/levels/GameSceneLevel_3.h"
#include "test_framework_fixture.h"

#include <algorithm>
#include <string>

using engine::Vec2;

namespace {

class TeaEggTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"egg_in_tea.txt"});
        run(LevelControler::shareControler()->getSceneByTag(19));
        engine::random48::seed(1);
        C = centre();
    }

    GameSceneLevel_3* teaEgg() const { return dynamic_cast<GameSceneLevel_3*>(level()); }
    const GameSceneLevel_3::InsectList& insects() const { return teaEgg()->getInsects(); }
    // The stencil's strokes: one per insect per frame on the egg.
    std::size_t bites() const {
        for (engine::Node* child : level()->children())
            if (auto* clip = dynamic_cast<engine::ClippingNode*>(child))
                return static_cast<engine::DrawNode*>(clip->stencil())->primitiveCount();
        return 0;
    }
    bool showsText(const std::string& text) const {
        std::vector<std::string> all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Holds the first insect still at `at` as soon as it has grown in
    // (0.4 s after its spawn at 2.0 s).
    engine::Sprite* parkFirstInsect(Vec2 at) {
        for (int i = 0; i < 150 && (insects().empty() || insects().front()->getScale() < 1); ++i) frames(1);
        EXPECT_FALSE(insects().empty());
        if (insects().empty()) return nullptr;
        engine::Sprite* insect = insects().front().get();
        EXPECT_EQ(insect->getScale(), 1.0f);
        insect->stopAllActions();
        insect->setPosition(at);
        return insect;
    }

    Vec2 C;
};

} // namespace

TEST_F(TeaEggTest, AnInsectOnAWordTakesTheTapAndOnlyGrownInsectsCanBeSwatted) {
    // Still growing in (0.4 s from its spawn at 2.0 s): the tap goes through.
    frames(125);
    ASSERT_EQ(insects().size(), 1u);
    engine::Sprite* growing = insects().front().get();
    ASSERT_LT(growing->getScale(), 1.0f);
    tap(growing->getPosition());
    EXPECT_EQ(insects().size(), 1u);
    EXPECT_TRUE(showsText(" Kill:0 "));

    engine::Sprite* insect = parkFirstInsect(C + Vec2{-40, 216});
    ASSERT_NE(insect, nullptr);
    tap(C + Vec2{-40, 216});
    EXPECT_TRUE(insects().empty());
    EXPECT_TRUE(showsText(" kill:1 "));
    // the word under it was not tapped
    engine::Node* instruction = level()->childByTag(4);
    ASSERT_NE(instruction, nullptr);
    EXPECT_EQ(instruction->getTag(), 4);
    frames(2);
    tap(C + Vec2{-40, 216});
    EXPECT_EQ(instruction->getTag(), 3);
}

TEST_F(TeaEggTest, WinningClearsEveryInsectSoNoneBitesTheEggBeforeTheDialog) {
    // An insect parked right beside the egg, others on their way.
    parkFirstInsect(C + Vec2{-12 - 160, 2});
    frames(60);
    ASSERT_GE(insects().size(), 2u);
    ASSERT_EQ(bites(), 0u);
    for (float x : {-40.0f, 60.0f, 160.0f, 260.0f}) {
        tap(C + Vec2{x, 216});
        frames(1);
    }
    EXPECT_TRUE(insects().empty());
    frames(6 * 60);
    EXPECT_EQ(bites(), 0u);
    EXPECT_NE(level()->getPGameWin(), nullptr);
}

TEST_F(TeaEggTest, TheBitesGrowFrameByFrameAndTheLostDialogComesOnce) {
    parkFirstInsect(C + Vec2{-12, 2});
    frames(1);
    const std::size_t first = bites();
    EXPECT_GE(first, 1u);
    frames(30);
    EXPECT_GT(bites(), first);
    frames(10 * 60);
    int dialogs = 0;
    for (engine::Node* child : level()->children()) dialogs += std::string(child->className()) == "ModalLayer4GameOver";
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(GameConfig::shareConfig()->getDeadCount(), 1);
}

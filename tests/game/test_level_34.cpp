// Level 34, the many faces: which touches the level claims while the faces
// pass and once the question shows, and the counter's one-step rule.
#include "engine/scene/Label.h"
#include "game/levels/Level_2.h"
#include "test_framework_fixture.h"

using engine::Vec2;

namespace {

class ManyFacesTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"many_faces.txt"});
        run(LevelControler::shareControler()->getSceneByTag(34));
        ASSERT_NE(faces(), nullptr);
    }

    static Level_2* faces() { return dynamic_cast<Level_2*>(level()); }
    // Whether the level claims a touch that goes down at C + offset.
    static bool claims(Vec2 offset) {
        engine::RefPtr<engine::Touch> touch = engine::Touch::create(7, centre() + offset, centre() + offset);
        return faces()->touchBegan(touch.get());
    }
    // The counter: the level layer's label that starts at "0", found by its position.
    static engine::Label* counter() {
        for (engine::Node* child : level()->children())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (label->getPosition() == centre() + Vec2(0, -180)) return label;
        return nullptr;
    }

    const Vec2 kAdd{113, -184}, kWall{-165, -60};
};

} // namespace

// The buttons sit in the batch from the start, transparent; until the
// seventh call of the faces timer (25.2 s) no touch is claimed, on them or
// anywhere. Then every touch is, the wall's too, though only buttons act.
TEST_F(ManyFacesTest, NoTouchIsClaimedUntilTheQuestionThenEveryTouchIs) {
    frames(60 * 25);
    EXPECT_FALSE(claims(kAdd));
    EXPECT_FALSE(claims(kWall));
    ASSERT_NE(counter(), nullptr);
    EXPECT_EQ(counter()->getTag(), 0);

    frames(15);
    EXPECT_TRUE(claims(kWall));
    EXPECT_EQ(counter()->getTag(), 0);
    EXPECT_TRUE(claims(kAdd));
    EXPECT_EQ(counter()->getTag(), 1);
    EXPECT_EQ(counter()->getString(), "1");
}

// One step up or down, label and tag together; a value that is neither
// direction changes nothing and answers the number as it is.
TEST_F(ManyFacesTest, TheNumberMovesOneStepAndIgnoresAnyOtherDirection) {
    EXPECT_EQ(faces()->handleFacesLabel(Level_2::add), 1);
    EXPECT_EQ(faces()->handleFacesLabel(Level_2::add), 2);
    EXPECT_EQ(faces()->handleFacesLabel(Level_2::reduce), 1);
    EXPECT_EQ(faces()->handleFacesLabel(static_cast<Level_2::handle>(3)), 1);
    EXPECT_EQ(faces()->handleFacesLabel(static_cast<Level_2::handle>(0)), 1);
    ASSERT_NE(counter(), nullptr);
    EXPECT_EQ(counter()->getString(), "1");
    EXPECT_EQ(counter()->getTag(), 1);
}

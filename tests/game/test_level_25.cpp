// Level 25, the biggest rectangle: which choice pulses, and what the result
// panel reads out on a phone whose pixels are not design points.
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/ProgressTimer.h"
#include "game/levels/Level_4.h"
#include "test_framework_fixture.h"

#include <string>

using engine::Vec2;

namespace {

const Vec2 kBigFrame{0, 110}, kPaper{0, -90}, kGreen{134, 42}, kConfirm{0, -186};

class BiggestRectangleTest : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"biggest_rectangle.txt"});
    }
    void TearDown() override {
        engine::Director::instance().setView(nullptr);
        FrameworkFixture::TearDown();
    }

    void start() {
        run(LevelControler::shareControler()->getSceneByTag(25));
        ASSERT_NE(dynamic_cast<Level_4*>(level()), nullptr);
    }
    // The sprite a frame name was placed from, by its place in the hit list.
    static engine::Sprite* sprite(int index) { return static_cast<Level_4*>(level())->getRectangles().at(index).get(); }
    // The text the result panel rolls down.
    static std::string panelText() {
        for (engine::Node* child : level()->children())
            if (auto* panel = dynamic_cast<engine::ProgressTimer*>(child))
                if (auto* label = dynamic_cast<engine::Label*>(panel->sprite())) return label->getString();
        return "(no panel)";
    }
};

constexpr int kBigFrameIndex = 5;
constexpr int kBackgroundIndex = 7;

} // namespace

// The chosen rectangle swells and fades in a 2 s pulse; choosing another puts
// it back as it was. The background is chosen without any pulse.
TEST_F(BiggestRectangleTest, TheChoicePulsesExceptTheBackground) {
    start();
    tap(centre() + kBigFrame);
    frames(60);
    engine::Sprite* frame = sprite(kBigFrameIndex);
    EXPECT_NEAR(frame->getScale(), 1.12f, 0.01f);
    EXPECT_NEAR(frame->getOpacity(), 150, 2);

    tap(centre() + kPaper);
    EXPECT_EQ(frame->runningActionCount(), 0u);
    EXPECT_FLOAT_EQ(frame->getScale(), 1.0f);
    EXPECT_EQ(frame->getOpacity(), 255);
    frames(60);
    engine::Sprite* background = sprite(kBackgroundIndex);
    EXPECT_EQ(background->getTag(), -1);
    EXPECT_EQ(background->runningActionCount(), 0u);
    EXPECT_FLOAT_EQ(background->getScale(), 1.0f);
    EXPECT_EQ(audible("rectangle_dou.mp3"), 2);
}

// On a 2400 × 1080 phone a design point is 1.6875 pixels: the panel gives the
// screen, and a wrong rectangle, in pixels.
TEST_F(BiggestRectangleTest, ThePanelMeasuresInPhysicalPixels) {
    engine::View view;
    view.setFrameSize(2400, 1080);
    view.setDesignResolution(1340, 640, engine::ResolutionPolicy::FixedHeight);
    engine::Director::instance().setView(&view);

    const struct {
        Vec2 choice;
        const char* text;
        bool won;
    } kCases[] = {
        {kPaper, "屏幕长:  2400\n屏幕宽:  1080\n回答情况: ✓", true},
        {kGreen, "矩形长:   304\n矩形宽:   186\n回答情况: ✗", false},
    };
    for (const auto& c : kCases) {
        start();
        tap(centre() + c.choice);
        tap(centre() + kConfirm);
        frames(130);
        EXPECT_EQ(panelText(), c.text);
        frames(110);
        EXPECT_TRUE(level()->getIsGameOver());
        EXPECT_EQ(level()->getPGameWin() != nullptr, c.won);
    }
    engine::Director::instance().setView(nullptr);
}

/*
 * Puts the sprites of a one-question puzzle on screen, lets the player mark one by touch and
 * judges the marked one on confirmation. initScene turns a table of frames into sprites and copies
 * them into the hit-test list; touchBegan walks that list and either marks the first sprite hit
 * through selectRect or hands over to checkRectSelect. The verdict rests on the tag of
 * selectedRect_ alone, which the result panel reads again, so it must stay set until the panel has
 * been built.
 */
#include "game/levels/Level_4.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "game/core/VoiceUtil.h"

using engine::FadeTo;
using engine::ScaleTo;
using engine::seq;
using engine::spawn;
using engine::Sprite;
using engine::Vec2;

namespace {

// Sprite tags: the background is the right answer, the confirm button judges.
constexpr int kBackground = -1;
constexpr int kRectangle = 0;
constexpr int kConfirm = 1;
// The level layer's tag of the select-first warning while it shows.
constexpr int kWarningTag = 10;

constexpr engine::Color3B kRed{255, 0, 0};

} // namespace

Level_4* Level_4::create() {
    return engine::createAutoreleased(new Level_4(), [](Level_4* l) { return l->init(); });
}

bool Level_4::init() {
    if (!initWithTextureName("biggest_rectangle")) return false;
    setLevelTag(25);
    signUpForTouches(TouchKind::Single);
    isAnswered_ = false;
    selectedRect_ = nullptr;
    return true;
}

void Level_4::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("4_rectangle.mp3", true);
    engine::platform::audio().setMusicVolume(2); // as loud as it goes
    addPrompts("Level_4", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_4,strategy_1"));

    // The order is the hit-test order: the small rectangles come before the big
    // one they lie on, and the background, which covers the window, comes last.
    const struct {
        const char* frame;
        Vec2 offset;
        int z;
        int tag;
    } kSprites[] = {
        {"one.png", {323, -46}, 1, kRectangle},  {"two.png", {322, 71}, 1, kRectangle},
        {"three.png", {134, 42}, 1, kRectangle}, {"four.png", {-91, 18}, 1, kRectangle},
        {"five.png", {-312, 36}, 1, kRectangle}, {"bigest.png", {0, 49}, 0, kRectangle},
        {"sure.png", {0, -186}, 1, kConfirm},    {"bg_04.png", {0, 0}, -1, kBackground},
    };
    // A frame that fails to place ends the setup before setRectangles, so the hit-test list stays
    // empty and touchBegan then claims touches without acting on them.
    for (const auto& s : kSprites)
        if (!place(s.frame, C + s.offset, s.z, s.tag)) return;

    std::vector<engine::RefPtr<Sprite>> sprites;
    sprites.reserve(8);
    // Only the actors' own sprites are collected; the question label goes on the level layer below
    // and so never takes a tap.
    for (engine::Node* child : getActors()->children())
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprites.emplace_back(sprite);
    setRectangles(sprites);

    engine::Label* question = engine::Label::create("点击最大的矩形继续吧……", "fzktjt.ttf", 40);
    question->setColor({33, 29, 26});
    question->setPosition(C + Vec2{0, 164});
    addChild(question, 1);
}

bool Level_4::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    if (isAnswered_) return false;
    if (rectangles_.empty()) return true;

    const Vec2 p = getActors()->touchToNodeSpace(touch);
    Sprite* hit = nullptr;
    for (const auto& sprite : rectangles_) {
        if (sprite->boundingBox().contains(p)) {
            hit = sprite.get();
            break;
        }
    }
    if (!hit) return true;
    // Confirm leaves the selection as it is, otherwise the button itself would become the choice.
    if (hit->getTag() == kConfirm) {
        checkRectSelect();
        return true;
    }
    VoiceUtil::playEffect("rectangle_dou.mp3", false);
    selectRect(hit);
    return true;
}

void Level_4::selectRect(Sprite* sprite) {
    // Without this reset the former choice would freeze at whatever size and opacity its pulse had
    // reached. Tapping the same sprite twice also passes here, so its pulse restarts from rest and
    // two never run together.
    if (selectedRect_) {
        selectedRect_->stopAllActions();
        selectedRect_->setScale(1.0f);
        selectedRect_->setOpacity(255);
    }
    selectedRect_ = sprite;
    // The background is the whole window: it has nowhere to pulse to.
    if (sprite->getTag() == kBackground) return;
    // One cycle lasts 2 s: 1 s up to 1.12 times the size at opacity 150, 1 s back to full.
    sprite->runAction(engine::forever(seq(spawn(ScaleTo::create(1, 1.12f), FadeTo::create(1, 150)),
                                          spawn(ScaleTo::create(1, 1.0f), FadeTo::create(1, 255)))));
}

void Level_4::checkRectSelect() {
    if (!selectedRect_) {
        // The warning lives 0.8 + 0.4 = 1.2 s; until it removes itself, another press on confirm
        // adds neither a second label nor a second sound.
        if (childByTag(kWarningTag)) return;
        VoiceUtil::playEffect("face_wrong_e.mp3", false);
        engine::Label* warning = engine::Label::create("请先选择一个矩形!", "fzktjt.ttf", 40);
        warning->setColor(kRed);
        warning->setPosition(centre() + Vec2{0, -120});
        addChild(warning, 1, kWarningTag);
        warning->runAction(seq(engine::delay(0.8), engine::FadeOut::create(0.4), engine::RemoveSelf::create()));
        return;
    }

    isAnswered_ = true;
    removeTouchHandlers();
    selectedRect_->stopAllActions();
    selectedRect_->setScale(1.0f);
    selectedRect_->setOpacity(255);
    if (selectedRect_->getTag() == kBackground) {
        VoiceUtil::playEffect("rectangle_yes.mp3", false);
        gameWinAnimation();
    } else {
        VoiceUtil::playEffect("rectangle_lose.mp3", false);
        gameOverAnimation();
    }
}

void Level_4::gameWinAnimation() {
    showRectangleInfo();
    // The panel takes 2 s to roll out, which leaves 1.8 s of the 3.8 to read it.
    gameWinAfter(3.8, "Level_4,win_Text_1");
}

void Level_4::gameOverAnimation() {
    showRectangleInfo();
    gameOverAfter(3.8, "Level_4,over_Text_1");
}

// Needs a selection, which holds in play because checkRectSelect returns early when there is none.
void Level_4::showRectangleInfo() {
    const Vec2 C = centre();
    const engine::Size W = winSize();
    const engine::View* view = engine::Director::instance().view();
    // Pixels per point turn layout sizes into screen pixels: a width of 480 at a ratio of 2 prints
    // 960. With no view the ratio is 1 and the sizes stay in points.
    const double sx = view ? view->pixelsPerPointX() : 1.0;
    const double sy = view ? view->pixelsPerPointY() : 1.0;

    // Measured in physical pixels, as a ruler on the glass would measure them.
    const bool right = selectedRect_->getTag() == kBackground;
    const std::string text =
        right ? strFormat("屏幕长: %5.0f\n屏幕宽: %5.0f\n回答情况: ✓", W.width * sx, W.height * sy)
              : strFormat("矩形长: %5.0f\n矩形宽: %5.0f\n回答情况: ✗", selectedRect_->getContentSize().width * sx,
                          selectedRect_->getContentSize().height * sy);
    engine::Label* label = engine::Label::create(text, "fzktjt.ttf", 40);
    label->setColor(kRed);
    engine::ProgressTimer* panel = engine::ProgressTimer::create(label);
    panel->setType(engine::ProgressTimer::Type::Bar);
    // Anchored at the top middle, so the position given is that of the top edge: it starts 140
    // below the centre and ends on it, with the text hanging beneath.
    panel->setAnchorPoint({0.5f, 1});
    panel->setMidpoint({0.5f, 1});
    panel->setBarChangeRate({0, 1}); // rolls down from its top edge
    panel->setPosition(C + Vec2{0, -140});
    addChild(panel);

    if (right) {
        const Vec2 corners[4] = {{0, 0}, {0, W.height}, {W.width, W.height}, {W.width, 0}};
        engine::DrawNode* frame = engine::DrawNode::create();
        frame->drawPolygon(corners, 4, {0, 0.5f, 0.5f, 0.02f}, 15, {1, 0, 0, 0.88f});
        addChild(frame, 1);
    }
    panel->runAction(spawn(engine::ProgressFromTo::create(2, 0, 100), engine::MoveTo::create(2, C)));
}

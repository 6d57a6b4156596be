#include "game/levels/GameSceneDistant.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <cmath>

using engine::call;
using engine::delay;
using engine::seq;
using engine::Vec2;

namespace {

constexpr int kRowTag = 1;     // the row menu, on the level layer
constexpr int kFigureTag = 10; // the player's figure, in the sprite batch
constexpr int kPersonTag = 4;  // the answer, the last picture of the row
// + the picture's tag: the line drawn to it. The first line shares the
// figure's tag; the figure, added first, is what a look-up by tag finds.
constexpr int kLineTag = 10;
constexpr float kRowStop = 250; // the row is pushed no further once its x reaches this

// The row by tag (tag 0 on the right); offsets from the window centre while
// the row is at its start. The person starts off screen on the left.
struct RowPicture {
    const char* frame;
    Vec2 offset;
};
constexpr RowPicture kRow[] = {
    {"apeman.png", {185, -28}}, {"oracle.png", {5, -47}},       {"compass.png", {-186, -48}},
    {"bomp.png", {-333, -35}},  {"manhead01.png", {-670, -40}},
};

} // namespace

GameSceneDistant* GameSceneDistant::create() {
    return engine::createAutoreleased(new GameSceneDistant(), [](GameSceneDistant* l) { return l->init(); });
}

bool GameSceneDistant::init() {
    if (!initWithTextureName("distant")) return false;
    setLevelTag(6);
    signUpForTouches(TouchKind::Single);
    isDecided_ = false;
    setIsTouchAvailable(true);
    return true;
}

void GameSceneDistant::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("math_problems_bg.mp3", true);
    addPrompts("Level_Distant", {"prompt_1"});
    setStrategyText(showStrategyText(this, "Level_Distant,strategy_1"));

    if (!place("distant_bg.png", C)) return;
    place("we01.png", C + Vec2{95, 176}, 1, kFigureTag);

    // The menu sits 0.44·H up, so its items are placed that much lower to
    // show at C + offset; pushing the row moves the menu.
    const float rowY = 0.44f * winSize().height;
    engine::Menu* row = engine::Menu::create();
    if (!row) return;
    row->setPosition({0, rowY});
    for (int tag = 0; tag <= kPersonTag; ++tag) {
        const RowPicture& picture = kRow[tag];
        auto* item = engine::MenuItemImage::createWithFrameNames(picture.frame, picture.frame,
                                                                 [this](engine::Ref* sender) { callThing(sender); });
        if (!item) continue;
        item->setPosition(C + picture.offset - Vec2{0, rowY});
        row->addChild(item, 0, tag);
    }
    addChild(row, 1, kRowTag);
}

bool GameSceneDistant::touchBegan(engine::Touch* touch) { return GameScene::touchBegan(touch) && !isDecided_; }

void GameSceneDistant::touchMoved(engine::Touch* touch) {
    engine::Node* row = childByTag(kRowTag);
    if (isDecided_ || !row) return;
    // The push band is the row's box taken as centred on its position, a
    // quarter of its width wider on each side and only its middle 30 % high.
    const engine::Rect band = Utils::shrinkRect(Utils::getRect(row), -0.25f, 0.35f);
    const float dx = touch->location().x - touch->previousLocation().x;
    if (band.contains(touch->location()) && dx > 0 && row->getPosition().x < kRowStop)
        row->setPosition(row->getPosition() + Vec2{dx, 0});
}

void GameSceneDistant::callThing(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (isDecided_ || !item) return;
    isDecided_ = true;
    if (item->getTag() == kPersonTag)
        callRight();
    else
        callError(item->getTag());
}

void GameSceneDistant::callError(int tag) {
    VoiceUtil::playEffect("boom.mp3", false);
    engine::Node* row = childByTag(kRowTag);
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(row ? row->childByTag(tag) : nullptr)) {
        engine::Node* picture = item->normalImage();
        picture->setScale(0.55f);
        // Pressing the wreck again shows nothing of the old picture.
        if (engine::Sprite* blank = engine::Sprite::createWithFrameName("transparency.png"))
            item->setSelectedImage(blank);
        item->setPosition(item->getPosition() + Vec2{-65, 0});
        picture->runAction(Utils::createFramesAnimate(0.25f, 0.25f, 8, "baozha01.png", "baozha02.png"));
    }
    runAction(seq(delay(1.05), call([this] { gameOverAnimation(); })));
}

void GameSceneDistant::callRight() {
    VoiceUtil::playEffect("distant_win.mp3", false);
    engine::Node* figure = getActors() ? getActors()->childByTag(kFigureTag) : nullptr;
    engine::Node* row = childByTag(kRowTag);
    if (!figure || !row) return;
    const Vec2 P = figure->getPosition();

    // A line hangs from the figure to every picture: xian01.png is 600 long,
    // pinned at its top right corner and turned towards the picture.
    for (int tag = 0; tag <= kPersonTag; ++tag) {
        engine::Node* item = row->childByTag(tag);
        if (!item) continue;
        const Vec2 D = P - row->getPosition() - item->getPosition() - Vec2{0, 0.1f * item->getContentSize().height};
        engine::Sprite* line = place("xian01.png", tag == kPersonTag ? P + Vec2{-2, -7} : P, 0, kLineTag + tag);
        if (!line) continue;
        line->setAnchorPoint({1, 1});
        line->setScaleY(D.length() / 600 - 0.09f);
        line->runAction(engine::RotateBy::create(0.2, std::atan(D.x / D.y) * 57.5f));
    }

    figure->runAction(seq(delay(0.5), Utils::createFramesAnimate(0.4f, 0.4f, 1, "we02.png"),
                          engine::ScaleBy::create(0.4, 1.2f), engine::Blink::create(1.0, 10)));

    // The line to the person reaches out, then the win follows (on the same
    // timing without that line).
    if (engine::Node* toPerson = getActors()->childByTag(kLineTag + kPersonTag))
        toPerson->runAction(
            seq(delay(1.8), engine::ScaleBy::create(0.3, 1.037f), call([this] { gameWinAnimation(); })));
    else
        runAction(seq(delay(2.1), call([this] { gameWinAnimation(); })));

    if (auto* person = dynamic_cast<engine::MenuItemSprite*>(row->childByTag(kPersonTag)))
        person->normalImage()->runAction(
            engine::forever(Utils::createFramesAnimate(0.4f, 0.4f, 2, "manhead01.png", "manhead02.png")));
}

void GameSceneDistant::gameOverAnimation() { gameOver(this, "Level_Distant,over_Text_1"); }

void GameSceneDistant::gameWinAnimation() { gameWinAfter(1.2, "Level_Distant,win_Text_1"); }

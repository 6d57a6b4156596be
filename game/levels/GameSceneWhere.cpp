/*
 * Lays out four fans from a table and turns a touch on one into a loss. A fan's tag links it to
 * its table row, from creation through to the touch handler. Touches start closed, and the end of
 * the sign's action sequence opens them through callback().
 */
#include "game/levels/GameSceneWhere.h"

#include "engine/actions/Actions.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::Vec2;
using engine::delay;
using engine::seq;

namespace {

// Per fan tag: where it lies (from the centre), whether it also laughs, and the text it loses with.
struct FanDesc {
    Vec2 offset;
    bool smiles;
    const char* overText;
};
// Row order matters: row i also takes entry i of fanAngles_, so reordering one means reordering
// the other.
const FanDesc kFans[4] = {
    {{-341, 123}, false, "Level_Where,over_Text_1"},
    {{-145, 105}, true, "Level_Where,over_Text_2"},
    {{127, 127}, false, "Level_Where,over_Text_3"},
    {{300, 134}, true, "Level_Where,over_Text_4"},
};

} // namespace

GameSceneWhere* GameSceneWhere::create() {
    return engine::createAutoreleased(new GameSceneWhere(), [](GameSceneWhere* l) { return l->init(); });
}

bool GameSceneWhere::init() {
    if (!initWithTextureName("Where")) return false;
    setLevelTag(16);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(false);
    fans_.clear();
    return true;
}

void GameSceneWhere::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("where_bg.mp3", true);
    getPanelLayer()->showCustomMessage(Utils::getString("Level_Where", "prompt_1"), {-390, 50});
    setStrategyText(showStrategyText(this, "Level_Where,strategy_1"));

    if (!place("where_bg.png", C)) return;
    for (int i = 0; i < 4; ++i) {
        fanPositions_[i] = C + kFans[i].offset;
        engine::Sprite* fan = place("fan.png", fanPositions_[i], 0, i);
        // A fan that fails to load is left out, so places in fans_ can shift; the tag still names
        // the right row.
        if (!fan) continue;
        fan->setRotation(static_cast<float>(fanAngles_[i]));
        fans_.emplace_back(fan);
    }

    engine::Sprite* find = place("find.png", C + Vec2{0, -100});
    if (!find) return;
    find->setVisible(false);
    // 5.0 s of waiting plus two 0.5 s scalings open the touches 6 s in. Without the sign this
    // never runs and they stay closed.
    find->runAction(seq(delay(5.0), engine::Show::create(), engine::ScaleTo::create(0.5, 1.2f),
                        engine::ScaleTo::create(0.5, 0.8f), engine::call([this] { callback(); })));
}

bool GameSceneWhere::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    // Every fan under the finger falls, each ending the level with its own text.
    for (const engine::RefPtr<engine::Sprite>& fan : fans_) {
        if (!checkTouch(touch, fan.get())) continue;
        VoiceUtil::playEffect("where_fly.mp3", false);
        setIsTouchAvailable(false);
        const FanDesc& desc = kFans[fan->getTag()];
        if (desc.smiles) VoiceUtil::playEffect("where_smile.mp3", false);
        unscheduleAll();
        // The fan falls 600 points in 0.5 s while making two full turns (720 degrees), then a 1 s
        // wait puts the loss 1.5 s after the touch.
        fan->runAction(seq(engine::spawn(engine::MoveBy::create(0.5, {0, -600}), engine::RotateBy::create(0.5, 720)),
                           delay(1.0), callGameOver(desc.overText)));
    }
    return true;
}

void GameSceneWhere::callback() { setIsTouchAvailable(true); }

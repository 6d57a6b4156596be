/*
 * Runs the two-page walkthrough dialog and keeps the record of the levels already paid for.
 * onCreateMenu builds both pages at once, and showTextPage switches between them by visibility.
 * menuUse checks the record, takes a point if needed and opens the text; menuClose goes back to
 * the offer, and menuReject asks the HUD to remove the dialog. Pausing and resuming hang on
 * onEnter and onExit, and the text comes from the level two parents up, so the dialog belongs
 * inside the HUD of a GameScene.
 */
#include "game/framework/RaidersLayer.h"

#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/DialogPage.h"
#include "game/framework/GameScene.h"
#include "game/framework/PanelLayer.h"
#include "game/framework/SurfaceLayer.h"

#include <cstdint>

namespace {

const char* const kClick = "common_click3.mp3";

// Tags are taken modulo 256 (as a bit position); positions 0–31 live in the
// first key, 32–63 in the second.
int bitPosition(int tag) { return ((tag % 256) + 256) % 256; }

// Where a tag's paid mark is stored: the store key, the value to assume while that key is absent,
// and the bit within that 32-bit set.
struct StrategyBit {
    const char* key = nullptr; // null: no bit for this tag
    int defaultBits = 0;
    int position = 0;
};

// Tag 40 gives bit 8 of the second set. Tag 300 wraps to 44 and gives bit 12 there, so it shares
// its mark with tag 44. Tag −1 wraps to 255, which has no bit, and the returned key is null.
StrategyBit strategyBit(int tag) {
    const int p = bitPosition(tag);
    if (p < 32) return {RaidersLayer::kStoreKey, RaidersLayer::kStoreDefault, p};
    if (p < 64) return {RaidersLayer::kStoreKeyFrom32, RaidersLayer::kStoreDefaultFrom32, p - 32};
    return {};
}

} // namespace

RaidersLayer* RaidersLayer::create() {
    return engine::createAutoreleased(new RaidersLayer(), [](RaidersLayer* r) { return r->init(); });
}

bool RaidersLayer::init() { return ModalLayer::init(); }

// Sets the bit in unsigned arithmetic, since position 31 is the sign bit of an int; the result is
// then negative but keeps its 32 bits. Bits 1 with position 3 gives 9. The range test comes first
// because shifting by 32 or more is undefined.
int RaidersLayer::withStrategyBit(int bits, int position) {
    if (position < 0 || position >= 32) return bits;
    return static_cast<int>(static_cast<std::uint32_t>(bits) | (std::uint32_t{1} << position));
}

// Shifts the wanted bit down to the lowest place and masks off the rest: 9 holds positions 0 and
// 3, so position 3 gives true and position 2 false.
bool RaidersLayer::hasStrategyBit(int bits, int position) {
    if (position < 0 || position >= 32) return false;
    return (static_cast<std::uint32_t>(bits) >> position) & 1u;
}

// Marks a level as paid by reading the whole set, adding one bit and writing it back, so the other
// levels' marks stay. Marking twice changes nothing, and a tag without a bit leaves the store
// untouched.
void RaidersLayer::lookStrategy(int tag) {
    const StrategyBit bit = strategyBit(tag);
    if (!bit.key) return;
    engine::KeyValueStore& store = engine::platform::keyValueStore();
    store.setInt(bit.key, withStrategyBit(store.getInt(bit.key, bit.defaultBits), bit.position));
    store.flush();
}

bool RaidersLayer::isLookStrategy(int tag) {
    const StrategyBit bit = strategyBit(tag);
    // The key is tested first, so the store is not asked with a null key; such a tag reads as
    // unpaid.
    return bit.key && hasStrategyBit(engine::platform::keyValueStore().getInt(bit.key, bit.defaultBits), bit.position);
}

void RaidersLayer::onEnter() {
    engine::Director::instance().pause();
    GameConfig::shareConfig()->setIsPause(true);
    VoiceUtil::pauseBackgroundMusic();
    VoiceUtil::pauseAllEffect();
    ModalLayer::onEnter();
}

// Undoes the four steps of onEnter. Because this hangs on leaving the stage and not on the close
// button, the level also runs again when the dialog is removed in another way.
void RaidersLayer::onExit() {
    engine::Director::instance().resume();
    GameConfig::shareConfig()->setIsPause(false);
    VoiceUtil::resumeBackgroundMusic();
    VoiceUtil::resumeAllEffect();
    ModalLayer::onExit();
}

// Climbs from the dialog to the HUD and on to the level. With either step missing the text is
// empty, so the dialog must be attached before its text is built or refreshed.
std::string RaidersLayer::levelStrategyText() const {
    engine::Node* hud = parent();
    GameScene* level = hud ? dynamic_cast<GameScene*>(hud->parent()) : nullptr;
    return level ? level->getStrategyText() : std::string();
}

void RaidersLayer::onCreateMenu() {
    const engine::Vec2 C = centre();
    engine::Menu* menu = getMenu();

    if (SurfaceLayer* feedback = SurfaceLayer::create()) addChild(feedback, 1000);

    offerBackground_ = engine::Sprite::createWithFrameName("strategy_bg.png");
    if (offerBackground_) {
        offerBackground_->setPosition(C + engine::Vec2{-22, 0});
        getEveryactors()->addChild(offerBackground_, 1);
    }
    reorderChild(getEveryactors(), 2);

    setShow_strategy_left(
        engine::Label::create(std::to_string(GameConfig::shareConfig()->getStrategyLeft()), "fzktjt.ttf", 40));
    if (getShow_strategy_left()) {
        getShow_strategy_left()->setPosition(C + engine::Vec2{0, 10});
        addChild(getShow_strategy_left(), menu->zOrder());
    }

    useButton_ = dialogpage::addButton(menu, "strategy_use_1.png", "strategy_use_2.png", C + engine::Vec2{-70, -67},
                                       [this](engine::Ref* s) { menuUse(s); });
    rejectButton_ = dialogpage::addButton(menu, "botton_close1.png", "botton_close2.png", C + engine::Vec2{177, 126},
                                          [this](engine::Ref* s) { menuReject(s); });

    textBoard_ = engine::Sprite::createWithFrameName("board_BG.png");
    if (textBoard_) {
        textBoard_->setPosition(C);
        textBoard_->setVisible(false);
        addChild(textBoard_, 1);
    }
    setShow_Strategy_Text(engine::Label::create(levelStrategyText(), "fzktjt.ttf", 32, {320, 220},
                                                engine::TextHAlignment::Center, engine::TextVAlignment::Center));
    // This label is not switched by showTextPage. At z 1 it lies below the offer picture, which
    // sits in the actors' node at z 2, and hiding that picture uncovers it. It is added after the
    // board at the same z, so keep that order to have the text over the board.
    if (getShow_Strategy_Text()) {
        getShow_Strategy_Text()->setColor({65, 33, 16});
        getShow_Strategy_Text()->setPosition(C + engine::Vec2{0, 2});
        addChild(getShow_Strategy_Text(), 1);
    }
    textCloseButton_ = dialogpage::addButton(
        menu, "botton_close1.png", "botton_close2.png", C + engine::Vec2{230, 145},
        [this](engine::Ref* s) { menuClose(s); }, 1.0f, 2);
    if (textCloseButton_) textCloseButton_->setVisible(false);
}

void RaidersLayer::showTextPage(bool text) {
    if (textBoard_) textBoard_->setVisible(text);
    if (textCloseButton_) textCloseButton_->setVisible(text);
    if (getShow_strategy_left()) getShow_strategy_left()->setVisible(!text);
    if (offerBackground_) offerBackground_->setVisible(!text);
    if (useButton_) useButton_->setVisible(!text);
    if (rejectButton_) rejectButton_->setVisible(!text);
}

void RaidersLayer::menuUse(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    const int current = LevelControler::shareControler()->getCurrentLevelTag();
    engine::log("当前关卡:%d", current);
    // With 3 points, the first use of a level that has a bit leaves 2 and sets its mark; later
    // uses skip this block and stay at 2. With 0 points an unpaid level shows the message and
    // stays on the offer page.
    if (!isLookStrategy(current)) {
        GameConfig* config = GameConfig::shareConfig();
        if (config->getStrategyLeft() < 1) {
            engine::messageBox("你的攻略数不够!", "请购买攻略吧!");
            return;
        }
        config->addStrategy(-1);
        lookStrategy(current);
    }
    showTextPage(true);
}

void RaidersLayer::menuClose(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    showTextPage(false);
    const int left = GameConfig::shareConfig()->getStrategyLeft();
    engine::log("%d", left);
    // menuUse does not touch this number, as the text page hides it; it is brought up to date here
    // on the way back to the offer.
    if (getShow_strategy_left()) getShow_strategy_left()->setString(std::to_string(left));
}

void RaidersLayer::menuReject(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    // Two conditions guard the removal: the dialog was opened by the HUD, and it is the one the
    // HUD currently holds. The removal stays the last step, because it may drop the last reference
    // to this object.
    if (openedFromHud_ != 1) return;
    if (PanelLayer* hud = dynamic_cast<PanelLayer*>(parent()); hud && hud->getRaidersLayer() == this)
        hud->removeRaider();
}

// Fetches the text from the level again, for use when it has changed after the dialog was built.
void RaidersLayer::refreshStrategy() {
    if (getShow_Strategy_Text()) getShow_Strategy_Text()->setString(levelStrategyText());
}

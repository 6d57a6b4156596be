/*
 * Builds the in-level HUD and handles its taps, moving coins through GameConfig and passing skip
 * and pause to the parent GameScene. init makes the message node, and onEnter then lays out
 * buttons and labels through initLayer. Prompts and remarks share one path: a bubble goes into the
 * message node, fadeMessage runs the fades, and removeMessage empties the node, which lets the
 * next message in. The walkthrough dialog has a lock of its own, the stored RaidersLayer pointer,
 * set on opening and cleared by removeRaider.
 */
#include "game/framework/PanelLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/app/CommonInterface.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/GameScene.h"
#include "game/menus/ShareLayer.h"

using engine::Vec2;

namespace {

const char* const kFont = "fzktjt.ttf";
const char* const kClick = "common_click3.mp3";

// Builds a button from a normal and a pressed frame and hands it to `menu`.
engine::MenuItemImage* addButton(engine::Menu* menu, const char* normal, const char* pressed, Vec2 at,
                                 engine::MenuCallback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::createWithFrameNames(normal, pressed, std::move(callback));
    if (!item) return nullptr;
    item->setPosition(at);
    menu->addChild(item);
    return item;
}

// Returns null when the label cannot be made. The callers store that null, and the refresh methods
// test for it before setting a text.
engine::Label* addCounterLabel(engine::Node* parent, const std::string& text, Vec2 at, int z) {
    engine::Label* label = engine::Label::create(text, kFont, 30);
    if (!label) return nullptr;
    label->setColor({0, 0, 0});
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

} // namespace

PanelLayer* PanelLayer::create() {
    return engine::createAutoreleased(new PanelLayer(), [](PanelLayer* p) { return p->init(); });
}

bool PanelLayer::init() {
    if (!ElseScene::init()) return false;
    // Made before the HUD enters the stage, so isShowingMessage and showMessage already have a
    // node to work on; initLayer places and attaches it.
    setMessageNode(engine::Node::create());
    return getMessageNode() != nullptr;
}

void PanelLayer::onEnter() {
    ElseScene::onEnter();
    initLayer();
}

void PanelLayer::initLayer() {
    const engine::Size win = engine::Director::instance().windowSize();
    const float W = win.width, H = win.height;
    GameConfig* config = GameConfig::shareConfig();

    // The strategy button gets a menu of its own because it sits at z 100, while the other buttons
    // share a menu at z 0. Its counter goes in at z 101 to be drawn over it.
    engine::Menu* strategyMenu = engine::Menu::create();
    strategyMenu->setPosition({0, 0});
    engine::MenuItemImage* strategyButton = addButton(strategyMenu, "game_strategy.png", "game_strategy.png", {25, 400},
                                                      [this](engine::Ref* s) { raiderCallbakc(s); });
    if (strategyButton) shake(strategyButton, 4);
    addChild(strategyMenu, 100);
    if (engine::Sprite* backing = engine::Sprite::createWithFrameName("game_strategy_gif_bg.png")) {
        backing->setPosition({15, 400});
        getEveryactors()->addChild(backing, 100);
    }

    engine::Node* messageNode = getMessageNode();
    messageNode->setContentSize({200, 100});
    messageNode->setPosition({W - 200, H - 200});
    addChild(messageNode, 0);

    if (ShareLayer* share = ShareLayer::create()) {
        share->setMode(ShareLayer::kModeLevel);
        setShareLayer(share);
        addChild(share, 100);
    }

    engine::Menu* buttons = engine::Menu::create();
    buttons->setPosition({0, 0});
    addButton(buttons, "tip_20-money-1.png", "tip_20-money-2.png", {237, 590},
              [this](engine::Ref* s) { messageCallback(s); });
    addButton(buttons, "pass-100-money-1.png", "pass-100-money-2.png", {360, 590},
              [this](engine::Ref* s) { skipCallback(s); });
    const Vec2 deathPlate{W - 200, H - 50};
    addButton(buttons, "die_num_bg.png", "die_num_bg.png", deathPlate, [this](engine::Ref* s) { deadCallback(s); });
    // The plate belongs to the button menu at z 0, so z 2 keeps the number above it although that
    // menu is added later.
    setDeadCountTTF(addCounterLabel(this, deadLabelAtStart(config->getDeadCount()), deathPlate, 2));
    setStrategyTTF(addCounterLabel(this, std::to_string(config->getStrategyLeft()), {28, 379}, 101));
    // The cycle count matches the button's shake above, so counter and button move together.
    if (getStrategyTTF()) shake(getStrategyTTF(), 4);
    addButton(buttons, "pause-1.png", "pause-2.png", {W - 70, H - 50}, [this](engine::Ref* s) { menuCallback(s); });
    addChild(buttons, 0);
    setScore(addCounterLabel(this, std::to_string(config->getScore()), {130, 613}, 103));
}

// Makes the node visible, then jolts it along both diagonals. The four moves of a cycle add up to
// zero, so the node ends where it started whatever the count. One cycle takes 4 × 0.08 = 0.32 s,
// so the 4 cycles used here last 1.28 s.
void PanelLayer::shake(engine::Node* node, unsigned cycles) {
    using engine::MoveBy;
    node->runAction(
        engine::seq(engine::Show::create(),
                    engine::repeat(engine::seq(MoveBy::create(0.08, {10, 10}), MoveBy::create(0.08, {-10, -10}),
                                               MoveBy::create(0.08, {-10, 10}), MoveBy::create(0.08, {10, -10})),
                                   cycles)));
}

std::string PanelLayer::deadLabelAtStart(int deaths) { return "死" + std::to_string(deaths) + "次"; }

std::string PanelLayer::deadLabelAfterDeath(int deaths) { return "命: " + std::to_string(deaths); }

// Reads the coins from GameConfig at the moment of the call, so it has to run after the change.
// Before initLayer has made the label it does nothing.
void PanelLayer::refreshScore() {
    if (getScore()) getScore()->setString(std::to_string(GameConfig::shareConfig()->getScore()));
}

void PanelLayer::refreshStrategy() {
    if (getStrategyTTF()) getStrategyTTF()->setString(std::to_string(GameConfig::shareConfig()->getStrategyLeft()));
}

// Also switches the wording from the start form to the after-death form, so call it once a death
// has been counted, not for the first display.
void PanelLayer::refreshDead() {
    if (getDeadCountTTF()) getDeadCountTTF()->setString(deadLabelAfterDeath(GameConfig::shareConfig()->getDeadCount()));
}

GameScene* PanelLayer::parentLevel() const { return dynamic_cast<GameScene*>(parent()); }

void PanelLayer::showNotEnoughCoins() {
    engine::messageBox(Utils::getString("Common", "skip_coin_msg"), Utils::getString("Common", "skip_coin_title"));
}

void PanelLayer::skipCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    GameConfig* config = GameConfig::shareConfig();
    // With whole coins this means at least 100: 99 is refused and 100 goes through.
    if (config->getScore() <= kSkipPrice - 1) {
        showNotEnoughCoins();
        return;
    }
    // At the frontier the win that follows pays its 10 coins back, so a skip
    // always costs the same.
    LevelControler* levels = LevelControler::shareControler();
    const bool frontier = levels->getCurrentLevelTag() == levels->getLastLevelTag();
    // With 250 coins a skip at the frontier leaves 140, and the win brings that to 150; on an
    // earlier level 250 − 100 gives the same 150.
    config->addScore(frontier ? -(kSkipPrice + 10) : -kSkipPrice);
    if (GameScene* level = parentLevel()) level->gameWin(nullptr, "Common,skip");
    // Set after the won dialog was built, so its win sound still plays.
    config->setIsPass(true);
    CommonInterface::statisticalSkip();
}

void PanelLayer::messageCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    // Tested before any coins move, so a tap while a bubble is up costs nothing.
    if (isShowingMessage()) return;
    GameScene* level = parentLevel();
    if (!level) return;
    // A reference to the level's own list, so the erase at the end uses the prompt up. Two prompts
    // give two paid taps, and the taps after them show the free no_msg text.
    std::vector<std::string>& prompts = level->getMessages();
    std::string text;
    if (!prompts.empty()) {
        GameConfig* config = GameConfig::shareConfig();
        if (config->getScore() <= kTipPrice - 1) {
            showNotEnoughCoins();
            return;
        }
        text = prompts.front();
        config->addScore(-kTipPrice);
        CommonInterface::statisticalTips();
    } else {
        text = Utils::getString("Common", "no_msg");
    }
    showMessage(text);
    // The list is tested again because the no_msg case arrives here with it empty, and erasing
    // begin() of an empty vector is undefined.
    if (!prompts.empty()) prompts.erase(prompts.begin());
}

void PanelLayer::menuCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    if (GameScene* level = parentLevel()) level->showMenu();
}

void PanelLayer::raiderCallbakc(engine::Ref*) {
    if (getRaidersLayer()) return;
    RaidersLayer* raiders = RaidersLayer::create();
    if (!raiders) return;
    // The dialog's menuReject closes it only when this flag is 1; without it the close button
    // would do no more than click.
    raiders->setOpenedFromHud(1);
    setRaidersLayer(raiders);
    addChild(raiders, 101);
    // Comes after addChild because the dialog pauses all effects when it enters the stage, which
    // would catch a click started earlier.
    VoiceUtil::playEffect(kClick, false);
}

void PanelLayer::removeRaider() {
    if (!getRaidersLayer()) return;
    // This local reference keeps the dialog alive after the member lets go of it, so
    // removeFromParent still has a valid object. Clearing the member first also means that the HUD
    // already counts as free while the dialog leaves the stage.
    engine::RefPtr<RaidersLayer> raiders(getRaidersLayer());
    setRaidersLayer(nullptr);
    raiders->removeFromParent(true);
}

void PanelLayer::strategyCallBack(engine::Ref*) {}

void PanelLayer::deadCallback(engine::Ref*) {}

bool PanelLayer::isShowingMessage() const { return getMessageNode() && getMessageNode()->childByTag(kBubbleTag); }

engine::Label* PanelLayer::makeMessageLabel(const std::string& text) {
    engine::Label* label = engine::Label::create(text, kFont, 28, {215, 0}, engine::TextHAlignment::Center,
                                                 engine::TextVAlignment::Center);
    if (!label) return nullptr;
    label->setColor({65, 33, 16});
    // Starts transparent, so that the fade-in begins from nothing instead of flashing the full
    // text first.
    label->setOpacity(0);
    return label;
}

namespace {

// The bubble picture; an empty sprite stands in when the frame is missing, so
// the one-message lock still holds.
engine::Sprite* makeBubble() {
    engine::Sprite* bubble = engine::Sprite::createWithFrameName("tip-2.png");
    if (!bubble) bubble = engine::Sprite::create();
    bubble->setOpacity(0);
    return bubble;
}

// One second in, `stay` seconds at full opacity, one second out: a stay of 3 gives 5 s in all.
engine::FiniteTimeAction* fadeInStayOut(double stay) {
    return engine::seq(engine::FadeIn::create(1), engine::delay(stay), engine::FadeOut::create(1));
}

} // namespace

// Fades bubble and label side by side. One of them carries the call to removeMessage: the label if
// there is one, otherwise the bubble, through a second action that waits out the same 5 s. A
// missing label therefore cannot leave the lock held.
void PanelLayer::fadeMessage(engine::Node* bubble, engine::Node* label) {
    bubble->runAction(fadeInStayOut(3));
    // The end of the label's fades releases the lock (5 s after the start).
    engine::FiniteTimeAction* end = engine::call([this] { removeMessage(); });
    if (label)
        label->runAction(engine::seq(fadeInStayOut(3), end));
    else
        bubble->runAction(engine::seq(engine::delay(5), end));
}

void PanelLayer::showMessage(const std::string& text) {
    if (isShowingMessage()) return;
    const engine::Size win = engine::Director::instance().windowSize();
    const float W = win.width, H = win.height;
    // The bubble hangs left of the message node; the offset keeps it in place
    // across screen shapes (designed on a 960-point-wide, 1.5 aspect screen).
    const float shift = (1.5f - W / H) * 300;
    engine::Node* messageNode = getMessageNode();

    engine::Sprite* bubble = makeBubble();
    bubble->setScaleX(1.3f);
    // Relative to the message node, which sits at W − 200. At 960 × 640 the shift is 0 and x is
    // −500, so the bubble stands at 760 − 500 = 260 on the screen. At 1136 × 640 the shift is
    // −82.5 and x about −674, which gives 936 − 674 = 262, nearly the same place.
    bubble->setPosition({W * -500 / 960 + shift, 50});
    messageNode->addChild(bubble, 0, kBubbleTag);

    engine::Label* label = makeMessageLabel(text);
    // Without a label the bubble is still shown, and fadeMessage gets the null and times the
    // release by the bubble.
    if (label) {
        label->setPosition({W * -515 / 960 + shift, 40});
        messageNode->addChild(label);
    }
    fadeMessage(bubble, label);
}

void PanelLayer::showCustomMessage(const std::string& text, Vec2 at) {
    if (isShowingMessage()) return;
    engine::Node* messageNode = getMessageNode();

    engine::Sprite* bubble = makeBubble();
    bubble->setScale(1.3f);
    bubble->setPosition(at);
    messageNode->addChild(bubble, 0, kBubbleTag);

    // A label still in the node under this tag is reused, with its opacity put back to 0 for the
    // new fade-in; otherwise one is made and tagged. Its tag differs from the bubble's, so the
    // label alone does not count as a showing message.
    engine::Label* label = dynamic_cast<engine::Label*>(messageNode->childByTag(kCustomLabelTag));
    if (label) {
        label->setString(text);
        label->setOpacity(0);
    } else if ((label = makeMessageLabel(text))) {
        label->setPosition(at + Vec2{0, -10});
        messageNode->addChild(label, 0, kCustomLabelTag);
    }
    fadeMessage(bubble, label);
}

// Empties the whole node, so bubble and label go together and isShowingMessage turns false.
// Anything else put into the message node would vanish with them.
void PanelLayer::removeMessage() {
    if (getMessageNode()) getMessageNode()->removeAllChildren(true);
}

/*
 * Shows a share button that throws out a fan of target buttons and pulls them back in. Everything
 * is built on entering, from the mode set beforehand, and the buttons are found again by tag, so a
 * missing picture just leaves a gap. menuOpenShareItem is the one place that flips isOpen_: the
 * share button calls it with a sender, and a chosen target calls it through closeForTarget with
 * null. Opening may also add a help picture and capture the screen; choosing a target closes the
 * fan and then hands the request to CommonInterface.
 */
#include "game/menus/ShareLayer.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/app/CommonInterface.h"
#include "game/core/GameConfig.h"
#include "game/core/VoiceUtil.h"

using engine::Vec2;

namespace {

const char* const kClick = "common_click3.mp3";
constexpr double kFlightSeconds = 0.35;
// Each button starts this much later than the one before it. The last, order 4, leaves after 0.4 s
// and arrives at 0.75 s, which is how long the whole fan moves.
constexpr double kStaggerSeconds = 0.1;
// Two full turns, so a button ends each flight at the angle it started with.
constexpr float kSpinDegrees = 720;
// The button at this place in the fan is built like the others but kept hidden, both at the start
// and whenever the fan opens.
constexpr int kTencentOrder = 2;

struct TargetDesc {
    const char* normal;
    const char* pressed;
    void (ShareLayer::*action)(engine::Ref*);
};

// In fan order 0 … 4; the buttons are tagged 10 + their order.
constexpr TargetDesc kTargets[ShareLayer::kTargetCount] = {
    {"facebook-1.png", "facebook-2.png", &ShareLayer::menuFacebookShareCall},
    {"weixin-1.png", "weixin-2.png", &ShareLayer::menuWeixinfriendShareCall},
    {"tencent-weibo-1.png", "tencent-weibo-2.png", &ShareLayer::menuTencentweiboShareCall},
    {"qzone-1.png", "qzone-2.png", &ShareLayer::menuQzoneShareCall},
    {"weibo-1.png", "weibo-2.png", &ShareLayer::menuWeiboShareCall},
};

} // namespace

ShareLayer* ShareLayer::create() {
    return engine::createAutoreleased(new ShareLayer(), [](ShareLayer* s) { return s->init(); });
}

bool ShareLayer::init() {
    if (!ElseScene::init()) return false;
    isOpen_ = false;
    // Indexed by order, so the places must stay in step with kTargets.
    fanTargets_ = {Vec2{70, 200}, Vec2{145.5f, 172.5f}, Vec2{200, 195}, Vec2{192.5f, 125.5f}, Vec2{220, 50}};
    return true;
}

// Takes effect only if called before the layer first enters, as far as the prompt's place and the
// help flag go, since onCreateMenu reads the mode once. An unknown value leaves the earlier mode
// in force.
void ShareLayer::setMode(int mode) {
    if (mode < kModeMainMenu || mode > kModeFinal) {
        engine::log("ShareLayer: unknown mode %d ignored (1 main menu, 2 level, 3 final scene)", mode);
        return;
    }
    mode_ = mode;
}

void ShareLayer::onEnter() {
    ElseScene::onEnter();
    onCreateMenu();
}

void ShareLayer::onExit() { ElseScene::onExit(); }

// Null before the menu is built, or when that button's picture could not be made; callers check
// for both.
engine::Node* ShareLayer::target(int order) const {
    engine::Node* menu = childByTag(kTargetMenuTag);
    return menu ? menu->childByTag(kFirstTargetTag + order) : nullptr;
}

void ShareLayer::onCreateMenu() {
    // Entering again (the layer moved) keeps the buttons it already has.
    if (childByTag(kTargetMenuTag)) return;

    engine::Menu* targets = engine::Menu::create();
    targets->setPosition({0, 0});
    for (int order = 0; order < kTargetCount; ++order) {
        const TargetDesc& desc = kTargets[order];
        auto action = desc.action;
        engine::MenuItemImage* item = engine::MenuItemImage::createWithFrameNames(
            desc.normal, desc.pressed, [this, action](engine::Ref* sender) { (this->*action)(sender); });
        // Skipping leaves the other tags unchanged, so each remaining button still matches its
        // entry in fanTargets_.
        if (!item) continue;
        item->setPosition(kRestPosition);
        if (order == kTencentOrder) item->setVisible(false);
        targets->addChild(item, 0, kFirstTargetTag + order);
    }
    addChild(targets, 1, kTargetMenuTag);

    GameConfig* config = GameConfig::shareConfig();
    const char* promptFrame = config->getShareAddCoinPic() > 0 ? "sharePrompt2_1.png" : "sharePrompt2.png";
    if (engine::Sprite* prompt = engine::Sprite::createWithFrameName(promptFrame)) {
        prompt->setPosition(mode_ == kModeFinal ? Vec2{-125, 142} : Vec2{125, 142});
        addChild(prompt, 0, kPromptTag);
        // The prompt waits 0.5 s, blinks ten times over 6 s and is then removed, about 6.5 s after
        // it appeared.
        prompt->runAction(engine::seq(engine::delay(0.5), engine::Blink::create(6, 10),
                                      engine::call([this] { remvoeSharePromptAdd2(); })));
    }

    // In the main menu mode neither line applies, and the flag keeps whatever value it had.
    if (mode_ == kModeLevel) config->setIsPassAllLevelShareHelp(false);
    if (mode_ == kModeFinal) config->setIsPassAllLevelShareHelp(true);

    engine::Menu* shareMenu = engine::Menu::create();
    shareMenu->setPosition({0, 0});
    if (engine::MenuItemImage* share = engine::MenuItemImage::createWithFrameNames(
            "share-1.png", "share-2.png", [this](engine::Ref* sender) { menuOpenShareItem(sender); })) {
        share->setPosition(kShareButtonPosition);
        shareMenu->addChild(share);
    }
    addChild(shareMenu, 2, kShareMenuTag);
}

void ShareLayer::remvoeSharePromptAdd2() { removeChildByTag(kPromptTag, true); }

// A button still waiting out its delay counts as moving too, because the delay is part of the same
// running sequence.
bool ShareLayer::isFanMoving() const {
    for (int order = 0; order < kTargetCount; ++order)
        if (engine::Node* button = target(order); button && button->runningActionCount() > 0) return true;
    return false;
}

void ShareLayer::menuOpenShareItem(engine::Ref* sender) {
    // A tap during a flight is dropped. Otherwise a second sequence would run on the same buttons
    // and isOpen_ would flip while they are halfway.
    if (isFanMoving()) return;
    VoiceUtil::playEffect(kClick, false);

    for (int order = 0; order < kTargetCount; ++order) {
        // A null sender hides every button at once, so after a choice the fan flies back unseen. A
        // tap on the share button shows all but the hidden one, also when it closes the fan.
        if (engine::Node* button = target(order)) button->setVisible(sender && order != kTencentOrder);
    }

    const bool opening = !isOpen_;
    for (int order = 0; order < kTargetCount; ++order) {
        engine::Node* button = target(order);
        if (!button) continue;
        // The easing makes a button overshoot its place slightly on the way out, and draw back a
        // little before it returns.
        engine::ActionInterval* move =
            opening ? static_cast<engine::ActionInterval*>(
                          engine::EaseBackOut::create(engine::MoveTo::create(kFlightSeconds, fanTargets_[order])))
                    : engine::EaseBackIn::create(engine::MoveTo::create(kFlightSeconds, kRestPosition));
        button->runAction(engine::seq(engine::delay(order * kStaggerSeconds),
                                      engine::spawn(move, engine::RotateBy::create(kFlightSeconds, kSpinDegrees))));
    }

    // The order of these three steps matters. The help picture must be in place before the capture
    // to appear in it, and isOpen_ must flip last: screenShots takes a false value as "just
    // opening" and removes the help picture, which would otherwise stay on the screen.
    if (opening && mode_ == kModeLevel) shareText();
    if (opening && isHelpShare()) screenShots();
    isOpen_ = !isOpen_;
}

void ShareLayer::shareText() {
    if (childByTag(kHelpTextTag)) return;
    if (engine::Sprite* help = engine::Sprite::createWithFrameName("helpText.png")) {
        help->setPosition({0.82f * engine::Director::instance().windowSize().width, 180});
        addChild(help, 50, kHelpTextTag);
    }
}

// Draws the running scene into a texture the size of the window and saves it as kScreenshotFile.
// The result is false when there is no texture, no running scene or the save fails.
bool ShareLayer::screenShots() {
    engine::Director& director = engine::Director::instance();
    const engine::Size win = director.windowSize();
    bool saved = false;
    engine::Scene* running = director.runningScene();
    if (engine::RenderTexture* shot =
            engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height))) {
        shot->sprite()->setAnchorPoint({0.5f, 0.5f});
        shot->setAnchorPoint({0.5f, 0.5f});
        shot->setPosition({win.width / 2, win.height / 2});
        // The scene has to be drawn between begin and end to land in the texture, and saving waits
        // until the drawing is finished.
        shot->begin();
        if (running) shot->visit(running);
        shot->end();
        // The request goes out whatever happens here; the host then shares without a picture.
        saved = running && shot->saveToFile(kScreenshotFile);
    }
    engine::log("saveToFile share.png %d", saved ? 1 : 0);
    // The help picture was only there for the capture.
    if (!isOpen_ && mode_ == kModeLevel) removeChildByTag(kHelpTextTag, true);
    return saved;
}

// Passing null is what tells menuOpenShareItem that a target was chosen. If the fan is still
// moving, that call returns at once and the share request goes out all the same.
void ShareLayer::closeForTarget() {
    VoiceUtil::playEffect(kClick, false);
    menuOpenShareItem(nullptr);
}

// The same two steps serve each target. Closing the fan takes no new screenshot, so a picture
// saved when the fan opened is not overwritten before the host is asked to share.
void ShareLayer::menuFacebookShareCall(engine::Ref*) {
    closeForTarget();
    CommonInterface::facebookShare(isHelpShare());
}

void ShareLayer::menuWeixinfriendShareCall(engine::Ref*) {
    closeForTarget();
    CommonInterface::weixinfriendShare(isHelpShare());
}

void ShareLayer::menuTencentweiboShareCall(engine::Ref*) {
    closeForTarget();
    CommonInterface::tencentweiboShare(isHelpShare());
}

void ShareLayer::menuQzoneShareCall(engine::Ref*) {
    closeForTarget();
    CommonInterface::qzoneShare(isHelpShare());
}

void ShareLayer::menuWeiboShareCall(engine::Ref*) {
    closeForTarget();
    CommonInterface::weiboShare(isHelpShare());
}

/*
 * Builds the title screen when the layer enters and routes its buttons. init() only turns the keys
 * on; the pictures and controls are made in onCreateMenu, which onEnter runs before it looks at
 * the music. The play button and the head go through runScene, which replaces the running scene
 * or, when the new one could not be made, logs and leaves the title up. The sound switch works
 * differently: its truth lives in two mute flags of GameConfig, and the toggle's index is only a
 * display that is brought into line with them.
 */
#include "game/menus/MainScene.h"

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/app/CommonInterface.h"
#include "game/app/JniUtil.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/SurfaceLayer.h"
#include "game/menus/AboutScene.h"
#include "game/menus/LevelSelectorScene.h"

using engine::Vec2;

namespace {

const char* const kClick = "common_click3.mp3";

engine::MenuItemImage* button(const char* normal, const char* pressed, Vec2 at, engine::MenuCallback callback) {
    engine::MenuItemImage* item = engine::MenuItemImage::createWithFrameNames(normal, pressed, std::move(callback));
    if (item) item->setPosition(at);
    return item;
}

// A frame that yields no sprite is skipped, so the rest of the screen is still built.
void addPicture(engine::Node* parent, const char* frame, Vec2 at) {
    if (engine::Sprite* picture = engine::Sprite::createWithFrameName(frame)) {
        picture->setPosition(at);
        parent->addChild(picture, 0);
    }
}

void runScene(engine::Scene* scene, const char* what) {
    if (scene)
        engine::Director::instance().replaceScene(scene);
    else
        engine::log("MainScene: %s could not be made", what);
}

} // namespace

// Returns null when either the scene or the layer is missing, so a caller must check the result
// before running it.
engine::Scene* MainScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    MainScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

// The constructor is protected, so other code gets its instance here; the lambda passes the result
// of init() on to createAutoreleased.
MainScene* MainScene::create() {
    return engine::createAutoreleased(new MainScene(), [](MainScene* m) { return m->init(); });
}

bool MainScene::init() {
    if (!ElseScene::init()) return false;
    setKeysEnabled(true);
    return true;
}

void MainScene::onEnter() {
    ElseScene::onEnter();
    onCreateMenu();
    // The check lets a track that is already playing run on when the player comes home, instead of
    // starting it again from the beginning.
    if (!engine::platform::audio().isMusicPlaying()) VoiceUtil::playBackgroundMusic(kMusic, true);
}

void MainScene::onExit() { ElseScene::onExit(); }

// The dialog's title says "Notice" and its text asks whether the player really wants to quit the
// game.
void MainScene::onBackKey() { JniUtil::showTipDialog("提示", "你确定要退出游戏？", true); }

void MainScene::onCreateMenu() {
    // Built once per visit: the layer may leave and come back without a rebuild.
    if (childByTag(kMenuTag)) return;
    const engine::Size win = engine::Director::instance().windowSize();
    const float W = win.width, H = win.height;
    const Vec2 C{W / 2, H / 2};

    if (SurfaceLayer* feedback = SurfaceLayer::create()) addChild(feedback, 1000);

    // The pictures go under the node that getEveryactors() returns, or straight onto this layer
    // when there is none.
    engine::Node* batch = getEveryactors() ? static_cast<engine::Node*>(getEveryactors()) : this;
    addPicture(batch, "start_bg.png", C);
    addPicture(batch, "start_title.png", C + Vec2{-20, 95});

    if (ShareLayer* share = ShareLayer::create()) {
        // The mode has to be set before addChild: the share layer builds its buttons when it
        // enters, and reads the mode then to place its prompt.
        share->setMode(ShareLayer::kModeMainMenu);
        setShareLayer(share);
        addChild(share, 10);
    }

    engine::Menu* menu = engine::Menu::create();
    // With the menu at the origin, the item positions below can be given in window terms. In a 960
    // by 640 window C is (480, 320), so the play button lands at (480, 224).
    menu->setPosition({0, 0});
    if (auto* play =
            button("play-2.png", "play-2.png", C + Vec2{0, -96}, [this](engine::Ref* s) { menuChapterCallback(s); }))
        menu->addChild(play);
    if (auto* head = button("start_manhead01.png", "start_manhead01.png", C + Vec2{110, 183},
                            [this](engine::Ref* s) { menuInformationCallback(s); })) {
        // Blinks twice, looks about, then rests on the last frame for 0.6 s.
        engine::Animate* blink = Utils::createFramesAnimate(
            0.3f, 0.4f, 1, "start_manhead01.png", "start_manhead02.png", "start_manhead01.png", "start_manhead02.png",
            "start_manhead01.png", "start_manhead02.png", "start_manhead03.png", "start_manhead04.png",
            "start_manhead04.png", "start_manhead04.png", "start_manhead04.png", "start_manhead04.png");
        head->normalImage()->runAction(engine::forever(blink));
        menu->addChild(head);
    }
    if (auto* feedback = button("feedback-1.png", "feedback-2.png", {W - 145, 55},
                                [this](engine::Ref* s) { menuFeedbackCallback(s); }))
        menu->addChild(feedback);
    // The two halves carry no callback of their own; a tap is handled once, by the toggle that
    // holds them. Index 0 is sound on and index 1 is sound off, an order the callback relies on.
    engine::MenuItemImage* soundOn = engine::MenuItemImage::createWithFrameNames("music.png", "music.png", nullptr);
    engine::MenuItemImage* soundOff =
        engine::MenuItemImage::createWithFrameNames("close-music.png", "close-music.png", nullptr);
    if (soundOn && soundOff) {
        engine::MenuItemToggle* sound = engine::MenuItemToggle::create(
            [this](engine::Ref* s) { menuControlMusicCallback(s); }, {soundOn, soundOff});
        if (sound) {
            // Only the effect flag is read here, so a store with just the music muted starts out
            // showing "on".
            sound->setSelectedIndex(GameConfig::shareConfig()->getIsMute4Effect() ? 1 : 0);
            sound->setPosition({W - 60, 55});
            menu->addChild(sound);
        }
    }
    // This tag is what the check at the top looks for. Without it each new entry would add a
    // second set of pictures and controls.
    addChild(menu, 2, kMenuTag);
}

void MainScene::menuChapterCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    runScene(LevelSelectorScene::scene(), "the level selector");
}

void MainScene::menuInformationCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    runScene(AboutScene::scene(), "the about scene");
}

void MainScene::menuFeedbackCallback(engine::Ref*) {
    VoiceUtil::playEffect(kClick, false);
    CommonInterface::feedback();
}

void MainScene::menuControlMusicCallback(engine::Ref* sender) {
    GameConfig* config = GameConfig::shareConfig();
    // The two halves are flushed one after the other, so a store can hold
    // only the music muted; the toggle then switched to "off" while the sound
    // is about to come on, and must show what the switch really is.
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    // Sound counts as on only while both flags are clear. With just the music muted, a tap skips
    // this block and clears both, so muting everything takes one more tap.
    if (!config->getIsMute4Effect() && !config->getIsMute4BackgroundMusic()) {
        config->setIsMute4BackgroundMusic(true);
        config->setIsMute4Effect(true);
        if (toggle) toggle->setSelectedIndex(1);
        VoiceUtil::pauseBackgroundMusic();
        VoiceUtil::pauseAllEffect();
        // Silent: the switch is already off.
        VoiceUtil::playEffect(kClick, false);
        return;
    }
    // The flags are cleared before anything is resumed, so the click at the end is played with the
    // switch already on.
    config->setIsMute4BackgroundMusic(false);
    config->setIsMute4Effect(false);
    if (toggle) toggle->setSelectedIndex(0);
    // A level may have left the engine paused.
    engine::Director::instance().resume();
    config->setIsPause(false);
    VoiceUtil::resumeBackgroundMusic();
    VoiceUtil::resumeAllEffect();
    VoiceUtil::playEffect(kClick, false);
}

/*
 * Runs the life of a level: setting up, entering, pausing, winning or losing, and moving on to
 * another scene. Initialisation resets the state and adds the HUD; entering loads the atlas, lets
 * the level build its content and then registers touches, and leaving undoes this. A win or loss
 * stops the updates and opens a dialog, and a win can also advance the stored progress. Pausing
 * goes through the director, the shared pause flag and the sound together, so these three have to
 * change as a set.
 */
#include "game/framework/GameScene.h"

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "game/app/CommonInterface.h"
#include "game/core/GameConfig.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelControler.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/ModalLayer4GameOver.h"
#include "game/framework/Navigation.h"
#include "game/framework/SurfaceLayer.h"

#include <cstring>

bool GameScene::init() {
    if (!engine::Layer::init()) return false;
    PanelLayer* hud = PanelLayer::create();
    SurfaceLayer* feedback = SurfaceLayer::create();
    if (!hud || !feedback) return false;
    setPanelLayer(hud);
    // The z values form a stack: the HUD at 101, the dialogs and pause menu at 900 above it, and
    // the feedback layer at 1000 on top.
    addChild(hud, 101);
    addChild(feedback, 1000);

    actors_.reset();
    menuLayer_.reset();
    pGameWin_.reset();
    isTouchAvailable_ = true;
    // The tag and the touch kind are reset here, so a level has to set its own after this
    // initialiser has run, not before.
    levelTag_ = 0;
    messages_.clear();
    msgIndex_ = 0;
    strategyText_.clear();
    isGameOver_ = false;
    menuIsShow_ = false;
    touchKind_ = TouchKind::None;

    // The seed has a resolution of one second: two levels initialised within the same second start
    // with the same random sequence.
    engine::random48::seed(static_cast<long>(engine::platform::clock().calendarSeconds()));
    setKeysEnabled(true);
    return true;
}

bool GameScene::initWithTextureName(const char* atlas) {
    // Qualified: a level's own init() is what called us.
    if (!GameScene::init()) return false;
    // "abc" gives "abc.plist" and "abc.png". With null the names stay as they are, and onEnter()
    // skips loading for an empty one.
    if (atlas) {
        setTexturePlistName(std::string(atlas) + ".plist");
        setTexturePngName(std::string(atlas) + ".png");
    }
    return true;
}

void GameScene::onEnter() {
    engine::Layer::onEnter();
    // The frames must be in the cache before initScene() runs, so that the level can create
    // sprites from them by name.
    if (!texturePlistName_.empty()) engine::SpriteFrameCache::instance().loadAtlas(texturePlistName_);
    if (!texturePngName_.empty()) {
        setActors(engine::SpriteBatchNode::create(texturePngName_, 29));
        if (actors_) addChild(actors_, 0);
    }
    initScene();
    // Makes this level the current one however it was reached; gameWin() later compares that
    // stored tag with the frontier.
    LevelControler::shareControler()->setCurrentLevelTag(levelTag_);
    // Registered after initScene(), so a touch kind chosen there still counts.
    if (touchKind_ == TouchKind::Single) addSingleTouchHandler(0, false);
    if (touchKind_ == TouchKind::Multi) addMultiTouchHandler(0);
}

void GameScene::onExit() {
    if (touchKind_ != TouchKind::None) removeTouchHandlers();
    engine::Layer::onExit();
    if (!texturePlistName_.empty()) {
        engine::SpriteFrameCache::instance().unloadAtlas(texturePlistName_);
        if (actors_) {
            // The child link and the member each hold the batch; both are released before the
            // unused textures are purged below.
            removeChild(actors_, true);
            setActors(nullptr);
        }
    }
    engine::TextureCache::instance().purgeUnused();

    // Whatever state the level was in (paused, muted by a dialog, mid-skip),
    // the next scene starts with the engine running and silence.
    engine::Director::instance().resume();
    GameConfig::shareConfig()->setIsPause(false);
    VoiceUtil::resumeBackgroundMusic();
    VoiceUtil::resumeAllEffect();
    // Stopping comes after resuming, so nothing just resumed plays on into the next scene.
    VoiceUtil::stopBackgroundMusic(true);
    VoiceUtil::stopAllEffect();
}

bool GameScene::touchBegan(engine::Touch*) {
    if (GameConfig::shareConfig()->getIsPause()) return false;
    return isTouchAvailable_;
}

void GameScene::touchMoved(engine::Touch*) {}

void GameScene::touchEnded(engine::Touch*) {}

std::string GameScene::textForKey(const char* textKey) {
    if (!textKey) return {};
    // Only a key without any comma is caught here. One such as ",x" goes on to the lookup, which
    // gives an empty text, and the key itself is then returned.
    if (!std::strchr(textKey, ',')) {
        engine::log("text key \"%s\" has no comma (Section,key); showing it as it is", textKey);
        return textKey;
    }
    std::string text = Utils::getTextByKey(textKey);
    // The lookup has logged what is missing; the key at least tells the player something.
    return text.empty() ? std::string(textKey) : text;
}

std::string GameScene::showStrategyText(engine::Ref*, const char* textKey) {
    if (!textKey) {
        engine::log("showStrategyText: no text key");
        return {};
    }
    std::string text = textForKey(textKey);
    engine::log("%s", text.c_str());
    return text;
}

bool GameScene::checkTouch(engine::Touch* touch, engine::Node* node, float, float) {
    if (!touch || !node) return false;
    const engine::Vec2 p = touchToNodeSpace(touch);
    const engine::Vec2 at = node->getPosition();
    const engine::Size size = node->getContentSize();
    // The position counts as the node's centre: a 100 × 40 node at (200, 100) takes x 150 to 250
    // and y 80 to 120. Scale and the two float arguments play no part.
    return engine::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height).contains(p);
}

bool GameScene::checkTouchLeftDown(engine::Touch* touch, engine::Node* node, float, float) {
    if (!touch || !node) return false;
    const engine::Vec2 p = touchToNodeSpace(touch);
    // Here the position is the lower left corner, so the same node would take x 200 to 300 and y
    // 100 to 140.
    return engine::Rect(node->getPosition(), node->getContentSize()).contains(p);
}

void GameScene::gameWin(engine::Node*, const char* textKey) {
    // Once the win dialog is held, a second win is ignored; gameOver() makes the same test, so a
    // loss cannot follow it either.
    if (pGameWin_) return;
    VoiceUtil::stopBackgroundMusic(true);
    stopUpdate();

    ModalLayer4GameWin* dialog = ModalLayer4GameWin::create();
    if (dialog) {
        setPGameWin(dialog);
        addChild(dialog, 900);
        if (textKey && dialog->getMessageLabel()) dialog->getMessageLabel()->setString(textForKey(textKey));
    }

    LevelControler* levels = LevelControler::shareControler();
    GameConfig* config = GameConfig::shareConfig();
    const int current = levels->getCurrentLevelTag();
    // Only a win at the frontier counts: with both tags at 25 the frontier becomes 26 and 10
    // points are added, while winning 25 again with the frontier at 30 changes neither.
    if (current == levels->getLastLevelTag()) {
        levels->setLastLevelTag(current + 1);
        config->addScore(10);
        CommonInterface::statisticalPassLevel();
    }
    // Levels divisible by 3 are left out: with getShowComment() at 25, level 26 qualifies and
    // level 27 does not.
    if (levelTag_ % 3 != 0 && levelTag_ > config->getShowComment() && !config->getIsCommentFinish()) {
        CommonInterface::gameingShowGoodComment();
        config->setIsCommentLink(true);
    }
    setIsGameOver(true);
    // The handler is optional and runs last, when the progress and the game-over flag are already
    // updated.
    if (auto& won = trickbox::GameEvents::instance().levelWon) won(levelTag_, textKey ? textKey : "");
}

void GameScene::gameOver(engine::Node*, const char* textKey) {
    if (pGameWin_) return;
    ModalLayer4GameOver* dialog = ModalLayer4GameOver::create();
    if (dialog) {
        addChild(dialog, 900);
        if (textKey && dialog->getMessageLabel()) dialog->getMessageLabel()->setString(textForKey(textKey));
    }
    VoiceUtil::stopBackgroundMusic(true);
    stopUpdate();
    setIsGameOver(true);
    if (auto& lost = trickbox::GameEvents::instance().levelLost) lost(levelTag_, textKey ? textKey : "");
}

void GameScene::showMenu() {
    if (!menuLayer_) {
        ModalLayer4Menu* menu = ModalLayer4Menu::create();
        if (!menu) return;
        menu->setPosition({0, 0});
        setMenuLayer(menu);
    }
    // The parent test keeps a menu that is already open from being added a second time.
    if (!menuLayer_->parent()) addChild(menuLayer_, 900);
    menuLayer_->setVoiceStatu(GameConfig::shareConfig()->getIsMute4Effect());
    pause();
    setMenuIsShow(true);
}

void GameScene::hideMenu() {
    if (menuLayer_) {
        // The local reference keeps the menu alive while the member and then the parent let go of
        // it. With the member cleared, the next showMenu() builds a new menu.
        engine::RefPtr<ModalLayer4Menu> menu = menuLayer_;
        setMenuLayer(nullptr);
        menu->removeFromParent(true);
    }
    // The back key can open the pause menu over the strategy dialog; the level
    // stays paused until that dialog is closed too (it resumes on leaving).
    PanelLayer* hud = getPanelLayer();
    if (!hud || !hud->getRaidersLayer()) resume();
    setMenuIsShow(false);
}

void GameScene::pause() {
    engine::Director::instance().pause();
    // touchBegan() reads this flag to refuse new touches while the level is paused.
    GameConfig::shareConfig()->setIsPause(true);
    VoiceUtil::pauseBackgroundMusic();
    VoiceUtil::pauseAllEffect();
}

void GameScene::resume() {
    engine::Director::instance().resume();
    GameConfig::shareConfig()->setIsPause(false);
    VoiceUtil::resumeBackgroundMusic();
    VoiceUtil::resumeAllEffect();
}

void GameScene::runScene(engine::Scene* scene, const char* what) {
    if (!scene) {
        engine::log("GameScene: no scene for %s; staying in level %d", what, levelTag_);
        return;
    }
    engine::Director::instance().replaceScene(scene);
}

// Restarting builds a new instance of the level instead of resetting this one, so no member state
// carries over.
void GameScene::restart() { runScene(LevelControler::shareControler()->getSceneByTag(levelTag_), "restart"); }

void GameScene::gotoNextLevelScene() {
    // From level 48 this gives 49, the tag of the final scene.
    const int next = levelTag_ + 1;
    LevelControler* levels = LevelControler::shareControler();
    levels->setCurrentLevelTag(next);
    runScene(levels->getSceneByTag(next), "the next level");
}

void GameScene::gotoHomeScene() { runScene(navigation::homeScene(), "the main menu"); }

void GameScene::gotoLevelSelectScene() {
    VoiceUtil::playEffect("common_click3.mp3", false);
    runScene(navigation::levelSelectScene(), "the level selector");
}

void GameScene::onBackKey() {
    // Back toggles the menu while the level runs; after a win or loss it can close an open menu
    // but not open one.
    if (menuIsShow_)
        hideMenu();
    else if (!isGameOver_)
        showMenu();
}

void GameScene::onMenuKey() {
    if (!menuIsShow_ && !isGameOver_) showMenu();
}

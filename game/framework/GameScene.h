// The base of every level.
//
// A level supplies its atlas name and tag (initWithTextureName, setLevelTag in
// its initialiser) and initScene(); it decides once and calls gameWin or
// gameOver with a text key ("Section,key"). The base owns what all levels
// share: the level atlas and its sprite batch (getActors), the HUD (z 101)
// and the floating feedback (z 1000), prompts and the walkthrough text, the
// touch gate, two hit tests, the pause menu, and the win and lose flows with
// their effect on progress, coins and the comment prompt.
//
// Life of a play: playing → (paused ⇄ playing) → won or lost; won and lost
// are final and the level is left through a dialog. A second gameWin, or a
// gameOver after a win, is ignored. Leaving the stage always leaves the
// director running, IsPause false and all sound stopped, whatever the state.
//
// Entering the stage: the children (HUD, feedback) enter, the atlas loads, the
// batch is made (z 0), initScene() runs, and the tag becomes the current one.
// Touches: a level chooses in its initialiser what it signs up for
// (signUpForTouches: single touches or whole touch sets, priority 0, not
// swallowing); the base signs it up once the scene is built and signs it off
// first when it leaves. A level answers touchBegan with the base answer
// first: refused while paused or while the touch gate is closed.
//
// The level-writing kit (protected, below) makes what nearly every level
// does one line: C and W × H, placing a frame and stopping the build when it
// is missing, prompts, ending the level after a delay, drag marks. Timings,
// easings and positions stay in each level; they differ from level to level.
// Value helpers that need no scene (tilt windows, label texts) are in
// LevelKit.h.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "game/framework/LevelKit.h"
#include "game/framework/ModalLayer4GameWin.h"
#include "game/framework/ModalLayer4Menu.h"
#include "game/framework/PanelLayer.h"

#include <initializer_list>
#include <string>
#include <vector>

class GameScene : public engine::Layer {
public:
    // The touches a level receives: none, one at a time, or whole sets.
    enum class TouchKind { None, Single, Multi };

    const char* className() const override { return "GameScene"; }

    virtual engine::SpriteBatchNode* getActors() const { return actors_.get(); }
    virtual void setActors(engine::SpriteBatchNode* batch) { actors_.reset(batch); }
    virtual ModalLayer4Menu* getMenuLayer() const { return menuLayer_.get(); }
    virtual void setMenuLayer(ModalLayer4Menu* menu) { menuLayer_.reset(menu); }
    virtual PanelLayer* getPanelLayer() const { return panelLayer_.get(); }
    virtual void setPanelLayer(PanelLayer* hud) { panelLayer_.reset(hud); }
    virtual ModalLayer4GameWin* getPGameWin() const { return pGameWin_.get(); }
    virtual void setPGameWin(ModalLayer4GameWin* dialog) { pGameWin_.reset(dialog); }
    virtual bool getIsTouchAvailable() const { return isTouchAvailable_; }
    virtual void setIsTouchAvailable(bool on) { isTouchAvailable_ = on; }
    virtual int getLevelTag() const { return levelTag_; }
    virtual void setLevelTag(int tag) { levelTag_ = tag; }
    virtual const std::string& getTexturePlistName() const { return texturePlistName_; }
    virtual void setTexturePlistName(const std::string& name) { texturePlistName_ = name; }
    virtual const std::string& getTexturePngName() const { return texturePngName_; }
    virtual void setTexturePngName(const std::string& name) { texturePngName_ = name; }
    // Prompts the HUD's tip button shows, each once, from the front.
    virtual std::vector<std::string>& getMessages() { return messages_; }
    virtual void setMessages(const std::vector<std::string>& messages) { messages_ = messages; }
    virtual unsigned getMsgIndex() const { return msgIndex_; }
    virtual void setMsgIndex(unsigned index) { msgIndex_ = index; }
    virtual const std::string& getStrategyText() const { return strategyText_; }
    virtual void setStrategyText(const std::string& text) { strategyText_ = text; }
    virtual bool getIsGameOver() const { return isGameOver_; }
    virtual void setIsGameOver(bool over) { isGameOver_ = over; }
    virtual bool getMenuIsShow() const { return menuIsShow_; }
    virtual void setMenuIsShow(bool shown) { menuIsShow_ = shown; }

    // atlas "f_to" → "f_to.plist" and "f_to.png"; null leaves both unset.
    virtual bool initWithTextureName(const char* atlas);
    virtual void initScene() = 0;
    virtual void gameOver(engine::Node* sender, const char* textKey);
    virtual void gameWin(engine::Node* sender, const char* textKey);
    // The text behind a text key ("Section,key"), logged.
    virtual std::string showStrategyText(engine::Ref* sender, const char* textKey);
    // Whether the touch lies in the node's unscaled box centred on its
    // position (checkTouch) or with its lower-left corner there
    // (checkTouchLeftDown), in this layer's space. The floats do not matter.
    virtual bool checkTouch(engine::Touch* touch, engine::Node* node, float fx = 0, float fy = 0);
    virtual bool checkTouchLeftDown(engine::Touch* touch, engine::Node* node, float fx = 0, float fy = 0);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void onBackKey() override;
    void onMenuKey() override;

    void showMenu();
    void hideMenu();
    void pause();
    void resume();
    void restart();
    void gotoNextLevelScene();
    void gotoHomeScene();
    void gotoLevelSelectScene();

    // The display text for a text key: the dictionary's text, or — for a key
    // without a comma, or one the dictionary lacks — the key itself (logged).
    static std::string textForKey(const char* textKey);

protected:
    GameScene() = default;
    // Replaces the running scene; a missing scene (logged) leaves the level running.
    void runScene(engine::Scene* scene, const char* what);

    // --- the level-writing kit ------------------------------------------

    // The window in design points: W × H, and its centre C.
    static engine::Size winSize();
    static engine::Vec2 centre();

    // What the level signs up for when it enters (set in its initialiser).
    void signUpForTouches(TouchKind kind) { touchKind_ = kind; }

    // Appends the texts SECTION/KEY… to the prompts, in order.
    void addPrompts(const char* section, std::initializer_list<const char*> keys);

    // A sprite of `frame` at `at`, added to the level's sprite batch (place)
    // or to `parent` (placeIn) with z-order and tag. Null when the frame or
    // the parent is missing (the frame cache logs which), so that
    //     if (!(mountain_ = place("mountain_big.png", C + Vec2{8, 34}))) return;
    // stops the building at that object.
    engine::Sprite* place(const char* frame, engine::Vec2 at, int z = 0, int tag = -1);
    static engine::Sprite* placeIn(engine::Node* parent, const char* frame, engine::Vec2 at, int z = 0, int tag = -1);
    // Shows `frame` on the sprite at once, without an action (so whether the
    // sprite "runs an action" stays as it was). A missing frame (the cache
    // logs it) or sprite changes nothing.
    static void setDisplayFrame(engine::Sprite* sprite, const char* frame);

    // Ending the level from a script: the call of gameWin / gameOver(this,
    // textKey) as an action, and "after `seconds` (an action on `runner`, the
    // level layer by default), gameWin / gameOver".
    engine::FiniteTimeAction* callGameWin(const char* textKey);
    engine::FiniteTimeAction* callGameOver(const char* textKey);
    void gameWinAfter(double seconds, const char* textKey, engine::Node* runner = nullptr);
    void gameOverAfter(double seconds, const char* textKey, engine::Node* runner = nullptr);

    // Drag marks, kept in a node's user data: resting or held by the finger.
    static constexpr int kResting = 1;
    static constexpr int kHeld = 2;
    // A resting item the touch lies on (checkTouch: its unscaled box centred
    // on its position) becomes held; true when it did.
    bool pickUp(engine::Touch* touch, engine::Node* item);
    static bool isHeld(const engine::Node* item) { return item && item->getUserData() == kHeld; }
    static void putDown(engine::Node* item) {
        if (item) item->setUserData(kResting);
    }
    // A held item follows the touch's last movement (current − previous).
    static void dragBy(engine::Node* item, const engine::Touch* touch);
    // "The item stops its actions and …": `action` becomes its only action.
    static void stopAndRun(engine::Node* node, engine::Action* action);

private:
    engine::RefPtr<engine::SpriteBatchNode> actors_;
    engine::RefPtr<ModalLayer4Menu> menuLayer_;
    engine::RefPtr<PanelLayer> panelLayer_;
    engine::RefPtr<ModalLayer4GameWin> pGameWin_;
    bool isTouchAvailable_ = true;
    int levelTag_ = 0;
    std::string texturePlistName_;
    std::string texturePngName_;
    std::vector<std::string> messages_;
    unsigned msgIndex_ = 0;
    std::string strategyText_;
    bool isGameOver_ = false;
    bool menuIsShow_ = false;
    TouchKind touchKind_ = TouchKind::None;
};

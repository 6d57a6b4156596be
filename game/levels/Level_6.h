// Level 29: watching television.
//
// The girl wants to watch a show and the boy promises to put it on. Beside
// them lies a pile: a notebook on top, then a tablet, a phone, the desk board
// and, at the bottom, the remote control. Pressing the power button of a
// notebook, tablet or phone is the trap: it explodes, the girl slaps the boy
// and the level is lost. Swiping the items off the pile one by one, from the
// top, uncovers the remote; tapped when it is the last item left, it
// switches the TV on and the level is won.
#pragma once

#include "engine/base/RefPtr.h"
#include "game/framework/GameScene.h"

#include <vector>

class Level_6 : public GameScene {
public:
    static Level_6* create();
    bool init() override;
    const char* className() const override { return "Level_6"; }

    void initScene() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    // The pile, top first: notebook, tablet, phone, desk, remote.
    virtual const std::vector<engine::RefPtr<engine::Sprite>>& getMask() const { return mask_; }
    virtual void setMask(std::vector<engine::RefPtr<engine::Sprite>> pile) { mask_ = std::move(pile); }
    virtual void gameOverAnimation();
    virtual void gameWinAnimation();
    void allowOperate();
    void speakEffect();

protected:
    Level_6() = default;

private:
    // The pile items' tags.
    enum Item { kNotebook = 1, kTablet = 2, kPhone = 3, kRemote = 4, kDesk = 5 };

    // A line of the dialogue over the characters: it shows and goes by itself.
    void say(const char* line, double wait, double fadeIn, double fadeOut);
    bool pressedPower(engine::Touch* touch, engine::Sprite* top);
    // The dragged item goes back to where the finger took it from.
    void putBack(engine::Touch* touch);

    std::vector<engine::RefPtr<engine::Sprite>> mask_;
    // The one finger the level follows, and the item it drags.
    engine::RefPtr<engine::Touch> trackedTouch_;
    engine::Sprite* dragItem_ = nullptr;
    // Owned by the sprite batch.
    engine::Sprite* boyHead_ = nullptr;
    engine::Sprite* boyFace_ = nullptr;
    engine::Sprite* girlFace_ = nullptr;
    engine::Sprite* girlHand_ = nullptr;
    engine::Sprite* tv_ = nullptr;
};

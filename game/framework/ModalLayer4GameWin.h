// The dialog over a solved level: the win sound, a page with a cheering
// figure and the level's win text, and three buttons — the level selector,
// play again, the next level. Every button first ends a skip (IsPass), so
// effects are heard again, and plays the click sound.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/framework/ModalLayer.h"

class GameScene;

class ModalLayer4GameWin : public ModalLayer {
public:
    static ModalLayer4GameWin* create();
    bool init() override;
    const char* className() const override { return "ModalLayer4GameWin"; }

    void onCreateMenu() override;
    virtual engine::Label* getMessageLabel() const { return messageLabel_.get(); }
    virtual void setMessageLabel(engine::Label* label) { messageLabel_.reset(label); }

    void gotoLevelSelectSceneCallback(engine::Ref* sender);
    void restart();
    void toNext();

protected:
    ModalLayer4GameWin() = default;

private:
    GameScene* parentLevel() const;
    void leaveSkip();

    engine::RefPtr<engine::Label> messageLabel_;
};

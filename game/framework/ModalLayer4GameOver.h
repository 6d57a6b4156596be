// The dialog over a failed level: it counts the death, pays 5 coins on every
// tenth death overall, asks the host for an interstitial on every
// ADFrequency-th lost dialog of the run, and offers the level selector or
// another try.
//
// The interstitial counter lives for the process (not persisted); it counts
// dialogs created. The death is counted when the dialog enters the stage, so
// every shown lost dialog counts exactly one.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/framework/ModalLayer.h"

class GameScene;

class ModalLayer4GameOver : public ModalLayer {
public:
    static constexpr int kRewardEvery = 10;
    static constexpr int kRewardCoins = 5;

    static ModalLayer4GameOver* create();
    bool init() override;
    const char* className() const override { return "ModalLayer4GameOver"; }

    void onCreateMenu() override;
    virtual engine::Label* getMessageLabel() const { return messageLabel_.get(); }
    virtual void setMessageLabel(engine::Label* label) { messageLabel_.reset(label); }
    virtual engine::Label* getDeadCoinLebel() const { return deadCoinLebel_.get(); }
    virtual void setDeadCoinLebel(engine::Label* label) { deadCoinLebel_.reset(label); }

    void gotoLevelSelectSceneCallback(engine::Ref* sender);
    void restart(engine::Ref* sender);

    // Lost dialogs created since the process started (the interstitial rhythm).
    static int lostDialogCount();
    // Back to the state of a fresh process (relaunch, tests).
    static void resetLostDialogCount();

protected:
    ModalLayer4GameOver() = default;

private:
    GameScene* parentLevel() const;

    engine::RefPtr<engine::Label> messageLabel_;
    engine::RefPtr<engine::Label> deadCoinLebel_;
};

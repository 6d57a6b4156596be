// The base of every layer that is not a level: menus, the HUD, the share
// control, effects and (through ModalLayer) every dialog.
//
// Each time it enters the stage it makes a sprite batch of the shared
// interface picture "UIResoure.png" and adds it at z 0, so that children drawn
// from the shared atlas can go into one batch (getEveryactors()).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteBatchNode.h"

class ElseScene : public engine::Layer {
public:
    static ElseScene* create();
    bool init() override;
    const char* className() const override { return "ElseScene"; }

    virtual engine::SpriteBatchNode* getEveryactors() const { return everyactors_.get(); }
    virtual void setEveryactors(engine::SpriteBatchNode* batch) { everyactors_.reset(batch); }

    void onEnter() override;
    void onExit() override;

protected:
    ElseScene() = default;

private:
    engine::RefPtr<engine::SpriteBatchNode> everyactors_;
};

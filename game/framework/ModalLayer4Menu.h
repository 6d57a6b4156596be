// The pause menu over a running level: home, level selector, back into the
// level, and the sound switch. The level is paused while it shows (the level
// base pauses and resumes; this dialog only offers the ways out).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "game/framework/ModalLayer.h"

class GameScene;

class ModalLayer4Menu : public ModalLayer {
public:
    static ModalLayer4Menu* create();
    bool init() override;
    const char* className() const override { return "ModalLayer4Menu"; }

    void onCreateMenu() override;
    // Reserved for a sound-state label; never created.
    virtual engine::Label* getCloseVoiceLabel() const { return closeVoiceLabel_.get(); }
    virtual void setCloseVoiceLabel(engine::Label* label) { closeVoiceLabel_.reset(label); }

    // The level tells the sound state on opening; the toggle reads the state itself.
    void setVoiceStatu(bool muted) { (void)muted; }

    void gotoHomeSceneCallback(engine::Ref* sender);
    void gotoLevelSelectSceneCallback(engine::Ref* sender);
    void cancelCallback(engine::Ref* sender);
    void closeTheSoundCallback(engine::Ref* sender);

    engine::MenuItemToggle* soundToggle() const { return soundToggle_.get(); }

protected:
    ModalLayer4Menu() = default;

private:
    GameScene* parentLevel() const;

    engine::RefPtr<engine::Label> closeVoiceLabel_;
    engine::RefPtr<engine::MenuItemToggle> soundToggle_;
};

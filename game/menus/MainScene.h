// The title screen: background and title, the play button (to the level
// selector), an animated head (to the about scene), feedback, the sound
// switch and the share control.
//
// Every way home builds a new one. The menu music starts when none plays and
// goes on otherwise. The back key asks the host to confirm leaving the game;
// the game never quits by itself.
#pragma once

#include "engine/base/RefPtr.h"
#include "game/framework/ElseScene.h"
#include "game/menus/ShareLayer.h"

class MainScene : public ElseScene {
public:
    static constexpr int kMenuTag = 1;
    static constexpr const char* kMusic = "marlowick_bg_music.mp3";

    static engine::Scene* scene();
    static MainScene* create();
    bool init() override;
    const char* className() const override { return "MainScene"; }

    virtual ShareLayer* getShareLayer() const { return shareLayer_.get(); }
    virtual void setShareLayer(ShareLayer* layer) { shareLayer_.reset(layer); }

    void onEnter() override;
    void onExit() override;
    void onBackKey() override;
    void onMenuKey() override {}

    void onCreateMenu();
    void menuChapterCallback(engine::Ref* sender);
    void menuInformationCallback(engine::Ref* sender);
    void menuFeedbackCallback(engine::Ref* sender);
    // Runs after the toggle has switched to its next state.
    void menuControlMusicCallback(engine::Ref* sender);

protected:
    MainScene() = default;

private:
    engine::RefPtr<ShareLayer> shareLayer_;
};

// The scene after the last level (tag 49): congratulations, the number of
// deaths, a home button, a level-list button and the share control in its
// final-scene mode.
//
// It is a level scene only by kind: it builds none of the level's HUD,
// feedback or dialogs, loads no atlas and has no win or lose flow, and the
// back and menu keys do nothing here. Entering it records 49 as the current
// level, so the selector then opens on the page after level 48.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Menu.h"
#include "game/framework/GameScene.h"
#include "game/menus/ShareLayer.h"

class GameSceneFinal : public GameScene {
public:
    static constexpr int kFinalTag = 49;
    static constexpr int kMenuTag = 1;

    static GameSceneFinal* create();
    // A new scene holding a new final scene.
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "GameSceneFinal"; }

    virtual engine::Menu* getMenu() const { return menu_.get(); }
    virtual void setMenu(engine::Menu* menu) { menu_.reset(menu); }
    virtual bool getTouchMenu() const { return touchMenu_; }
    virtual void setTouchMenu(bool on) { touchMenu_ = on; }
    virtual ShareLayer* getShareLayer() const { return shareLayer_.get(); }
    virtual void setShareLayer(ShareLayer* layer) { shareLayer_.reset(layer); }

    void initScene() override;
    // The death line: "死的好惨!\n惨死: N次!" with N the count's absolute value.
    static std::string deathText(int deaths);

    void gotoHomeCallback();
    void gotoLevelSelectCallback();

protected:
    GameSceneFinal() = default;

private:
    engine::RefPtr<engine::Menu> menu_;
    bool touchMenu_ = false;
    engine::RefPtr<ShareLayer> shareLayer_;
};

// The information screen behind the main menu's animated head: a picture and
// a back button.
//
// It also holds the answer to the last level: while the current level is 48,
// opening this screen arms IsWhoIdeaLevel, which that level checks, and shows
// an extra button that arms it again and then stays pressed.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"
#include "game/framework/ElseScene.h"

class AboutScene : public ElseScene {
public:
    static constexpr int kIdeaLevelTag = 48;
    static constexpr const char* kPicture = "information-bg.png";

    static engine::Scene* scene();
    static AboutScene* create();
    bool init() override;
    const char* className() const override { return "AboutScene"; }

    virtual void onCreate();
    engine::MenuItemSprite* getIdeaButton() const { return ideaButton_.get(); }

    void onEnter() override;
    void onExit() override;
    void registerTouchHandlers() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void onBackKey() override;
    void onMenuKey() override {}

    void backItemCall(engine::Ref* sender);
    void whoIdeaLevelCall();

protected:
    AboutScene() = default;

private:
    engine::RefPtr<engine::MenuItemSprite> ideaButton_;
};

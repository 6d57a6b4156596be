// The in-level HUD: coins, strategy points and deaths, the tip, skip,
// strategy and pause buttons, and the message bubble for prompts and level
// remarks.
//
// The HUD is built when it enters the stage, which happens before the level's
// own initScene (a scene enters its children first). Its coordinates are the
// screen's. At most one message shows at a time: the bubble (tag 1 in the
// message node) is the lock, released by removeMessage() when the bubble's
// fades end.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/framework/ElseScene.h"
#include "game/framework/RaidersLayer.h"

#include <string>

class GameScene;

class PanelLayer : public ElseScene {
public:
    static constexpr int kBubbleTag = 1;
    static constexpr int kCustomLabelTag = 2;
    static constexpr int kTipPrice = 20;
    static constexpr int kSkipPrice = 100;

    static PanelLayer* create();
    bool init() override;
    const char* className() const override { return "PanelLayer"; }

    virtual engine::Label* getScore() const { return score_.get(); }
    virtual void setScore(engine::Label* label) { score_.reset(label); }
    virtual engine::Label* getDeadCountTTF() const { return deadCountTTF_.get(); }
    virtual void setDeadCountTTF(engine::Label* label) { deadCountTTF_.reset(label); }
    virtual engine::Label* getStrategyTTF() const { return strategyTTF_.get(); }
    virtual void setStrategyTTF(engine::Label* label) { strategyTTF_.reset(label); }
    // The share control (in level mode), made with the HUD and added at z 100.
    virtual engine::Node* getShareLayer() const { return shareLayer_.get(); }
    virtual void setShareLayer(engine::Node* layer) { shareLayer_.reset(layer); }
    virtual RaidersLayer* getRaidersLayer() const { return raidersLayer_.get(); }
    virtual void setRaidersLayer(RaidersLayer* layer) { raidersLayer_.reset(layer); }
    virtual engine::Node* getMessageNode() const { return messageNode_.get(); }
    virtual void setMessageNode(engine::Node* node) { messageNode_.reset(node); }

    void onEnter() override;
    void initLayer();

    void refreshScore();
    void refreshStrategy();
    void refreshDead();

    void skipCallback(engine::Ref* sender);
    void messageCallback(engine::Ref* sender);
    void menuCallback(engine::Ref* sender);
    void raiderCallbakc(engine::Ref* sender);
    void strategyCallBack(engine::Ref* sender);
    void deadCallback(engine::Ref* sender);

    void showMessage(const std::string& text);
    void showCustomMessage(const std::string& text, engine::Vec2 at);
    void removeMessage();
    void removeRaider();
    bool isShowingMessage() const;

    // "死%d次" when the level starts, "命: %d" once a death was counted.
    static std::string deadLabelAtStart(int deaths);
    static std::string deadLabelAfterDeath(int deaths);

protected:
    PanelLayer() = default;

private:
    GameScene* parentLevel() const;
    static void showNotEnoughCoins();
    static void shake(engine::Node* node, unsigned cycles);
    engine::Label* makeMessageLabel(const std::string& text);
    void fadeMessage(engine::Node* bubble, engine::Node* label);

    engine::RefPtr<engine::Label> score_;
    engine::RefPtr<engine::Label> deadCountTTF_;
    engine::RefPtr<engine::Label> strategyTTF_;
    engine::RefPtr<engine::Node> shareLayer_;
    engine::RefPtr<RaidersLayer> raidersLayer_;
    engine::RefPtr<engine::Node> messageNode_;
};

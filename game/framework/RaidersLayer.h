// The walkthrough dialog behind the HUD's strategy button.
//
// Two pages: the offer page (points left, "use", close) and the text page
// (the level's walkthrough, a close button back to the offer). "Use" costs one
// strategy point the first time for a level; the levels already paid for are
// a bit set under the store key "level_strategy" (bit t for tag t, only tags
// 0–31 have a bit, so later levels cost a point every time; bit 0 is set from
// the start). While the dialog is on stage the level is paused.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/framework/ModalLayer.h"

class RaidersLayer : public ModalLayer {
public:
    static constexpr const char* kStoreKey = "level_strategy";
    static constexpr int kStoreDefault = 1;

    static RaidersLayer* create();
    bool init() override;
    const char* className() const override { return "RaidersLayer"; }

    void onCreateMenu() override;
    virtual engine::Label* getShow_strategy_left() const { return showStrategyLeft_.get(); }
    virtual void setShow_strategy_left(engine::Label* label) { showStrategyLeft_.reset(label); }
    virtual engine::Label* getShow_Strategy_Text() const { return showStrategyText_.get(); }
    virtual void setShow_Strategy_Text(engine::Label* label) { showStrategyText_.reset(label); }

    void onEnter() override;
    void onExit() override;

    static void lookStrategy(int tag);
    static bool isLookStrategy(int tag);
    // The bit set arithmetic behind the two above (no store access).
    static int withStrategyBit(int bits, int tag);
    static bool hasStrategyBit(int bits, int tag);

    void menuUse(engine::Ref* sender);
    void menuClose(engine::Ref* sender);
    void menuReject(engine::Ref* sender);
    void refreshStrategy();

    void setOpenedFromHud(int flag) { openedFromHud_ = flag; }
    int getOpenedFromHud() const { return openedFromHud_; }

protected:
    RaidersLayer() = default;

private:
    void showTextPage(bool text);
    std::string levelStrategyText() const;

    engine::RefPtr<engine::Label> showStrategyLeft_;
    engine::RefPtr<engine::Label> showStrategyText_;
    engine::RefPtr<engine::Sprite> offerBackground_;
    engine::RefPtr<engine::MenuItem> useButton_;
    engine::RefPtr<engine::MenuItem> rejectButton_;
    engine::RefPtr<engine::Sprite> textBoard_;
    engine::RefPtr<engine::MenuItem> textCloseButton_;
    int openedFromHud_ = 0;
};

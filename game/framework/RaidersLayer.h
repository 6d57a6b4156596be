// The walkthrough dialog behind the HUD's strategy button.
//
// Two pages: the offer page (points left, "use", close) and the text page
// (the level's walkthrough, a close button back to the offer). "Use" costs one
// strategy point the first time for a level; the levels already paid for are
// two bit sets in the store: "level_strategy" holds bit t for tags 0–31 (bit 0
// is set from the start), "level_strategy_32" bit t − 32 for tags 32–63.
// Tags count modulo 256; positions from 64 on have no bit and cost a point
// every time. While the dialog is on stage the level is paused.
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
    static constexpr const char* kStoreKeyFrom32 = "level_strategy_32";
    static constexpr int kStoreDefaultFrom32 = 0;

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
    // The arithmetic of one 32-bit set (no store access): bit `position`,
    // 0–31; other positions leave the set as it is and read as unpaid.
    static int withStrategyBit(int bits, int position);
    static bool hasStrategyBit(int bits, int position);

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

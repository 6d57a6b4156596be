// The share control: a share button with a blinking prompt that fans five
// target buttons out on an arc (one of them, tencent weibo, always hidden).
// A target closes the fan and sends the host its share request.
//
// Modes: 1 on the main menu (a plain share), 2 in a level's HUD and 3 in the
// final scene (help shares that carry the current level tag). In modes 2 and
// 3 every opening first saves a screenshot of the whole screen as
// "share.png" in the writable directory for the host to attach; in mode 2 a
// help picture is shown for the capture and removed right after it. A save
// that fails is logged, and the share still goes out, without a picture.
//
// While any target is still flying (opening or closing), the share button
// does nothing and a target's press only sends its request.
#pragma once

#include "engine/base/Geometry.h"
#include "game/framework/ElseScene.h"

#include <array>

class ShareLayer : public ElseScene {
public:
    enum Mode { kModeMainMenu = 1, kModeLevel = 2, kModeFinal = 3 };
    static constexpr int kTargetCount = 5;
    static constexpr int kFirstTargetTag = 10;
    static constexpr int kTargetMenuTag = 20;
    static constexpr int kShareMenuTag = 1;
    static constexpr int kPromptTag = 60;
    static constexpr int kHelpTextTag = 50;
    static constexpr engine::Vec2 kRestPosition{70, 50};
    static constexpr engine::Vec2 kShareButtonPosition{70, 62};
    static constexpr const char* kScreenshotFile = "share.png";

    static ShareLayer* create();
    bool init() override;
    const char* className() const override { return "ShareLayer"; }

    // Set by the creator before the layer enters the stage.
    int getMode() const { return mode_; }
    void setMode(int mode);
    bool getIsOpen() const { return isOpen_; }
    bool isHelpShare() const { return mode_ == kModeLevel || mode_ == kModeFinal; }
    const std::array<engine::Vec2, kTargetCount>& fanTargets() const { return fanTargets_; }
    // Target button `order` (0 … 4), once built.
    engine::Node* target(int order) const;

    // Adds the help picture (level mode).
    virtual void shareText();

    void onEnter() override;
    void onExit() override;

    void onCreateMenu();
    // Opens or closes the fan: `sender` is the share button, or null when a
    // target closes it.
    void menuOpenShareItem(engine::Ref* sender);
    // Captures the running scene into "share.png"; false when nothing was saved.
    bool screenShots();
    void remvoeSharePromptAdd2();

    void menuFacebookShareCall(engine::Ref* sender);
    void menuWeixinfriendShareCall(engine::Ref* sender);
    void menuTencentweiboShareCall(engine::Ref* sender);
    void menuQzoneShareCall(engine::Ref* sender);
    void menuWeiboShareCall(engine::Ref* sender);

protected:
    ShareLayer() = default;

private:
    bool isFanMoving() const;
    // Closes the fan (if it may) and plays the click, before a target's request.
    void closeForTarget();

    bool isOpen_ = false;
    int mode_ = kModeMainMenu;
    std::array<engine::Vec2, kTargetCount> fanTargets_{};
};

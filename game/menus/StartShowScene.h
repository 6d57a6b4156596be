// The start-up promotion of a new game, shown at launch instead of the main
// menu while the host has it enabled and the player has not followed it yet.
//
// A title and a subtitle (replaced by the host's two texts as soon as they
// arrive; checked every frame until then), a close button and a shaking "go"
// button. Both lead to the main menu; "go" first asks the host to open the
// promoted game and records that the promotion was followed, so it does not
// show again.
#pragma once

#include "game/framework/ElseScene.h"

class StartShowScene : public ElseScene {
public:
    static constexpr int kMenuTag = 1;
    static constexpr int kTitleTag = 100;
    static constexpr int kSubtitleTag = 101;

    static engine::Scene* scene();
    static StartShowScene* create();
    bool init() override;
    const char* className() const override { return "StartShowScene"; }

    void update(float dt) override;

    void menuStartGameCloseButton(engine::Ref* sender);
    void menuStartGameShowGameKeyCallback(engine::Ref* sender);

protected:
    StartShowScene() = default;
};

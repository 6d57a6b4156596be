// The game's application delegate: configures the engine at launch, chooses
// the first scene, and on every switch to the background and back pauses and
// restores frames and sound and runs the return checks that reward time spent
// away from the game (a comment, a new game tried).
//
// Time of day is seconds since local midnight from the engine clock, so a
// return across midnight gives a negative difference and grants nothing.
#pragma once

#include "engine/platform/Application.h"

namespace engine {
class Scene;
}

class GameApplication : public engine::Application {
public:
    static constexpr float kDesignWidth = 1340;
    static constexpr float kDesignHeight = 640;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Seconds since local midnight, 0 … 86399.
    virtual int nowTimeSeconds();

    // The start-up promotion runs first only when it is enabled, the host has
    // cleared IsHidden and the player has not pressed its start button yet.
    static bool shouldShowPromotion();

private:
    // Builds the first scene; the one place that decides which it is.
    static engine::Scene* createFirstScene();
    void runReturnChecks();
};

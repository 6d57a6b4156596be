// Watches the game and writes each change of its state to a trace as one
// event: the scene (with a level's tag), coins, points, deaths, the current
// and frontier levels and the pause, and every win and loss as the level
// calls it. The headless runner and a recorded window session (--record
// with --trace) both trace through it, so their game events compare line by
// line.
//
// poll() reads the state and reports what changed since the last poll (its
// owner calls it after every frame and every input); relaunched() forgets
// what was reported, so a new start reports everything anew. The win and
// loss hooks (GameEvents) are installed for the watcher's life and the
// previous ones put back after.
#pragma once

#include "hosts/desktop/Trace.h"

#include "game/core/GameEvents.h"

#include <array>
#include <optional>
#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace trickbox::headless {

class GameWatcher {
public:
    explicit GameWatcher(trace::Writer& trace);
    ~GameWatcher();
    GameWatcher(const GameWatcher&) = delete;
    GameWatcher& operator=(const GameWatcher&) = delete;

    void poll();
    void relaunched();

    // The running scene's top layer, and its class name ("none" without a scene).
    static engine::Node* topLayer();
    static std::string sceneName();
    // The scene whose level called gameOver, while it still runs.
    engine::Scene* lostScene() const { return lostScene_; }

private:
    trace::Writer& trace_;
    GameEvents previousEvents_;
    engine::Scene* lostScene_ = nullptr;
    engine::Scene* lastScene_ = nullptr;
    std::string lastSceneName_;
    std::array<std::optional<int>, 5> lastNumbers_;
    std::optional<bool> lastPaused_;
};

} // namespace trickbox::headless

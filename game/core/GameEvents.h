// Hooks through which the game tells an observer (the headless runner's
// trace, tests) what happened, without knowing who listens. Every hook may be
// empty; the game calls them on the main thread.
#pragma once

#include <functional>
#include <string>

namespace trickbox {

struct GameEvents {
    // A level called gameWin / gameOver with this tag and text key.
    std::function<void(int tag, const std::string& textKey)> levelWon;
    std::function<void(int tag, const std::string& textKey)> levelLost;

    static GameEvents& instance() {
        static GameEvents events;
        return events;
    }
};

} // namespace trickbox

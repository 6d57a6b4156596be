// Files the cost of every call the headless runner makes into the game under
// the scene on screen, so that any replay measures whatever scenes it passes
// through.
//
// A row is the running scene's top layer ("level 01 GameSceneFTo" for a
// level, else its class), with " + DIALOG" while one of the game's dialogs is
// open over it. Every frame costs itself plus the input handled since the
// previous frame (a phone handles input in the frame that follows it), and is
// one of:
//  - an entry: the first frame of a row, filed apart from its steady frames:
//    the switch to a new scene, with the call that made that scene (`start`,
//    or the touch or key that asked for it), which for a level is its build
//    (atlas, initScene); or the frame a dialog opened or closed in;
//  - a steady frame: every other frame.
// A launch (the start-up: the first scene is built inside it) is apart.
// Each steady frame also records the size of its draw list, and the meter
// keeps the costliest frames and entries with the replay line that made them.
#pragma once

#include "hosts/desktop/Headless.h"

#include "engine/base/WorkCounters.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace bench {

struct SceneSamples {
    std::vector<std::int64_t> frames;  // CPU ns of each steady frame
    std::vector<std::int64_t> quiet;   // those of them that did none of the counted work (WorkCounters.h)
    std::vector<std::int64_t> entries; // CPU ns of each entry
    std::vector<std::size_t> drawCommands;
};

// One costly frame or entry and where it happened.
struct CostlyFrame {
    std::int64_t ns = 0;
    std::string row;
    std::string replay;
    int line = 0;
    bool entry = false;
    engine::WorkCounts work; // what it read, parsed, laid out and rasterised
};

class SceneMeter : public trickbox::headless::GameCallObserver {
public:
    void before(trickbox::headless::GameCall call, int line) override;
    void after(trickbox::headless::GameCall call, int line) override;

    const std::map<std::string, SceneSamples>& rows() const { return rows_; }
    const std::vector<std::int64_t>& launches() const { return launches_; }
    // The costliest frames and entries so far, costliest first.
    const std::vector<CostlyFrame>& costliest() const { return costliest_; }
    // Names the replay being played, for costliest().
    void setReplay(std::string name) { replay_ = std::move(name); }

    // The row name of what `scene` shows now (with its open dialog or not).
    static std::string rowName(engine::Scene* scene, bool withDialog);
    // How the rows of level `tag` begin: "level 01 ".
    static std::string levelPrefix(int tag);

private:
    void file(std::int64_t ns, const std::string& row, int line, bool entry, const engine::WorkCounts& work);

    std::int64_t started_ = 0;
    bool pendingBefore_ = false;
    engine::WorkCounts workBefore_;
    std::int64_t carried_ = 0;  // input since the last frame
    std::int64_t building_ = 0; // making the scene the director switches to next
    engine::WorkCounts carriedWork_;
    engine::Scene* lastScene_ = nullptr;
    std::string lastRow_;
    std::map<std::string, SceneSamples> rows_;
    std::vector<std::int64_t> launches_;
    std::vector<CostlyFrame> costliest_;
    std::string replay_;
};

} // namespace bench

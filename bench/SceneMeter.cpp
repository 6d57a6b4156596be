/*
 * Measures each game call between a before() and its after(), which must come in pairs without
 * nesting because one set of fields holds the open call. The cost of starts and inputs is held
 * back until a Frame call, which adds it to its own and files the sum under the row on screen.
 * Launches are listed apart, and a launch or shutdown drops whatever was held back.
 */
#include "bench/SceneMeter.h"

#include "bench/Measure.h"
#include "hosts/desktop/HeadlessGame.h"

#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "game/core/LevelControler.h"

#include <algorithm>
#include <cstdio>

namespace bench {

using trickbox::headless::GameCall;

std::string SceneMeter::levelPrefix(int tag) {
    char prefix[16];
    // The closing space keeps a prefix search for level 10 from also finding level 100.
    std::snprintf(prefix, sizeof prefix, "level %02d ", tag);
    return prefix;
}

std::string SceneMeter::rowName(engine::Scene* scene, bool withDialog) {
    if (!scene) return "(no scene)";
    engine::Node* top = scene->children().empty() ? nullptr : scene->children().front();
    std::string name = top ? top->className() : scene->className();
    trickbox::headless::LevelState level = trickbox::headless::levelState(top);
    if (level.isLevel && level.tag >= 0 && level.tag <= LevelControler::kLevelCount)
        name = levelPrefix(level.tag) + name;
    if (withDialog)
        if (const char* dialog = trickbox::headless::openDialog(scene)) name += std::string(" + ") + dialog;
    return name;
}

void SceneMeter::before(GameCall, int) {
    pendingBefore_ = engine::Director::instance().pendingScene() != nullptr;
    workBefore_ = engine::workCounts();
    // Read last here and first in after(), so the meter's own bookkeeping stays out of the
    // measured time.
    started_ = threadCpuNs();
}

void SceneMeter::file(std::int64_t ns, const std::string& row, int line, bool entry, const engine::WorkCounts& work) {
    constexpr std::size_t kKept = 12;
    // The list is sorted, so once it is full its last entry is the one to beat; returning here
    // also spares copying the strings.
    if (costliest_.size() == kKept && ns <= costliest_.back().ns) return;
    CostlyFrame frame{ns, row, replay_, line, entry, work};
    // Equal costs keep their order of arrival: a 7 joining 9, 7, 3 goes just before the 3.
    auto at = std::find_if(costliest_.begin(), costliest_.end(), [&](const CostlyFrame& f) { return f.ns < ns; });
    costliest_.insert(at, std::move(frame));
    if (costliest_.size() > kKept) costliest_.pop_back();
}

void SceneMeter::after(GameCall call, int line) {
    const std::int64_t spent = threadCpuNs() - started_;
    const engine::WorkCounts work = engine::workCounts() - workBefore_;
    engine::Director& director = engine::Director::instance();
    auto forget = [this] {
        carried_ = building_ = 0;
        carriedWork_ = {};
    };
    switch (call) {
    case GameCall::Launch:
        launches_.push_back(spent);
        lastScene_ = director.runningScene();
        lastRow_ = rowName(lastScene_, true);
        forget();
        return;
    case GameCall::Shutdown:
        // One meter can serve several replays, so the pointer must not outlive its scene and be
        // compared with one from the next run.
        lastScene_ = nullptr;
        lastRow_.clear();
        forget();
        return;
    case GameCall::Start: building_ += spent; break;
    // Input that newly leaves a scene pending counts as building it; if one was pending already,
    // the input is ordinary.
    case GameCall::Input: (!pendingBefore_ && director.pendingScene() ? building_ : carried_) += spent; break;
    case GameCall::Frame: break;
    }
    carriedWork_ = carriedWork_ + work;
    if (call != GameCall::Frame) return;

    engine::Scene* running = director.runningScene();
    const std::string name = rowName(running, true);
    const bool switched = running != lastScene_;
    const bool entry = switched || name != lastRow_;
    // With 30 carried, 50 spent and 400 building, a switching frame costs 480 and another 80.
    const std::int64_t cost = carried_ + spent + (switched ? building_ : 0);
    SceneSamples& row = rows_[name];
    if (entry) {
        row.entries.push_back(cost);
    } else {
        row.frames.push_back(cost);
        // Work done by the input before the frame counts too, so it also keeps the frame out of
        // quiet.
        if (carriedWork_ == engine::WorkCounts{}) row.quiet.push_back(cost);
        row.drawCommands.push_back(director.lastDrawList().size());
    }
    file(cost, name, line, entry, carriedWork_);
    // Building cost waits across frames until the running scene really changes.
    if (switched) building_ = 0;
    carried_ = 0;
    carriedWork_ = {};
    lastScene_ = running;
    lastRow_ = name;
}

} // namespace bench

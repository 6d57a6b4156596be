/*
 * Turns the game's state into trace events by comparing each poll with the last reported values.
 * Wins and losses come through the GameEvents hooks at the moment they happen, everything else
 * through poll(). The loss hook also notes the running scene, which poll() forgets once another
 * scene has taken its place.
 */
#include "hosts/desktop/GameWatcher.h"

#include "hosts/desktop/HeadlessGame.h"

#include "engine/core/Director.h"
#include "engine/scene/Layer.h"

namespace trickbox::headless {

GameWatcher::GameWatcher(trace::Writer& trace) : trace_(trace) {
    GameEvents& events = GameEvents::instance();
    // The old hooks are copied before two of them are overwritten, so the destructor can put the
    // whole set back.
    previousEvents_ = events;
    events.levelWon = [this](int tag, const std::string& key) {
        trace_.emit("won", trace::Fields().add("tag", tag).add("text", key));
    };
    events.levelLost = [this](int tag, const std::string& key) {
        lostScene_ = engine::Director::instance().runningScene();
        trace_.emit("lost", trace::Fields().add("tag", tag).add("text", key));
    };
}

GameWatcher::~GameWatcher() { GameEvents::instance() = previousEvents_; }

engine::Node* GameWatcher::topLayer() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    return scene->children().front();
}

std::string GameWatcher::sceneName() {
    if (engine::Node* top = topLayer()) return top->className();
    if (engine::Scene* scene = engine::Director::instance().runningScene()) return scene->className();
    return "none";
}

void GameWatcher::relaunched() {
    lostScene_ = nullptr;
    lastScene_ = nullptr;
    lastSceneName_.clear();
    lastNumbers_.fill(std::nullopt);
    lastPaused_.reset();
}

void GameWatcher::poll() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    std::string name = sceneName();
    // The name is compared too, so a different first layer inside the same scene is also reported.
    if (scene != lastScene_ || name != lastSceneName_) {
        // A level may be lost before its scene was first polled; the second test keeps that loss
        // when the new scene is the lost one.
        if (scene != lastScene_ && lostScene_ != scene) lostScene_ = nullptr;
        lastScene_ = scene;
        lastSceneName_ = name;
        trace::Fields f;
        f.add("name", name);
        LevelState level = levelState(topLayer());
        if (level.isLevel) f.add("tag", level.tag);
        trace_.emit("scene", f);
    }
    static constexpr Number kNumbers[] = {Number::Coins, Number::Points, Number::Deaths, Number::Current,
                                          Number::Frontier};
    for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
        std::optional<int> value = readNumber(kNumbers[i], nullptr);
        // An unreadable number is passed over and the last value kept. The first reading has no
        // "change"; going from 30 to 25 then gives value 25 and change -5.
        if (!value || value == lastNumbers_[i]) continue;
        trace::Fields f;
        f.add("value", *value);
        if (lastNumbers_[i]) f.add("change", static_cast<long long>(*value) - *lastNumbers_[i]);
        lastNumbers_[i] = value;
        trace_.emit(numberName(kNumbers[i]), f);
    }
    std::optional<bool> paused = readFlag("IsPause", nullptr);
    if (paused && paused != lastPaused_) {
        lastPaused_ = paused;
        trace_.emit("paused", trace::Fields().add("value", *paused));
    }
}

} // namespace trickbox::headless

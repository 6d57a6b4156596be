// The level registry and the player's progress.
//
// The registry is the one table from level tag to level class and to the
// cover picture the selector shows: tags 1–48 are the levels, 49 the final
// scene, any other tag the template level. A level whose class is not part of
// the build yet resolves to the template level too, so every tag always gives
// a playable scene.
//
// Progress is two persisted tags: the current one (the level being played or
// last entered) and the last one, the frontier (levels up to it are open).
// Both start at 25 on a fresh installation; every change is written to the
// store and flushed at once.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class LevelControler : public engine::Ref {
public:
    static constexpr const char* kKeyCurrentLevel = "key_current_level";
    static constexpr const char* kKeyLastLevel = "key_last_level";
    static constexpr int kStartTag = 25;
    static constexpr int kLevelCount = 48;
    static constexpr int kFinalTag = 49;

    static LevelControler* shareControler();
    // Drops the instance as the end of the process would; the next
    // shareControler() reads the store again (relaunch, tests).
    static void purgeControler();

    virtual int getCurrentLevelTag() const { return currentLevelTag_; }
    virtual void setCurrentLevelTag(int tag);
    virtual int getLastLevelTag() const { return lastLevelTag_; }
    virtual void setLastLevelTag(int tag);
    virtual bool getIsLastHaveScored() const { return isLastHaveScored_; }
    virtual void setIsLastHaveScored(bool on) { isLastHaveScored_ = on; }

    virtual bool init();

    // A new scene holding a new instance of the tag's level (autoreleased; pass
    // it to the director at once). Null, with a log line, when the level's
    // initialiser fails.
    engine::Scene* getSceneByTag(int tag);
    const char* getSceneCoverByTag(int tag) const;

    // The class the table names for a tag ("GameSceneTemplate" for tags
    // outside 1–49), and whether that class is in the build.
    static const char* levelClassName(int tag);
    static bool isLevelBuilt(int tag);

protected:
    LevelControler() = default;

private:
    int currentLevelTag_ = 0;
    int lastLevelTag_ = 0;
    bool isLastHaveScored_ = false;
};

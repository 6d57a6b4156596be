// One tile of the level selector: the level's cover, its number and, while
// the level lies beyond the frontier, a lock over the cover.
//
// Every picture is centred on the tile's origin, so the selector's hit box
// (position ± half the content size) covers what the player sees. The lock
// state is read from the progress once, when the tile enters the stage; the
// selector is rebuilt each time it shows, so newly opened levels show open.
// The tile only draws; the selector decides what a tap does.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteBatchNode.h"

class LevelItemNode : public engine::Node {
public:
    static constexpr const char* kLockFrame = "lock-level.png";
    static constexpr const char* kBatchPicture = "level_image.png";

    static LevelItemNode* create(int levelTag, engine::Size size);
    const char* className() const override { return "LevelItemNode"; }

    virtual engine::SpriteBatchNode* getLevelImageactors() const { return levelImageactors_.get(); }
    virtual void setLevelImageactors(engine::SpriteBatchNode* batch) { levelImageactors_.reset(batch); }
    virtual int getLevelTag() const { return levelTag_; }
    virtual void setLevelTag(int tag) { levelTag_ = tag; }
    virtual bool getIsLock() const { return isLock_; }
    virtual void setIsLock(bool locked) { isLock_ = locked; }
    // Builds the cover, the number and the lock.
    virtual bool onCreateMenu();
    virtual bool initWithLevel(int levelTag, engine::Size size);

    void onEnter() override;
    void onExit() override;

protected:
    LevelItemNode() = default;

private:
    engine::RefPtr<engine::SpriteBatchNode> levelImageactors_;
    int levelTag_ = 0;
    bool isLock_ = false;
};

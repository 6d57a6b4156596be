/*
 * Draws one level tile: cover, number and, for a level not yet reached, a lock. create only stores
 * the tag and the size; the pictures are made on the first onEnter, which creates the batch and
 * then calls onCreateMenu to fill it. Other code reads the result through getIsLock and
 * getLevelTag.
 */
#include "game/menus/LevelItemNode.h"

#include "engine/platform/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/core/LevelControler.h"

#include <string>

namespace {

constexpr float kPictureScale = 0.92f;
constexpr int kPicturesZ = 2;
constexpr int kNumberZ = 3;

} // namespace

LevelItemNode* LevelItemNode::create(int levelTag, engine::Size size) {
    return engine::createAutoreleased(new LevelItemNode(),
                                      [&](LevelItemNode* tile) { return tile->initWithLevel(levelTag, size); });
}

// Nothing is drawn yet. The size has to be set here because the selector computes its tap box from
// it.
bool LevelItemNode::initWithLevel(int levelTag, engine::Size size) {
    if (!engine::Node::init()) return false;
    levelTag_ = levelTag;
    setContentSize(size);
    return true;
}

void LevelItemNode::onEnter() {
    engine::Node::onEnter();
    // Built once: a tile taken off the stage and put back keeps its pictures.
    if (getLevelImageactors()) return;
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(kBatchPicture, 29);
    if (!batch) {
        engine::log("LevelItemNode %d: no picture batch; the tile stays empty", levelTag_);
        return;
    }
    setLevelImageactors(batch);
    addChild(batch);
    onCreateMenu();
}

void LevelItemNode::onExit() { engine::Node::onExit(); }

// Returns true even when a picture is missing: the tile then shows what could be made, and a
// missing cover still gets its number and lock.
bool LevelItemNode::onCreateMenu() {
    engine::SpriteBatchNode* batch = getLevelImageactors();
    if (!batch) return true;
    LevelControler* levels = LevelControler::shareControler();

    const char* cover = levels->getSceneCoverByTag(levelTag_);
    if (engine::Sprite* picture = engine::Sprite::createWithFrameName(cover)) {
        picture->setPosition({0, 0});
        picture->setScale(kPictureScale);
        batch->addChild(picture);
    } else {
        engine::log("LevelItemNode %d: cover \"%s\" is missing", levelTag_, cover);
    }
    batch->setZOrder(kPicturesZ);

    if (engine::Label* number = engine::Label::create(std::to_string(levelTag_), "fzktjt.ttf", 40)) {
        number->setPosition({-95, -55});
        // The number is a child of the tile, not of the batch, and its higher layer keeps it
        // readable over both cover and lock.
        addChild(number, kNumberZ);
    }

    // The last reached level itself is open: with 5 as the last tag, tile 5 is free and tile 6 is
    // locked. The state is set even if the lock picture cannot be made, so the tile still refuses
    // to open.
    if (levelTag_ > levels->getLastLevelTag()) {
        setIsLock(true);
        // Drawn over the cover: added after it in the same batch.
        if (engine::Sprite* lock = engine::Sprite::createWithFrameName(kLockFrame)) {
            lock->setScale(kPictureScale);
            batch->addChild(lock);
        }
        batch->setZOrder(kPicturesZ);
    }
    return true;
}

/*
 * Ties a node to one picture and logs child sprites cut from another. The addChild() overloads and
 * Sprite::setSpriteFrame() meet in checkChildTexture(), so a sprite is checked when it is added
 * and again when its frame changes. The check only reports; it refuses no child.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/platform/Log.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, unsigned capacity) {
    return createAutoreleased(new SpriteBatchNode,
                              [&](SpriteBatchNode* b) { return b->initWithFile(imageFile, capacity); });
}

SpriteBatchNode::~SpriteBatchNode() { TextureCache::instance().release(texture_); }

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    if (!init()) return false;
    file_ = file;
    capacity_ = capacity;
    texture_ = TextureCache::instance().load(file);
    TextureCache::instance().retain(texture_);
    return true;
}

void SpriteBatchNode::addChild(Node* child) {
    Node::addChild(child);
    checkAdded(child);
}

void SpriteBatchNode::addChild(Node* child, int z) {
    Node::addChild(child, z);
    checkAdded(child);
}

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
    Node::addChild(child, z, tag);
    checkAdded(child);
}

void SpriteBatchNode::checkAdded(Node* child) {
    // The parent is tested after the base call, so a child that did not end up under this batch is
    // skipped.
    if (child && child->parent() == this)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) checkChildTexture(sprite);
}

void SpriteBatchNode::checkChildTexture(const Sprite* sprite) {
    int t = sprite->texture();
    // insert() stands last in the chain, so only a texture about to be logged is recorded as
    // reported.
    if (texture_ < 0 || t < 0 || t == texture_ || !reported_.insert(t).second) return;
    log("SpriteBatchNode %s: holds a sprite of another picture (%s); drawn on its own", file_.c_str(),
        TextureCache::instance().name(t).c_str());
}

} // namespace engine

/*
 * Keeps a tree of retained children with plain back pointers to their parents, and derives
 * placement, drawing order, displayed colour and life-cycle calls from it. Geometry setters store
 * a value and mark the transform stale; it and the sorted child list are rebuilt when next asked
 * for. A child added to a running parent enters at once, otherwise it enters with the parent.
 * Actions and schedules live in the Director's managers under the node's address, so clean-up and
 * destruction have to remove them there.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Shared by all nodes and only ever increased, so a later arrival has the larger number. It
// decides the order among siblings of equal z.
std::uint64_t g_arrivals = 0;
}

Node* Node::create() {
    return createAutoreleased(new Node(), [](Node* n) { return n->init(); });
}

Node::Node() { arrival_ = ++g_arrivals; }

Node::~Node() {
    Director& director = Director::instance();
    // The managers do not hold a reference to the node, so entries left behind would point at
    // freed memory.
    director.actionManager().removeAll(this);
    director.scheduler().unscheduleAll(this);
    for (Node* child : children_) {
        // A child may outlive this node if someone else holds a reference; clearing the pointer
        // before the release keeps it from reaching a dead parent.
        child->parent_ = nullptr;
        child->release();
    }
    if (userObject_) userObject_->release();
}

// --- hierarchy -----------------------------------------------------------

// The short forms go through the virtual three-argument form, so a subclass
// that watches its children overrides one function.
void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z, int tag) { insertChild(child, z, tag); }

// A child with a parent is refused, not moved: it has to be removed from the old parent first. The
// references, links, z and tag are all in place before onEnter() runs, so the child's overrides
// can rely on them.
void Node::insertChild(Node* child, int z, int tag) {
    if (!child) {
        log("addChild: a null child is ignored");
        return;
    }
    if (child->parent_) {
        log("addChild: the child already has a parent; ignored");
        return;
    }
    child->retain();
    children_.push_back(child);
    child->parent_ = this;
    child->zOrder_ = z;
    child->tag_ = tag;
    child->arrival_ = ++g_arrivals;
    sortDirty_ = true;
    // Under a parent that is not running the child just waits; the parent's onEnter() will reach
    // it through the child list.
    if (running_) {
        child->onEnter();
        child->onEnterFinished();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

// Exit and clean-up run while the child is still linked, so their overrides can use parent().
// Giving up the reference comes last because it may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // Looked up after the calls above, which may have changed the list and moved the child within
    // it.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    sortDirty_ = true;
    // Without clean-up the node may be added elsewhere in the same frame (a
    // carried item moved from one parent to another), and the action manager
    // and scheduler do not hold it: the pool keeps it alive to the frame's end.
    if (cleanup)
        child->release();
    else
        child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Takes the first match in list order; other children with the same tag stay.
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    // The parent may hold the last reference, so this node must not be touched after the call.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // detachChild() erases from children_, which would upset a loop running over it directly.
    std::vector<Node*> copy = children_;
    for (Node* child : copy)
        if (child->parent_ == this) detachChild(child, cleanup);
}

Node* Node::childByTag(int tag) const {
    // Searches direct children, not deeper levels.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = z;
    // A fresh arrival number puts the child after its siblings of equal z, even when z is
    // unchanged: with A and B both at 0, reorderChild(A, 0) makes the order B, A.
    child->arrival_ = ++g_arrivals;
    sortDirty_ = true;
}

void Node::setZOrder(int z) {
    // Goes through the parent because its sorted list must be marked stale; without a parent there
    // is no order to update.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

// Sorts a copy, so children_ keeps its insertion order for code that walks it directly. Children
// given as (z, arrival) (1, 5), (0, 9), (0, 7) come out as (0, 7), (0, 9), (1, 5). The returned
// reference is to the cache and changes with the next rebuild.
const std::vector<Node*>& Node::sortedChildren() const {
    if (sortDirty_ || sorted_.size() != children_.size()) {
        sorted_ = children_;
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
            return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
        });
        sortDirty_ = false;
    }
    return sorted_;
}

void Node::setUserObject(Ref* object) {
    if (object == userObject_) return;
    // Retained before the old object is released, in case the old one holds the last reference to
    // the new one.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// --- geometry ------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    // Like the setters below, this must mark the transform stale, or nodeToParentTransform() would
    // go on returning the cached one.
    position_ = p;
    transformDirty_ = true;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = true;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}
void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}
void Node::setContentSize(Size size) {
    contentSize_ = size;
    transformDirty_ = true;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Clockwise rotation in a y-up space, scale about the anchor, then move
    // the anchor to the position (or the lower-left corner, for nodes that
    // ignore the anchor for positioning).
    if (rotation_ != trigAngle_) {
        // Sine and cosine are kept with the angle they belong to, so a node that only moves or
        // scales does not compute them again.
        float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cos_ = rotation_ == 0 ? 1.0f : std::cos(rad);
        sin_ = rotation_ == 0 ? 0.0f : std::sin(rad);
        trigAngle_ = rotation_;
    }
    const float c = cos_, s = sin_;
    AffineTransform t;
    // At 90 degrees and scale 1, c is 0 and s is 1, so the point (1, 0) maps to (0, -1): a
    // clockwise turn with y pointing up.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    // Adding the anchor offset puts the unscaled lower-left corner at the position. Scaling is
    // still about the anchor, so at other scales that corner moves away from it.
    Vec2 pos = ignoreAnchor_ ? position_ + ap : position_;
    // Chosen so that the anchor point lands exactly on pos. With anchor point (50, 20), pos (200,
    // 100) and scale 2, the offset is (200 - 100, 100 - 40) = (100, 60), and (50, 20) maps back to
    // (200, 100).
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so the node's own transform applies first and the
    // root's last. The product is not cached, so a moved ancestor counts at once.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    // Covers the node's own content size; children reaching outside it are not included.
    return nodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

Vec2 Node::touchToNodeSpace(const Touch* touch) const { return toNodeSpace(touch->location()); }

// --- colour ----------------------------------------------------------------

std::uint8_t Node::cascadedOpacity() const {
    // Needs a parent, as does cascadedColor(). 255 stands for full strength: 128 under a parent at
    // 128 gives 16384 / 255, cut down to 64.
    return static_cast<std::uint8_t>(opacity_ * parent_->displayedOpacity() / 255);
}

Color3B Node::cascadedColor() const {
    Color3B p = parent_->displayedColor();
    return {static_cast<std::uint8_t>(color_.r * p.r / 255), static_cast<std::uint8_t>(color_.g * p.g / 255),
            static_cast<std::uint8_t>(color_.b * p.b / 255)};
}

// --- actions -------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::instance().actionManager().add(action, this);
    return action;
}

void Node::stopAllActions() { Director::instance().actionManager().removeAll(this); }

void Node::stopAction(Action* action) {
    // An action running on another node is left alone.
    if (action && action->target() == this) Director::instance().actionManager().remove(action);
}

void Node::stopActionByTag(int tag) { Director::instance().actionManager().removeByTag(tag, this); }

Action* Node::actionByTag(int tag) const { return Director::instance().actionManager().byTag(tag, this); }

std::size_t Node::runningActionCount() const { return Director::instance().actionManager().count(this); }

// --- schedules -------------------------------------------------------------

void Node::startUpdate(int priority) { Director::instance().scheduler().addUpdate(this, priority); }

void Node::stopUpdate() { Director::instance().scheduler().removeUpdate(this); }

void Node::scheduleSelector(Selector fn, float interval, unsigned repeat, float delay) {
    Director::instance().scheduler().schedule(this, fn, interval, repeat, delay);
}

void Node::unscheduleSelector(Selector fn) { Director::instance().scheduler().unschedule(this, fn); }

bool Node::isSelectorScheduled(Selector fn) const { return Director::instance().scheduler().isScheduled(this, fn); }

void Node::scheduleCallback(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                            float delay) {
    // Function objects cannot be compared with each other, so the key is what identifies this
    // schedule when it is removed.
    Director::instance().scheduler().schedule(this, std::move(fn), key, interval, repeat, delay);
}

void Node::unscheduleCallback(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }

void Node::unscheduleAll() { Director::instance().scheduler().unscheduleAll(this); }

// --- life cycle ------------------------------------------------------------

void Node::onEnter() {
    if (running_) return;
    // A copy, because a child's onEnter() may add or remove siblings; the parent test then skips
    // those that have left. This node counts as running only after its children have entered.
    std::vector<Node*> copy = children_;
    for (Node* child : copy)
        if (child->parent_ == this) child->onEnter();
    running_ = true;
    paused_ = false;
}

void Node::onEnterFinished() {
    // A second pass down the tree, made after onEnter() has gone through the whole subtree, so
    // overrides can count on their siblings having entered.
    std::vector<Node*> copy = children_;
    for (Node* child : copy)
        if (child->parent_ == this) child->onEnterFinished();
}

void Node::onExit() {
    if (!running_) return;
    // Cleared before the children exit, so a child added by one of their overrides does not enter
    // a node that is leaving. Actions and schedules are not removed here; that is left to
    // cleanup().
    running_ = false;
    std::vector<Node*> copy = children_;
    for (Node* child : copy)
        if (child->parent_ == this) child->onExit();
}

// Covers the whole subtree and leaves the children attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    std::vector<Node*> copy = children_;
    for (Node* child : copy)
        if (child->parent_ == this) child->cleanup();
}

// --- drawing ---------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) {
    // Skips the children along with the node, so hiding a parent hides its subtree.
    if (!visible_) return;
    AffineTransform world = parentToWorld * nodeToParentTransform();
    // Kept in a local so that the begin and end commands stay paired even if grid_ changes while
    // the subtree is drawn. What is added between them belongs to the grid.
    bool grid = grid_.kind != GridEffect::Kind::None;
    if (grid) {
        DrawCommand& cmd = list.add(DrawKind::BeginGrid);
        cmd.node = this;
        cmd.transform = world;
        cmd.rect = Rect{0, 0, contentSize_.width, contentSize_.height};
        list.grid(cmd) = DrawGrid{static_cast<int>(grid_.kind), grid_.columns, grid_.rows, grid_.progress, grid_.seed};
    }
    if (children_.empty()) {
        draw(list, world);
    } else {
        const std::vector<Node*>& order = sortedChildren();
        std::size_t i = 0;
        // Children with negative z are drawn beneath the node's own content and the rest above it:
        // with z values -1, 0 and 2 the order is -1, the node, 0, 2. One index serves both loops
        // because the list is sorted by z.
        for (; i < order.size() && order[i]->zOrder_ < 0; ++i) order[i]->visit(list, world);
        draw(list, world);
        for (; i < order.size(); ++i) order[i]->visit(list, world);
    }
    if (grid) list.add(DrawKind::EndGrid).node = this;
}

} // namespace engine

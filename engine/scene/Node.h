// The scene-graph node: the base of everything on screen.
//
// Geometry. A node's position is where its anchor point sits in the parent's
// node space; the parent's node space has its origin at the parent's
// lower-left content corner. Scale and rotation (degrees, clockwise) pivot on
// the anchor. Nodes that ignore the anchor for positioning (scenes, layers,
// menus, scroll views) are placed by their lower-left corner.
//
// Defaults: position (0,0), anchor (0,0), content size (0,0), z 0, tag -1,
// user data 0, user object null, visible, scale 1, rotation 0, opacity 255,
// colour white.
//
// Children. The child list keeps insertion order; drawing sorts by z and then
// by order of arrival (reorderChild gives a new arrival stamp); negative z
// draws before the parent's own content. childByTag returns the first match
// in list order.
//
// Life cycle. onEnter enters the children first and then marks the node
// running, so a subclass's code after the base call sees its children
// entered. Adding a child to a running parent enters it at once. Actions and
// schedules on a node that is not running (or is paused with pauseNode) do not
// tick; they start when it enters. onExit exits the children and stops the
// node ticking; a node never gets onExit twice. Removing with clean-up stops
// every action and schedule (the per-frame update too) and drops the parent's
// reference at once; without clean-up they survive and resume when the node
// is added again, and the parent's reference passes to the autorelease pool,
// so the node lives at least to the end of the frame even when nothing else
// holds it. A node may remove itself
// from its own call-backs: whoever calls into it keeps it alive.
//
// Opacity and colour cascade to children only where a subclass turns it on
// (menus and menu items). Visibility hides a subtree from drawing only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class DrawList;
class Node;
class Touch;

// A per-node timer call-back: a member function taking the elapsed time.
using Selector = void (Node::*)(float);

// Effects that draw a node's subtree through a grid (set by grid actions).
struct GridEffect {
    enum class Kind { None, PageTurn, TileShuffle };
    Kind kind = Kind::None;
    int columns = 0;
    int rows = 0;
    float progress = 0; // 0 → 1 over the action
    unsigned seed = 0;
};

constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    virtual bool init() { return true; }

    // --- hierarchy -------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }
    virtual void removeAllChildren(bool cleanup = true);
    Node* childByTag(int tag) const;
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    virtual void reorderChild(Node* child, int z);
    void setZOrder(int z);
    int zOrder() const { return zOrder_; }
    int getZOrder() const { return zOrder_; }
    std::uint64_t arrival() const { return arrival_; }

    // --- identity --------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setUserData(std::intptr_t word) { userData_ = word; }
    std::intptr_t getUserData() const { return userData_; }
    void setUserObject(Ref* object); // retained
    Ref* getUserObject() const { return userObject_; }

    // --- geometry --------------------------------------------------------
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    virtual void setScale(float s);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; } // meaningful when both axes agree
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    // Whether the anchor is ignored for positioning (layers, scenes, menus).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    // The content box transformed into the parent's space.
    Rect boundingBox() const;
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // This node and every ancestor is visible.
    bool isVisibleInTree() const;

    // --- spaces ----------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 toNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 toWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // Node space measured from the anchor point instead of the lower-left.
    Vec2 toNodeSpaceAR(Vec2 world) const { return toNodeSpace(world) - getAnchorPointInPoints(); }
    Vec2 touchToNodeSpace(const Touch* touch) const;

    // --- colour (meaningful on colour-carrying nodes) ---------------------
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    // Opacity and colour after the cascade from ancestors that pass theirs on.
    // Inline for the common case, a parent that passes nothing on: every
    // drawn node asks every frame.
    std::uint8_t displayedOpacity() const { return parent_ && parent_->cascadeOpacity_ ? cascadedOpacity() : opacity_; }
    Color3B displayedColor() const { return parent_ && parent_->cascadeOpacity_ ? cascadedColor() : color_; }
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }

    // --- actions ---------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    std::size_t runningActionCount() const; // paused actions included

    // --- schedules -------------------------------------------------------
    // Per-frame update: calls update(dt) every frame at priority 0.
    void startUpdate(int priority = 0);
    void stopUpdate();
    virtual void update(float dt) { (void)dt; }
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        scheduleSelector(static_cast<Selector>(fn), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        scheduleSelector(static_cast<Selector>(fn), 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleSelector(static_cast<Selector>(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isSelectorScheduled(static_cast<Selector>(fn));
    }
    void scheduleSelector(Selector fn, float interval, unsigned repeat, float delay);
    void unscheduleSelector(Selector fn);
    bool isSelectorScheduled(Selector fn) const;
    // Timers keyed by a name, for engine-internal call-backs.
    void scheduleCallback(std::function<void(float)> fn, const std::string& key, float interval = 0,
                          unsigned repeat = kRepeatForever, float delay = 0);
    void unscheduleCallback(const std::string& key);
    // Removes every timer and the per-frame update of this node (not actions).
    void unscheduleAll();
    // Pause / resume only this node's own actions and schedules.
    void pauseNode() { paused_ = true; }
    void resumeNode() { paused_ = false; }
    bool isNodePaused() const { return paused_; }
    // True when the scheduler and action manager skip this node.
    bool isTickPaused() const { return !running_ || paused_; }

    // --- life cycle ------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterFinished();
    virtual void onExit();
    // Stops all actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    bool isOnStage() const { return running_; }

    // --- drawing ---------------------------------------------------------
    // Emits this subtree into the draw list in drawing order.
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld);
    // Emits this node's own content (world = node space → design space).
    virtual void draw(DrawList& list, const AffineTransform& world) { (void)list; (void)world; }
    GridEffect& gridEffect() { return grid_; }
    const GridEffect& gridEffect() const { return grid_; }

    // A short class name for traces and tests ("Node", "Sprite", ...).
    virtual const char* className() const { return "Node"; }

protected:
    Node();
    // Children sorted for drawing (stable by z, then arrival).
    const std::vector<Node*>& sortedChildren() const;
    void insertChild(Node* child, int z, int tag);
    std::uint8_t cascadedOpacity() const;
    Color3B cascadedColor() const;
    void detachChild(Node* child, bool cleanup);

    // The geometry fields below are written only through the setters, which
    // keep the cached node-to-parent transform current. What a frame reads or
    // writes of every node (stepping its actions, then drawing it) comes
    // first, so that a scene of many nodes touches few cache lines per node.
    Node* parent_ = nullptr;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool cascadeOpacity_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
    // Sine and cosine of the rotation `trigAngle_`: moving or scaling a
    // rotated node does not recompute them.
    mutable float trigAngle_ = 0, sin_ = 0, cos_ = 1;
    std::vector<Node*> children_;
    GridEffect grid_;
    mutable std::vector<Node*> sorted_; // drawing order cache
    mutable bool sortDirty_ = false;
    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;
    int tag_ = -1;
    std::intptr_t userData_ = 0;
    Ref* userObject_ = nullptr;
};

} // namespace engine

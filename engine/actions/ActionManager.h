// The action manager: steps running actions per target, once per frame,
// before the scheduler's updates and timers.
//
// Targets are stepped in the order they got their first action, each target's
// actions in the order added. An action started during a pass (from a
// call-back) gets its first step in the next frame, whichever node it runs on. Targets that are not running or are node-paused
// are skipped (their actions still count). A finished action is removed in the
// same pass right after its final update. Adding, stopping and removing
// actions, and removing the target from the scene, from inside an action's
// call-back is safe: the manager keeps a target and its action alive while it
// steps them. It does not own targets: a node that is destroyed (say, a scene
// that was created but never run) takes its actions with it.
#pragma once

#include "engine/actions/Action.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void add(Action* action, Node* target);
    void remove(Action* action);
    void removeByTag(int tag, Node* target); // the first match
    void removeAll(Node* target);
    Action* byTag(int tag, const Node* target) const;
    std::size_t count(const Node* target) const;
    std::size_t totalCount() const;
    void clear();

    void tick(double dt);

private:
    struct Entry;
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
    std::size_t indexOf(const Node* target) const;
    Entry* entryOf(const Node* target);
    const Entry* entryOf(const Node* target) const;
    bool isFresh(const Action* a) const;
    void kill(std::size_t i);
    void collect();
    void compact();

    std::vector<const Action*> fresh_; // started during the running pass
    // In the order targets got their first action, side by side so that a
    // tick walks them in one sweep. A call-back may add entries, which can move
    // them all: hold indices, not references, across a call into an action.
    // Dead entries stay in place (skipped) until they are half of the list,
    // so closing the gaps, which re-indexes every entry that moves, happens
    // once per many removals.
    std::vector<Entry> entries_;
    std::unordered_map<const Node*, std::size_t> index_; // live entries only
    std::size_t dead_ = 0;                               // dead entries in entries_
    bool ticking_ = false;
    bool dirty_ = false; // a slot was emptied or an entry killed since the last collect
};

} // namespace engine

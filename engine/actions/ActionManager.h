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
#include <memory>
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
    Entry* entryOf(const Node* target) const;
    bool isFresh(const Action* a) const;
    void kill(Entry& e);
    void collect();

    std::vector<const Action*> fresh_; // started during the running pass
    std::vector<std::unique_ptr<Entry>> entries_; // in the order targets got their first action
    std::unordered_map<const Node*, Entry*> index_; // live entries only
    bool ticking_ = false;
    bool dirty_ = false; // a slot was emptied or an entry killed since the last collect
};

} // namespace engine

#include "engine/actions/ActionManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

struct ActionManager::Entry {
    Node* target;
    std::vector<Action*> actions; // retained; null once removed
    bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { clear(); }

ActionManager::Entry* ActionManager::entryOf(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) return;
    if (action->target()) {
        log("runAction: the action is already running on a node; use copy() for a second target");
        return;
    }
    Entry* e = entryOf(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>(Entry{target, {}}));
        e = entries_.back().get();
        index_[target] = e;
    }
    action->retain();
    e->actions.push_back(action);
    if (ticking_) fresh_.push_back(action); // first stepped next frame, whichever node it is on
    action->startWithTarget(target);
}

void ActionManager::remove(Action* action) {
    if (!action || !action->target()) return;
    Entry* e = entryOf(action->target());
    if (!e) return;
    auto slot = std::find(e->actions.begin(), e->actions.end(), action);
    if (slot == e->actions.end()) return;
    *slot = nullptr;
    dirty_ = true;
    action->stop();
    action->release();
}

void ActionManager::removeByTag(int tag, Node* target) {
    if (Action* a = byTag(tag, target)) remove(a);
}

// Stops and lets go of every action of an entry; the slots stay (null) so a
// pass that is stepping this entry keeps its indices.
void ActionManager::kill(Entry& e) {
    for (Action*& slot : e.actions) {
        if (!slot) continue;
        Action* a = slot;
        slot = nullptr;
        a->stop();
        a->release();
    }
    e.dead = true;
    dirty_ = true;
    auto it = index_.find(e.target);
    if (it != index_.end() && it->second == &e) index_.erase(it);
}

void ActionManager::removeAll(Node* target) {
    Entry* e = entryOf(target);
    if (!e) return;
    kill(*e);
}

Action* ActionManager::byTag(int tag, const Node* target) const {
    Entry* e = entryOf(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::count(const Node* target) const {
    Entry* e = entryOf(target);
    if (!e) return 0;
    return static_cast<std::size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

std::size_t ActionManager::totalCount() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (!e->dead)
            for (Action* a : e->actions) n += a != nullptr;
    return n;
}

void ActionManager::clear() {
    for (auto& e : entries_) kill(*e);
    if (!ticking_) collect();
}

// Drops emptied slots and dead entries. It runs with the next tick, and only
// after something was removed, so neither a frame in which every action keeps
// running nor removing many nodes one by one costs a pass over every target.
void ActionManager::collect() {
    if (!dirty_) return;
    dirty_ = false;
    for (auto& e : entries_) {
        std::erase(e->actions, nullptr);
        if (!e->dead && e->actions.empty()) {
            e->dead = true;
            index_.erase(e->target);
        }
    }
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

void ActionManager::tick(double dt) {
    collect();
    ticking_ = true;
    const std::size_t entryCount = entries_.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead || e->target->isTickPaused()) continue;
        Node* target = e->target;
        target->retain();
        const std::size_t actionCount = e->actions.size();
        for (std::size_t j = 0; j < actionCount && !e->dead; ++j) {
            Action* a = e->actions[j];
            if (!a || isFresh(a)) continue;
            a->retain();
            a->step(dt);
            if (e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                dirty_ = true;
                a->stop();
                a->release(); // the manager's reference
            }
            a->release();
        }
        // Releasing the target may destroy it, which kills its entry.
        target->release();
    }
    ticking_ = false;
    fresh_.clear();
    collect();
}

bool ActionManager::isFresh(const Action* a) const {
    return !fresh_.empty() && std::find(fresh_.begin(), fresh_.end(), a) != fresh_.end();
}

} // namespace engine

#include "engine/actions/ActionManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

struct ActionManager::Entry {
    Node* target;
    std::vector<Action*> actions; // retained; null once removed
    bool dead = false;
    bool holes = false; // a slot was emptied since the last collect
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { clear(); }

std::size_t ActionManager::indexOf(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? kNoEntry : it->second;
}

ActionManager::Entry* ActionManager::entryOf(const Node* target) {
    std::size_t i = indexOf(target);
    return i == kNoEntry ? nullptr : &entries_[i];
}

const ActionManager::Entry* ActionManager::entryOf(const Node* target) const {
    std::size_t i = indexOf(target);
    return i == kNoEntry ? nullptr : &entries_[i];
}

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) return;
    if (action->target()) {
        log("runAction: the action is already running on a node; use copy() for a second target");
        return;
    }
    Entry* e = entryOf(target);
    if (!e) {
        index_[target] = entries_.size();
        e = &entries_.emplace_back(Entry{target, {}});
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
    e->holes = true;
    dirty_ = true;
    action->stop();
    action->release();
}

void ActionManager::removeByTag(int tag, Node* target) {
    if (Action* a = byTag(tag, target)) remove(a);
}

// Stops and lets go of every action of entry `i`; the slots stay (null) so a
// pass that is stepping this entry keeps its indices. Stopping or destroying
// an action may run code that adds entries, so the entry is looked up afresh
// after each one.
void ActionManager::kill(std::size_t i) {
    for (std::size_t j = 0; j < entries_[i].actions.size(); ++j) {
        Action* a = std::exchange(entries_[i].actions[j], nullptr);
        if (!a) continue;
        a->stop();
        a->release();
    }
    Entry& e = entries_[i];
    if (!e.dead) ++dead_;
    e.dead = true;
    dirty_ = true;
    auto it = index_.find(e.target);
    if (it != index_.end() && it->second == i) index_.erase(it);
}

void ActionManager::removeAll(Node* target) {
    std::size_t i = indexOf(target);
    if (i != kNoEntry) kill(i);
}

Action* ActionManager::byTag(int tag, const Node* target) const {
    const Entry* e = entryOf(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::count(const Node* target) const {
    const Entry* e = entryOf(target);
    if (!e) return 0;
    return static_cast<std::size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

std::size_t ActionManager::totalCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.dead)
            for (Action* a : e.actions) n += a != nullptr;
    return n;
}

void ActionManager::clear() {
    for (std::size_t i = 0; i < entries_.size(); ++i) kill(i);
    if (!ticking_) collect();
}

// Drops emptied slots and retires entries left with no action. It runs with
// the next tick, and only after something was removed, so a frame in which
// every action keeps running costs no pass of its own.
void ActionManager::collect() {
    if (!dirty_) return;
    dirty_ = false;
    for (Entry& e : entries_) {
        if (!e.holes || e.dead) continue;
        e.holes = false;
        std::erase(e.actions, nullptr);
        if (e.actions.empty()) {
            e.dead = true;
            ++dead_;
            index_.erase(e.target);
        }
    }
    if (dead_ * 2 >= entries_.size()) compact();
}

void ActionManager::compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) continue;
        if (kept != i) {
            entries_[kept] = std::move(entries_[i]);
            index_[entries_[kept].target] = kept;
        }
        ++kept;
    }
    entries_.resize(kept);
    dead_ = 0;
}

void ActionManager::tick(double dt) {
    collect();
    ticking_ = true;
    const std::size_t entryCount = entries_.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        if (entries_[i].dead || entries_[i].target->isTickPaused()) continue;
        Node* target = entries_[i].target;
        target->retain();
        const std::size_t actionCount = entries_[i].actions.size();
        for (std::size_t j = 0; j < actionCount && !entries_[i].dead; ++j) {
            Action* a = entries_[i].actions[j];
            if (!a || isFresh(a)) continue;
            a->retain();
            a->step(dt);
            if (entries_[i].actions[j] == a && a->isDone()) {
                entries_[i].actions[j] = nullptr;
                entries_[i].holes = true;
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

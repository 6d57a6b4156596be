#include "engine/actions/ActionManager.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cstdio>

namespace engine {

struct ActionManager::Entry {
    Node* target;
    std::vector<Action*> actions; // retained; null once removed
    bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { clear(); }

ActionManager::Entry* ActionManager::entryOf(const Node* target) const {
    for (const auto& e : entries_)
        if (e->target == target && !e->dead) return e.get();
    return nullptr;
}

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) return;
    if (action->target()) {
        std::fprintf(stderr, "[engine] runAction: the action is already running; use copy() for a second target\n");
        return;
    }
    Entry* e = entryOf(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>(Entry{target, {}}));
        e = entries_.back().get();
    }
    action->retain();
    e->actions.push_back(action);
    if (ticking_) fresh_.push_back(action); // first stepped next frame, whichever node it is on
    action->startWithTarget(target);
}

void ActionManager::remove(Action* action) {
    if (!action) return;
    for (auto& e : entries_) {
        if (e->dead) continue;
        for (Action*& slot : e->actions) {
            if (slot != action) continue;
            slot = nullptr;
            action->stop();
            action->release();
            if (!ticking_) collect();
            return;
        }
    }
}

void ActionManager::removeByTag(int tag, Node* target) {
    Entry* e = entryOf(target);
    if (!e) return;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) {
            remove(a);
            return;
        }
}

namespace {
// Stops and lets go of every action of an entry; the slots stay (null) so a
// pass that is stepping this entry keeps its indices.
template <class Entry>
void stopEvery(Entry& e) {
    for (Action*& slot : e.actions) {
        if (!slot) continue;
        Action* a = slot;
        slot = nullptr;
        a->stop();
        a->release();
    }
    e.dead = true;
}
} // namespace

void ActionManager::removeAll(Node* target) {
    Entry* e = entryOf(target);
    if (!e) return;
    stopEvery(*e);
    if (!ticking_) collect();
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
    for (auto& e : entries_) stopEvery(*e);
    if (!ticking_) collect();
}

void ActionManager::collect() {
    for (auto& e : entries_) std::erase(e->actions, nullptr);
    std::erase_if(entries_, [](const auto& e) { return e->dead || e->actions.empty(); });
}

void ActionManager::tick(double dt) {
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
                a->stop();
                a->release(); // the manager's reference
            }
            a->release();
        }
        // Releasing the target may destroy it, which marks its entry dead.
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

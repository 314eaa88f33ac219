// Entries stay in order of their node's first action, so a frame steps nodes in
// a stable order. Removed entries are only marked and compacted later, since
// removal happens from inside the steps and from node destructors.
#include "engine/actions/ActionRunner.h"

#include <algorithm>

namespace engine {

ActionRunner::Entry* ActionRunner::entryFor(ActionTarget* target) {
    auto found = index_.find(target);
    return found == index_.end() ? nullptr : &entries_[found->second];
}

const ActionRunner::Entry* ActionRunner::entryFor(ActionTarget* target) const {
    auto found = index_.find(target);
    return found == index_.end() ? nullptr : &entries_[found->second];
}

Action* ActionRunner::add(Ref<Action> action, ActionTarget* target, bool paused) {
    if (!action || !target) {
        return nullptr;
    }
    Entry* entry = entryFor(target);
    if (!entry) {
        index_[target] = entries_.size();
        entries_.push_back(Entry{target, paused, {}});
        entry = &entries_.back();
    }
    action->startFrame_ = frame_;
    action->start(target);
    entry->actions.push_back(action);
    return action.get();
}

void ActionRunner::dropEntry(ActionTarget* target) {
    auto found = index_.find(target);
    if (found == index_.end()) {
        return;
    }
    Entry& entry = entries_[found->second];
    // Move the actions out first: stopping one may run code that looks here.
    std::vector<Ref<Action>> actions = std::move(entry.actions);
    entry.actions.clear();
    entry.target = nullptr;
    index_.erase(found);
    ++deadEntries_;
    for (auto& action : actions) {
        action->stop();
    }
    if (!updating_ && worthCompacting()) {
        compact();
    }
}

void ActionRunner::removeAll(ActionTarget* target) {
    dropEntry(target);
}

void ActionRunner::removeByTag(ActionTarget* target, int tag) {
    Entry* entry = entryFor(target);
    if (!entry) {
        return;
    }
    auto& actions = entry->actions;
    auto found = std::find_if(actions.begin(), actions.end(),
                              [&](const Ref<Action>& a) { return a->tag() == tag; });
    if (found != actions.end()) {
        Ref<Action> removed = *found;
        actions.erase(found);
        removed->stop();
    }
}

void ActionRunner::remove(Action* action) {
    if (!action || !action->target()) {
        return;
    }
    Entry* entry = entryFor(action->target());
    if (!entry) {
        return;
    }
    auto& actions = entry->actions;
    auto found = std::find_if(actions.begin(), actions.end(),
                              [&](const Ref<Action>& a) { return a.get() == action; });
    if (found != actions.end()) {
        Ref<Action> removed = *found;
        actions.erase(found);
        removed->stop();
    }
}

Action* ActionRunner::findByTag(ActionTarget* target, int tag) const {
    const Entry* entry = entryFor(target);
    if (!entry) {
        return nullptr;
    }
    for (const auto& action : entry->actions) {
        if (action->tag() == tag) {
            return action.get();
        }
    }
    return nullptr;
}

std::size_t ActionRunner::count(ActionTarget* target) const {
    const Entry* entry = entryFor(target);
    return entry ? entry->actions.size() : 0;
}

std::size_t ActionRunner::totalCount() const {
    std::size_t total = 0;
    for (const auto& entry : entries_) {
        total += entry.actions.size();
    }
    return total;
}

void ActionRunner::pauseTarget(ActionTarget* target) {
    if (Entry* entry = entryFor(target)) {
        entry->paused = true;
    }
}

void ActionRunner::resumeTarget(ActionTarget* target) {
    if (Entry* entry = entryFor(target)) {
        entry->paused = false;
    }
}

void ActionRunner::update(double dt) {
    updating_ = true;
    const std::size_t count = entries_.size();
    for (std::size_t e = 0; e < count; ++e) {
        if (!entries_[e].target || entries_[e].paused || entries_[e].actions.empty()) {
            continue;
        }
        // The node stays alive while its actions step, even if one removes it.
        // (A node nobody owns yet, with a count of 0, is not adopted here.)
        ActionTarget* const target = entries_[e].target;
        Ref<ActionTarget> keep =
            target->referenceCount() > 0 ? Ref<ActionTarget>(target) : Ref<ActionTarget>();
        std::size_t i = 0;
        while (true) {
            Entry& entry = entries_[e]; // re-read: steps may grow entries_
            if (entry.target != target || entry.paused || i >= entry.actions.size()) {
                break;
            }
            Ref<Action> action = entry.actions[i];
            if (action->startFrame_ == frame_) {
                ++i; // started during this frame: first step next frame
                continue;
            }
            double over = action->step(dt);
            Entry& after = entries_[e];
            if (after.target != target) {
                break;
            }
            auto& actions = after.actions;
            auto at =
                std::find(actions.begin() + std::min(i, actions.size()), actions.end(), action);
            if (at == actions.end()) {
                at = std::find(actions.begin(), actions.end(), action);
            }
            if (at == actions.end()) {
                continue; // stopped from inside; i now points at what followed
            }
            i = static_cast<std::size_t>(at - actions.begin());
            if (over >= 0 && action->isDone()) {
                actions.erase(at);
                action->stop();
            } else {
                ++i;
            }
        }
        if (entries_[e].target && entries_[e].actions.empty()) {
            index_.erase(entries_[e].target);
            entries_[e].target = nullptr;
            ++deadEntries_;
        }
    }
    updating_ = false;
    if (worthCompacting()) {
        compact();
    }
}

// Dead entries cost one skipped slot per frame; rebuilding the index costs a
// pass over all of them, so it waits until a good share is dead.
bool ActionRunner::worthCompacting() const {
    return deadEntries_ > 64 && deadEntries_ * 4 > entries_.size();
}

void ActionRunner::compact() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.target == nullptr; });
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index_[entries_[i].target] = i;
    }
    deadEntries_ = 0;
}

void ActionRunner::clear() {
    std::vector<Entry> old = std::move(entries_);
    entries_.clear();
    index_.clear();
    deadEntries_ = 0;
    for (auto& entry : old) {
        for (auto& action : entry.actions) {
            action->stop();
        }
    }
}

} // namespace engine

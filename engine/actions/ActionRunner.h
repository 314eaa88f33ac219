// Steps the running actions of every node once a frame. Actions started during
// a frame first step in the next one; a node's actions pause while it is off
// stage; handlers may stop actions or remove nodes while the runner steps.
#pragma once

#include "engine/actions/Action.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class ActionRunner {
public:
    Action* add(Ref<Action> action, ActionTarget* target, bool paused);
    void removeAll(ActionTarget* target);
    void removeByTag(ActionTarget* target, int tag);
    void remove(Action* action);
    Action* findByTag(ActionTarget* target, int tag) const;
    std::size_t count(ActionTarget* target) const;
    std::size_t totalCount() const;

    void pauseTarget(ActionTarget* target);
    void resumeTarget(ActionTarget* target);

    // Called at the start of each frame, before anything of the frame runs.
    void beginFrame() { ++frame_; }
    void update(double dt);
    void clear();

private:
    struct Entry {
        ActionTarget* target = nullptr; // null once removed, until compaction
        bool paused = false;
        std::vector<Ref<Action>> actions;
    };

    Entry* entryFor(ActionTarget* target);
    const Entry* entryFor(ActionTarget* target) const;
    void dropEntry(ActionTarget* target);
    bool worthCompacting() const;
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<ActionTarget*, std::size_t> index_;
    std::size_t deadEntries_ = 0;
    uint64_t frame_ = 1;
    bool updating_ = false;
};

} // namespace engine

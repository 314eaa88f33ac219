// Steps the running actions of every node once a frame. Actions started during
// a frame first step in the next one; a node's actions pause while it is off
// stage; handlers may stop actions or remove nodes while the runner steps.
#pragma once

#include "engine/actions/Action.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class ActionRunner {
public:
    Action* add(Ref<Action> action, Node* target, bool paused);
    void removeAll(Node* target);
    void removeByTag(Node* target, int tag);
    void remove(Action* action);
    Action* findByTag(Node* target, int tag) const;
    std::size_t count(Node* target) const;
    std::size_t totalCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Called at the start of each frame, before anything of the frame runs.
    void beginFrame() { ++frame_; }
    void update(double dt);
    void clear();

private:
    struct Entry {
        Node* target = nullptr; // null once removed, until compaction
        bool paused = false;
        std::vector<Ref<Action>> actions;
    };

    Entry* entryFor(Node* target);
    const Entry* entryFor(Node* target) const;
    void dropEntry(Node* target);
    bool worthCompacting() const;
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<Node*, std::size_t> index_;
    std::size_t deadEntries_ = 0;
    uint64_t frame_ = 1;
    bool updating_ = false;
};

} // namespace engine

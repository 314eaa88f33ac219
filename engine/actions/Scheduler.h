// Keyed timers on any Object target: one-shot timers re-armed by key, and
// repeating timers for animations. Targets are not retained; a node's timers
// run only while the node is on stage.
#pragma once

#include "engine/actions/Clock.h"
#include "engine/base/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void()>;
    // Receives the seconds since the timer last fired (or was started).
    using RepeatCallback = std::function<void(double elapsed)>;

    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Fires once, in the first frame whose time is at least now + seconds.
    // A key already pending on the target is re-armed from now.
    void schedule(Object* target, std::string_view key, double seconds, Callback callback);
    // Fires every `interval` seconds (every frame for 0), at most once a frame.
    void scheduleRepeating(Object* target, std::string_view key, double interval,
                           RepeatCallback callback);
    void unschedule(Object* target, std::string_view key);
    void unscheduleAll(Object* target);
    bool isScheduled(Object* target, std::string_view key) const;

    // A paused target's timers keep their remaining time and count on from resume.
    void pauseTarget(Object* target);
    void resumeTarget(Object* target);

    // Fires every timer due at the clock's time, in order of due time.
    void update();
    std::size_t timerCount() const;
    void clear();

private:
    struct Timer {
        std::string key;
        uint64_t id = 0;
        double due = 0;
        double remaining = 0; // while paused
        double interval = 0;
        double lastFired = 0;
        bool repeating = false;
        Callback once;
        RepeatCallback repeat;
    };
    struct Target {
        std::weak_ptr<const Object*> life;
        bool paused = false;
        std::vector<Timer> timers;
    };
    struct Due {
        double due;
        uint64_t order;
        Object* target;
        uint64_t id;
        bool operator>(const Due& o) const { return due != o.due ? due > o.due : order > o.order; }
    };

    // Callbacks taken out of the table, destroyed once the table is consistent.
    struct Retired {
        Callback once;
        RepeatCallback repeat;
    };

    Target& targetFor(Object* target);
    Timer& arm(Object* target, std::string_view key, double seconds, Retired& retired);
    void push(Object* target, const Timer& timer);
    void eraseTargetIfEmpty(Object* target);

    const Clock& clock_;
    std::unordered_map<Object*, Target> targets_;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> queue_;
    uint64_t nextId_ = 1;
    uint64_t nextOrder_ = 1;
    std::size_t timerCount_ = 0;
    std::vector<Timer> parked_;
};

} // namespace engine

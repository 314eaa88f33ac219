// Timers live per target in a small vector (targets have a handful of keys);
// a min-heap of due times finds what fires without touching idle timers. Heap
// entries are checked against the timer's id and due time, so re-armed,
// paused or cancelled timers leave stale entries that are simply skipped.
#include "engine/actions/Scheduler.h"

#include "engine/actions/ActionTarget.h"

#include <algorithm>

namespace engine {

Scheduler::Target& Scheduler::targetFor(Object* target) {
    auto found = targets_.find(target);
    if (found != targets_.end() && found->second.life.expired()) {
        // A dead object's address was reused: its timers must not carry over.
        // Their callbacks are parked, since destroying them may run destructors.
        for (Timer& timer : found->second.timers) {
            parked_.push_back(std::move(timer));
        }
        timerCount_ -= found->second.timers.size();
        targets_.erase(found);
        found = targets_.end();
    }
    if (found == targets_.end()) {
        Target fresh;
        fresh.life = target->lifeToken();
        // A node's timers count only while it is on stage.
        if (auto* onStage = dynamic_cast<ActionTarget*>(target)) {
            fresh.paused = !onStage->isRunning();
        }
        found = targets_.emplace(target, std::move(fresh)).first;
    }
    return found->second;
}

Scheduler::Timer& Scheduler::arm(Object* target, std::string_view key, double seconds,
                                 Retired& retired) {
    Target& entry = targetFor(target);
    auto existing = std::find_if(entry.timers.begin(), entry.timers.end(),
                                 [&](const Timer& t) { return t.key == key; });
    if (existing == entry.timers.end()) {
        entry.timers.push_back(Timer{});
        existing = entry.timers.end() - 1;
        existing->key = key;
        ++timerCount_;
    } else {
        // The old callbacks may own the last handle to some node; they die in the
        // caller, after this table is consistent again.
        retired.once = std::move(existing->once);
        retired.repeat = std::move(existing->repeat);
        std::string kept = std::move(existing->key);
        *existing = Timer{};
        existing->key = std::move(kept);
    }
    Timer& timer = *existing;
    timer.id = nextId_++;
    double length = seconds > 0 ? seconds : 0;
    timer.due = clock_.now() + length;
    timer.remaining = length;
    timer.lastFired = clock_.now();
    if (!entry.paused) {
        push(target, timer);
    }
    return timer;
}

void Scheduler::push(Object* target, const Timer& timer) {
    queue_.push(Due{timer.due, nextOrder_++, target, timer.id});
}

void Scheduler::schedule(Object* target, std::string_view key, double seconds, Callback callback) {
    if (!target || !callback) {
        return;
    }
    Retired retired;
    Timer& timer = arm(target, key, seconds, retired);
    timer.once = std::move(callback);
}

void Scheduler::scheduleRepeating(Object* target, std::string_view key, double interval,
                                  RepeatCallback callback) {
    if (!target || !callback) {
        return;
    }
    Retired retired;
    Timer& timer = arm(target, key, interval, retired);
    timer.repeating = true;
    timer.interval = interval > 0 ? interval : 0;
    timer.repeat = std::move(callback);
}

void Scheduler::unschedule(Object* target, std::string_view key) {
    auto found = targets_.find(target);
    if (found == targets_.end()) {
        return;
    }
    auto& timers = found->second.timers;
    auto timer =
        std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.key == key; });
    Retired retired;
    if (timer != timers.end()) {
        retired.once = std::move(timer->once);
        retired.repeat = std::move(timer->repeat);
        timers.erase(timer);
        --timerCount_;
    }
    eraseTargetIfEmpty(target);
}

void Scheduler::unscheduleAll(Object* target) {
    auto found = targets_.find(target);
    if (found != targets_.end()) {
        Target retired = std::move(found->second);
        timerCount_ -= retired.timers.size();
        targets_.erase(found);
    }
}

bool Scheduler::isScheduled(Object* target, std::string_view key) const {
    auto found = targets_.find(target);
    if (found == targets_.end() || found->second.life.expired()) {
        return false;
    }
    const auto& timers = found->second.timers;
    return std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.key == key; });
}

void Scheduler::pauseTarget(Object* target) {
    auto found = targets_.find(target);
    if (found == targets_.end() || found->second.paused) {
        return;
    }
    found->second.paused = true;
    for (Timer& timer : found->second.timers) {
        timer.remaining = std::max(0.0, timer.due - clock_.now());
    }
}

void Scheduler::resumeTarget(Object* target) {
    auto found = targets_.find(target);
    if (found == targets_.end() || !found->second.paused) {
        return;
    }
    found->second.paused = false;
    for (Timer& timer : found->second.timers) {
        timer.id = nextId_++;
        timer.due = clock_.now() + timer.remaining;
        // Time off stage is not elapsed time for a repeating callback either.
        timer.lastFired = timer.due - (timer.repeating ? timer.interval : 0);
        push(target, timer);
    }
}

void Scheduler::eraseTargetIfEmpty(Object* target) {
    auto found = targets_.find(target);
    if (found != targets_.end() && found->second.timers.empty()) {
        targets_.erase(found);
    }
}

void Scheduler::update() {
    std::vector<Timer> parked = std::move(parked_);
    parked_.clear();
    parked.clear();
    const double now = clock_.now();
    // Timers armed while this frame's timers fire wait for the next frame, so
    // a zero-length re-arm cannot loop within one frame.
    const uint64_t orderLimit = nextOrder_;
    std::vector<Due> deferred;
    while (!queue_.empty() && queue_.top().due <= now + Clock::EPSILON) {
        Due due = queue_.top();
        queue_.pop();
        if (due.order >= orderLimit) {
            deferred.push_back(due);
            continue;
        }
        auto found = targets_.find(due.target);
        if (found == targets_.end()) {
            continue;
        }
        Target& entry = found->second;
        if (entry.life.expired()) {
            Target retired = std::move(entry);
            timerCount_ -= retired.timers.size();
            targets_.erase(found);
            continue;
        }
        if (entry.paused) {
            continue;
        }
        auto timer = std::find_if(entry.timers.begin(), entry.timers.end(),
                                  [&](const Timer& t) { return t.id == due.id; });
        if (timer == entry.timers.end() || timer->due != due.due) {
            continue;
        }
        if (!timer->repeating) {
            Callback callback = std::move(timer->once);
            entry.timers.erase(timer);
            --timerCount_;
            eraseTargetIfEmpty(due.target);
            callback();
            continue;
        }
        double elapsed = now - timer->lastFired;
        timer->lastFired = now;
        double next = timer->due + timer->interval;
        // A repeating timer that fell behind skips the missed beats.
        timer->due = next <= now + Clock::EPSILON ? now + timer->interval : next;
        deferred.push_back(Due{timer->due, nextOrder_++, due.target, timer->id});
        RepeatCallback callback = timer->repeat; // the callback may unschedule itself
        callback(elapsed);
    }
    for (const Due& due : deferred) {
        queue_.push(due);
    }
}

std::size_t Scheduler::timerCount() const {
    return timerCount_;
}

void Scheduler::clear() {
    // Destroying callbacks can destroy nodes, which call back in here.
    auto targets = std::move(targets_);
    targets_.clear();
    queue_ = {};
    timerCount_ = 0;
    auto parked = std::move(parked_);
    parked_.clear();
}

} // namespace engine

// Counters of the service in the Prometheus text format, for GET /metrics: requests
// by path and status, commit group sizes and latency, cache hits and misses, open
// connections and store errors. Everything is a relaxed atomic: a scrape may see one
// counter a request ahead of another, never a torn value.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reactions {

class Histogram {
public:
    explicit Histogram(std::vector<double> upperBounds);
    void observe(double value);
    // Appends the _bucket, _sum and _count lines of the metric `name`.
    void render(std::string& out, const char* name, const char* help) const;

private:
    std::vector<double> bounds_;
    // One per bound and the +Inf bucket; not cumulative until rendered.
    std::vector<std::atomic<std::uint64_t>> buckets_;
    std::atomic<std::uint64_t> count_ = 0;
    // Sum in millionths, so it stays a lock-free integer.
    std::atomic<std::uint64_t> sumMicros_ = 0;
};

class Metrics {
public:
    Metrics();

    void countRequest(std::string_view path, int status);
    void connectionOpened() { openConnections_.fetch_add(1, std::memory_order_relaxed); }
    void connectionClosed() { openConnections_.fetch_sub(1, std::memory_order_relaxed); }

    // Called by the store after each commit group, committed or not.
    void recordCommit(std::size_t votes, double seconds, bool committed);
    void storeError() { storeErrors_.fetch_add(1, std::memory_order_relaxed); }
    void cacheHit() { cacheHits_.fetch_add(1, std::memory_order_relaxed); }
    void cacheMiss() { cacheMisses_.fetch_add(1, std::memory_order_relaxed); }
    // 1 while the store can commit, 0 while its database is unreachable.
    void setStoreUp(bool up) { storeUp_.store(up ? 1 : 0, std::memory_order_relaxed); }

    std::string render() const;

private:
    static constexpr std::array<std::string_view, 6> PATHS = {
        "/increment", "/decrement", "/current", "/health", "/metrics", "other"};
    static constexpr std::array<int, 13> STATUSES = {200, 400, 404, 405, 408, 413, 415,
                                                     429, 431, 500, 503, 505, 0};

    std::array<std::array<std::atomic<std::uint64_t>, STATUSES.size()>, PATHS.size()> requests_{};
    std::atomic<std::int64_t> openConnections_ = 0;
    Histogram groupSizes_;
    Histogram commitSeconds_;
    std::atomic<std::uint64_t> commits_ = 0;
    std::atomic<std::uint64_t> failedCommits_ = 0;
    std::atomic<std::uint64_t> storeErrors_ = 0;
    std::atomic<std::uint64_t> cacheHits_ = 0;
    std::atomic<std::uint64_t> cacheMisses_ = 0;
    std::atomic<int> storeUp_ = 1;
};

} // namespace reactions

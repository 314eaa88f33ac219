/*
 * Counts requests and commit groups and writes them, with the service's other totals, in the
 * Prometheus text format. Updates here are relaxed atomic additions without a lock, so they can
 * run on several threads while render() reads. A histogram keeps a separate count per bucket and
 * adds them up only when rendered. Each value is loaded on its own, so a scrape under load is not
 * one consistent instant: related numbers may differ by updates still in progress.
 */
#include "services/reactions/Metrics.h"

#include <cstdio>

namespace reactions {
namespace {

void appendNumber(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    out += text;
}

// The help text goes out unescaped, so it must hold no newline or backslash; quotes are fine in a
// HELP line.
void appendHeader(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

void appendCounter(std::string& out, const char* name, const char* type, const char* help,
                   double value) {
    appendHeader(out, name, type, help);
    out += name;
    out += ' ';
    appendNumber(out, value);
    out += '\n';
}

} // namespace

// The bounds must ascend, because observe() stops at the first one that fits. The extra bucket
// takes values above the last bound. buckets_ takes its size from bounds_, so bounds_ must be
// declared before it.
Histogram::Histogram(std::vector<double> upperBounds)
    : bounds_(std::move(upperBounds)), buckets_(bounds_.size() + 1) {}

void Histogram::observe(double value) {
    std::size_t i = 0;
    // Bounds are inclusive, as `le` demands: with bounds 1, 2, 4 and 8, a value of 4 stops at 4
    // and a value of 5 at 8.
    while (i < bounds_.size() && value > bounds_[i]) {
        ++i;
    }
    buckets_[i].fetch_add(1, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
    // The sum is kept in whole millionths, so an integer addition is enough; adding 0.5 rounds to
    // the nearest, which turns 0.0000017 into 2. The value must not be negative, since the target
    // is unsigned.
    sumMicros_.fetch_add(static_cast<std::uint64_t>(value * 1e6 + 0.5), std::memory_order_relaxed);
}

void Histogram::render(std::string& out, const char* name, const char* help) const {
    appendHeader(out, name, "histogram", help);
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i <= bounds_.size(); ++i) {
        // Each `le` line counts all values up to its bound: 1, 3 and 3 under bounds 1, 2 and 4 are
        // stored as 1, 0, 2, 0 and printed as 1, 1, 3, 3.
        cumulative += buckets_[i].load(std::memory_order_relaxed);
        out += name;
        out += "_bucket{le=\"";
        if (i < bounds_.size()) {
            appendNumber(out, bounds_[i]);
        } else {
            out += "+Inf";
        }
        out += "\"} ";
        out += std::to_string(cumulative);
        out += '\n';
    }
    out += name;
    out += "_sum ";
    appendNumber(out, static_cast<double>(sumMicros_.load(std::memory_order_relaxed)) / 1e6);
    out += '\n';
    out += name;
    out += "_count ";
    // The buckets' total, so _count always equals the +Inf bucket of the same scrape.
    out += std::to_string(cumulative);
    out += '\n';
}

Metrics::Metrics()
    : groupSizes_({1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024}),
      commitSeconds_({0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.25, 0.5, 1, 2.5}) {}

void Metrics::countRequest(std::string_view path, int status) {
    // The last slot is the catch-all, and the loop leaves it out. A path that matches no entry
    // exactly lands there, so unknown paths cannot add new series. The status is looked up the
    // same way.
    std::size_t p = PATHS.size() - 1;
    for (std::size_t i = 0; i + 1 < PATHS.size(); ++i) {
        if (PATHS[i] == path) {
            p = i;
            break;
        }
    }
    std::size_t s = STATUSES.size() - 1;
    for (std::size_t i = 0; i + 1 < STATUSES.size(); ++i) {
        if (STATUSES[i] == status) {
            s = i;
            break;
        }
    }
    requests_[p][s].fetch_add(1, std::memory_order_relaxed);
}

void Metrics::recordCommit(std::size_t votes, double seconds, bool committed) {
    // Size and time are recorded for failed groups too. Only the counter depends on the outcome,
    // so the two counters together match the count of either histogram.
    groupSizes_.observe(static_cast<double>(votes));
    commitSeconds_.observe(seconds);
    (committed ? commits_ : failedCommits_).fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::render() const {
    std::string out;
    out += "# HELP velmora_requests_total HTTP requests answered, by path and status.\n"
           "# TYPE velmora_requests_total counter\n";
    for (std::size_t p = 0; p < PATHS.size(); ++p) {
        for (std::size_t s = 0; s < STATUSES.size(); ++s) {
            std::uint64_t n = requests_[p][s].load(std::memory_order_relaxed);
            // Pairs not seen yet get no line. `n` is loaded once, so the value tested is the value
            // printed.
            if (n == 0) {
                continue;
            }
            out += "velmora_requests_total{path=\"";
            out += PATHS[p];
            out += "\",status=\"";
            out += STATUSES[s] ? std::to_string(STATUSES[s]) : "other";
            out += "\"} ";
            out += std::to_string(n);
            out += '\n';
        }
    }
    appendCounter(out, "velmora_open_connections", "gauge", "HTTP connections open now.",
                  static_cast<double>(openConnections_.load(std::memory_order_relaxed)));
    groupSizes_.render(out, "velmora_commit_group_votes", "Votes committed together per group.");
    commitSeconds_.render(out, "velmora_commit_seconds",
                          "Time from a group's start to its durable commit.");
    appendCounter(out, "velmora_commits_total", "counter", "Commit groups committed.",
                  static_cast<double>(commits_.load(std::memory_order_relaxed)));
    appendCounter(out, "velmora_failed_commits_total", "counter",
                  "Commit groups that failed; their votes were answered 503.",
                  static_cast<double>(failedCommits_.load(std::memory_order_relaxed)));
    appendCounter(out, "velmora_store_errors_total", "counter",
                  "Store failures: lost connections, failed statements, failed reads.",
                  static_cast<double>(storeErrors_.load(std::memory_order_relaxed)));
    appendCounter(out, "velmora_cache_hits_total", "counter",
                  "\"/current\" answers from the instance's cache.",
                  static_cast<double>(cacheHits_.load(std::memory_order_relaxed)));
    appendCounter(out, "velmora_cache_misses_total", "counter",
                  "\"/current\" answers that read the database.",
                  static_cast<double>(cacheMisses_.load(std::memory_order_relaxed)));
    appendCounter(out, "velmora_store_up", "gauge", "1 while the store can commit votes.",
                  static_cast<double>(storeUp_.load(std::memory_order_relaxed)));
    return out;
}

} // namespace reactions

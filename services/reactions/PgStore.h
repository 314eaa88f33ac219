// The reaction counts in PostgreSQL, for any number of instances on one database.
// One writer connection commits queued votes in groups (one transaction each, with
// synchronous_commit=on) and answers each vote only once its group has committed;
// a watcher connection polls five times a second for the rows other instances'
// commits changed and keeps this instance's "/current" cache coherent, without
// anything in the commits themselves that would make them wait on one another. A lost connection is
// retried with backoff; while the database is unreachable votes fail at once and health says so.
#pragma once

#include "services/reactions/CountCache.h"
#include "services/reactions/Metrics.h"
#include "services/reactions/PgConnection.h"
#include "services/reactions/VoteRequest.h"
#include "services/reactions/VoteStore.h"
#include "services/reactions/WriterQueue.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace reactions {

class PgStore : public VoteStore {
    struct Key {};

public:
    struct Options {
        // A libpq connection string or postgresql:// URI.
        std::string conninfo;
        // Votes committed together at most; 1 means one commit per vote.
        std::size_t maxBatch = 1024;
        std::size_t maxCachedStories = 4096;
        // Reconnect attempts start at the first delay and double up to the second.
        std::chrono::milliseconds firstRetry{50};
        std::chrono::milliseconds maxRetry{1000};
    };

    // Connects and creates or migrates the schema; the error says what failed. A
    // database that cannot be reached at start is an error, not a retry.
    static std::variant<std::unique_ptr<PgStore>, std::string> open(const Options& options,
                                                                    Metrics* metrics = nullptr);

    // Use open(); the key keeps construction there.
    PgStore(Key, const Options& options, PgConnection writer, Metrics* metrics);
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;
    // Commits what is queued, then closes both connections.
    ~PgStore() override;

    // Votes are answered on the writer thread once their group has committed; a
    // cached "/current" on the caller's thread, others on the writer thread.
    void submit(VoteKind kind, const Vote& vote, VoteDone done) override;
    void current(const std::string& story, CurrentDone done) override;
    // Both connections up: the writer can commit and no change goes unheard.
    StoreHealth health() override;
    // Reads through a connection of its own.
    bool forEachLine(const LineVisitor& visit) override;

    // The waiting forms stay visible beside the override.
    using VoteStore::current;

private:
    using Job = std::variant<VoteJob, LoadJob>;

    void writerLoop();
    void commitVotes(std::deque<Job>& group);
    void loadStories(std::deque<Job>& group);
    bool reconnectWriter();
    void writerFailed();
    void watcherLoop();
    void wakeWatcher();

    Options options_;
    Metrics* metrics_;
    Metrics ownMetrics_;
    CountCache cache_;

    // Writer thread only.
    std::optional<PgConnection> writer_;
    std::chrono::milliseconds writerRetry_;
    std::chrono::steady_clock::time_point nextWriterAttempt_{};

    std::atomic<bool> writerUp_ = true;
    std::atomic<bool> watcherUp_ = false;
    mutable std::mutex errorMutex_;
    std::string lastError_;

    WriterQueue<Job> queue_;
    std::thread writerThread_;

    // The watcher sleeps in poll() on this pipe between polls; a byte wakes it.
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> watcherStopping_ = false;
    std::thread watcherThread_;
};

} // namespace reactions

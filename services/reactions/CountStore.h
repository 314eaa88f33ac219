// The reaction counts in one SQLite file (WAL, synchronous=FULL). One writer thread
// commits queued votes in groups and reports each vote once its group is durable.
// A WalCheckpointer copies the log into the file beside it. One process at a time:
// the file is locked for the life of the store.
#pragma once

#include "services/reactions/CountStatements.h"
#include "services/reactions/Metrics.h"
#include "services/reactions/StoryCache.h"
#include "services/reactions/VoteRequest.h"
#include "services/reactions/VoteStore.h"
#include "services/reactions/WalCheckpointer.h"
#include "services/reactions/WriterQueue.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>

struct sqlite3;

namespace reactions {

class CountStore : public VoteStore {
    struct Key {};

public:
    struct Options {
        std::string path;
        // Votes committed together at most; 1 means one fsync per vote.
        std::size_t maxBatch = 1024;
        std::size_t maxCachedStories = 4096;
        // Counts and rendered bodies of the cached stories together.
        std::size_t maxCachedBytes = 64u << 20;
        // The log is folded into the per-line table once it holds this many changes,
        // or after `foldWhenIdle` without votes.
        std::size_t foldRows = 500000;
        std::chrono::milliseconds foldWhenIdle{1000};
        // Commit groups are recorded there when given; it outlives the store.
        Metrics* metrics = nullptr;
        // Its path is the store's; checkpoints run off the writer thread.
        WalCheckpointer::Options checkpoints{};
    };

    // Opens or creates the database; the error text says what failed, including a
    // database already held by another process.
    static std::variant<std::unique_ptr<CountStore>, std::string> open(const Options& options);

    // Use open(); the key keeps construction there. Takes ownership of db.
    CountStore(Key, sqlite3* db, int lockFd, const Options& options);
    CountStore(const CountStore&) = delete;
    CountStore& operator=(const CountStore&) = delete;
    // Commits whatever is queued, folds the log, then closes the file.
    ~CountStore() override;

    void submit(VoteKind kind, const Vote& vote, VoteDone done) override;
    void current(const std::string& story, CurrentDone done) override;
    StoreHealth health() override;
    bool forEachLine(const LineVisitor& visit) override;

    // The waiting forms stay visible beside the override.
    using VoteStore::current;

private:
    // Anything else that must run on the writer's connection.
    using TaskJob = std::function<void()>;
    using Job = std::variant<VoteJob, LoadJob, TaskJob>;
    using Deltas = std::unordered_map<std::string, StoryCounts>;

    bool recover();
    void writerLoop();
    void commitGroup(std::deque<Job>& group);
    bool fold();
    std::optional<std::int64_t> countOf(const Vote& vote, const Deltas& uncommitted);
    std::shared_ptr<const std::string> loadStory(const std::string& story);
    void noteResult(bool ok);
    void probe();

    sqlite3* db_;
    int lockFd_;
    Options options_;
    CountStatements sql_;
    StoryCache cache_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Writer thread only: the sum of vote_log per line, and its row count.
    Deltas logged_;
    std::size_t logRows_ = 0;
    std::chrono::steady_clock::time_point lastProbe_{};

    std::mutex healthMutex_;
    StoreHealth health_;

    WriterQueue<Job> queue_;
    std::thread writer_;
};

} // namespace reactions

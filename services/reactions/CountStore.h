// The reaction counts in one SQLite file (WAL, synchronous=FULL). One writer thread
// commits queued votes in groups; a vote is reported done only after its group is
// durable, either to a callback (the server, which never blocks on a commit) or to a
// blocked caller.
#pragma once

#include "services/reactions/CountStatements.h"
#include "services/reactions/StoryCache.h"
#include "services/reactions/VoteRequest.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>

struct sqlite3;

namespace reactions {

enum class VoteKind { Increment, Decrement };

class CountStore {
    struct Key {};

public:
    struct Options {
        std::string path;
        // Votes committed together at most; 1 means one fsync per vote.
        std::size_t maxBatch = 1024;
        std::size_t maxCachedStories = 4096;
        // The log is folded into the per-line table once it holds this many changes,
        // or after `foldWhenIdle` without votes.
        std::size_t foldRows = 500000;
        std::chrono::milliseconds foldWhenIdle{1000};
    };

    // Opens or creates the database; the error text says what failed.
    static std::variant<std::unique_ptr<CountStore>, std::string> open(const Options& options);

    // Use open(); the key keeps construction there. Takes ownership of db.
    CountStore(Key, sqlite3* db, const Options& options);
    CountStore(const CountStore&) = delete;
    CountStore& operator=(const CountStore&) = delete;
    // Commits whatever is queued, folds the log, then closes the file.
    ~CountStore();

    // True once the vote is committed, false when its group failed.
    using VoteDone = std::function<void(bool)>;
    // The "/current" body, or null when the database cannot be read.
    using StoryDone = std::function<void(std::shared_ptr<const std::string>)>;

    // Queues the vote; `done` runs on the writer thread once its group is settled, so it
    // must be quick. A decrement of a zero count commits as a no-op: counts never go
    // below zero.
    void submit(VoteKind kind, const Vote& vote, VoteDone done);
    // The "/current" body when the story is cached, else null: then load() reads it.
    std::shared_ptr<const std::string> cachedCurrent(const std::string& story);
    // `done` runs on the writer thread, after the votes queued before it are settled.
    void load(const std::string& story, StoryDone done);

    // Blocking forms of the above.
    bool apply(VoteKind kind, const Vote& vote);
    std::optional<std::shared_ptr<const std::string>> current(const std::string& story);

private:
    struct VoteJob {
        VoteKind kind;
        Vote vote;
        VoteDone done;
    };
    struct LoadJob {
        std::string story;
        StoryDone done;
    };
    using Job = std::variant<VoteJob, LoadJob>;
    using Deltas = std::unordered_map<std::string, StoryCounts>;

    bool recover();
    void writerLoop();
    void commitGroup(std::deque<Job>& group);
    bool fold();
    std::optional<std::int64_t> countOf(const Vote& vote, const Deltas& uncommitted);
    std::shared_ptr<const std::string> loadStory(const std::string& story);
    void enqueue(Job job);

    sqlite3* db_;
    Options options_;
    CountStatements sql_;
    StoryCache cache_;
    // Writer thread only: the sum of vote_log per line, and its row count.
    Deltas logged_;
    std::size_t logRows_ = 0;

    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace reactions

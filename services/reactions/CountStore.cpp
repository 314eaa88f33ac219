// Group commit into an append-only log: a group of votes appends a few rows to the end
// of vote_log instead of touching one page per voted line, so each synced commit
// writes a page or two. The log is folded into line_counts in large, rare steps.
#include "services/reactions/CountStore.h"

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace reactions {
namespace {

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t deltaOf(const std::unordered_map<std::string, StoryCounts>& deltas, const Vote& vote) {
    auto story = deltas.find(vote.story);
    if (story == deltas.end()) {
        return 0;
    }
    auto line = story->second.find(vote.lineValue);
    return line == story->second.end() ? 0 : line->second[static_cast<std::size_t>(vote.emoji)];
}

} // namespace

std::variant<std::unique_ptr<CountStore>, std::string> CountStore::open(const Options& options) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(options.path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const std::string& what) -> std::string {
        std::string message = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return message;
    };
    if (rc != SQLITE_OK) {
        return fail("cannot open " + options.path);
    }
    sqlite3_busy_timeout(db, 5000);
    // Small pages keep the few pages a commit writes small. Only a new file takes it.
    exec(db, "PRAGMA page_size=1024");
    // journal_mode answers with the mode in force; anything but "wal" means the file
    // cannot be put in WAL mode (for example on a file system without shared memory).
    std::string mode;
    sqlite3_exec(
        db, "PRAGMA journal_mode=WAL",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &mode, nullptr);
    if (mode != "wal") {
        return fail("cannot use WAL mode on " + options.path);
    }
    if (!exec(db, "PRAGMA synchronous=FULL")) {
        return fail("cannot set up " + options.path);
    }
    auto store = std::make_unique<CountStore>(Key{}, db, options);
    if (!store->sql_.prepare(db)) {
        return std::string("cannot set up the tables of ") + options.path + ": " +
               sqlite3_errmsg(db);
    }
    if (!store->recover()) {
        return std::string("cannot read the vote log of ") + options.path + ": " +
               sqlite3_errmsg(db);
    }
    WalCheckpointer::Options checkpoints = options.checkpoints;
    checkpoints.path = options.path;
    auto checkpointer = WalCheckpointer::open(checkpoints);
    if (auto* error = std::get_if<std::string>(&checkpointer)) {
        return *error;
    }
    store->checkpointer_ = std::move(std::get<std::unique_ptr<WalCheckpointer>>(checkpointer));
    store->checkpointer_->attach(db);
    store->writer_ = std::thread([raw = store.get()] { raw->writerLoop(); });
    return store;
}

CountStore::CountStore(Key, sqlite3* db, const Options& options)
    : db_(db), options_(options), cache_(options.maxCachedStories) {
    if (options_.maxBatch == 0) {
        options_.maxBatch = 1;
    }
}

CountStore::~CountStore() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    if (writer_.joinable()) {
        writer_.join();
        fold();
    }
    // Closed first, so the writer's connection is the last one and its close
    // checkpoints and removes the log.
    checkpointer_.reset();
    sql_ = CountStatements();
    sqlite3_close(db_);
}

// The log left by the last run (a kill, a power loss) is summed back into memory and
// folded, so a restart begins with an empty log.
bool CountStore::recover() {
    logged_.clear();
    if (!sql_.loggedDeltas(logged_)) {
        return false;
    }
    // Only "is there anything to fold" matters here; the fold empties the log.
    logRows_ = logged_.empty() ? 0 : 1;
    return fold();
}

void CountStore::enqueue(Job job) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(job));
    }
    queueReady_.notify_one();
}

bool CountStore::apply(VoteKind kind, const Vote& vote) {
    VoteJob job{kind, vote, {}};
    auto done = job.done.get_future();
    enqueue(std::move(job));
    return done.get();
}

std::optional<std::shared_ptr<const std::string>> CountStore::current(const std::string& story) {
    if (auto body = cache_.body(story)) {
        return body;
    }
    LoadJob job{story, {}};
    auto done = job.done.get_future();
    enqueue(std::move(job));
    auto body = done.get();
    if (!body) {
        return std::nullopt;
    }
    return body;
}

void CountStore::writerLoop() {
    std::deque<Job> group;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            bool woke = queueReady_.wait_for(lock, options_.foldWhenIdle,
                                             [&] { return stopping_ || !queue_.empty(); });
            if (!woke) {
                lock.unlock();
                fold();
                continue;
            }
            if (queue_.empty()) {
                return;
            }
            std::size_t votes = 0;
            while (!queue_.empty() && votes < options_.maxBatch) {
                votes += std::holds_alternative<VoteJob>(queue_.front()) ? 1 : 0;
                group.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        commitGroup(group);
        group.clear();
        if (logRows_ >= options_.foldRows) {
            fold();
        }
        checkpointer_->restartIfLarge(db_);
    }
}

std::optional<std::int64_t> CountStore::countOf(const Vote& vote, const Deltas& uncommitted) {
    LineCounts folded;
    if (!sql_.foldedLine(vote.story, vote.lineValue, folded)) {
        return std::nullopt;
    }
    return folded[static_cast<std::size_t>(vote.emoji)] + deltaOf(logged_, vote) +
           deltaOf(uncommitted, vote);
}

void CountStore::commitGroup(std::deque<Job>& group) {
    std::vector<VoteJob*> votes;
    for (auto& job : group) {
        if (auto* vote = std::get_if<VoteJob>(&job)) {
            votes.push_back(vote);
        }
    }

    if (!votes.empty()) {
        // Changes of this group, applied to logged_ and the cache only once committed.
        Deltas changes;
        std::size_t rows = 0;
        bool ok = sql_.begin();
        for (std::size_t i = 0; ok && i < votes.size(); ++i) {
            const Vote& vote = votes[i]->vote;
            int delta = votes[i]->kind == VoteKind::Increment ? 1 : -1;
            if (delta < 0) {
                auto count = countOf(vote, changes);
                ok = count.has_value();
                if (!ok || *count <= 0) {
                    continue;
                }
            }
            ok = sql_.appendLog(vote.story, vote.lineValue, vote.emoji, delta);
            changes[vote.story][vote.lineValue][static_cast<std::size_t>(vote.emoji)] += delta;
            ++rows;
        }
        ok = ok && sql_.commit();
        if (!ok) {
            sql_.rollback();
        } else {
            logRows_ += rows;
            for (const auto& [story, lines] : changes) {
                auto& logged = logged_[story];
                for (const auto& [line, deltas] : lines) {
                    for (std::size_t e = 0; e < deltas.size(); ++e) {
                        if (deltas[e] != 0) {
                            logged[line][e] += deltas[e];
                            cache_.add(story, line, static_cast<int>(e), deltas[e]);
                        }
                    }
                }
            }
        }
        for (auto* vote : votes) {
            vote->done.set_value(ok);
        }
    }

    for (auto& job : group) {
        if (auto* load = std::get_if<LoadJob>(&job)) {
            load->done.set_value(loadStory(load->story));
        }
    }
}

bool CountStore::fold() {
    if (logRows_ == 0) {
        return true;
    }
    bool ok = sql_.begin();
    for (auto story = logged_.begin(); ok && story != logged_.end(); ++story) {
        for (auto line = story->second.begin(); ok && line != story->second.end(); ++line) {
            ok = sql_.foldLine(story->first, line->first, line->second);
        }
    }
    ok = ok && sql_.clearLog() && sql_.commit();
    if (!ok) {
        // The log and logged_ still agree; the next fold tries again.
        sql_.rollback();
        return false;
    }
    logged_.clear();
    logRows_ = 0;
    return true;
}

std::shared_ptr<const std::string> CountStore::loadStory(const std::string& story) {
    if (auto body = cache_.body(story)) {
        return body;
    }
    StoryCounts counts;
    if (!sql_.foldedStory(story, counts)) {
        return nullptr;
    }
    if (auto logged = logged_.find(story); logged != logged_.end()) {
        for (const auto& [line, deltas] : logged->second) {
            auto& total = counts[line];
            for (std::size_t e = 0; e < deltas.size(); ++e) {
                total[e] += deltas[e];
            }
        }
    }
    auto body = std::make_shared<const std::string>(StoryCache::render(counts));
    cache_.insert(story, std::move(counts));
    return body;
}

} // namespace reactions

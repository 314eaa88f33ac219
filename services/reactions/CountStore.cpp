// Group commit: the writer takes every vote queued while the previous group was being
// synced, runs them in one transaction and releases their callers after COMMIT.
#include "services/reactions/CountStore.h"

#include <sqlite3.h>

#include <array>
#include <utility>
#include <vector>

namespace reactions {
namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

const char* SCHEMA = "CREATE TABLE IF NOT EXISTS line_counts ("
                     " story TEXT NOT NULL,"
                     " line INTEGER NOT NULL,"
                     " c0 INTEGER NOT NULL DEFAULT 0 CHECK (c0 >= 0),"
                     " c1 INTEGER NOT NULL DEFAULT 0 CHECK (c1 >= 0),"
                     " c2 INTEGER NOT NULL DEFAULT 0 CHECK (c2 >= 0),"
                     " c3 INTEGER NOT NULL DEFAULT 0 CHECK (c3 >= 0),"
                     " c4 INTEGER NOT NULL DEFAULT 0 CHECK (c4 >= 0),"
                     " PRIMARY KEY (story, line)) WITHOUT ROWID";

} // namespace

struct CountStore::Statements {
    std::array<Statement, EMOJI_COUNT> increment;
    std::array<Statement, EMOJI_COUNT> decrement;
    Statement select;
    Statement begin;
    Statement commit;
    Statement rollback;

    bool prepareAll(sqlite3* db) {
        for (int e = 0; e < EMOJI_COUNT; ++e) {
            std::string column = "c" + std::to_string(e);
            increment[e] = prepare(db, "INSERT INTO line_counts (story, line, " + column +
                                           ") VALUES (?1, ?2, 1) ON CONFLICT (story, line) "
                                           "DO UPDATE SET " +
                                           column + " = " + column + " + 1");
            decrement[e] =
                prepare(db, "UPDATE line_counts SET " + column + " = " + column +
                                " - 1 WHERE story = ?1 AND line = ?2 AND " + column + " > 0");
            if (!increment[e] || !decrement[e]) {
                return false;
            }
        }
        select = prepare(db, "SELECT line, c0, c1, c2, c3, c4 FROM line_counts WHERE story = ?1");
        begin = prepare(db, "BEGIN IMMEDIATE");
        commit = prepare(db, "COMMIT");
        rollback = prepare(db, "ROLLBACK");
        return select && begin && commit && rollback;
    }
};

namespace {

bool step(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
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
    // journal_mode answers with the mode in force; anything but "wal" means the file
    // cannot be put in WAL mode (for example on a file system without shared memory).
    std::string mode;
    // Small pages: a group of votes lands on scattered rows, and every page it touches
    // is written to the WAL and synced, so smaller pages mean fewer bytes per commit.
    // It only takes effect on a new file.
    exec(db, "PRAGMA page_size=1024");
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
    if (!exec(db, "PRAGMA synchronous=FULL") || !exec(db, SCHEMA)) {
        return fail("cannot set up " + options.path);
    }
    auto store = std::make_unique<CountStore>(Key{}, db, options);
    if (!store->statements_->prepareAll(db)) {
        std::string message = std::string("cannot prepare statements: ") + sqlite3_errmsg(db);
        return message;
    }
    store->writer_ = std::thread([raw = store.get()] { raw->writerLoop(); });
    return store;
}

CountStore::CountStore(Key, sqlite3* db, const Options& options)
    : db_(db), options_(options), statements_(std::make_unique<Statements>()),
      cache_(options.maxCachedStories) {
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
    }
    statements_.reset();
    sqlite3_close(db_);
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
            queueReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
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
    }
}

void CountStore::commitGroup(std::deque<Job>& group) {
    struct Change {
        const Vote* vote;
        std::int64_t delta;
    };
    std::vector<Change> changes;
    std::vector<VoteJob*> votes;
    for (auto& job : group) {
        if (auto* vote = std::get_if<VoteJob>(&job)) {
            votes.push_back(vote);
        }
    }

    if (!votes.empty()) {
        bool ok = step(statements_->begin.get());
        for (std::size_t i = 0; ok && i < votes.size(); ++i) {
            const Vote& vote = votes[i]->vote;
            bool increment = votes[i]->kind == VoteKind::Increment;
            sqlite3_stmt* statement = increment ? statements_->increment[vote.emoji].get()
                                                : statements_->decrement[vote.emoji].get();
            sqlite3_bind_text(statement, 1, vote.story.data(), static_cast<int>(vote.story.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(statement, 2, vote.lineValue);
            ok = step(statement);
            if (ok && sqlite3_changes(db_) > 0) {
                changes.push_back({&vote, increment ? 1 : -1});
            }
        }
        ok = ok && step(statements_->commit.get());
        if (!ok) {
            // A failed COMMIT may leave the transaction open; ROLLBACK ends it either way.
            step(statements_->rollback.get());
            changes.clear();
        } else {
            for (const auto& change : changes) {
                cache_.add(change.vote->story, change.vote->lineValue, change.vote->emoji,
                           change.delta);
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

std::shared_ptr<const std::string> CountStore::loadStory(const std::string& story) {
    if (auto body = cache_.body(story)) {
        return body;
    }
    sqlite3_stmt* select = statements_->select.get();
    sqlite3_bind_text(select, 1, story.data(), static_cast<int>(story.size()), SQLITE_STATIC);
    StoryCounts counts;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        LineCounts line{};
        for (int e = 0; e < EMOJI_COUNT; ++e) {
            line[static_cast<std::size_t>(e)] = sqlite3_column_int64(select, e + 1);
        }
        counts.emplace(sqlite3_column_int(select, 0), line);
    }
    sqlite3_reset(select);
    if (rc != SQLITE_DONE) {
        return nullptr;
    }
    auto body = std::make_shared<const std::string>(StoryCache::render(counts));
    cache_.insert(story, std::move(counts));
    return body;
}

} // namespace reactions

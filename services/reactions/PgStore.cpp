// Threads: callers only queue jobs and read the cache; the writer thread owns the
// writer connection, the watcher thread the polling one. Every failure path ends
// in a callback with false or null, never in a caller left waiting.
#include "services/reactions/PgStore.h"

#include "services/reactions/PgSchema.h"
#include "services/reactions/VoteGroup.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace reactions {
namespace {

using Clock = std::chrono::steady_clock;

const char* const APPLY_VOTES =
    "SELECT velmora_apply_votes($1::text[], $2::integer[], $3::bigint[], $4::bigint[])";
const char* const LOAD_STORY =
    "SELECT story, line, version, c0, c1, c2, c3, c4 FROM line_counts WHERE story = $1";
// The oldest transaction a snapshot taken now may not see committed.
const char* const SNAPSHOT_BOUND = "SELECT pg_snapshot_xmin(pg_current_snapshot())::text";
const char* const CHANGED_SINCE = "SELECT story, line, version, c0, c1, c2, c3, c4 FROM "
                                  "line_counts WHERE changed_by >= $1::bigint";
// Other instances' changes reach this one's cache within this, plus the poll itself.
constexpr std::chrono::milliseconds POLL_EVERY{200};

// Turns a LOAD_STORY result into rows. Values arrive as text, and the columns are NOT NULL, so no
// null check is needed. A story without rows gives an empty vector.
std::vector<CountRow> rowsOf(pg_result* result) {
    std::vector<CountRow> rows;
    int n = PQntuples(result);
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        CountRow row;
        row.story = PQgetvalue(result, i, 0);
        row.line = static_cast<std::int32_t>(std::strtol(PQgetvalue(result, i, 1), nullptr, 10));
        row.version = std::strtoll(PQgetvalue(result, i, 2), nullptr, 10);
        // Counts follow story, line and version, so e = 0 reads column 3, which is c0.
        for (std::size_t e = 0; e < row.counts.size(); ++e) {
            row.counts[e] =
                std::strtoll(PQgetvalue(result, i, static_cast<int>(3 + e)), nullptr, 10);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::variant<std::unique_ptr<PgStore>, std::string> PgStore::open(const Options& options,
                                                                  Metrics* metrics) {
    auto connected = PgConnection::open(options.conninfo);
    if (auto* error = std::get_if<std::string>(&connected)) {
        return *error;
    }
    auto& writer = std::get<PgConnection>(connected);
    if (auto error = migratePgSchema(writer)) {
        return "cannot set up the PostgreSQL schema: " + *error;
    }
    auto store = std::make_unique<PgStore>(Key{}, options, std::move(writer), metrics);
    if (pipe2(store->wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        return std::string("cannot create the watcher's wake-up pipe");
    }
    store->writerThread_ = std::thread([raw = store.get()] { raw->writerLoop(); });
    store->watcherThread_ = std::thread([raw = store.get()] { raw->watcherLoop(); });
    return store;
}

PgStore::PgStore(Key, const Options& options, PgConnection writer, Metrics* metrics)
    : options_(options), metrics_(metrics ? metrics : &ownMetrics_),
      cache_(options.maxCachedStories), writer_(std::move(writer)),
      writerRetry_(options.firstRetry), queue_(options.maxBatch) {}

PgStore::~PgStore() {
    queue_.stop();
    if (writerThread_.joinable()) {
        writerThread_.join();
    }
    watcherStopping_ = true;
    wakeWatcher();
    if (watcherThread_.joinable()) {
        watcherThread_.join();
    }
    for (int fd : wakePipe_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void PgStore::submit(VoteKind kind, const Vote& vote, VoteDone done) {
    queue_.push(VoteJob{kind, vote, std::move(done)});
}

void PgStore::current(const std::string& story, CurrentDone done) {
    if (auto body = cache_.body(story)) {
        metrics_->cacheHit();
        done(std::move(body));
        return;
    }
    metrics_->cacheMiss();
    queue_.push(LoadJob{story, std::move(done)});
}

StoreHealth PgStore::health() {
    if (writerUp_ && watcherUp_) {
        return {};
    }
    std::lock_guard lock(errorMutex_);
    return {false, "database unreachable: " + lastError_};
}

// The writer's connection belongs to its thread, hence a separate one. The whole result is fetched
// before the first visit, so false means that no line was visited. Rows come in no set order.
bool PgStore::forEachLine(const LineVisitor& visit) {
    auto connected = PgConnection::open(options_.conninfo);
    auto* connection = std::get_if<PgConnection>(&connected);
    if (!connection) {
        return false;
    }
    auto result = connection->query("SELECT story, line FROM line_counts", {});
    if (!result) {
        return false;
    }
    for (int i = 0; i < PQntuples(result.get()); ++i) {
        visit(PQgetvalue(result.get(), i, 0),
              static_cast<std::int32_t>(std::strtol(PQgetvalue(result.get(), i, 1), nullptr, 10)));
    }
    return true;
}

void PgStore::writerLoop() {
    std::deque<Job> group;
    for (;;) {
        // Down: wake for new jobs (to fail them at once) and for the next reconnect
        // attempt, so the store recovers with no traffic too.
        auto deadline = writer_ ? std::nullopt : std::optional(nextWriterAttempt_);
        if (queue_.take(group, deadline) == WriterQueue<Job>::Woke::Stopped) {
            return;
        }
        if (!writer_ && Clock::now() >= nextWriterAttempt_) {
            reconnectWriter();
        }
        commitVotes(group);
        loadStories(group);
        group.clear();
    }
}

bool PgStore::reconnectWriter() {
    auto connected = PgConnection::open(options_.conninfo);
    if (auto* error = std::get_if<std::string>(&connected)) {
        {
            std::lock_guard lock(errorMutex_);
            lastError_ = *error;
        }
        nextWriterAttempt_ = Clock::now() + writerRetry_;
        writerRetry_ = std::min(writerRetry_ * 2, options_.maxRetry);
        return false;
    }
    writer_ = std::move(std::get<PgConnection>(connected));
    writerRetry_ = options_.firstRetry;
    writerUp_ = true;
    metrics_->setStoreUp(watcherUp_);
    // The watcher may be waiting out its own backoff; the database is back.
    wakeWatcher();
    return true;
}

// Called after a failed commit or load. The text is copied first, because dropping the connection
// destroys it.
void PgStore::writerFailed() {
    metrics_->storeError();
    std::string error = writer_ ? writer_->error() : "no connection";
    // A failed statement on a live connection keeps the connection; only a broken one is dropped
    // and scheduled for a reconnect.
    if (writer_ && !writer_->usable()) {
        writer_.reset();
        writerUp_ = false;
        metrics_->setStoreUp(false);
        nextWriterAttempt_ = Clock::now() + writerRetry_;
    }
    std::lock_guard lock(errorMutex_);
    lastError_ = error;
}

void PgStore::commitVotes(std::deque<Job>& group) {
    VoteGroup votes;
    std::size_t count = 0;
    for (auto& job : group) {
        if (auto* vote = std::get_if<VoteJob>(&job)) {
            votes.add(vote->vote.story, vote->vote.lineValue, vote->vote.emoji,
                      vote->kind == VoteKind::Increment ? 1 : -1);
            ++count;
        }
    }
    if (count == 0) {
        return;
    }
    auto started = Clock::now();
    bool committed = false;
    if (writer_) {
        auto params = votes.parameters();
        // One statement, its own transaction: the server commits it (and, with
        // synchronous_commit=on, flushes the commit record) before it says it is
        // ready for the next one, which is when the answer is handed back here; a
        // failed commit comes back as the statement's error.
        PgResult result = writer_->query(APPLY_VOTES, {params[0], params[1], params[2], params[3]});
        committed = static_cast<bool>(result);
        if (committed) {
            for (int i = 0; i < PQntuples(result.get()); ++i) {
                cache_.apply(parseCountRows(PQgetvalue(result.get(), i, 0)));
            }
        } else {
            writerFailed();
        }
    }
    metrics_->recordCommit(count, std::chrono::duration<double>(Clock::now() - started).count(),
                           committed);
    for (auto& job : group) {
        if (auto* vote = std::get_if<VoteJob>(&job)) {
            vote->done(committed);
        }
    }
}

// Answers the group's loads and remembers each story's result, so ten requests for one story cost
// one query. A failure is remembered too, as null, and not tried again within the group.
void PgStore::loadStories(std::deque<Job>& group) {
    std::map<std::string, std::shared_ptr<const std::string>> bodies;
    for (auto& job : group) {
        auto* load = std::get_if<LoadJob>(&job);
        if (!load) {
            continue;
        }
        auto known = bodies.find(load->story);
        if (known == bodies.end()) {
            // Looks again, because the story may have been cached since the request was queued.
            std::shared_ptr<const std::string> body = cache_.body(load->story);
            if (!body && writer_) {
                // The ticket is taken before the query and handed back with its rows, so it spans
                // the time in which the listener may apply newer counts.
                auto ticket = cache_.beginLoad(load->story);
                auto result = writer_->query(LOAD_STORY, {load->story});
                if (result) {
                    body = cache_.finishLoad(load->story, ticket, rowsOf(result.get()));
                } else {
                    writerFailed();
                }
            }
            known = bodies.emplace(load->story, std::move(body)).first;
        }
        load->done(known->second);
    }
}

void PgStore::wakeWatcher() {
    char byte = 1;
    if (wakePipe_[1] >= 0) {
        [[maybe_unused]] auto written = write(wakePipe_[1], &byte, 1);
    }
}

// Every POLL_EVERY: the rows changed by any transaction that was still running, or
// not yet begun, at the previous poll's snapshot. A commit is then seen by the next
// poll after it however long it took, and one whose instance died before telling
// anyone is seen all the same.
void PgStore::watcherLoop() {
    std::optional<PgConnection> watcher;
    std::string bound;
    auto retry = options_.firstRetry;
    auto drainWake = [&] {
        char bytes[64];
        while (read(wakePipe_[0], bytes, sizeof bytes) > 0) {
        }
    };
    auto snapshotBound = [](PgConnection& connection) -> std::optional<std::string> {
        auto result = connection.query(SNAPSHOT_BOUND, {});
        if (!result || PQntuples(result.get()) != 1) {
            return std::nullopt;
        }
        return std::string(PQgetvalue(result.get(), 0, 0));
    };
    while (!watcherStopping_) {
        if (!watcher) {
            auto connected = PgConnection::open(options_.conninfo);
            auto* conn = std::get_if<PgConnection>(&connected);
            std::optional<std::string> first = conn ? snapshotBound(*conn) : std::nullopt;
            if (first) {
                watcher = std::move(*conn);
                bound = *first;
                retry = options_.firstRetry;
                // From here on no commit goes unseen: caching is safe again.
                cache_.enable();
                watcherUp_ = true;
                metrics_->setStoreUp(writerUp_);
            } else {
                {
                    std::lock_guard lock(errorMutex_);
                    lastError_ = conn ? conn->error() : std::get<std::string>(connected);
                }
                pollfd wake{wakePipe_[0], POLLIN, 0};
                poll(&wake, 1, static_cast<int>(retry.count()));
                drainWake();
                retry = std::min(retry * 2, options_.maxRetry);
                continue;
            }
        }
        pollfd wake{wakePipe_[0], POLLIN, 0};
        poll(&wake, 1, static_cast<int>(POLL_EVERY.count()));
        drainWake();
        if (watcherStopping_) {
            break;
        }
        // The bound first: a transaction committing between the two statements is
        // read now and again next time, never missed.
        auto next = snapshotBound(*watcher);
        PgResult rows = next ? watcher->query(CHANGED_SINCE, {bound}) : PgResult{};
        if (!rows) {
            // Commits from now until the watcher is back would go unseen.
            cache_.disable();
            watcherUp_ = false;
            metrics_->setStoreUp(false);
            metrics_->storeError();
            {
                std::lock_guard lock(errorMutex_);
                lastError_ = watcher->error();
            }
            watcher.reset();
            continue;
        }
        cache_.apply(rowsOf(rows.get()));
        bound = *next;
    }
}

} // namespace reactions

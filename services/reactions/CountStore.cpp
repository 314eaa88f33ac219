// Group commit into an append-only log: a group of votes appends a few rows to the end
// of vote_log instead of touching one page per voted line, so each synced commit
// writes a page or two. The log is folded into line_counts in large, rare steps.
#include "services/reactions/CountStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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

// An advisory lock on the database file itself (not on a name beside it), so two
// services cannot share one file however it is reached. flock is separate from the
// POSIX locks SQLite takes, and the descriptor stays open until SQLite has closed.
std::variant<int, std::string> lockDatabase(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        return "cannot open " + path + ": " + std::strerror(errno);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return path + " is in use by another velmora-reactions; one database serves one "
                          "instance";
        }
        return "cannot lock " + path + ": " + std::strerror(error);
    }
    return fd;
}

constexpr auto PROBE_EVERY = std::chrono::seconds(5);
constexpr auto PROBE_WHILE_FAILING = std::chrono::seconds(1);
// The room the probe asks for past the end of the log.
constexpr off_t PROBE_ROOM = 64 * 1024;

// Whether the log could grow past its end now. A commit reuses the log's space
// from its start after a checkpoint, so a small one succeeds on a full disk while
// the next large group fails: a scratch file beside the log is given blocks where
// the log would grow (the hole before them costs nothing), then let go.
std::optional<std::string> roomToGrow(const std::string& path) {
    struct stat wal {};
    off_t end = ::stat((path + "-wal").c_str(), &wal) == 0 ? wal.st_size : 0;
    std::string scratch = path + "-room";
    int fd = ::open(scratch.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot create " + scratch + ": " + std::strerror(errno);
    }
    int error = posix_fallocate(fd, end, PROBE_ROOM);
    ::close(fd);
    ::unlink(scratch.c_str());
    if (error == ENOSPC || error == EFBIG || error == EDQUOT) {
        return std::string("no room for the log to grow: ") + std::strerror(error);
    }
    return std::nullopt;
}

} // namespace

std::variant<std::unique_ptr<CountStore>, std::string> CountStore::open(const Options& options) {
    auto locked = lockDatabase(options.path);
    if (auto* error = std::get_if<std::string>(&locked)) {
        return *error;
    }
    int lockFd = std::get<int>(locked);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(options.path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const std::string& what) -> std::string {
        std::string message = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        ::close(lockFd);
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
    // From here the store owns db and the lock, and closes both on every return.
    auto store = std::make_unique<CountStore>(Key{}, db, lockFd, options);
    if (!store->sql_.prepare(db)) {
        return std::string("cannot set up the tables of ") + options.path + ": " +
               sqlite3_errmsg(db);
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Served as it is: counts are read, votes fail, and /health says why until
        // the file can be written again (the probe keeps trying).
        store->health_ = {false, "database is read-only"};
        if (!store->sql_.loggedDeltas(store->logged_)) {
            return std::string("cannot read the vote log of ") + options.path + ": " +
                   sqlite3_errmsg(db);
        }
        store->writer_ = std::thread([raw = store.get()] { raw->writerLoop(); });
        return store;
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

CountStore::CountStore(Key, sqlite3* db, int lockFd, const Options& options)
    : db_(db), lockFd_(lockFd), options_(options),
      cache_(options.maxCachedStories, options.maxCachedBytes), queue_(options.maxBatch) {}

CountStore::~CountStore() {
    queue_.stop();
    if (writer_.joinable()) {
        writer_.join();
        fold();
    }
    // Closed first, so the writer's connection is the last one and its close
    // checkpoints and removes the log.
    checkpointer_.reset();
    sql_ = CountStatements();
    sqlite3_close(db_);
    ::close(lockFd_);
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

void CountStore::submit(VoteKind kind, const Vote& vote, VoteDone done) {
    queue_.push(VoteJob{kind, vote, std::move(done)});
}

void CountStore::current(const std::string& story, CurrentDone done) {
    if (auto body = cache_.body(story)) {
        if (options_.metrics) {
            options_.metrics->cacheHit();
        }
        done(std::move(body));
        return;
    }
    if (options_.metrics) {
        options_.metrics->cacheMiss();
    }
    queue_.push(LoadJob{story, std::move(done)});
}

StoreHealth CountStore::health() {
    std::lock_guard lock(healthMutex_);
    return health_;
}

bool CountStore::forEachLine(const LineVisitor& visit) {
    std::promise<bool> done;
    auto result = done.get_future();
    queue_.push(TaskJob([&] { done.set_value(sql_.allLines(visit)); }));
    return result.get();
}

void CountStore::noteResult(bool ok) {
    std::lock_guard lock(healthMutex_);
    if (ok) {
        health_ = {};
    } else {
        health_ = {false, sqlite3_errmsg(db_)};
    }
}

// A commit of one row when no votes come in, so /health notices a disk that filled
// up or a file that became read-only without waiting for a vote to fail; and a
// check that the log has room to grow, which that small commit does not need.
void CountStore::probe() {
    auto now = std::chrono::steady_clock::now();
    bool failing = !health().ok;
    if (now - lastProbe_ < (failing ? PROBE_WHILE_FAILING : PROBE_EVERY)) {
        return;
    }
    lastProbe_ = now;
    bool ok = sql_.begin() && sql_.probe() && sql_.commit();
    if (!ok) {
        noteResult(false);
        sql_.rollback();
        return;
    }
    if (auto full = roomToGrow(options_.path)) {
        std::lock_guard lock(healthMutex_);
        health_ = {false, *full};
        return;
    }
    noteResult(true);
}

void CountStore::writerLoop() {
    using Queue = WriterQueue<Job>;
    std::deque<Job> group;
    for (;;) {
        auto woke = queue_.take(group, Queue::Clock::now() + options_.foldWhenIdle);
        if (woke == Queue::Woke::TimedOut) {
            fold();
            probe();
            continue;
        }
        if (woke == Queue::Woke::Stopped) {
            return;
        }
        commitGroup(group);
        group.clear();
        if (logRows_ >= options_.foldRows) {
            fold();
        }
        if (checkpointer_) {
            checkpointer_->restartIfLarge(db_);
        }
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
        auto started = std::chrono::steady_clock::now();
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
        noteResult(ok);
        if (options_.metrics) {
            options_.metrics->recordCommit(
                votes.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                ok);
            options_.metrics->setStoreUp(ok);
        }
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
            cache_.trim();
        }
        for (auto* vote : votes) {
            vote->done(ok);
        }
    }

    for (auto& job : group) {
        if (auto* load = std::get_if<LoadJob>(&job)) {
            load->done(loadStory(load->story));
        } else if (auto* task = std::get_if<TaskJob>(&job)) {
            (*task)();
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
    return cache_.insert(story, std::move(counts));
}

} // namespace reactions

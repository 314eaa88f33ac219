// PASSIVE checkpoints never take the write lock, so they run beside commits. What they
// cannot do under constant writes is empty the log: SQLite starts it over only when a
// commit finds every frame copied, hence the writer's bounded restart, and the
// TRUNCATE tried once the writer has been quiet for an interval.
#include "services/reactions/WalCheckpointer.h"

#include <sqlite3.h>

namespace reactions {

std::variant<std::unique_ptr<WalCheckpointer>, std::string>
WalCheckpointer::open(const Options& options) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(options.path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    // A checkpoint syncs the database file unless synchronous is OFF; FULL says so
    // explicitly. The default busy handler is none: a TRUNCATE that finds the writer
    // at work gives up at once and copies what it can, like a passive one.
    if (rc != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string message = "cannot open a checkpoint connection to " + options.path + ": " +
                              (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return message;
    }
    auto checkpointer = std::make_unique<WalCheckpointer>(Key{}, db, options);
    checkpointer->thread_ = std::thread([raw = checkpointer.get()] { raw->run(); });
    return checkpointer;
}

WalCheckpointer::WalCheckpointer(Key, sqlite3* db, const Options& options)
    : db_(db), options_(options), nextPassive_(options.passivePages) {}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
    sqlite3_close(db_);
}

void WalCheckpointer::attach(sqlite3* writer) {
    sqlite3_exec(writer, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    sqlite3_wal_hook(writer, &WalCheckpointer::committed, this);
}

int WalCheckpointer::committed(void* raw, sqlite3*, const char*, int pages) {
    auto* self = static_cast<WalCheckpointer*>(raw);
    auto size = static_cast<std::size_t>(pages);
    if (size < self->walPages_.load(std::memory_order_relaxed)) {
        // The log started over from its first frame.
        self->nextPassive_ = self->options_.passivePages;
    }
    self->walPages_.store(size, std::memory_order_relaxed);
    self->commits_.fetch_add(1, std::memory_order_relaxed);
    if (size >= self->nextPassive_) {
        self->nextPassive_ = size + self->options_.passivePages;
        {
            std::lock_guard lock(self->wakeMutex_);
            self->due_ = true;
        }
        self->wake_.notify_one();
    }
    return SQLITE_OK;
}

void WalCheckpointer::restartIfLarge(sqlite3* writer) {
    if (walPages() < options_.restartPages) {
        return;
    }
    std::lock_guard lock(checkpointMutex_);
    // The writer holds no transaction and the checkpoint connection none outside
    // checkpointMutex_, so RESTART finds no reader to wait for.
    if (sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) ==
        SQLITE_OK) {
        walPages_.store(0, std::memory_order_relaxed);
        checkpoints_.fetch_add(1, std::memory_order_relaxed);
    }
}

void WalCheckpointer::run() {
    std::size_t commitsSeen = commits_.load();
    bool truncated = true;
    std::unique_lock wakeLock(wakeMutex_);
    for (;;) {
        wake_.wait_for(wakeLock, options_.interval, [&] { return stopping_ || due_; });
        if (stopping_) {
            return;
        }
        due_ = false;
        wakeLock.unlock();
        std::size_t commits = commits_.load();
        bool quiet = commits == commitsSeen;
        commitsSeen = commits;
        if (!quiet) {
            truncated = false;
        }
        if (!quiet || !truncated) {
            std::lock_guard lock(checkpointMutex_);
            int mode = quiet ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE;
            int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr);
            checkpoints_.fetch_add(1, std::memory_order_relaxed);
            truncated = quiet && rc == SQLITE_OK && commits_.load() == commits;
        }
        wakeLock.lock();
    }
}

} // namespace reactions

// Moves the count store's write-ahead log into the database file from a second SQLite
// connection on its own thread, so no vote's commit pays for a checkpoint.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

struct sqlite3;

namespace reactions {

class WalCheckpointer {
    struct Key {};

public:
    struct Options {
        std::string path;
        // A passive checkpoint starts once this many pages were appended since the last.
        std::size_t passivePages = 256;
        // Past this size the writer restarts the log itself (see restartIfLarge). Kept
        // small on purpose: a log that wraps rewrites blocks it already has, while one
        // that keeps growing makes every commit's fdatasync flush a new file size too,
        // which cost a quarter of the one-commit-per-vote rate.
        std::size_t restartPages = 2048;
        // Also checkpoints this often; a pause this long without commits truncates the log.
        std::chrono::milliseconds interval{1000};
    };

    // Opens the second connection; the error text says what failed.
    static std::variant<std::unique_ptr<WalCheckpointer>, std::string> open(const Options& options);

    // Use open(); the key keeps construction there. Takes ownership of db.
    WalCheckpointer(Key, sqlite3* db, const Options& options);
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;
    // Finishes the checkpoint under way, then closes the connection.
    ~WalCheckpointer();

    // Replaces the writer's automatic checkpoint with this one; the writer's commits
    // then report the log's size here.
    void attach(sqlite3* writer);

    // Called by the writer between commits, holding no transaction: when the log has
    // outgrown restartPages (constant writes never leave it fully copied, which is
    // what lets SQLite start it over), copies the rest and restarts it from the
    // writer's own connection. Only the commit after it waits.
    void restartIfLarge(sqlite3* writer);

    // Pages in the log after the writer's last commit.
    std::size_t walPages() const { return walPages_.load(std::memory_order_relaxed); }
    std::size_t checkpointsRun() const { return checkpoints_.load(std::memory_order_relaxed); }

private:
    static int committed(void* self, sqlite3* db, const char* name, int pages);
    void run();

    sqlite3* db_;
    Options options_;
    // Writer thread only, inside the commit hook.
    std::size_t nextPassive_;
    std::atomic<std::size_t> walPages_ = 0;
    std::atomic<std::size_t> commits_ = 0;
    std::atomic<std::size_t> checkpoints_ = 0;

    // Held for the length of any checkpoint, so the writer's restart waits for a
    // passive one to end on a mutex rather than in SQLite's sleeping busy handler.
    std::mutex checkpointMutex_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace reactions

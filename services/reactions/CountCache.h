// The per-instance copy of the counts behind "/current", kept coherent with the
// database by the committed rows every instance learns of (its own commits and the
// rows its polls find changed by the others). Each line keeps the version it was last
// seen at, so rows applied out of order or twice never move a line back. While the
// polls cannot run the cache is disabled: with changes possibly missed, nothing may
// be served from it.
#pragma once

#include "services/reactions/CountRows.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace reactions {

class CountCache {
public:
    explicit CountCache(std::size_t maxStories) : maxStories_(maxStories ? maxStories : 1) {}

    // The rendered {"json":{...}} body, or null when the story is not cached.
    std::shared_ptr<const std::string> body(const std::string& story);

    // Before the story is read from the database: from here on committed rows for it
    // are kept, so none that the read misses is lost. Returns a ticket for finishLoad.
    std::uint64_t beginLoad(const std::string& story);
    // Merges the rows read (a committed snapshot) and returns the story's body. When
    // the cache was disabled since beginLoad, the rows alone make the body.
    std::shared_ptr<const std::string> finishLoad(const std::string& story, std::uint64_t ticket,
                                                  const std::vector<CountRow>& rows);

    // Committed rows; stories neither cached nor loading are skipped.
    void apply(const std::vector<CountRow>& rows);

    // Forgets every story and serves nothing until enable().
    void disable();
    void enable();
    bool enabled() const;

private:
    struct Line {
        std::int64_t version = -1;
        EmojiCounts counts{};
    };
    struct Entry {
        std::map<std::int32_t, Line> lines;
        bool loaded = false;
        std::shared_ptr<const std::string> body;
        // Bumped by every change, so a body rendered from an older copy is not kept.
        std::uint64_t changes = 0;
    };

    static void merge(Entry& entry, const CountRow& row);
    std::shared_ptr<const std::string> renderEntry(const std::string& story,
                                                   std::unique_lock<std::mutex>& lock);
    void makeRoom();

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> stories_;
    std::size_t maxStories_;
    std::uint64_t epoch_ = 0;
    bool enabled_ = false;
};

} // namespace reactions

// Per-story counts kept in memory for "/current". Only the store's writer thread
// changes it, after a commit, so it never shows a vote that is not on disk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace reactions {

using LineCounts = std::array<std::int64_t, 5>;
using StoryCounts = std::map<std::int32_t, LineCounts>;
// The same counts in one sorted block: copied in a few microseconds under the lock.
using StoryLines = std::vector<std::pair<std::int32_t, LineCounts>>;

class StoryCache {
public:
    explicit StoryCache(std::size_t maxStories) : maxStories_(maxStories) {}

    // The rendered {"json":{...}} body, or null when the story is not cached.
    std::shared_ptr<const std::string> body(const std::string& story);

    bool contains(const std::string& story);
    // Installs a story read from the database; evicts another one when full.
    void insert(const std::string& story, StoryCounts counts);
    // Applies a committed change to a cached story; uncached stories are loaded later.
    void add(const std::string& story, std::int32_t line, int emoji, std::int64_t delta);

    static std::string render(const StoryCounts& counts);
    static std::string render(const StoryLines& lines);

private:
    struct Entry {
        StoryLines lines;
        std::shared_ptr<const std::string> body;
        // Bumped by every change, so a body rendered from an older copy is not kept.
        std::uint64_t version = 0;
    };

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> stories_;
    std::size_t maxStories_;
};

} // namespace reactions

// Per-story counts kept in memory for "/current", each with its rendered body. Only
// the store's writer thread changes it, after a commit, so it never shows a vote that
// is not on disk; readers only take a reference to the shared body.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace reactions {

using LineCounts = std::array<std::int64_t, 5>;
using StoryCounts = std::map<std::int32_t, LineCounts>;
using StoryLines = std::vector<std::pair<std::int32_t, LineCounts>>;

class StoryCache {
public:
    // Bounded both in stories and in bytes (counts and bodies together); past either,
    // other stories are dropped and read again from the database when asked for.
    StoryCache(std::size_t maxStories, std::size_t maxBytes)
        : maxStories_(maxStories), maxBytes_(maxBytes) {}

    // The rendered {"json":{...}} body, or null when the story is not cached.
    std::shared_ptr<const std::string> body(const std::string& story);

    // Writer thread only, from here on.
    // Installs a story read from the database and renders it; returns its body.
    std::shared_ptr<const std::string> insert(const std::string& story, StoryCounts counts);
    // Applies a committed change to a cached story; uncached stories are loaded later.
    void add(const std::string& story, std::int32_t line, int emoji, std::int64_t delta);
    // Renders each story changed since the last call once, however many votes it got,
    // and hands the new body to readers.
    void publish();

    static std::string render(const StoryLines& lines);
    std::size_t bytes() const { return bytes_; }

private:
    struct Entry {
        StoryLines lines;
        std::shared_ptr<const std::string> body;
    };
    static std::size_t sizeOf(const Entry& entry);
    void evictFor(const std::string& keep);

    // Guards the map and the bodies; `lines` is touched by the writer thread alone.
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> stories_;
    std::unordered_set<std::string> changed_;
    std::size_t bytes_ = 0;
    std::size_t maxStories_;
    std::size_t maxBytes_;
};

} // namespace reactions

// Per-story counts kept in memory for "/current", each with its rendered body. Only
// the store's writer thread changes the counts, after a commit, so a body never shows
// a vote that is not on disk. A body is rendered at most once per change of its
// story, by the first reader after the change, and shared by every reader after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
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
using StoryLines = std::vector<std::pair<std::int32_t, LineCounts>>;

class StoryCache {
public:
    // Bounded both in stories and in bytes (counts and bodies together); past either,
    // the stories read longest ago are dropped and read again from the database when
    // asked for, so a flood of stories read once cannot push out those read often.
    StoryCache(std::size_t maxStories, std::size_t maxBytes)
        : maxStories_(maxStories), maxBytes_(maxBytes) {}

    // The rendered {"json":{...}} body, or null when the story is not cached.
    std::shared_ptr<const std::string> body(const std::string& story);

    // Writer thread only, from here on.
    // Installs a story read from the database; returns its body.
    std::shared_ptr<const std::string> insert(const std::string& story, StoryCounts counts);
    // Applies a committed change to a cached story; uncached stories are loaded later.
    void add(const std::string& story, std::int32_t line, int emoji, std::int64_t delta);
    // After a group of changes: drops stories while over the bounds.
    void trim();

    static std::string render(const StoryLines& lines);
    std::size_t bytes();

private:
    struct Entry {
        // Replaced rather than changed while a reader renders from it.
        std::shared_ptr<StoryLines> lines;
        std::shared_ptr<const std::string> body;
        // Bumped by every change; the body is current when rendered from this one.
        std::uint64_t version = 0;
        std::uint64_t bodyVersion = 0;
        // One render of this story at a time: readers that arrive meanwhile wait for
        // it and share its result instead of rendering again.
        std::shared_ptr<std::mutex> rendering = std::make_shared<std::mutex>();
        // Its place in recency_.
        std::list<std::string>::iterator recent;
    };
    static std::size_t sizeOf(const Entry& entry);
    void evictLocked(const std::string& keep);

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> stories_;
    // Story ids, the one read or loaded last first.
    std::list<std::string> recency_;
    std::size_t bytes_ = 0;
    std::size_t maxStories_;
    std::size_t maxBytes_;
};

} // namespace reactions

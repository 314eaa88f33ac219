// Renders outside the lock: a reader copies the lines, renders them unlocked and keeps
// the result unless a change came in meanwhile, so the watcher applying rows never
// waits for a render.
#include "services/reactions/CountCache.h"

#include "services/reactions/StoryCache.h"

namespace reactions {

// Needs the lock held and the story present, and returns with the lock held, though it is released
// during the render. The entry reference must not be used after that, as the story may have been
// evicted meanwhile; hence the second lookup.
std::shared_ptr<const std::string> CountCache::renderEntry(const std::string& story,
                                                           std::unique_lock<std::mutex>& lock) {
    auto& entry = stories_.at(story);
    if (entry.body) {
        return entry.body;
    }
    std::vector<std::pair<std::int32_t, EmojiCounts>> lines;
    lines.reserve(entry.lines.size());
    for (const auto& [line, state] : entry.lines) {
        lines.emplace_back(line, state.counts);
    }
    std::uint64_t changes = entry.changes;
    std::uint64_t epoch = epoch_;
    lock.unlock();
    auto body = std::make_shared<const std::string>(StoryCache::render(lines));
    lock.lock();
    auto it = stories_.find(story);
    // If changes was 3 at the copy and merge() made it 4 during the render, this body is returned
    // but not stored, and the next reader renders again.
    if (epoch_ == epoch && it != stories_.end() && it->second.changes == changes) {
        it->second.body = body;
    }
    return body;
}

std::shared_ptr<const std::string> CountCache::body(const std::string& story) {
    std::unique_lock lock(mutex_);
    auto it = stories_.find(story);
    if (!enabled_ || it == stories_.end() || !it->second.loaded) {
        return nullptr;
    }
    return renderEntry(story, lock);
}

// The bound is soft: when every entry is still loading, nothing is evicted and the map grows past
// maxStories_.
void CountCache::makeRoom() {
    if (stories_.size() < maxStories_) {
        return;
    }
    // Any loaded story will do; one being loaded is left for its reader to finish.
    for (auto it = stories_.begin(); it != stories_.end(); ++it) {
        if (it->second.loaded) {
            stories_.erase(it);
            return;
        }
    }
}

// Must come before the rows are read: the entry made here lets apply() record changes that arrive
// during the read. The returned epoch is the ticket for finishLoad().
std::uint64_t CountCache::beginLoad(const std::string& story) {
    std::lock_guard lock(mutex_);
    if (enabled_ && stories_.count(story) == 0) {
        makeRoom();
        stories_.emplace(story, Entry{});
    }
    return epoch_;
}

void CountCache::merge(Entry& entry, const CountRow& row) {
    auto& line = entry.lines[row.line];
    // Loaded and applied rows may arrive in either order. If version 7 is held, a loaded 5 or a
    // second 7 changes nothing and the rendered body stays.
    if (row.version > line.version) {
        line.version = row.version;
        line.counts = row.counts;
        entry.body.reset();
        ++entry.changes;
    }
}

std::shared_ptr<const std::string> CountCache::finishLoad(const std::string& story,
                                                          std::uint64_t ticket,
                                                          const std::vector<CountRow>& rows) {
    std::unique_lock lock(mutex_);
    auto it = stories_.find(story);
    // The rows still answer this reader, but nothing is cached. The map puts them in line order
    // for the render.
    if (!enabled_ || ticket != epoch_ || it == stories_.end()) {
        lock.unlock();
        std::map<std::int32_t, EmojiCounts> sorted;
        for (const auto& row : rows) {
            sorted[row.line] = row.counts;
        }
        return std::make_shared<const std::string>(
            StoryCache::render(StoryLines(sorted.begin(), sorted.end())));
    }
    for (const auto& row : rows) {
        merge(it->second, row);
    }
    it->second.loaded = true;
    return renderEntry(story, lock);
}

void CountCache::apply(const std::vector<CountRow>& rows) {
    std::lock_guard lock(mutex_);
    for (const auto& row : rows) {
        auto it = stories_.find(row.story);
        if (it != stories_.end()) {
            merge(it->second, row);
        }
    }
}

void CountCache::disable() {
    std::lock_guard lock(mutex_);
    enabled_ = false;
    stories_.clear();
    ++epoch_;
}

void CountCache::enable() {
    std::lock_guard lock(mutex_);
    if (!enabled_) {
        enabled_ = true;
        stories_.clear();
        // A load begun while disabled may have missed changes; the new epoch makes its ticket
        // fail, so it cannot fill an entry made after this.
        ++epoch_;
    }
}

bool CountCache::enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

} // namespace reactions

// The writer only changes counts, under the lock and in microseconds; rendering, the
// costly part, is done by readers outside the lock and only when the counts changed
// since the last render. A reader renders from a snapshot the writer no longer
// touches: the writer copies the lines first when a reader still holds them.
#include "services/reactions/StoryCache.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

namespace reactions {

std::size_t StoryCache::sizeOf(const Entry& entry) {
    return entry.lines->capacity() * sizeof(StoryLines::value_type) +
           (entry.body ? entry.body->capacity() : 0);
}

std::size_t StoryCache::bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::shared_ptr<const std::string> StoryCache::body(const std::string& story) {
    std::shared_ptr<const StoryLines> snapshot;
    std::shared_ptr<std::mutex> rendering;
    {
        std::lock_guard lock(mutex_);
        auto it = stories_.find(story);
        if (it == stories_.end()) {
            return nullptr;
        }
        recency_.splice(recency_.begin(), recency_, it->second.recent);
        if (it->second.body && it->second.bodyVersion == it->second.version) {
            return it->second.body;
        }
        rendering = it->second.rendering;
    }
    std::lock_guard renderLock(*rendering);
    std::uint64_t version;
    {
        // Another reader may have rendered it while this one waited.
        std::lock_guard lock(mutex_);
        auto it = stories_.find(story);
        if (it == stories_.end()) {
            return nullptr;
        }
        if (it->second.body && it->second.bodyVersion == it->second.version) {
            return it->second.body;
        }
        snapshot = it->second.lines;
        version = it->second.version;
    }
    auto body = std::make_shared<const std::string>(render(*snapshot));
    std::lock_guard lock(mutex_);
    auto it = stories_.find(story);
    if (it != stories_.end() && it->second.version == version) {
        bytes_ -= sizeOf(it->second);
        it->second.body = body;
        it->second.bodyVersion = version;
        bytes_ += sizeOf(it->second);
    }
    return body;
}

void StoryCache::evictLocked(const std::string& keep) {
    while (stories_.size() > 1 &&
           ((maxStories_ > 0 && stories_.size() > maxStories_) || bytes_ > maxBytes_)) {
        auto oldest = std::prev(recency_.end());
        if (*oldest == keep) {
            --oldest;
        }
        auto victim = stories_.find(*oldest);
        bytes_ -= sizeOf(victim->second);
        stories_.erase(victim);
        recency_.erase(oldest);
    }
}

std::shared_ptr<const std::string> StoryCache::insert(const std::string& story,
                                                      StoryCounts counts) {
    Entry entry;
    entry.lines = std::make_shared<StoryLines>(counts.begin(), counts.end());
    entry.body = std::make_shared<const std::string>(render(*entry.lines));
    auto body = entry.body;
    std::lock_guard lock(mutex_);
    auto [it, added] = stories_.emplace(story, std::move(entry));
    if (!added) {
        return body;
    }
    it->second.recent = recency_.insert(recency_.begin(), story);
    bytes_ += sizeOf(it->second);
    evictLocked(story);
    return body;
}

void StoryCache::add(const std::string& story, std::int32_t line, int emoji, std::int64_t delta) {
    std::lock_guard lock(mutex_);
    auto it = stories_.find(story);
    if (it == stories_.end()) {
        return;
    }
    Entry& entry = it->second;
    bytes_ -= sizeOf(entry);
    // Readers copy the pointer only under this lock, so a count of one means no reader
    // can be rendering from these lines now or start to before the lock is released.
    if (entry.lines.use_count() > 1) {
        entry.lines = std::make_shared<StoryLines>(*entry.lines);
    }
    auto& lines = *entry.lines;
    auto at = std::lower_bound(lines.begin(), lines.end(), line,
                               [](const auto& item, std::int32_t key) { return item.first < key; });
    if (at == lines.end() || at->first != line) {
        at = lines.insert(at, {line, LineCounts{}});
    }
    at->second[static_cast<std::size_t>(emoji)] += delta;
    ++entry.version;
    bytes_ += sizeOf(entry);
}

void StoryCache::trim() {
    std::lock_guard lock(mutex_);
    evictLocked(std::string());
}

std::string StoryCache::render(const StoryLines& lines) {
    // Written into a scratch buffer sized for the longest line possible (an int32
    // key, five int64 counts and the punctuation), then copied once into a string
    // of the exact size: the hot part is digits and stores, with no growth checks.
    constexpr std::size_t MOST_PER_LINE = 11 + 5 * 20 + 10;
    thread_local std::vector<char> scratch;
    std::size_t bound = 16 + lines.size() * MOST_PER_LINE;
    if (scratch.size() < bound) {
        scratch.resize(bound);
    }
    char* out = scratch.data();
    auto put = [&out](const char* text, std::size_t size) {
        std::memcpy(out, text, size);
        out += size;
    };
    put("{\"json\":{", 9);
    bool first = true;
    for (const auto& [line, values] : lines) {
        if (!first) {
            *out++ = ',';
        }
        first = false;
        *out++ = '"';
        out = std::to_chars(out, out + 11, line).ptr;
        put("\":[", 3);
        for (std::size_t e = 0; e < values.size(); ++e) {
            if (e > 0) {
                *out++ = ',';
            }
            out = std::to_chars(out, out + 20, values[e]).ptr;
        }
        *out++ = ']';
    }
    put("}}", 2);
    // A story rendered once at the line cap keeps its scratch; a far larger one
    // than usual does not stay with the thread.
    std::string body(scratch.data(), static_cast<std::size_t>(out - scratch.data()));
    if (scratch.size() > (std::size_t(4) << 20)) {
        scratch = {};
    }
    return body;
}

} // namespace reactions

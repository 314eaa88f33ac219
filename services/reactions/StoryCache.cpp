// Bodies are rendered on the writer thread, once per story per committed group, and
// replaced whole: a reader holding the previous body keeps it alive until it is sent,
// and no reader ever renders or copies counts.
#include "services/reactions/StoryCache.h"

#include <algorithm>
#include <charconv>

namespace reactions {

std::shared_ptr<const std::string> StoryCache::body(const std::string& story) {
    std::lock_guard lock(mutex_);
    auto it = stories_.find(story);
    return it == stories_.end() ? nullptr : it->second.body;
}

std::size_t StoryCache::sizeOf(const Entry& entry) {
    return entry.lines.capacity() * sizeof(StoryLines::value_type) +
           (entry.body ? entry.body->capacity() : 0);
}

void StoryCache::evictFor(const std::string& keep) {
    while (stories_.size() > 1 &&
           ((maxStories_ > 0 && stories_.size() > maxStories_) || bytes_ > maxBytes_)) {
        auto victim = stories_.begin();
        if (victim->first == keep) {
            ++victim;
        }
        bytes_ -= sizeOf(victim->second);
        changed_.erase(victim->first);
        stories_.erase(victim);
    }
}

std::shared_ptr<const std::string> StoryCache::insert(const std::string& story,
                                                      StoryCounts counts) {
    Entry entry{StoryLines(counts.begin(), counts.end()), nullptr};
    entry.body = std::make_shared<const std::string>(render(entry.lines));
    auto body = entry.body;
    std::lock_guard lock(mutex_);
    auto [it, added] = stories_.emplace(story, std::move(entry));
    if (!added) {
        return it->second.body;
    }
    bytes_ += sizeOf(it->second);
    evictFor(story);
    return body;
}

void StoryCache::add(const std::string& story, std::int32_t line, int emoji, std::int64_t delta) {
    // The writer is the only thread that changes the map, so finding without the lock
    // is safe here; the lines are its own.
    auto it = stories_.find(story);
    if (it == stories_.end()) {
        return;
    }
    auto& lines = it->second.lines;
    auto at =
        std::lower_bound(lines.begin(), lines.end(), line,
                         [](const auto& entry, std::int32_t key) { return entry.first < key; });
    if (at == lines.end() || at->first != line) {
        std::size_t before = lines.capacity();
        at = lines.insert(at, {line, LineCounts{}});
        std::lock_guard lock(mutex_);
        bytes_ += (lines.capacity() - before) * sizeof(StoryLines::value_type);
    }
    at->second[static_cast<std::size_t>(emoji)] += delta;
    changed_.insert(story);
}

void StoryCache::publish() {
    for (const auto& story : changed_) {
        auto it = stories_.find(story);
        if (it == stories_.end()) {
            continue;
        }
        auto body = std::make_shared<const std::string>(render(it->second.lines));
        std::lock_guard lock(mutex_);
        bytes_ -= sizeOf(it->second);
        it->second.body = std::move(body);
        bytes_ += sizeOf(it->second);
    }
    changed_.clear();
    std::lock_guard lock(mutex_);
    evictFor(std::string());
}

std::string StoryCache::render(const StoryLines& lines) {
    std::string out;
    // A typical line ("123":[4,0,12,0,1]) is about twenty bytes.
    out.reserve(16 + lines.size() * 24);
    out += "{\"json\":{";
    char number[24];
    bool first = true;
    for (const auto& [line, values] : lines) {
        if (!first) {
            out += ',';
        }
        first = false;
        out += '"';
        out.append(number, std::to_chars(number, number + sizeof number, line).ptr);
        out += "\":[";
        for (std::size_t e = 0; e < values.size(); ++e) {
            if (e > 0) {
                out += ',';
            }
            out.append(number, std::to_chars(number, number + sizeof number, values[e]).ptr);
        }
        out += ']';
    }
    out += "}}";
    // Large counts can outgrow the guess; what is kept for readers holds no slack.
    if (out.capacity() > out.size() + out.size() / 4) {
        out.shrink_to_fit();
    }
    return out;
}

} // namespace reactions

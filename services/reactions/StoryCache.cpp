// Renders lazily: a write drops the rendered body, the next read renders it once.
#include "services/reactions/StoryCache.h"

namespace reactions {

std::shared_ptr<const std::string> StoryCache::body(const std::string& story) {
    std::lock_guard lock(mutex_);
    auto it = stories_.find(story);
    if (it == stories_.end()) {
        return nullptr;
    }
    if (!it->second.body) {
        it->second.body = std::make_shared<const std::string>(render(it->second.counts));
    }
    return it->second.body;
}

bool StoryCache::contains(const std::string& story) {
    std::lock_guard lock(mutex_);
    return stories_.count(story) != 0;
}

void StoryCache::insert(const std::string& story, StoryCounts counts) {
    std::lock_guard lock(mutex_);
    if (stories_.count(story) != 0) {
        return;
    }
    if (maxStories_ > 0 && stories_.size() >= maxStories_) {
        stories_.erase(stories_.begin());
    }
    stories_.emplace(story, Entry{std::move(counts), nullptr});
}

void StoryCache::add(const std::string& story, std::int32_t line, int emoji, std::int64_t delta) {
    std::lock_guard lock(mutex_);
    auto it = stories_.find(story);
    if (it == stories_.end()) {
        return;
    }
    auto& counts = it->second.counts[line];
    counts[static_cast<std::size_t>(emoji)] += delta;
    it->second.body.reset();
}

std::string StoryCache::render(const StoryCounts& counts) {
    std::string out = "{\"json\":{";
    out.reserve(16 + counts.size() * 24);
    bool first = true;
    for (const auto& [line, values] : counts) {
        if (!first) {
            out += ',';
        }
        first = false;
        out += '"';
        out += std::to_string(line);
        out += "\":[";
        for (std::size_t e = 0; e < values.size(); ++e) {
            if (e > 0) {
                out += ',';
            }
            out += std::to_string(values[e]);
        }
        out += ']';
    }
    out += "}}";
    return out;
}

} // namespace reactions

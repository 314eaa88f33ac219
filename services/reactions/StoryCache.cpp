// Renders lazily and outside the lock: a write drops the rendered body, the next read
// copies the counts, renders them unlocked and keeps the result unless a write came
// in meanwhile. The writer thread therefore never waits for a render.
#include "services/reactions/StoryCache.h"

#include <charconv>

namespace reactions {
namespace {

void appendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

template <typename Lines> std::string renderLines(const Lines& lines, std::size_t count) {
    std::string out;
    out.reserve(16 + count * 28);
    out += "{\"json\":{";
    bool first = true;
    for (const auto& [line, values] : lines) {
        if (!first) {
            out += ',';
        }
        first = false;
        out += '"';
        appendNumber(out, line);
        out += "\":[";
        for (std::size_t e = 0; e < values.size(); ++e) {
            if (e > 0) {
                out += ',';
            }
            appendNumber(out, values[e]);
        }
        out += ']';
    }
    out += "}}";
    return out;
}

} // namespace

std::shared_ptr<const std::string> StoryCache::body(const std::string& story) {
    std::vector<std::pair<std::int32_t, LineCounts>> copy;
    std::uint64_t version;
    {
        std::lock_guard lock(mutex_);
        auto it = stories_.find(story);
        if (it == stories_.end()) {
            return nullptr;
        }
        if (it->second.body) {
            return it->second.body;
        }
        copy.assign(it->second.counts.begin(), it->second.counts.end());
        version = it->second.version;
    }
    auto body = std::make_shared<const std::string>(render(copy));
    std::lock_guard lock(mutex_);
    auto it = stories_.find(story);
    if (it != stories_.end() && it->second.version == version) {
        it->second.body = body;
    }
    return body;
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
    stories_.emplace(story, Entry{std::move(counts), nullptr, 0});
}

void StoryCache::add(const std::string& story, std::int32_t line, int emoji, std::int64_t delta) {
    std::lock_guard lock(mutex_);
    auto it = stories_.find(story);
    if (it == stories_.end()) {
        return;
    }
    it->second.counts[line][static_cast<std::size_t>(emoji)] += delta;
    it->second.body.reset();
    ++it->second.version;
}

std::string StoryCache::render(const StoryCounts& counts) {
    return renderLines(counts, counts.size());
}

std::string StoryCache::render(const std::vector<std::pair<std::int32_t, LineCounts>>& lines) {
    return renderLines(lines, lines.size());
}

} // namespace reactions

// Renders lazily and outside the lock: a write drops the rendered body, the next read
// copies the counts, renders them unlocked and keeps the result unless a write came
// in meanwhile. The writer thread therefore never waits for a render.
#include "services/reactions/StoryCache.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace reactions {
namespace {

// Writes the body into a reused buffer sized for the worst case, then copies out only
// what was written: no per-number string growth, no zero-filling of the slack.
template <typename Lines> std::string renderLines(const Lines& lines, std::size_t count) {
    // '"' line '":[' five numbers with commas ']' and the comma between lines.
    constexpr std::size_t WORST_LINE = 1 + 11 + 3 + 5 * 20 + 4 + 1 + 1;
    thread_local std::vector<char> buffer;
    buffer.resize(std::max(buffer.size(), 16 + count * WORST_LINE));
    char* out = buffer.data();
    auto put = [&](const char* text, std::size_t length) {
        std::memcpy(out, text, length);
        out += length;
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
    return std::string(buffer.data(), out);
}

} // namespace

std::shared_ptr<const std::string> StoryCache::body(const std::string& story) {
    StoryLines copy;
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
        copy = it->second.lines;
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
    stories_.emplace(story, Entry{StoryLines(counts.begin(), counts.end()), nullptr, 0});
}

void StoryCache::add(const std::string& story, std::int32_t line, int emoji, std::int64_t delta) {
    std::lock_guard lock(mutex_);
    auto it = stories_.find(story);
    if (it == stories_.end()) {
        return;
    }
    auto& lines = it->second.lines;
    auto at =
        std::lower_bound(lines.begin(), lines.end(), line,
                         [](const auto& entry, std::int32_t key) { return entry.first < key; });
    if (at == lines.end() || at->first != line) {
        at = lines.insert(at, {line, LineCounts{}});
    }
    at->second[static_cast<std::size_t>(emoji)] += delta;
    it->second.body.reset();
    ++it->second.version;
}

std::string StoryCache::render(const StoryCounts& counts) {
    return renderLines(counts, counts.size());
}

std::string StoryCache::render(const StoryLines& lines) {
    return renderLines(lines, lines.size());
}

} // namespace reactions

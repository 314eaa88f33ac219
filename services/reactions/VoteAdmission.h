// Which votes the service takes, so what clients can make it keep stays bounded:
// with content folders, only the stories and line values written in them; without,
// any story and line up to caps on the number of stories and of lines per story.
#pragma once

#include "services/reactions/VoteStore.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace reactions {

// Story id to its line values, sorted, without repeats.
using StoryLineSet = std::unordered_map<std::string, std::vector<std::int32_t>>;

class VoteAdmission {
public:
    enum class Verdict { Accepted, UnknownStory, UnknownLine, TooManyStories, TooManyLines };

    struct Caps {
        std::size_t maxStories = 1000;
        std::size_t maxLinesPerStory = 10000;
    };
    // The largest per-story cap allowed: keeps one story's "/current" body small.
    static constexpr std::size_t MAX_LINES_PER_STORY = 10000;

    explicit VoteAdmission(StoryLineSet content);
    explicit VoteAdmission(Caps caps);

    bool fromContent() const { return fromContent_; }
    // A line that already has counts. Past the caps it is still taken: only new lines
    // are refused.
    void seed(const std::string& story, std::int32_t line);
    // An increment of a new line takes one of the story's places, committed or not.
    Verdict admit(VoteKind kind, const Vote& vote);
    Verdict admitStory(const std::string& story);

    static const char* describe(Verdict verdict);

private:
    std::mutex mutex_;
    StoryLineSet lines_;
    Caps caps_;
    bool fromContent_;
};

} // namespace reactions

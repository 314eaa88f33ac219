// A mutex guards the capped set; the content set never changes after construction.
#include "services/reactions/VoteAdmission.h"

#include <algorithm>

namespace reactions {

VoteAdmission::VoteAdmission(StoryLineSet content)
    : lines_(std::move(content)), caps_{}, fromContent_(true) {
    // Both lookups in admit and seed are binary searches, so the values must be in order. Sorting
    // also puts repeats side by side, the only ones std::unique drops: 7, 3, 7 becomes 3, 7.
    for (auto& [story, lines] : lines_) {
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    }
}

VoteAdmission::VoteAdmission(Caps caps) : caps_(caps), fromContent_(false) {}

void VoteAdmission::seed(const std::string& story, std::int32_t line) {
    // In content mode the set is read without the lock, so it must not be changed here.
    if (fromContent_) {
        return;
    }
    std::lock_guard lock(mutex_);
    auto& lines = lines_[story];
    auto at = std::lower_bound(lines.begin(), lines.end(), line);
    // The caps are not consulted, so seeding can fill the set beyond them. Seeding the same line
    // twice leaves one entry.
    if (at == lines.end() || *at != line) {
        lines.insert(at, line);
    }
}

VoteAdmission::Verdict VoteAdmission::admitStory(const std::string& story) {
    if (!fromContent_) {
        return Verdict::Accepted;
    }
    // Fixed after construction: no lock needed.
    return lines_.count(story) ? Verdict::Accepted : Verdict::UnknownStory;
}

VoteAdmission::Verdict VoteAdmission::admit(VoteKind kind, const Vote& vote) {
    if (fromContent_) {
        auto story = lines_.find(vote.story);
        if (story == lines_.end()) {
            return Verdict::UnknownStory;
        }
        return std::binary_search(story->second.begin(), story->second.end(), vote.lineValue)
                   ? Verdict::Accepted
                   : Verdict::UnknownLine;
    }
    // A decrement never creates a count, so it needs no place.
    if (kind == VoteKind::Decrement) {
        // Nothing is recorded either, so a decrement uses up no room under the caps, even for a
        // story not seen before.
        return Verdict::Accepted;
    }
    std::lock_guard lock(mutex_);
    auto story = lines_.find(vote.story);
    if (story == lines_.end()) {
        // Checked before the story is added: with a cap of 1000, the 1000th story enters at size
        // 999 and the next is refused.
        if (lines_.size() >= caps_.maxStories) {
            return Verdict::TooManyStories;
        }
        story = lines_.emplace(vote.story, std::vector<std::int32_t>{}).first;
    }
    auto& lines = story->second;
    auto at = std::lower_bound(lines.begin(), lines.end(), vote.lineValue);
    // Known lines are accepted before the cap is looked at, so a full story still takes votes on
    // the lines it has.
    if (at != lines.end() && *at == vote.lineValue) {
        return Verdict::Accepted;
    }
    if (lines.size() >= caps_.maxLinesPerStory) {
        return Verdict::TooManyLines;
    }
    // Inserting at the lower bound keeps the vector sorted for the next search.
    lines.insert(at, vote.lineValue);
    return Verdict::Accepted;
}

const char* VoteAdmission::describe(Verdict verdict) {
    switch (verdict) {
    case Verdict::Accepted:
        return "accepted";
    case Verdict::UnknownStory:
        return "unknown story";
    case Verdict::UnknownLine:
        return "unknown line of the story";
    case Verdict::TooManyStories:
        return "the service keeps no more stories";
    case Verdict::TooManyLines:
        return "the story has as many lines as the service keeps";
    }
    return "refused";
}

} // namespace reactions

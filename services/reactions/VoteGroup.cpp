/*
 * Folds votes into one add and one floor per line and emoji, then writes the folded steps out as
 * array literals for a single statement.
 */
#include "services/reactions/VoteGroup.h"

#include "services/reactions/PgConnection.h"

namespace reactions {

void CountStep::then(int delta) {
    // max(max(x + add, floor) + d, 0) = max(x + add + d, max(floor + d, 0)).
    add += delta;
    // Example: -1 then +1 gives add 0 and floor 1, so a count of 0 ends at 1 and a count of 5
    // stays 5.
    floor = std::max<std::int64_t>(floor + delta, 0);
}

void VoteGroup::add(const std::string& story, std::int32_t line, int emoji, int delta) {
    lines_[{story, line}][static_cast<std::size_t>(emoji)].then(delta);
}

std::array<std::string, 4> VoteGroup::parameters() const {
    std::vector<std::string> stories;
    std::string lines = "{";
    std::string adds = "{";
    std::string floors = "{";
    bool first = true;
    // A story is repeated for each of its lines, so entry i of stories and lines matches entries
    // 5i to 5i+4 of adds and floors.
    for (const auto& [key, steps] : lines_) {
        stories.push_back(key.first);
        if (!first) {
            lines += ',';
            adds += ',';
            floors += ',';
        }
        first = false;
        lines += std::to_string(key.second);
        for (std::size_t e = 0; e < steps.size(); ++e) {
            if (e > 0) {
                adds += ',';
                floors += ',';
            }
            adds += std::to_string(steps[e].add);
            floors += std::to_string(steps[e].floor);
        }
    }
    return {pgTextArray(stories), lines + '}', adds + '}', floors + '}'};
}

} // namespace reactions

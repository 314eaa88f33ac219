// A commit group of votes reduced to one change per line and emoji. A vote maps a
// count x to max(x + d, 0) (a decrement of zero is a no-op); any run of such steps is
// x -> max(x + add, floor), so a whole group is applied to a line in one statement,
// in the order the votes came, whatever the count in the database turns out to be.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace reactions {

struct CountStep {
    std::int64_t add = 0;
    std::int64_t floor = 0;

    // This step followed by one vote of +1 or -1.
    void then(int delta);
    std::int64_t applyTo(std::int64_t count) const { return std::max(count + add, floor); }
};

class VoteGroup {
public:
    using Key = std::pair<std::string, std::int32_t>;
    using Steps = std::array<CountStep, 5>;

    void add(const std::string& story, std::int32_t line, int emoji, int delta);
    bool empty() const { return lines_.empty(); }
    void clear() { lines_.clear(); }

    // Sorted by story (bytewise) and line: the order rows are locked in, the same
    // in every instance, so two groups never wait on each other in a cycle.
    const std::map<Key, Steps>& lines() const { return lines_; }

    // The statement's four array parameters: stories, lines, and per line five adds
    // and five floors, flattened.
    std::array<std::string, 4> parameters() const;

private:
    std::map<Key, Steps> lines_;
};

} // namespace reactions

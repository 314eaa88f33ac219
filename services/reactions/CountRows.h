// Lines of counts as PostgreSQL reports them to the committing instance after a
// commit: one row per line,
// "story line version c0 c1 c2 c3 c4", rows separated by newlines. The version
// rises with every committed change of the line, so rows may arrive in any order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reactions {

using EmojiCounts = std::array<std::int64_t, 5>;

struct CountRow {
    std::string story;
    std::int32_t line = 0;
    std::int64_t version = 0;
    EmojiCounts counts{};
};

// Malformed rows are skipped: a payload is ours, but a damaged one must not take an
// instance down.
std::vector<CountRow> parseCountRows(std::string_view text);

} // namespace reactions

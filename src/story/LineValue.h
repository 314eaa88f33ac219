// Line values: the number a text node carries in "lineValue" (a string holding a
// decimal integer). It tags the line's bubble, keys the reader's reactions and the
// shared counts, and anchors a saved place; any signed 32-bit integer is one.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace story {

inline constexpr std::int64_t LINE_VALUE_MIN = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int64_t LINE_VALUE_MAX = std::numeric_limits<std::int32_t>::max();

// True for every value a line may carry (what the service accepts in a vote).
constexpr bool isLineValue(std::int64_t value) {
    return value >= LINE_VALUE_MIN && value <= LINE_VALUE_MAX;
}

// The reader's conversion: leading blanks and one sign, then digits up to the
// first other character; 0 without leading digits; saturates at the 32-bit range.
std::int32_t lineValueOf(std::string_view text);

// The author's rule: the whole text is such a number (leading blanks, one sign,
// at least one digit, nothing after) and lies in the 32-bit range. Whatever this
// accepts, lineValueOf reads as the same value.
std::optional<std::int32_t> exactLineValue(std::string_view text);

} // namespace story

// Line value conversion, lenient for the reader and exact for authors; one scan
// serves both so they cannot drift apart.
#include "src/story/LineValue.h"

#include <algorithm>

namespace story {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct Scan {
    std::int64_t value = 0; // clamped to one past the range, so it never overflows
    std::size_t digits = 0;
    bool wholeText = false; // nothing follows the digits
};

Scan scan(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Scan result;
    constexpr std::int64_t LIMIT = LINE_VALUE_MAX + 2;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        result.value = std::min(result.value * 10 + (text[i] - '0'), LIMIT);
        ++result.digits;
    }
    result.value = negative ? -result.value : result.value;
    result.wholeText = i == text.size();
    return result;
}

} // namespace

std::int32_t lineValueOf(std::string_view text) {
    const std::int64_t value = std::clamp(scan(text).value, LINE_VALUE_MIN, LINE_VALUE_MAX);
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> exactLineValue(std::string_view text) {
    const Scan result = scan(text);
    if (result.digits == 0 || !result.wholeText || !isLineValue(result.value)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(result.value);
}

} // namespace story

/*
 * Turns the text of committed counts into CountRow values. parseCountRows cuts it at newlines and
 * parseRow reads the fields left to right, with readNumber shortening one shared view as it goes.
 * A row that fails at any field is dropped whole, and reading goes on with the next.
 */
#include "services/reactions/CountRows.h"

#include "services/reactions/VoteRequest.h"

#include <charconv>

namespace reactions {
namespace {

template <typename T> bool readNumber(std::string_view& rest, T& out) {
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    // A number too large for the field's type is an error here, so it rejects the row instead of
    // wrapping.
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    if (ec != std::errc()) {
        return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
}

bool parseRow(std::string_view row, CountRow& out) {
    auto space = row.find(' ');
    if (space == std::string_view::npos || !isValidStoryId(row.substr(0, space))) {
        return false;
    }
    out.story.assign(row.substr(0, space));
    std::string_view rest = row.substr(space);
    if (!readNumber(rest, out.line) || !readNumber(rest, out.version)) {
        return false;
    }
    for (auto& count : out.counts) {
        if (!readNumber(rest, count) || count < 0) {
            return false;
        }
    }
    // Anything after the fifth count, even one space, rejects the row.
    return rest.empty();
}

} // namespace

std::vector<CountRow> parseCountRows(std::string_view text) {
    std::vector<CountRow> rows;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view row = text.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the loop would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        CountRow parsed;
        if (!row.empty() && parseRow(row, parsed)) {
            rows.push_back(std::move(parsed));
        }
    }
    return rows;
}

} // namespace reactions

// The shared counts file as the picker reads it: five counts for one line, with
// zeros for whatever the downloaded document does not give as an integer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace EmojiCounts {

inline constexpr int EMOJI_COUNT = 5;
// The downloaded body comes from the network: a larger one is neither stored nor read.
inline constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;

using Row = std::array<int64_t, EMOJI_COUNT>;

// {"json": {"LINE": [c0, c1, c2, c3, c4], ...}}: the row of `lineValue`. Text that
// is not JSON, nests too deeply, lacks the line or holds short arrays or other
// values than integers gives zeros for what is missing.
Row forLine(std::string_view json, int lineValue);
// The same from a file; a missing, unreadable or oversized file gives zeros.
Row readForLine(const std::string& path, int lineValue);

} // namespace EmojiCounts

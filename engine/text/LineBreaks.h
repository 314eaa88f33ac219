// Line-break opportunities by UAX #14 (ICU's line break iterator, with its
// dictionaries for Thai, Lao, Khmer and Burmese, which leave no spaces between
// words), Korean words kept whole as CSS's word-break: keep-all does, narrowed
// to the edges of the text's clusters: a line never ends inside a character
// with its marks or inside an emoji sequence.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// For every character of one paragraph: whether a line may end after it.
// The last character always may.
std::vector<uint8_t> lineBreakOpportunities(std::u32string_view paragraph,
                                            const std::vector<uint8_t>& clusterStarts);

} // namespace engine

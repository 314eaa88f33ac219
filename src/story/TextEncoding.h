// Script files are UTF-8. The JSON parser passes bytes through unchecked, so
// a file saved in another encoding loads and shows boxes; this finds the spot.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace story {

// Byte offset of the first byte that does not start or continue a well-formed
// UTF-8 sequence (overlong forms, surrogates and values past U+10FFFF are not
// well-formed); nothing when the whole text is valid.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

} // namespace story

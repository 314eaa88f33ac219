// UTF-8 to Unicode characters. Invalid or truncated sequences become U+FFFD,
// one per maximal invalid part, and nothing is read past the end of the input.
#pragma once

#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

} // namespace engine

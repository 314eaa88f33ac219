// Paragraph direction and embedding levels by the Unicode bidirectional
// algorithm (FriBidi), and the visual order of a line's runs from their levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct BidiParagraph {
    // The base direction, from the first strong character (left to right when
    // there is none).
    bool rightToLeft = false;
    // Whether any character is strong (a letter of either direction): a
    // paragraph of digits and punctuation has no direction of its own.
    bool hasStrong = false;
    // The embedding level of every character; odd levels run right to left.
    std::vector<uint8_t> levels;
    // Whether some character is at an odd level (what needs reordering at all).
    bool mixed() const { return anyOdd; }
    bool anyOdd = false;
};

// One paragraph (no line breaks inside).
BidiParagraph resolveBidi(std::u32string_view paragraph);

// Whether the character is white space that goes back to the paragraph's level
// at the end of a line (rule L1).
bool isBidiWhitespace(char32_t c);

// The visual order of consecutive runs of one line given their levels (rule
// L2): indices into `levels`, leftmost first.
std::vector<std::size_t> visualRunOrder(const std::vector<uint8_t>& levels);

} // namespace engine

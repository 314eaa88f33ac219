// What the text layout treats as one unit before shaping: a character with the
// marks and joiners that follow it, an emoji sequence (keycap, flag, skin tone,
// ZWJ family, tag sequence) as one, and whether a unit is an emoji to draw in
// colour. A trimmed form of extended grapheme clusters, enough to choose a face
// and to keep line breaks out of a unit; shaping decides the finer clusters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// For every character: 1 where a unit starts.
std::vector<uint8_t> textClusterStarts(std::u32string_view text);

// `visit(start, end)` for each unit text[start, end) in order, from the starts
// textClusterStarts gave for `text`.
template <class Visit>
void forEachCluster(std::u32string_view text, const std::vector<uint8_t>& starts, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + 1;
        while (end < text.size() && !starts[end]) {
            ++end;
        }
        visit(start, end);
        start = end;
    }
}

// Whether the unit text[start, end) shows as a colour emoji: a character that
// is an emoji by default, a regional-indicator pair, or any pictograph asked
// for in emoji form (U+FE0F, a keycap, a skin tone, a ZWJ).
bool isEmojiCluster(std::u32string_view cluster);

// Characters that draw nothing of their own (joiners, selectors, controls):
// they never count as missing.
bool isInvisibleCharacter(char32_t c);

} // namespace engine

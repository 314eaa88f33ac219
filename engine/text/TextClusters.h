// What the text layout treats as one unit before shaping: a character with the
// marks and joiners that follow it, an emoji sequence (keycap, flag, skin tone,
// ZWJ family, tag sequence) as one, and whether a unit is an emoji to draw in
// colour. A trimmed form of extended grapheme clusters, enough to choose a face
// and to keep line breaks out of a unit; shaping decides the finer clusters.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// For every character: 1 where a unit starts.
std::vector<uint8_t> textClusterStarts(std::u32string_view text);

// Whether the unit text[start, end) shows as a colour emoji: a character that
// is an emoji by default, a regional-indicator pair, or any pictograph asked
// for in emoji form (U+FE0F, a keycap, a skin tone, a ZWJ).
bool isEmojiCluster(std::u32string_view cluster);

// Characters that draw nothing of their own (joiners, selectors, controls):
// they never count as missing.
bool isInvisibleCharacter(char32_t c);

} // namespace engine

// The emoji tables are the ranges of Unicode's emoji-data (Emoji_Presentation
// and the pictographic blocks) in compact form.
#include "engine/text/TextClusters.h"

#include <hb.h>

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

constexpr char32_t ZWJ = 0x200D;
constexpr char32_t VS16 = 0xFE0F;
constexpr char32_t KEYCAP = 0x20E3;

bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

bool isSkinTone(char32_t c) {
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

bool isTag(char32_t c) {
    return c >= 0xE0020 && c <= 0xE007F;
}

bool isVariationSelector(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool isMark(char32_t c) {
    if (c < 0x300) {
        return false; // the first combining marks start here
    }
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

// Thai and Lao SARA AM join the consonant before them like a spacing mark.
bool isSpacingVowel(char32_t c) {
    return c == 0x0E33 || c == 0x0EB3;
}

struct Range {
    char32_t first, last;
};

// Characters below U+1F000 shown as emoji by default (Emoji_Presentation=Yes).
constexpr Range BMP_EMOJI[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
};

// Pictographs from U+1F000 on that are text by default (Emoji_Presentation=No);
// the rest of the emoji blocks show in colour.
constexpr Range TEXT_PICTOGRAPHS[] = {
    {0x1F000, 0x1F003}, {0x1F005, 0x1F0CE}, {0x1F0D0, 0x1F18D}, {0x1F18F, 0x1F190},
    {0x1F19B, 0x1F1E5}, {0x1F200, 0x1F200}, {0x1F202, 0x1F219}, {0x1F21B, 0x1F22E},
    {0x1F230, 0x1F231}, {0x1F237, 0x1F237}, {0x1F23B, 0x1F24F}, {0x1F252, 0x1F2FF},
    {0x1F321, 0x1F32C}, {0x1F336, 0x1F336}, {0x1F37D, 0x1F37D}, {0x1F394, 0x1F39F},
    {0x1F3CB, 0x1F3CE}, {0x1F3D4, 0x1F3DF}, {0x1F3F1, 0x1F3F3}, {0x1F3F5, 0x1F3F7},
    {0x1F43F, 0x1F43F}, {0x1F441, 0x1F441}, {0x1F4FD, 0x1F4FE}, {0x1F53E, 0x1F54A},
    {0x1F54F, 0x1F54F}, {0x1F568, 0x1F579}, {0x1F57B, 0x1F594}, {0x1F597, 0x1F5A3},
    {0x1F5A5, 0x1F5FA}, {0x1F650, 0x1F67F}, {0x1F6C6, 0x1F6CB}, {0x1F6CD, 0x1F6CF},
    {0x1F6D3, 0x1F6D4}, {0x1F6E0, 0x1F6EA}, {0x1F6F0, 0x1F6F3}, {0x1F700, 0x1F7DF},
    {0x1F800, 0x1F90B},
};

bool inRanges(const Range* begin, const Range* end, char32_t c) {
    const Range* found =
        std::upper_bound(begin, end, c, [](char32_t v, const Range& r) { return v < r.first; });
    return found != begin && c <= std::prev(found)->last;
}

bool isDefaultEmoji(char32_t c) {
    if (c >= 0x1F000 && c <= 0x1FAFF) {
        return !inRanges(std::begin(TEXT_PICTOGRAPHS), std::end(TEXT_PICTOGRAPHS), c);
    }
    return inRanges(std::begin(BMP_EMOJI), std::end(BMP_EMOJI), c);
}

} // namespace

std::vector<uint8_t> textClusterStarts(std::u32string_view text) {
    std::vector<uint8_t> starts(text.size(), 1);
    int regionalRun = 0; // regional indicators in a row, to pair them
    for (std::size_t i = 1; i < text.size(); ++i) {
        char32_t c = text[i], before = text[i - 1];
        regionalRun = isRegionalIndicator(before) ? regionalRun + 1 : 0;
        bool continues = isMark(c) || c == ZWJ || c == 0x200C || isVariationSelector(c) ||
                         isSkinTone(c) || isTag(c) || isSpacingVowel(c) || c == KEYCAP ||
                         (before == ZWJ && i >= 2 && text[i - 2] != U'\n') ||
                         (isRegionalIndicator(c) && regionalRun % 2 == 1);
        // Nothing joins a line break.
        if (before == U'\n' || before == U'\r' || c == U'\n' || c == U'\r') {
            continues = false;
        }
        starts[i] = continues ? 0 : 1;
    }
    return starts;
}

bool isEmojiCluster(std::u32string_view cluster) {
    if (cluster.empty()) {
        return false;
    }
    char32_t base = cluster[0];
    if (cluster.size() == 1 && base < 0xA9) {
        return false; // the common case: a plain letter, digit or sign
    }
    if (isDefaultEmoji(base) || isRegionalIndicator(base) || isSkinTone(base)) {
        return true;
    }
    if (base < 0x20) {
        return false;
    }
    // A joiner or a skin tone makes an emoji only of a pictograph: in Indic
    // text a ZWJ asks for a half form.
    bool pictograph = base == 0xA9 || base == 0xAE || (base >= 0x2000 && base < 0x2C00) ||
                      (base >= 0x3000 && base <= 0x303F) || base >= 0x1F000;
    for (char32_t c : cluster.substr(1)) {
        if (c == VS16 || c == KEYCAP || (pictograph && (isSkinTone(c) || c == ZWJ || isTag(c)))) {
            return true;
        }
    }
    return false;
}

bool isInvisibleCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           isVariationSelector(c) || isTag(c);
}

} // namespace engine

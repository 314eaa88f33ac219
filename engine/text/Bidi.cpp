// FriBidi resolves the levels; a paragraph with nothing right to left skips it.
#include "engine/text/Bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace engine {

BidiParagraph resolveBidi(std::u32string_view paragraph) {
    BidiParagraph out;
    const auto length = static_cast<FriBidiStrIndex>(paragraph.size());
    out.levels.assign(paragraph.size(), 0);
    if (paragraph.empty()) {
        return out;
    }
    const auto* chars = reinterpret_cast<const FriBidiChar*>(paragraph.data());
    std::vector<FriBidiCharType> types(paragraph.size());
    fribidi_get_bidi_types(chars, length, types.data());
    bool needsAlgorithm = false;
    for (FriBidiCharType type : types) {
        out.hasStrong = out.hasStrong || FRIBIDI_IS_LETTER(type);
        // Right-to-left letters, Arabic digits and explicit embeddings, overrides
        // or isolates are what can move anything; without them every level is 0.
        needsAlgorithm = needsAlgorithm || FRIBIDI_IS_RTL(type) || FRIBIDI_IS_ARABIC(type) ||
                         FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type);
    }
    if (!needsAlgorithm) {
        return out;
    }
    std::vector<FriBidiBracketType> brackets(paragraph.size());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON; // from the first strong character
    std::vector<FriBidiLevel> levels(paragraph.size());
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base,
                                            levels.data()) == 0) {
        return out; // left to right as it stands
    }
    out.rightToLeft = FRIBIDI_IS_RTL(base);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        out.levels[i] = static_cast<uint8_t>(levels[i]);
        out.anyOdd = out.anyOdd || (levels[i] & 1) != 0;
    }
    return out;
}

bool isBidiWhitespace(char32_t c) {
    FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
    return type == FRIBIDI_TYPE_WS || FRIBIDI_IS_EXPLICIT_OR_BN(type) || FRIBIDI_IS_ISOLATE(type);
}

std::vector<std::size_t> visualRunOrder(const std::vector<uint8_t>& levels) {
    std::vector<std::size_t> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    if (levels.empty()) {
        return order;
    }
    uint8_t highest = *std::max_element(levels.begin(), levels.end());
    uint8_t lowestOdd = 255;
    for (uint8_t level : levels) {
        if (level & 1) {
            lowestOdd = std::min(lowestOdd, level);
        }
    }
    // From the highest level down to the lowest odd one, reverse every maximal
    // sequence of runs at that level or higher.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        std::size_t i = 0;
        while (i < order.size()) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && levels[order[j]] >= level) {
                ++j;
            }
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

} // namespace engine

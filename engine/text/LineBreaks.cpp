// libunibreak gives the UAX #14 classes' opportunities; the clusters veto the
// ones inside an emoji sequence its tables predate (ZWJ, modifiers, tags).
#include "engine/text/LineBreaks.h"

#include <linebreak.h>

#include <algorithm>

namespace engine {

std::vector<uint8_t> lineBreakOpportunities(std::u32string_view paragraph,
                                            const std::vector<uint8_t>& clusterStarts) {
    static const bool initialised = [] {
        init_linebreak();
        return true;
    }();
    (void)initialised;
    std::vector<uint8_t> out(paragraph.size(), 0);
    if (paragraph.empty()) {
        return out;
    }
    // This libunibreak knows regional indicators by class but has no rule for
    // them, and takes U+FFFF for the end of its input: either stops it on an
    // assertion. Indicators break like ideographs (the cluster edges keep each
    // pair whole), U+FFFF like the replacement character.
    auto unruly = [](char32_t c) { return (c >= 0x1F1E6 && c <= 0x1F1FF) || c == 0xFFFF; };
    std::vector<char32_t> replaced;
    std::u32string_view text = paragraph;
    if (std::any_of(paragraph.begin(), paragraph.end(), unruly)) {
        replaced.assign(paragraph.begin(), paragraph.end());
        for (char32_t& c : replaced) {
            c = c == 0xFFFF ? U'\uFFFD' : unruly(c) ? U'\u4E00' : c;
        }
        text = std::u32string_view(replaced.data(), replaced.size());
    }
    std::vector<char> breaks(text.size());
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), nullptr,
                         breaks.data());
    for (std::size_t i = 0; i + 1 < paragraph.size(); ++i) {
        bool allowed = breaks[i] == LINEBREAK_ALLOWBREAK || breaks[i] == LINEBREAK_MUSTBREAK;
        out[i] = allowed && clusterStarts[i + 1] ? 1 : 0;
    }
    out.back() = 1;
    return out;
}

} // namespace engine

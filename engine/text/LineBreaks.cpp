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
    // them (it stops on an assertion): they break like ideographs, and the
    // cluster edges keep each pair whole.
    auto regional = [](char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; };
    std::vector<char32_t> replaced;
    std::u32string_view text = paragraph;
    if (std::any_of(paragraph.begin(), paragraph.end(), regional)) {
        replaced.assign(paragraph.begin(), paragraph.end());
        std::replace_if(replaced.begin(), replaced.end(), regional, U'\u4E00');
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

// libunibreak gives the UAX #14 classes' opportunities; the clusters veto the
// ones inside an emoji sequence its tables predate (ZWJ, modifiers, tags).
#include "engine/text/LineBreaks.h"

#include <linebreak.h>

#include <string>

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
    std::u32string text(paragraph);
    for (char32_t& c : text) {
        if (c >= 0x1F1E6 && c <= 0x1F1FF) {
            c = 0x4E00;
        }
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

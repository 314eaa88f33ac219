// UTF-8 well-formedness, following the table of well-formed byte sequences.
#include "src/story/TextEncoding.h"

namespace story {

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    while (i < n) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the last branch,
        // as do stray continuation bytes and 0xF5 to 0xFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // A second byte below 0x90 would give a value that fits in three bytes; F0 90 80 80 is
            // U+10000, the first that needs four.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
        } else {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // A failure inside a sequence returns the offset of its lead byte, not of the failing
            // byte: "a", E2, 82 and then the end gives 1.
            if (i + k >= n) {
                return i;
            }
            const unsigned char next = byte(i + k);
            const unsigned char from = k == 1 ? low : 0x80;
            const unsigned char to = k == 1 ? high : 0xBF;
            if (next < from || next > to) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
}

} // namespace story

// ICU's NFC normaliser over UTF-8. Nothing below U+0300 (lead byte 0xCC)
// combines or decomposes, so texts without such bytes skip ICU altogether.
#include "engine/text/Normalization.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace engine {

namespace {

bool mayChange(std::string_view utf8) {
    return std::any_of(utf8.begin(), utf8.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xCC; });
}

bool wellFormed(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

const icu::Normalizer2* nfc() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

} // namespace

bool isNfc(std::string_view utf8) {
    if (!mayChange(utf8) || utf8.size() > INT32_MAX || !wellFormed(utf8)) {
        return true;
    }
    const icu::Normalizer2* normalizer = nfc();
    UErrorCode status = U_ZERO_ERROR;
    bool normalised = !normalizer ||
                      normalizer->isNormalizedUTF8(
                          icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), status);
    return U_FAILURE(status) || normalised;
}

std::string toNfc(std::string_view utf8) {
    if (isNfc(utf8)) {
        return std::string(utf8);
    }
    std::string out;
    out.reserve(utf8.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    nfc()->normalizeUTF8(0, icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), sink,
                         nullptr, status);
    return U_SUCCESS(status) ? out : std::string(utf8);
}

} // namespace engine

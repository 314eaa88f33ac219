// ICU gives the UAX #14 opportunities, dictionary words where a script writes
// none apart; the Hangul rule and the clusters veto some of them.
#include "engine/text/LineBreaks.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>

namespace engine {

namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using BreakIterator = std::unique_ptr<UBreakIterator, BreakIteratorCloser>;

// One iterator per thread: opening one loads its rules and dictionaries, and
// an iterator is not to be shared between threads.
UBreakIterator* lineIterator() {
    thread_local BreakIterator iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        BreakIterator opened(ubrk_open(UBRK_LINE, "", nullptr, 0, &status));
        return U_SUCCESS(status) ? std::move(opened) : BreakIterator();
    }();
    return iterator.get();
}

bool isHangul(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HANGUL;
}

// Letters a Korean word is written with: Hangul, and the letters, digits and
// Hanja written against it (the classes CSS's keep-all joins), with their marks.
bool joinsAWord(char32_t c) {
    if (isHangul(c)) {
        return true;
    }
    auto cls =
        static_cast<ULineBreak>(u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK));
    return cls == U_LB_ALPHABETIC || cls == U_LB_NUMERIC || cls == U_LB_AMBIGUOUS ||
           cls == U_LB_IDEOGRAPHIC || cls == U_LB_COMBINING_MARK || cls == U_LB_ZWJ;
}

// Korean writes spaces between its words and keeps them whole: a run of word
// letters with Hangul in it breaks nowhere inside. Chinese and Japanese, with
// no Hangul in the run, still break between characters.
void keepKoreanWordsWhole(std::u32string_view paragraph, std::vector<uint8_t>& out) {
    // Most paragraphs have no Hangul at all: the blocks it lives in say so at once.
    auto maybeHangul = [](char32_t c) {
        return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
               (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) ||
               (c >= 0xFFA0 && c <= 0xFFDC);
    };
    if (std::none_of(paragraph.begin(), paragraph.end(), maybeHangul)) {
        return;
    }
    std::size_t start = 0;
    while (start < paragraph.size()) {
        std::size_t end = start;
        bool hangul = false;
        while (end < paragraph.size() && joinsAWord(paragraph[end])) {
            hangul = hangul || isHangul(paragraph[end]);
            ++end;
        }
        for (std::size_t i = start; hangul && i + 1 < end; ++i) {
            out[i] = 0;
        }
        start = end == start ? end + 1 : end;
    }
}

} // namespace

std::vector<uint8_t> lineBreakOpportunities(std::u32string_view paragraph,
                                            const std::vector<uint8_t>& clusterStarts) {
    std::vector<uint8_t> out(paragraph.size(), 0);
    if (paragraph.empty()) {
        return out;
    }
    out.back() = 1;
    UBreakIterator* iterator = lineIterator();
    if (!iterator) {
        return out;
    }
    // ICU reads UTF-16: each character's first unit, and a character that is
    // not one (a surrogate, past U+10FFFF) read as the replacement character.
    std::u16string units;
    units.reserve(paragraph.size() + paragraph.size() / 4);
    std::vector<int32_t> characterAt; // for each unit, its character
    characterAt.reserve(paragraph.size() + paragraph.size() / 4 + 1);
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        char32_t c = paragraph[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = U'\uFFFD';
        }
        if (c >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
            characterAt.push_back(static_cast<int32_t>(i));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
        characterAt.push_back(static_cast<int32_t>(i));
    }
    characterAt.push_back(static_cast<int32_t>(paragraph.size()));
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator, reinterpret_cast<const UChar*>(units.data()),
                 static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) {
        return out;
    }
    for (int32_t at = ubrk_following(iterator, 0); at != UBRK_DONE; at = ubrk_next(iterator)) {
        // A boundary before character `next`: a line may end after the one before.
        std::size_t next = static_cast<std::size_t>(characterAt[static_cast<std::size_t>(at)]);
        if (next == 0 || next >= paragraph.size() || !clusterStarts[next]) {
            continue;
        }
        out[next - 1] = 1;
    }
    ubrk_setText(iterator, nullptr, 0, &status); // holds no pointer into `units`
    keepKoreanWordsWhole(paragraph, out);
    return out;
}

} // namespace engine

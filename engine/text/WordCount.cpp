// ICU's word break iterator over the UTF-8 text; a segment is a word when its
// rule status says letters, digits, kana or ideographs.
#include "engine/text/WordCount.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>

namespace engine {

int countWords(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > INT32_MAX) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    std::unique_ptr<UText, decltype(&utext_close)> textOwner(text, utext_close);
    UBreakIterator* words = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> wordsOwner(words, ubrk_close);
    if (U_FAILURE(status)) {
        return 0;
    }
    ubrk_setUText(words, text, &status);
    if (U_FAILURE(status)) {
        return 0;
    }
    int count = 0;
    for (int32_t end = ubrk_next(words); end != UBRK_DONE; end = ubrk_next(words)) {
        count += ubrk_getRuleStatus(words) >= UBRK_WORD_NONE_LIMIT ? 1 : 0;
    }
    return count;
}

} // namespace engine

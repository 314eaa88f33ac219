// Words of a text as a reader counts them (ICU's word boundaries): spaces
// where a script has them, the dictionary's words where it has none (Thai,
// Lao, Khmer, Burmese, Chinese, Japanese). Punctuation and emoji are no words.
#pragma once

#include <string_view>

namespace engine {

int countWords(std::string_view utf8);

} // namespace engine

// Text operations of the .story format: lines, blanks and quoting as the asset
// generator's Python (tools/assets/storysrc.py) does them, so the app's own
// converter splits, trims and words its messages exactly the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace story::source {

// The UTF-8 check of the whole file: empty when valid, else Python's reason
// ("invalid start byte", "invalid continuation byte", "unexpected end of data").
std::string utf8Fault(std::string_view text);

// Lines split at every line break Python's str.splitlines knows (\n, \r\n, \r,
// \v, \f, \x1c to \x1e, U+0085, U+2028, U+2029); no empty last line.
std::vector<std::string_view> splitLines(std::string_view text);

// Without the leading and trailing Unicode white space (str.strip).
std::string_view strip(std::string_view text);

// The text split at the first run of white space (str.split(None, 1)).
std::vector<std::string_view> splitFirstBlank(std::string_view text);

// Every part between `separator`s (str.split(sep)).
std::vector<std::string_view> splitAll(std::string_view text, std::string_view separator);

// How often `part` occurs without overlap (str.count).
std::size_t countOf(std::string_view text, std::string_view part);

// Python's repr of a string: 'name', or "it's" when the text holds a quote.
std::string repr(std::string_view text);

// The candidate a misspelt word most likely meant, or empty: at most two edits
// (a third of a long word), ignoring ASCII case, and fewer edits than the word
// is long; the first of equally near ones.
std::string closest(std::string_view word, const std::vector<std::string>& candidates);

// "; did you mean 'Rosa'?" for a near candidate other than the word, else empty.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

// A string as Python's json.dumps(ensure_ascii=False) writes it, quotes included.
std::string jsonString(std::string_view text);

} // namespace story::source

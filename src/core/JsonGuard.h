// Guarded RapidJSON parsing: RapidJSON's DOM parser recurses once per nesting
// level, so deeply nested input is refused before it reaches the parser.
#pragma once

#include <rapidjson/document.h>

#include <string_view>

inline constexpr int MAX_JSON_DEPTH = 64;

// True when no array or object in `text` nests deeper than `maxDepth`. Brackets
// inside strings do not count; the text need not be valid JSON.
bool jsonDepthWithin(std::string_view text, int maxDepth = MAX_JSON_DEPTH);

// Parses `text` into `doc` with the default flags after the depth check. On
// failure `doc` is left as an empty null value and false is returned.
bool parseJsonGuarded(rapidjson::Document& doc, std::string_view text);

// The app's JSON parsing: engine::parseJson (size and depth guards, iterative
// parser) at the app's depth limit.
#pragma once

#include <rapidjson/document.h>

#include <string_view>

inline constexpr int MAX_JSON_DEPTH = 64;

// True when no array or object in `text` nests deeper than `maxDepth`. Brackets
// inside strings do not count; the text need not be valid JSON.
bool jsonDepthWithin(std::string_view text, int maxDepth = MAX_JSON_DEPTH);

// Parses `text` into `doc` through engine::parseJson. On failure `doc` is left as
// an empty null value and false is returned.
bool parseJsonGuarded(rapidjson::Document& doc, std::string_view text);

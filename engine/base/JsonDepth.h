// Bracket depth of a JSON text, counted outside strings, before any parser sees
// it: RapidJSON's default parse recurses once per level, so a deeply nested text
// from outside would otherwise overflow the stack. Header-only, so that the
// reaction service and the story checker share it without linking the engine.
#pragma once

#include <string_view>

namespace engine {

// True when no array or object opens deeper than `maxDepth`. Closing brackets
// never count below zero, so leading "]]]" cannot buy extra depth.
inline bool jsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

} // namespace engine

// The one way a JSON text from outside becomes a RapidJSON document: a size and
// a depth guard, then RapidJSON's iterative parser, which keeps its own stack
// instead of recursing once per level. The depth guard still matters: walking
// and destroying a document recurses. Header-only, like JsonDepth.h, so the
// reaction service and the story checker use it without linking the engine.
#pragma once

#include "engine/base/JsonDepth.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <string_view>

namespace engine {

struct JsonLimits {
    int maxDepth = 64;
    std::size_t maxBytes = std::size_t{32} << 20;
};

enum class JsonRefusal {
    None,
    TooLarge,
    TooDeep,
    // RapidJSON reads a NUL byte as the end of the input, which would hide
    // whatever follows it.
    HasNul,
    // Not JSON; the document holds RapidJSON's error code and offset.
    Malformed,
};

// On refusal `doc` is null (after Malformed it also carries the parse error).
inline JsonRefusal parseJson(rapidjson::Document& doc, std::string_view text,
                             JsonLimits limits = {}) {
    doc.SetNull();
    if (text.size() > limits.maxBytes) {
        return JsonRefusal::TooLarge;
    }
    if (!jsonDepthWithin(text, limits.maxDepth)) {
        return JsonRefusal::TooDeep;
    }
    if (text.find('\0') != std::string_view::npos) {
        return JsonRefusal::HasNul;
    }
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return doc.HasParseError() ? JsonRefusal::Malformed : JsonRefusal::None;
}

} // namespace engine

// Reads and parses one JSON file of the content, turning I/O, encoding and
// syntax errors into findings.
#pragma once

#include "tools/storycheck/ContentFolders.h"
#include "tools/storycheck/Finding.h"

#include <optional>
#include <rapidjson/document.h>
#include <string>
#include <string_view>

namespace velmora::storycheck {

// Parses the first folder's copy of `relative` with RapidJSON's default (strict)
// flags, as the app does. Bytes that are not UTF-8 pass the parser, as they pass
// the app's, so they are a finding of their own and the file is still parsed.
// On a missing file or a syntax error appends a finding and returns nothing.
std::optional<rapidjson::Document> loadJson(const ContentFolders& folders,
                                            const std::string& relative, Findings& findings);

// A JSON string's whole text, NUL bytes included (GetString() would stop there).
inline std::string jsonText(const rapidjson::Value& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

// The member `key` of an object node, or nothing.
inline const rapidjson::Value* member(const rapidjson::Value& node, std::string_view key) {
    const rapidjson::Value name(
        rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    const auto it = node.FindMember(name);
    return it == node.MemberEnd() ? nullptr : &it->value;
}

// A text in double quotes for a message; control bytes (a NUL in a file name,
// say) are shown as \xNN instead of being printed.
std::string quoted(const std::string& text);

} // namespace velmora::storycheck

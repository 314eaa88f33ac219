// Counts lookup on RapidJSON behind the app's depth guard, so a crafted body can
// neither overflow the parser's stack nor put anything but integers on screen.
#include "src/reader/EmojiCounts.h"

#include "src/core/JsonGuard.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace EmojiCounts {

Row forLine(std::string_view json, int lineValue) {
    Row row{};
    // The limit is tested again here because this function also takes text that never came from a
    // file. A text of exactly 1048576 bytes still passes.
    if (json.size() > MAX_FILE_BYTES) {
        return row;
    }
    rapidjson::Document doc;
    if (!parseJsonGuarded(doc, json) || !doc.IsObject()) {
        return row;
    }
    auto outer = doc.FindMember("json");
    if (outer == doc.MemberEnd() || !outer->value.IsObject()) {
        return row;
    }
    std::string key = std::to_string(lineValue);
    auto line = outer->value.FindMember(key.c_str());
    if (line == outer->value.MemberEnd() || !line->value.IsArray()) {
        return row;
    }
    const auto& counts = line->value.GetArray();
    // The loop stops at the shorter of the two lengths, so extra entries are ignored and missing
    // ones keep their zero. The array [3, "x", 7] gives 3, 0, 7, 0, 0.
    for (rapidjson::SizeType e = 0; e < counts.Size() && e < EMOJI_COUNT; ++e) {
        if (counts[e].IsInt64()) {
            row[e] = counts[e].GetInt64();
        }
    }
    return row;
}

Row readForLine(const std::string& path, int lineValue) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // The error is tested along with the size, before the file is opened, so an oversized file is
    // not loaded into memory.
    if (error || size > MAX_FILE_BYTES) {
        return Row{};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Row{};
    }
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return forLine(text, lineValue);
}

} // namespace EmojiCounts

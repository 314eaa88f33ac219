// JSON loading with line-numbered syntax and encoding errors.
#include "tools/storycheck/JsonFile.h"

#include "engine/base/JsonParse.h"
#include "src/story/TextEncoding.h"

#include <algorithm>
#include <fstream>
#include <rapidjson/error/en.h>
#include <sstream>

namespace velmora::storycheck {

namespace {

// RapidJSON's DOM parser recurses once per nesting level, so a hostile or broken
// file could exhaust the stack; scripts never nest deeper than two levels.
constexpr int MAX_DEPTH = 64;

int lineAt(const std::string& text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

} // namespace

std::string quoted(const std::string& text) {
    static const char* const HEX = "0123456789abcdef";
    std::string out = "\"";
    for (const unsigned char c : text) {
        // The unsigned type matters: as a signed char, a UTF-8 byte from 0x80 up would be negative
        // and pass the test for control bytes. Byte 0x1f comes out as \x1f; quotes and backslashes
        // in the text are copied unchanged.
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::optional<rapidjson::Document> loadJson(const ContentFolders& folders,
                                            const std::string& relative, Findings& findings) {
    const std::string shown = folders.shown(relative);
    const auto path = folders.find(relative);
    std::ifstream in;
    if (path) {
        // Binary mode keeps the bytes as stored, so the byte offsets in the findings match the
        // file on platforms whose text mode converts line ends.
        in.open(*path, std::ios::binary);
    }
    // Two failures share one finding: no folder has the file, or the file was found but did not
    // open.
    if (!path || !in) {
        findings.push_back({shown, -1, "file is missing or unreadable"});
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    // No return here: only the first bad byte is reported, and parsing may still add a syntax
    // finding.
    if (const auto bad = story::firstInvalidUtf8(body)) {
        findings.push_back({shown, -1,
                            "invalid UTF-8 at line " + std::to_string(lineAt(body, *bad)) +
                                " (byte " + std::to_string(*bad) +
                                "): save the file as UTF-8; the reader shows such bytes as boxes"});
    }
    rapidjson::Document doc;
    engine::JsonRefusal refusal = engine::parseJson(doc, body, {MAX_DEPTH});
    if (refusal == engine::JsonRefusal::TooDeep) {
        findings.push_back(
            {shown, -1, "nested deeper than " + std::to_string(MAX_DEPTH) + " levels"});
        return std::nullopt;
    }
    if (refusal == engine::JsonRefusal::TooLarge || refusal == engine::JsonRefusal::HasNul) {
        findings.push_back({shown, -1,
                            refusal == engine::JsonRefusal::TooLarge
                                ? "larger than a story file can be"
                                : "contains a NUL byte: save the file as UTF-8 text"});
        return std::nullopt;
    }
    // The document itself carries the parser's error code and a byte offset, which lineAt turns
    // into a line number.
    if (refusal == engine::JsonRefusal::Malformed) {
        findings.push_back({shown, -1,
                            std::string("invalid JSON at line ") +
                                std::to_string(lineAt(body, doc.GetErrorOffset())) + ": " +
                                rapidjson::GetParseError_En(doc.GetParseError())});
        return std::nullopt;
    }
    return doc;
}

} // namespace velmora::storycheck

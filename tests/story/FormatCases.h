// Story ids, line values and branch file names with the format's verdict on
// each. The format library's test and the checker's test both run these, so the
// reader, the checker and the service cannot disagree on one of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formatcases {

struct IdCase {
    std::string id;
    bool valid;
};

inline const std::vector<IdCase> STORY_IDS = {
    {"lantern_path", true},
    {"Story-2", true},
    {std::string(64, 'a'), true},
    {std::string(65, 'a'), false}, // one past the limit the reader and the service hold
    {"", false},
    {"..", false},
    {"a/b", false},
    {"a.json", false},
    {"a b", false},
    {"caf\xc3\xa9", false},
    {std::string("x\0y", 3), false},
};

struct LineCase {
    std::string text;
    std::optional<std::int32_t> exact; // what an author may write, nothing when refused
    std::int32_t reader;               // what the reader makes of it regardless
};

inline const std::vector<LineCase> LINE_VALUES = {
    {"7", 7, 7},
    {"0", 0, 0},
    {"  -5", -5, -5},
    {"+8", 8, 8},
    {"\t\n 42", 42, 42},
    {"007", 7, 7},
    {"2147483647", 2147483647, 2147483647},
    {"-2147483648", INT32_MIN, INT32_MIN},
    {"2147483648", std::nullopt, 2147483647},
    {"-2147483649", std::nullopt, INT32_MIN},
    {"99999999999999999999", std::nullopt, 2147483647},
    {"12abc", std::nullopt, 12},
    {"12 ", std::nullopt, 12},
    {"abc", std::nullopt, 0},
    {"", std::nullopt, 0},
    {"-", std::nullopt, 0},
    {"- 3", std::nullopt, 0},
    {"+-3", std::nullopt, 0},
};

struct FileCase {
    std::string name;
    bool valid;
};

inline const std::vector<FileCase> BRANCH_FILES = {
    {"left.json", true},
    {"act2/left.json", true},
    {"left", true}, // used exactly as written; no extension is added
    {"", false},
    {"/etc/passwd", false},
    {"../list.json", false},
    {"a/../b.json", false},
    {"./left.json", false},
    {"a//b.json", false},
    {"a/", false},
    {"a\\b.json", false},
    {std::string("left.json\0.png", 14), false}, // the file calls would stop at the NUL
};

} // namespace formatcases

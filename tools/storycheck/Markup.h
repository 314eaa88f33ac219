// Emoji markup in message texts ("{name}") and the rules for names that become paths.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::storycheck {

struct Markup {
    std::vector<std::string> emoji; // names between braces, in text order
    bool unclosedBrace = false;     // a "{" with no "}" after it
};

// Scans like the emoji label does: first "{", then the first "}" after it.
Markup scanMarkup(const std::string& text);

// True for a name made only of letters, digits, "_" and "-" (story ids, emoji names).
bool isPlainName(const std::string& name);

// True when a file name stays inside its folder: not empty, not absolute, no
// ".." part and no backslash, so "stories/" + id + "/" + name names a file there.
bool isContainedFileName(const std::string& name);

// The reader's conversion of "lineValue": leading blanks, one sign, digits up to
// the first other character; nothing when the text is not wholly such a number.
std::optional<long long> strictLineValue(const std::string& text);

} // namespace velmora::storycheck

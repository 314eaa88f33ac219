// Markup scanning and name rules.
#include "tools/storycheck/Markup.h"

#include <cctype>

namespace velmora::storycheck {

// In "{a} {b" this finds the name "a" and then sets unclosedBrace. A second "{" before the "}"
// belongs to the name, so "{b{c}" gives "b{c", and "{}" gives an empty name.
Markup scanMarkup(const std::string& text) {
    Markup result;
    size_t from = 0;
    while (true) {
        const size_t open = text.find('{', from);
        if (open == std::string::npos) {
            break;
        }
        const size_t close = text.find('}', open + 1);
        if (close == std::string::npos) {
            result.unclosedBrace = true;
            break;
        }
        result.emoji.push_back(text.substr(open + 1, close - open - 1));
        from = close + 1;
    }
    return result;
}

bool isPlainName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    // std::isalnum is undefined for negative values other than EOF, which a plain char above 0x7f
    // could be.
    for (const unsigned char c : name) {
        if (!std::isalnum(c) && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

bool isContainedFileName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // The "<=" lets a trailing slash be seen: for "a/" start reaches 2, the size, and the empty
    // last part is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<long long> strictLineValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const size_t digits = i;
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        // Testing after each digit stops the loop long before value * 10 could overflow, however
        // many digits follow.
        if (value > 2147483647LL) {
            return std::nullopt; // the reader holds line values in 32 bits
        }
        ++i;
    }
    if (i == digits || i != text.size()) {
        return std::nullopt;
    }
    // The sign, if there is one, sits just before the first digit: in " -12" digits is 2 and
    // text[1] is "-", so the result is -12.
    return (digits > 0 && text[digits - 1] == '-') ? -value : value;
}

} // namespace velmora::storycheck

// Python's string rules for the .story converter, on UTF-8 bytes.
#include "src/story/SourceText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace story::source {

namespace {

// One code point at `at`, and its length in bytes. Text that is not UTF-8 (a
// file name from the disk, say) is read a byte at a time, never past its end.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    const std::size_t need = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    bool whole = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4 && at + need <= text.size());
    for (std::size_t i = 1; whole && i < need; ++i) {
        whole = (byte(i) & 0xC0) == 0x80;
    }
    if (!whole || lead < 0x80) {
        length = 1;
        return lead;
    }
    if (lead < 0xE0) {
        length = 2;
        return (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
    }
    if (lead < 0xF0) {
        length = 3;
        return (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    }
    length = 4;
    return (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) |
           (char32_t(byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

std::u32string codePoints(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0, length = 1; at < text.size(); at += length) {
        out.push_back(decodeAt(text, at, length));
    }
    return out;
}

bool isBlank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isLineBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || (c >= 0x1C && c <= 0x1E) ||
           c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::size_t editDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::u32string lowered(std::string_view text) {
    std::u32string out = codePoints(text);
    for (char32_t& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c += 'a' - 'A';
        }
    }
    return out;
}

} // namespace

std::string utf8Fault(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return "invalid start byte";
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= text.size()) {
                return "unexpected end of data";
            }
            const unsigned char next = at(i + k);
            if (k == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) {
                return "invalid continuation byte";
            }
        }
        i += length;
    }
    return {};
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0, length = 1; at < text.size(); at += length) {
        const char32_t c = decodeAt(text, at, length);
        if (!isLineBreak(c)) {
            continue;
        }
        lines.push_back(text.substr(start, at - start));
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            ++length;
        }
        start = at + length;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

std::string_view strip(std::string_view text) {
    std::size_t begin = 0, length = 1;
    while (begin < text.size() && isBlank(decodeAt(text, begin, length))) {
        begin += length;
    }
    std::size_t end = begin;
    for (std::size_t at = begin; at < text.size(); at += length) {
        if (!isBlank(decodeAt(text, at, length))) {
            end = at + length;
        }
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> splitFirstBlank(std::string_view text) {
    text = strip(text);
    std::size_t length = 1;
    for (std::size_t at = 0; at < text.size(); at += length) {
        if (!isBlank(decodeAt(text, at, length))) {
            continue;
        }
        std::size_t rest = at;
        while (rest < text.size() && isBlank(decodeAt(text, rest, length))) {
            rest += length;
        }
        return {text.substr(0, at), text.substr(rest)};
    }
    if (text.empty()) {
        return {};
    }
    return {text};
}

std::vector<std::string_view> splitAll(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos;) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::size_t countOf(std::string_view text, std::string_view part) {
    return splitAll(text, part).size() - 1;
}

std::string repr(std::string_view text) {
    const bool doubleQuoted =
        text.find('\'') != std::string_view::npos && text.find('"') == std::string_view::npos;
    const char quote = doubleQuoted ? '"' : '\'';
    std::string out(1, quote);
    for (std::size_t at = 0, length = 1; at < text.size(); at += length) {
        const char32_t c = decodeAt(text, at, length);
        if (c == '\\' || c == static_cast<char32_t>(quote)) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || (c >= 0x7F && c <= 0xA0)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out.append(text.substr(at, length));
        }
    }
    return out + quote;
}

std::string closest(std::string_view word, const std::vector<std::string>& candidates) {
    const std::u32string from = lowered(word);
    const std::size_t limit = std::max<std::size_t>(2, from.size() / 3);
    const std::size_t below = std::max<std::size_t>(from.size(), 1);
    std::string best;
    std::size_t bestDistance = SIZE_MAX;
    for (const std::string& candidate : candidates) {
        const std::size_t d = editDistance(from, lowered(candidate));
        if (d <= limit && d < below && d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    const std::string guess = closest(word, candidates);
    if (guess.empty() || guess == word) {
        return {};
    }
    return "; did you mean " + repr(guess) + "?";
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace story::source

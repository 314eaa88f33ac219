// JSON text builders.
#include "engine/base/Json.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    std::size_t length = 0;
    // Allowed range of the second byte; some lead bytes narrow it below, while later bytes use the
    // full 0x80 to 0xBF.
    unsigned char low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0, a second byte below 0xA0 would encode a value that fits in two bytes; after
        // 0xED, one above 0x9F would land in the surrogates.
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same idea for four bytes: 0xF0 needs at least 0x90 to pass U+FFFF, and 0xF4 at most
        // 0x8F to stay within U+10FFFF.
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    // Must precede the reads below, which would otherwise run past the end when the text is cut
    // off inside a character.
    if (i + length > s.size()) {
        return 0;
    }
    if (byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string jsonQuote(std::string_view utf8) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    // Exact when nothing needs escaping: the text plus two quotes. Escapes make the string grow.
    out.reserve(utf8.size() + 2);
    out += '"';
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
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
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += HEX[c >> 4];
                    out += HEX[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        std::size_t length = utf8SequenceLength(utf8, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so a good character after a broken one survives: 0xE2 followed
            // by 'A' gives U+FFFD and then A.
            ++i;
        } else {
            out.append(utf8.substr(i, length));
            i += length;
        }
    }
    out += '"';
    return out;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating NUL, so the end comes from result.ptr. The shortest form of a
    // double fits well within 64 bytes.
    return std::string(buffer, result.ptr);
}

std::string jsonArray(const std::vector<std::string>& jsonElements) {
    std::string out = "[";
    for (std::size_t i = 0; i < jsonElements.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += jsonElements[i];
    }
    return out + "]";
}

std::string jsonStringArray(const std::vector<std::string>& strings) {
    std::vector<std::string> quoted;
    quoted.reserve(strings.size());
    for (const std::string& s : strings) {
        quoted.push_back(jsonQuote(s));
    }
    return jsonArray(quoted);
}

// Each add method calls this first. A non-empty members_ means an earlier member exists and needs
// a comma; repeated names are not detected, and both are written.
void JsonObjectWriter::key(std::string_view name) {
    if (!members_.empty()) {
        members_ += ',';
    }
    members_ += jsonQuote(name);
    members_ += ':';
}

JsonObjectWriter& JsonObjectWriter::addString(std::string_view name, std::string_view value) {
    key(name);
    members_ += jsonQuote(value);
    return *this;
}

JsonObjectWriter& JsonObjectWriter::addInt(std::string_view name, int64_t value) {
    key(name);
    members_ += std::to_string(value);
    return *this;
}

JsonObjectWriter& JsonObjectWriter::addNumber(std::string_view name, double value) {
    key(name);
    members_ += jsonNumber(value);
    return *this;
}

JsonObjectWriter& JsonObjectWriter::addBool(std::string_view name, bool value) {
    key(name);
    members_ += value ? "true" : "false";
    return *this;
}

JsonObjectWriter& JsonObjectWriter::addNull(std::string_view name) {
    key(name);
    members_ += "null";
    return *this;
}

// The text goes in unchecked, so an empty or malformed value makes the whole object invalid.
JsonObjectWriter& JsonObjectWriter::addRaw(std::string_view name, std::string_view json) {
    key(name);
    members_ += json;
    return *this;
}

} // namespace engine

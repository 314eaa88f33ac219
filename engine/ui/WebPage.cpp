// Address parsing and the tag stripper of the web view stand-in.
#include "engine/ui/WebPage.h"

#include <array>
#include <cctype>

namespace engine::webpage {

namespace {

// Splits an address into its scheme and local path, and reduces a page's markup to plain text. The
// path lookup builds on the scheme check, and gives nothing when the address has another scheme or
// names no file. The text reduction first decides whether the page is markup at all, then walks it
// once from front to back, dropping tags, decoding entities and holding back blanks until it knows
// they are needed. Nothing is kept between calls, so they can come in any order.
bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Changes bytes one for one, so an offset found in the lowered copy is also valid in the original
// text; readableText relies on this when it skips a script.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Only the first 512 bytes are searched, so a page whose first such tag comes later is shown as
// plain text.
bool looksLikeMarkup(std::string_view page) {
    std::string head = lower(page.substr(0, 512));
    return head.find("<html") != std::string::npos || head.find("<!doctype") != std::string::npos ||
           head.find("<body") != std::string::npos || head.find("<p>") != std::string::npos;
}

// Tags after which the text continues on a new line.
bool endsBlock(std::string_view name) {
    static constexpr std::array<std::string_view, 14> blocks = {
        "br", "p", "/p", "div", "/div", "li", "/li", "h1", "/h1", "h2", "/h2", "h3", "/h3", "tr"};
    for (std::string_view block : blocks) {
        if (name == block) {
            return true;
        }
    }
    return false;
}

// Appends the decoded character to out. An unknown name or a malformed number appends nothing, and
// since the caller steps past the reference either way, it vanishes from the text.
void appendEntity(std::string_view entity, std::string& out) {
    struct Named {
        std::string_view name;
        std::string_view text;
    };
    static constexpr std::array<Named, 6> named = {
        {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}}};
    for (const Named& n : named) {
        if (entity == n.name) {
            out += n.text;
            return;
        }
    }
    if (entity.size() > 1 && entity[0] == '#') {
        unsigned long code = 0;
        bool hex = entity[1] == 'x' || entity[1] == 'X';
        for (char c : entity.substr(hex ? 2 : 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) ||
                (!hex && !std::isdigit(static_cast<unsigned char>(c)))) {
                return;
            }
            code = code * (hex ? 16 : 10) +
                   static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(c))
                                                  ? c - '0'
                                                  : std::tolower(c) - 'a' + 10);
            // Checked after each digit, so the value is still small when the next one multiplies
            // it and a long number cannot overflow.
            if (code > 0x10FFFF) {
                return;
            }
        }
        // UTF-8 encoding of the code point.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            // For example "&#233;" is 0xE9: the top bits give 0xC3 and the low six bits give 0xA9.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
}

} // namespace

std::string schemeOf(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return {};
    }
    // The first character has already passed the stricter test for a letter. A colon further
    // along, as in "a/b:c", gives no scheme because the slash is refused.
    for (std::size_t i = 1; i < colon; ++i) {
        if (!isSchemeChar(url[i])) {
            return {};
        }
    }
    return std::string(url.substr(0, colon));
}

std::optional<std::string> localPath(std::string_view url) {
    std::string scheme = schemeOf(url);
    if (scheme.empty()) {
        return url.empty() ? std::nullopt : std::optional<std::string>(std::string(url));
    }
    if (lower(scheme) != "file") {
        return std::nullopt;
    }
    std::string_view rest = url.substr(scheme.size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // "file://localhost/x" and "file:///x" both name "/x".
        if (rest.starts_with("localhost/")) {
            // Drops the nine letters of the host but keeps the slash, which begins the path.
            rest.remove_prefix(9);
        }
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    return std::string(rest);
}

std::string readableText(std::string_view page) {
    if (!looksLikeMarkup(page)) {
        return std::string(page);
    }
    std::string out;
    // A run of blanks is only noted here and written as one space once more text follows, so none
    // lands at the start of the output or after a line break.
    bool pendingSpace = false;
    auto newline = [&out, &pendingSpace] {
        pendingSpace = false;
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        // Allows at most one blank line and none at the top: "a</p><p>b" becomes "a", an empty
        // line, then "b", and further block tags in between add nothing.
        if (!out.empty() && !(out.size() >= 2 && out.ends_with("\n\n"))) {
            out += '\n';
        }
    };
    std::size_t i = 0;
    while (i < page.size()) {
        char c = page[i];
        if (c == '<') {
            std::size_t close = page.find('>', i);
            if (close == std::string_view::npos) {
                break;
            }
            std::string tag = lower(page.substr(i + 1, close - i - 1));
            // For a closing tag the search starts after its slash, so "</p>" gives "/p" while
            // "<br/>" gives "br".
            std::size_t nameEnd = tag.find_first_of(" \t\r\n/>", tag[0] == '/' ? 1 : 0);
            std::string name = tag.substr(0, nameEnd);
            i = close + 1;
            if (name == "script" || name == "style" || name == "head") {
                std::size_t end = lower(page.substr(i)).find("</" + name);
                // Stops at the closing tag, which the next round drops like any other tag; without
                // one, the rest of the page is skipped.
                i = end == std::string::npos ? page.size() : i + end;
                continue;
            }
            if (endsBlock(name)) {
                newline();
            }
            continue;
        }
        if (c == '&') {
            std::size_t semi = page.find(';', i);
            // The distance limit keeps a bare ampersand in running text from pairing with a far
            // semicolon; it is then copied as an ordinary character.
            if (semi != std::string_view::npos && semi - i <= 10) {
                if (pendingSpace && !out.empty() && out.back() != '\n') {
                    out += ' ';
                }
                pendingSpace = false;
                appendEntity(page.substr(i + 1, semi - i - 1), out);
                i = semi + 1;
                continue;
            }
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            pendingSpace = true;
            ++i;
            continue;
        }
        if (pendingSpace && !out.empty() && out.back() != '\n') {
            out += ' ';
        }
        pendingSpace = false;
        out += c;
        ++i;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

} // namespace engine::webpage

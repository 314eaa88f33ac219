// Emoji mark scanning.
#include "src/story/EmojiMarkup.h"

namespace story {

// Collects the brace marks of a text in one pass, as byte offsets and a view of each name;
// checking a name and forming its path are left to the helpers below. In "hi {a}!" the mark begins
// at 3, ends at 6 and is named "a". The views are valid only while the scanned text lives.
EmojiMarkup scanEmojiMarkup(std::string_view text) {
    EmojiMarkup markup;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find('{', from);
        if (open == std::string_view::npos) {
            break;
        }
        // A second "{" before the "}" becomes part of the name: "{a{b}" is one mark named "a{b",
        // which isEmojiName rejects.
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) {
            markup.unclosedBrace = true;
            break;
        }
        markup.marks.push_back({open, close + 1, text.substr(open + 1, close - open - 1)});
        from = close + 1;
    }
    return markup;
}

bool isEmojiName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        // Plain ASCII ranges keep out '/', '.' and the bytes of accented letters, whatever the
        // locale.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string emojiPicturePath(std::string_view name) {
    return "emoji_64/" + std::string(name) + ".png";
}

} // namespace story

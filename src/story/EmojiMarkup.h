// Emoji markup in message texts: "{name}" stands for the picture
// "emoji_64/name.png". The first "{" opens a mark and the first "}" after it
// closes it; a "{" with no "}" after it is shown as written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace story {

struct EmojiMark {
    std::size_t begin = 0; // byte offset of the "{"
    std::size_t end = 0;   // byte offset just past the "}"
    std::string_view name; // the text between the braces (a view into the scanned text)
};

struct EmojiMarkup {
    std::vector<EmojiMark> marks; // in text order
    bool unclosedBrace = false;   // a "{" with no "}" after it; it is shown as written
};

EmojiMarkup scanEmojiMarkup(std::string_view text);

// A name that can become a picture path: letters, digits, '_' and '-'.
bool isEmojiName(std::string_view name);

// "emoji_64/" + name + ".png", relative to the content folder.
std::string emojiPicturePath(std::string_view name);

} // namespace story

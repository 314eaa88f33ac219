#include "src/reader/SpokenText.h"

#include "src/story/EmojiMarkup.h"

std::string spokenText(std::string_view text) {
    story::EmojiMarkup markup = story::scanEmojiMarkup(text);
    std::string spoken;
    std::size_t at = 0;
    for (const story::EmojiMark& mark : markup.marks) {
        spoken.append(text.substr(at, mark.begin - at));
        std::string name(mark.name);
        for (char& c : name) {
            if (c == '_' || c == '-') {
                c = ' ';
            }
        }
        spoken += name;
        at = mark.end;
    }
    spoken.append(text.substr(at));
    return spoken;
}

std::string spokenLine(std::string_view speaker, std::string_view text) {
    std::string spoken = spokenText(text);
    if (speaker.empty()) {
        return spoken;
    }
    return std::string(speaker) + ": " + spoken;
}

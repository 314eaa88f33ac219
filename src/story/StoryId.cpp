// The story id rule.
#include "src/story/StoryId.h"

namespace story {

bool isValidStoryId(std::string_view id) {
    if (id.empty() || id.size() > MAX_STORY_ID_LENGTH) {
        return false;
    }
    for (char c : id) {
        // Spelled-out ASCII ranges keep the rule free of the locale; bytes of 0x80 and up fail
        // whether char is signed or not.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace story

// Story file names and paths.
#include "src/story/ScriptFiles.h"

#include "src/story/StoryId.h"

namespace story {

// Whole-name checks run first, then each part between slashes is judged on its own, so "..a"
// passes and "a/../b" does not.
bool isValidStoryFileName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound is inclusive to catch a trailing slash: for "a/", start reaches 2, the size, and
    // the empty last part is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::string> storyFilePath(std::string_view storyId, std::string_view file) {
    if (!isValidStoryId(storyId) || !isValidStoryFileName(file)) {
        return std::nullopt;
    }
    return "stories/" + std::string(storyId) + "/" + std::string(file);
}

} // namespace story

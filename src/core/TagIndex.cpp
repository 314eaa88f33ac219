// Palette hand-out for the tag index.
#include "src/core/TagIndex.h"

#include <algorithm>

void populateTagIndex(const std::vector<StoryInfo>& stories, std::vector<std::string>& tagNames,
                      TagColorMap& tagColors) {
    std::vector<std::vector<std::string>> tagsPerStory;
    tagsPerStory.reserve(stories.size());
    for (const StoryInfo& story : stories) {
        tagsPerStory.push_back(story.tags);
    }
    populateTagIndex(tagsPerStory, tagNames, tagColors);
}

void populateTagIndex(const std::vector<std::vector<std::string>>& tagsPerStory,
                      std::vector<std::string>& tagNames, TagColorMap& tagColors) {
    std::size_t nextColor = 0;
    tagColors.try_emplace(ALL_TAG, ALL_TAG_COLOR);
    for (const std::vector<std::string>& tags : tagsPerStory) {
        for (const std::string& tag : tags) {
            if (std::find(tagNames.begin(), tagNames.end(), tag) != tagNames.end()) {
                continue;
            }
            tagNames.push_back(tag);
            // Taken from the palette even when the name already has a colour
            // ("All"), so later tags keep their places in the palette order.
            tagColors.try_emplace(tag, TAG_COLORS[nextColor % TAG_COLORS.size()]);
            ++nextColor;
        }
    }
}

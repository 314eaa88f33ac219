// The tag index: a colour for every tag of the story list, handed out from a
// fixed palette in order of first appearance. VelGame holds the result.
#pragma once

#include "engine/base/Color.h"
#include "src/core/StoryList.h"

#include <array>
#include <map>
#include <string>
#include <vector>

inline constexpr std::array<engine::Color3B, 16> TAG_COLORS = {{
    {200, 20, 62},
    {146, 37, 239},
    {86, 159, 150},
    {142, 42, 255},
    {124, 182, 24},
    {236, 48, 48},
    {27, 112, 226},
    {255, 126, 0},
    {20, 200, 62},
    {46, 137, 239},
    {150, 159, 86},
    {42, 142, 255},
    {24, 182, 124},
    {48, 248, 48},
    {227, 112, 26},
    {255, 0, 126},
}};

inline constexpr const char* ALL_TAG = "All";
inline constexpr engine::Color3B ALL_TAG_COLOR = {255, 0, 126};

using TagColorMap = std::map<std::string, engine::Color3B>;

// Adds the tags of `stories` to the index: "All" first, then every new name in
// document order takes the next palette colour. Past the 16th distinct name the
// palette starts over, so an index never reads beyond it.
void populateTagIndex(const std::vector<StoryInfo>& stories, std::vector<std::string>& tagNames,
                      TagColorMap& tagColors);
// The same from the tags of each story in order (readStoryListTags).
void populateTagIndex(const std::vector<std::vector<std::string>>& tagsPerStory,
                      std::vector<std::string>& tagNames, TagColorMap& tagColors);

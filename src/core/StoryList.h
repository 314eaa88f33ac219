// The story list document "stories/list.json": which stories exist, in catalogue
// order. Read afresh at every use and never written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct StoryInfo {
    std::string id; // "namespace", always a safe story id
    std::string title;
    std::string author;
    std::vector<std::string> tags; // the string elements of "tags", in order
};

inline constexpr std::string_view STORY_LIST_PATH = "stories/list.json";

// A missing, unreadable, unparsable or non-array list gives no stories. A story
// without a string "namespace", or whose namespace is not a safe id, is skipped;
// a missing "title" or "author" is empty text.
std::vector<StoryInfo> parseStoryList(std::string_view json);
std::vector<StoryInfo> readStoryList();

// The "tags" of every story object of the list in document order, those whose
// story is skipped included: tag colours are handed out over the whole
// document, so a refused story must not move every later tag to another colour.
std::vector<std::vector<std::string>> parseStoryListTags(std::string_view json);
std::vector<std::vector<std::string>> readStoryListTags();

// Where a story's text measures are kept between runs (engine/text/
// TextMeasureStore.h), beside the save and never inside it, and what they
// depend on: the story's files, the faces, the frame, the text size.
#pragma once

#include "engine/platform/Value.h"

#include <string>

namespace measure_file {

// "save/" + id + ".measures" under the writable folder: beside the save file,
// its own file, which the save never names.
std::string path(const std::string& storyId);
// The story files named by `readingPath` (and "story.json"), the reader's faces,
// the frame's width and content scale, and the text size.
std::string fingerprint(const std::string& storyId, const engine::Value::Array& readingPath,
                        bool largeText);
// Opens the store on this story's file; the folder is made when missing.
// Writes what the last open file gained first.
void open(const std::string& storyId, const engine::Value::Array& readingPath, bool largeText);
// Writes and closes the store when it is on this story's file.
void close(const std::string& storyId);

} // namespace measure_file

// A saved place that survives story updates. A save record names a script file
// and the index of the last node shown; it also keeps the line value of the last
// line at or before that node and how many nodes after that line the place lies,
// so that when an author inserts or removes lines the place is found again by
// its line, not by a position that now points elsewhere.
#pragma once

#include "engine/platform/Value.h"
#include "src/reader/StoryScript.h"
#include "src/story/PlaceAnchor.h"

#include <cstdint>
#include <optional>
#include <string>

using story::PlaceAnchor;

// Record keys. "json" and "index" are the only ones older builds know, and the
// only ones they read, so a file written here still opens there.
inline constexpr const char* PLACE_FILE_KEY = "json";
inline constexpr const char* PLACE_INDEX_KEY = "index";
inline constexpr const char* PLACE_LINE_KEY = "lineValue";
inline constexpr const char* PLACE_OFFSET_KEY = "lineOffset";
// The anchoring line's own index when the record was written. An older build
// moving the place rewrites "index" only; index != lineIndex + lineOffset then
// shows the anchor is stale, and the record is read by its index.
inline constexpr const char* PLACE_LINE_INDEX_KEY = "lineIndex";

// The last valid line (a text node) at or before `index`; nothing when there is
// none, e.g. a file that opens with announcements read up to one of them.
std::optional<PlaceAnchor> anchorAt(const StoryScript& script, int index);

// story::reanchoredIndex over the reader's decoded nodes.
int reanchoredIndex(const StoryScript& script, int64_t savedIndex, const PlaceAnchor& anchor);

// {"json": file, "index": index} plus the anchor keys when the place has one.
engine::Value placeRecord(const std::string& file, int index, const StoryScript& script);

// The anchor kept in a record; nothing for records of older builds, records an
// older build has moved on since, or keys of the wrong type: those are read by
// their index alone.
std::optional<PlaceAnchor> recordAnchor(const engine::Value& record);

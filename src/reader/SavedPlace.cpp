// Save-record anchors: the line a saved place hangs on, and finding it again.
#include "src/reader/SavedPlace.h"

#include <limits>

namespace {

// The line value node `index` carries for the reader: a valid text node's.
std::optional<std::int32_t> lineOf(const StoryScript& script, int index) {
    // An index outside the file, an entry that is not an object, or a text node marked with a
    // problem is not valid here, so a saved place is never hung on a line the reader would skip.
    const ScriptNode node = script.node(index);
    if (node.isValid() && node.kind == NodeKind::Text) {
        return node.lineValue;
    }
    return std::nullopt;
}

} // namespace

std::optional<PlaceAnchor> anchorAt(const StoryScript& script, int index) {
    return story::anchorAt(index, script.nodeCount(), [&](int i) { return lineOf(script, i); });
}

// The shared search sees the script only through these two callbacks, one giving a node's line
// value and one telling whether it is a choice. The saved index stays 64-bit until the search is
// done, because records store 64-bit integers.
int reanchoredIndex(const StoryScript& script, int64_t savedIndex, const PlaceAnchor& anchor) {
    return static_cast<int>(story::reanchoredIndex(
        savedIndex, anchor, script.nodeCount(), [&](int i) { return lineOf(script, i); },
        [&](int i) { return script.node(i).kind == NodeKind::Choice; }));
}

engine::Value placeRecord(const std::string& file, int index, const StoryScript& script) {
    engine::Value::Dictionary entry;
    entry.append(PLACE_FILE_KEY, engine::Value(file));
    entry.append(PLACE_INDEX_KEY, engine::Value(index));
    // With index 12 and the last valid line at node 10, the record keeps offset 2 and line index
    // 10. Without such a line the three anchor keys are left out together, which recordAnchor
    // reads as no anchor.
    if (auto anchor = anchorAt(script, index)) {
        entry.append(PLACE_LINE_KEY, engine::Value(anchor->lineValue));
        entry.append(PLACE_OFFSET_KEY, engine::Value(anchor->offset));
        entry.append(PLACE_LINE_INDEX_KEY, engine::Value(index - anchor->offset));
    }
    return engine::Value(std::move(entry));
}

std::optional<PlaceAnchor> recordAnchor(const engine::Value& record) {
    const engine::Value* line = record.find(PLACE_LINE_KEY);
    const engine::Value* offset = record.find(PLACE_OFFSET_KEY);
    const engine::Value* lineIndex = record.find(PLACE_LINE_INDEX_KEY);
    const engine::Value* index = record.find(PLACE_INDEX_KEY);
    if (!line || !line->isInt() || !offset || !offset->isInt() || !lineIndex ||
        !lineIndex->isInt() || !index || !index->isInt()) {
        return std::nullopt;
    }
    // For a record written at 10 + 2 = 12, an index later rewritten to 15 no longer matches, so
    // the anchor is dropped.
    if (index->asInt() != lineIndex->asInt() + offset->asInt()) {
        return std::nullopt; // moved on by a build that does not keep anchors
    }
    // Stored integers are wider than int, so the limits are checked before the casts below, which
    // could otherwise turn a damaged value into a plausible line. A negative offset would put the
    // place before its own line.
    constexpr int64_t LOW = std::numeric_limits<int>::min(), HIGH = std::numeric_limits<int>::max();
    if (line->asInt() < LOW || line->asInt() > HIGH || offset->asInt() < 0 ||
        offset->asInt() > HIGH) {
        return std::nullopt;
    }
    return PlaceAnchor{static_cast<int>(line->asInt()), static_cast<int>(offset->asInt())};
}

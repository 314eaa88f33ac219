// Save-record anchors: the line a saved place hangs on, and finding it again.
#include "src/reader/SavedPlace.h"

#include <algorithm>
#include <limits>

namespace {

bool carriesLine(const StoryScript& script, int64_t index, int lineValue) {
    if (index < 0 || index >= script.nodeCount()) {
        return false;
    }
    const ScriptNode node = script.node(static_cast<int>(index));
    return node.isValid() && node.kind == NodeKind::Text && node.lineValue == lineValue;
}

} // namespace

std::optional<PlaceAnchor> anchorAt(const StoryScript& script, int index) {
    for (int i = std::min(index, script.nodeCount() - 1); i >= 0; --i) {
        const ScriptNode node = script.node(i);
        if (node.isValid() && node.kind == NodeKind::Text) {
            return PlaceAnchor{node.lineValue, index - i};
        }
    }
    return std::nullopt;
}

int reanchoredIndex(const StoryScript& script, int64_t savedIndex, const PlaceAnchor& anchor) {
    const int count = script.nodeCount();
    int64_t index = savedIndex;
    if (!carriesLine(script, savedIndex - anchor.offset, anchor.lineValue)) {
        for (int i = 0; i < count; ++i) {
            if (carriesLine(script, i, anchor.lineValue)) {
                index = int64_t(i) + anchor.offset;
                break;
            }
        }
    }
    index = std::clamp<int64_t>(index, -1, count - 1);
    if (index >= 0 && script.node(static_cast<int>(index)).kind == NodeKind::Choice) {
        --index;
    }
    return static_cast<int>(index);
}

engine::Value placeRecord(const std::string& file, int index, const StoryScript& script) {
    engine::Value::Dictionary entry;
    entry.append(PLACE_FILE_KEY, engine::Value(file));
    entry.append(PLACE_INDEX_KEY, engine::Value(index));
    if (auto anchor = anchorAt(script, index)) {
        entry.append(PLACE_LINE_KEY, engine::Value(anchor->lineValue));
        entry.append(PLACE_OFFSET_KEY, engine::Value(anchor->offset));
    }
    return engine::Value(std::move(entry));
}

std::optional<PlaceAnchor> recordAnchor(const engine::Value& record) {
    const engine::Value* line = record.find(PLACE_LINE_KEY);
    const engine::Value* offset = record.find(PLACE_OFFSET_KEY);
    if (!line || !line->isInt() || !offset || !offset->isInt()) {
        return std::nullopt;
    }
    constexpr int64_t LOW = std::numeric_limits<int>::min(), HIGH = std::numeric_limits<int>::max();
    if (line->asInt() < LOW || line->asInt() > HIGH || offset->asInt() < 0 ||
        offset->asInt() > HIGH) {
        return std::nullopt;
    }
    return PlaceAnchor{static_cast<int>(line->asInt()), static_cast<int>(offset->asInt())};
}

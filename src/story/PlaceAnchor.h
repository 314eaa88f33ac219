// Anchoring a saved place on a line, and finding it again in a newer version of
// the file. A place is a node index; its anchor is the last line (a node with a
// line value) at or before it and how many nodes after that line it lies. The
// reader re-anchors saved places this way; velmora-storycheck --against runs
// the same steps to tell authors which places an update moves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace story {

struct PlaceAnchor {
    std::int32_t lineValue = 0;
    std::int32_t offset = 0; // nodes between the anchoring line and the place
};

// `lineAt(i)` gives the line value node i carries (std::optional<int32_t>,
// nothing for announcements, pictures, choices and broken nodes).
template <class LineAt>
std::optional<PlaceAnchor> anchorAt(std::int64_t index, std::int64_t count, LineAt lineAt) {
    for (std::int64_t i = std::min(index, count - 1); i >= 0; --i) {
        if (std::optional<std::int32_t> line = lineAt(static_cast<int>(i))) {
            return PlaceAnchor{*line, static_cast<std::int32_t>(index - i)};
        }
    }
    return std::nullopt;
}

// Where a place saved at `savedIndex` with `anchor` stands now: the saved index
// while its line is still where the anchor says; else the same offset after the
// first node carrying the anchor's line value; else the saved index. Clamped to
// the file (-1 to count - 1) and moved off a choice node (`isChoice(i)`), since
// the reader shows a choice by asking it again on the next tap.
template <class LineAt, class IsChoice>
std::int64_t reanchoredIndex(std::int64_t savedIndex, const PlaceAnchor& anchor, std::int64_t count,
                             LineAt lineAt, IsChoice isChoice) {
    auto carries = [&](std::int64_t i) {
        return i >= 0 && i < count && lineAt(static_cast<int>(i)) == anchor.lineValue;
    };
    std::int64_t index = savedIndex;
    if (!carries(savedIndex - anchor.offset)) {
        for (std::int64_t i = 0; i < count; ++i) {
            if (carries(i)) {
                index = i + anchor.offset;
                break;
            }
        }
    }
    index = std::clamp<std::int64_t>(index, -1, count - 1);
    if (index >= 0 && isChoice(static_cast<int>(index))) {
        --index;
    }
    return index;
}

} // namespace story

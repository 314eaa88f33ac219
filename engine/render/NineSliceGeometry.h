// Splits a frame into nine patches for a given shown size: corners keep their
// size, edges stretch along one axis, the centre along both. Pure geometry in
// frame pixels (source) and node units (destination).
#pragma once

#include "engine/base/Geometry.h"

#include <array>

namespace engine {

struct NineSlicePatch {
    Rect source;      // in frame pixels, y down from the frame's top-left
    Rect destination; // in node units, y up from the node's bottom-left
};

// `frameSize` in node units, `insets` the centre rectangle in node units from the
// frame's top-left, `size` the size shown. `pixelsPerUnit` converts units to frame
// pixels. When `size` is smaller than the corners, they shrink proportionally.
// Patches that come out empty have zero size and can be skipped.
std::array<NineSlicePatch, 9> sliceNine(Size frameSize, Rect insets, Size size,
                                        float pixelsPerUnit);

// The middle third of each side: the insets a nine-slice has until told otherwise.
Rect defaultCapInsets(Size frameSize);

} // namespace engine

/*
 * Works out, for one picture frame, where nine source pieces lie and where each lands at the shown
 * size. Each axis is cut independently into three bands, then the rows and columns are crossed
 * into patches, top row first.
 */
#include "engine/render/NineSliceGeometry.h"

#include <algorithm>

namespace engine {

namespace {

// Edges of the three bands along one axis, in source and destination units.
struct Bands {
    float src[4];
    float dst[4];
};

// With frame 30, caps at 10 and 20 and 15 shown, both corners are 10 and their sum 20 exceeds 15,
// so the ratio 0.75 makes each 7.5 and the middle band empty.
Bands bands(float frame, float capStart, float capEnd, float shown) {
    float first = std::clamp(capStart, 0.f, frame);
    // capEnd is a position, not a thickness; the upper bound keeps the corners from overlapping in
    // the source.
    float last = std::clamp(frame - capEnd, 0.f, frame - first);
    float corners = first + last;
    float ratio = (corners > shown && corners > 0) ? shown / corners : 1.f;
    float dFirst = first * ratio;
    float dLast = last * ratio;
    return {{0, first, frame - last, frame}, {0, dFirst, shown - dLast, shown}};
}

} // namespace

Rect defaultCapInsets(Size frameSize) {
    return {frameSize.width / 3, frameSize.height / 3, frameSize.width / 3, frameSize.height / 3};
}

std::array<NineSlicePatch, 9> sliceNine(Size frameSize, Rect insets, Size size,
                                        float pixelsPerUnit) {
    Bands h = bands(frameSize.width, insets.minX(), insets.maxX(), size.width);
    // Insets are measured from the top; destination bands run bottom-up.
    Bands v = bands(frameSize.height, insets.minY(), insets.maxY(), size.height);
    std::array<NineSlicePatch, 9> patches{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            NineSlicePatch& p = patches[row * 3 + col];
            float sx0 = h.src[col], sx1 = h.src[col + 1];
            float sy0 = v.src[row], sy1 = v.src[row + 1];
            p.source = Rect(sx0 * pixelsPerUnit, sy0 * pixelsPerUnit,
                            std::max(sx1 - sx0, 0.f) * pixelsPerUnit,
                            std::max(sy1 - sy0, 0.f) * pixelsPerUnit);
            float dx0 = h.dst[col], dx1 = h.dst[col + 1];
            // Flips the axis: at height 30, a top band of 0 to 10 lands between y 20 and 30.
            float top = size.height - v.dst[row], bottom = size.height - v.dst[row + 1];
            p.destination =
                Rect(dx0, bottom, std::max(dx1 - dx0, 0.f), std::max(top - bottom, 0.f));
        }
    }
    return patches;
}

} // namespace engine

// The row loops every draw ends in: copy-blend a row of premultiplied pixels,
// fill or blend a row with one colour, one colour through a row of coverage
// runs and edge pixels, and the bilinear sample of one pixel.
// Each call goes to the kernels of the best instruction-set level the machine
// runs (SpanKernels.h: scalar, SSE2, AVX2, NEON); the bilinear sample may
// differ from the scalar one by one level per channel.
#pragma once

#include "engine/render/CoverageRuns.h"

#include <cstdint>

namespace engine::span {

// dst = src over dst, for `count` pixels.
void overRow(uint32_t* dst, const uint32_t* src, int count);
// dst = color over dst.
void overColor(uint32_t* dst, int count, uint32_t color);
void fill(uint32_t* dst, int count, uint32_t color);
// The rows `upper` and `lower` mixed with weight wy (0..255 towards `lower`),
// then drawn over dst: the vertical half of a separable bilinear scale.
void mixRowsOver(uint32_t* dst, const uint32_t* upper, const uint32_t* lower, int count,
                 uint32_t wy);
// Like mixRowsOver, into `out` instead of over a destination.
void mixRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count, uint32_t wy);
// One colour over the fully covered runs of a mask row, mask column c landing
// on row[offset + c]: a fill where the colour is opaque.
void fillRuns(uint32_t* row, int offset, const CoverageRun* runs, int count, uint32_t color);
// row[offset + columns[i]] = (color x coverage[i]) over it: the partly covered
// pixels of a mask row, four at a time whatever their distance.
void overCoveredPixels(uint32_t* row, int offset, const uint16_t* columns, const uint8_t* coverage,
                       int count, uint32_t color);
// Coverage over coverage: dst = alpha(src) + dst x (1 - alpha(src)), for
// composing pictures' alpha into a one-byte-a-pixel mask row.
void alphaOverMaskRow(uint8_t* dst, const uint32_t* src, int count);
// dst = (src x tint) over dst, tint a premultiplied colour multiplied channel-wise.
void overRowTinted(uint32_t* dst, const uint32_t* src, int count, uint32_t tint);
// dst = src x alpha(dst), channel by channel: the source kept as far as the
// destination is opaque (BlendFunc::maskedByDestination, the round mask).
void maskedByDestinationRow(uint32_t* dst, const uint32_t* src, int count);
// One source row resampled: out[k] = row[start[k]] and row[start[k] + 1] mixed
// with weight[k] (0..256 towards the second). `weights8` holds, per column,
// eight 16-bit lanes: four of 256 - weight, then four of weight.
void resampleRow(uint32_t* out, const uint32_t* row, const int* start, const uint16_t* weights8,
                 int count);
// Bilinear blend of the 2 x 2 block whose top pair is at `top` (pixels a, b)
// and bottom pair at `bottom`, weights 0..255 towards b and towards the bottom.
uint32_t bilinear(uint32_t topA, uint32_t topB, uint32_t bottomA, uint32_t bottomB, uint32_t wx,
                  uint32_t wy);

} // namespace engine::span

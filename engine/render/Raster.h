// The rasterising primitives on a target Image: fills, vertical gradients and
// transformed, bilinear-filtered image draws with blend factors, all limited to
// a clip rectangle in target pixels. Pure functions of their arguments; the
// Renderer maps nodes and design units onto them.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Blend.h"
#include "engine/render/CoverageRuns.h"
#include "engine/render/Image.h"

#include <cstdint>

namespace engine::raster {

// One premultiplied source pixel blended onto one destination pixel.
uint32_t blendPixel(uint32_t src, uint32_t dst, BlendFunc func);

// A span of one colour blended onto a row.
void blendSpan(uint32_t* dst, int count, uint32_t color, BlendFunc func);

// A pixel rectangle of one premultiplied colour.
void fillRect(Image& target, const IntRect& clip, const IntRect& rect, uint32_t color,
              BlendFunc func = BlendFunc::sourceOver());

// A rectangle of a node's space under `localToPixel`, coloured from `bottom`
// (at the rectangle's minimum y) to `top` (at its maximum y); straight-alpha
// colours. Equal colours make a solid fill. A pixel is covered when its centre is.
// Every pixel is worked out on its own, so a smaller clip leaves the others as they were
// (the same holds for fillRect and drawMask).
void fillGradient(Image& target, const IntRect& clip, const AffineTransform& localToPixel,
                  const Rect& localRect, Color4B bottom, Color4B top,
                  BlendFunc func = BlendFunc::sourceOver());

// Draws `sourceRect` of `source` mapped by `sourceToPixel` (source pixel
// coordinates to target pixel coordinates), sampling bilinearly with the edges
// of `sourceRect` clamped, multiplying every sample by the premultiplied
// `tint`, then blending with `func`. Integer translations copy pixels without
// filtering; axis-aligned scales precompute their column weights.
// `covered`, where given, is the pixel rectangle `sourceRect` maps to, worked
// out by the caller with better precision than the transform holds: a source
// far into a sheet stretched a hundredfold puts a translation of 1e5 into the
// transform, whose float error (1/128 of a pixel) could open a seam where two
// patches meet. It decides which pixels are drawn; the transform still samples.
// `window`, where given, limits the pixels written without changing any of
// them: the pixels inside it come out as the whole draw would leave them, so
// a frame can be redrawn in parts. (A smaller `clip` may sample differently:
// the clip's edge is where the sampling walk starts.)
// `patch`, where given, takes a turned draw instead of the target: the pixels
// it would write, laid over transparent pixels covering `patch->at` of the
// target (empty, and nothing drawn, for a draw that is not turned). Blitted
// plain onto the target, a patch of a source-over draw leaves exactly what
// the draw would have.
struct Patch {
    Image pixels;
    IntRect at;
};
void drawImage(Image& target, const IntRect& clip, const Image& source, const IntRect& sourceRect,
               const AffineTransform& sourceToPixel, uint32_t tint = 0xFFFFFFFFu,
               BlendFunc func = BlendFunc::sourceOver(), const Rect* covered = nullptr,
               const IntRect* window = nullptr, Patch* patch = nullptr);
// Whether drawImage takes `sourceToPixel` as a turned (or skewed) map.
bool isTurned(const AffineTransform& sourceToPixel);

// One premultiplied colour through `mask`, its top-left corner on target
// pixel (x, y), source-over.
void drawMask(Image& target, const IntRect& clip, const CoverageRuns& mask, int x, int y,
              uint32_t color);

} // namespace engine::raster

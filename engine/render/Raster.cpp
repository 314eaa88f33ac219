// Rasteriser inner loops. drawImage picks one of four paths: a whole-pixel
// shift (rows blended straight), a stretched patch of one colour (a fill), an
// axis-aligned scale (separable weights per column) and any affine transform
// (16.16 fixed-point walk). All sample the same way, so the fast paths agree
// with the general one.
#include "engine/render/Raster.h"

#include "engine/render/Pixel.h"
#include "engine/render/SpanKernels.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace engine::raster {

namespace {

using namespace pixel;

constexpr float EPS = 1e-4f;

uint32_t factorChannel(BlendFactor f, uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da) {
    switch (f) {
    case BlendFactor::Zero:
        return 0;
    case BlendFactor::One:
        return 255;
    case BlendFactor::SrcAlpha:
        return sa;
    case BlendFactor::OneMinusSrcAlpha:
        return 255 - sa;
    case BlendFactor::DstAlpha:
        return da;
    case BlendFactor::OneMinusDstAlpha:
        return 255 - da;
    case BlendFactor::SrcColor:
        return sc;
    case BlendFactor::OneMinusSrcColor:
        return 255 - sc;
    case BlendFactor::DstColor:
        return dc;
    case BlendFactor::OneMinusDstColor:
        return 255 - dc;
    }
    return 0;
}

// The bilinear sample at (u, v) in 16.16 fixed point, already shifted by half a
// pixel, with neighbours clamped to [x0, x1) x [y0, y1).
inline uint32_t sampleBilinear(const span::Kernels& kernels, const Image& src, int u, int v, int x0,
                               int x1, int y0, int y1) {
    int sx = u >> 16;
    int sy = v >> 16;
    uint32_t wx = (static_cast<uint32_t>(u) >> 8) & 0xFF;
    uint32_t wy = (static_cast<uint32_t>(v) >> 8) & 0xFF;
    int ax = std::clamp(sx, x0, x1 - 1);
    int bx = std::clamp(sx + 1, x0, x1 - 1);
    int ay = std::clamp(sy, y0, y1 - 1);
    int by = std::clamp(sy + 1, y0, y1 - 1);
    const uint32_t* r0 = src.row(ay);
    const uint32_t* r1 = src.row(by);
    // Clear all round (the corners of a round picture): clear at every level.
    if ((r0[ax] | r0[bx] | r1[ax] | r1[bx]) == 0) {
        return 0;
    }
    return kernels.bilinear(r0[ax], r0[bx], r1[ax], r1[bx], wx, wy);
}

inline void put(uint32_t* d, uint32_t s, uint32_t tint, BlendFunc func, bool plain) {
    if (plain) {
        uint32_t a = alpha(s);
        if (a == 255) {
            *d = s;
        } else if (a != 0) {
            *d = over(s, *d);
        }
        return;
    }
    if (tint != 0xFFFFFFFFu) {
        s = modulate(s, tint);
    }
    if (func.isSourceOver()) {
        if (alpha(s) != 0) {
            *d = over(s, *d);
        }
    } else {
        *d = blendPixel(s, *d, func);
    }
}

// Rounding without a library call, for values already known to be small.
int roundSmall(float v) {
    return static_cast<int>(v < 0 ? v - 0.5f : v + 0.5f);
}

bool nearInteger(float v) {
    return std::fabs(v - static_cast<float>(roundSmall(v))) < 1e-3f;
}

// Pixels whose centres fall inside [lo, hi), both edges taken a hair to the
// left. Two pictures that meet edge to edge (the patches of a nine-slice)
// compute their shared edge apart, through different transforms; where it
// falls on a pixel centre the two results may land on either side of it, and
// that column would belong to neither and show through (or to both, blending
// twice). With the shift a centre within the tolerance of the edge goes to the
// right-hand picture whichever way each result rounded. The tolerance is far
// above float error at frame coordinates and far below anything visible.
constexpr float EDGE_TOLERANCE = 1.f / 512;

// A map whose determinant overflows or underflows has an inverse holding
// infinities or NaN, whose conversions to pixel and source indexes would be
// undefined: such a map draws nothing.
bool finiteInverse(const AffineTransform& m, AffineTransform& inverse) {
    inverse = m.inverted();
    return std::isfinite(inverse.a) && std::isfinite(inverse.b) && std::isfinite(inverse.c) &&
           std::isfinite(inverse.d) && std::isfinite(inverse.tx) && std::isfinite(inverse.ty);
}

void centreSpan(float lo, float hi, int& first, int& end) {
    // Clamped before the conversion: a node scaled without bound or placed at
    // a non-finite position must give an empty or frame-sized span, never an
    // out-of-range integer conversion.
    constexpr float LIMIT = 1 << 24;
    if (!(lo <= hi)) {
        first = end = 0;
        return;
    }
    lo = std::clamp(lo, -LIMIT, LIMIT);
    hi = std::clamp(hi, -LIMIT, LIMIT);
    first = static_cast<int>(std::ceil(lo - 0.5f - EDGE_TOLERANCE));
    end = static_cast<int>(std::ceil(hi - 0.5f - EDGE_TOLERANCE));
}

uint32_t lerpColor(Color4B a, Color4B b, float t) {
    auto mix = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
    };
    return premultiply(Color4B(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)));
}

bool isUniform(const Image& image, const IntRect& rect) {
    uint32_t first = image.pixel(rect.x, rect.y);
    for (int y = rect.y; y < rect.bottom(); ++y) {
        const uint32_t* row = image.row(y);
        for (int x = rect.x; x < rect.right(); ++x) {
            if (row[x] != first) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

uint32_t blendPixel(uint32_t src, uint32_t dst, BlendFunc func) {
    if (func.isSourceOver()) {
        return over(src, dst);
    }
    uint32_t sa = alpha(src);
    uint32_t da = alpha(dst);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sc = (src >> shift) & 0xFF;
        uint32_t dc = (dst >> shift) & 0xFF;
        uint32_t v = mul255(sc, factorChannel(func.src, sc, sa, dc, da)) +
                     mul255(dc, factorChannel(func.dst, sc, sa, dc, da));
        out |= std::min<uint32_t>(v, 255) << shift;
    }
    return out;
}

void blendSpan(uint32_t* dst, int count, uint32_t color, BlendFunc func) {
    if (func.isSourceOver()) {
        uint32_t a = alpha(color);
        if (a == 255) {
            span::activeKernels().fill(dst, count, color);
        } else if (a != 0) {
            span::activeKernels().overColor(dst, count, color);
        }
        return;
    }
    if (func == BlendFunc::replace()) {
        span::activeKernels().fill(dst, count, color);
        return;
    }
    for (int i = 0; i < count; ++i) {
        dst[i] = blendPixel(color, dst[i], func);
    }
}

void fillRect(Image& target, const IntRect& clip, const IntRect& rect, uint32_t color,
              BlendFunc func) {
    IntRect r = rect.intersection(clip).intersection(target.bounds());
    if (r.isEmpty()) {
        return;
    }
    if (func.isSourceOver() && alpha(color) == 255) {
        // The commonest fill (backgrounds, opaque panels): rows straight into
        // the store loop.
        auto fillRow = span::activeKernels().fill;
        uint32_t* row = target.row(r.y) + r.x;
        for (int y = r.y; y < r.bottom(); ++y, row += target.width()) {
            fillRow(row, r.width, color);
        }
        return;
    }
    for (int y = r.y; y < r.bottom(); ++y) {
        blendSpan(target.row(y) + r.x, r.width, color, func);
    }
}

void fillGradient(Image& target, const IntRect& clip, const AffineTransform& localToPixel,
                  const Rect& localRect, Color4B bottom, Color4B top, BlendFunc func) {
    if (localRect.isEmpty()) {
        return;
    }
    const AffineTransform& m = localToPixel;
    AffineTransform inv;
    if (!finiteInverse(m, inv)) {
        return;
    }
    IntRect area = clip.intersection(target.bounds());
    bool solid = bottom == top;
    uint32_t solidColor = premultiply(bottom);
    if (std::fabs(m.b) < EPS && std::fabs(m.c) < EPS) {
        Rect px = m.applyToRect(localRect);
        int x0, x1, y0, y1;
        centreSpan(px.minX(), px.maxX(), x0, x1);
        centreSpan(px.minY(), px.maxY(), y0, y1);
        IntRect r = IntRect{x0, y0, x1 - x0, y1 - y0}.intersection(area);
        for (int y = r.y; y < r.bottom(); ++y) {
            uint32_t color = solidColor;
            if (!solid) {
                float localY = (y + 0.5f - m.ty) / m.d;
                float t = std::clamp((localY - localRect.minY()) / localRect.size.height, 0.f, 1.f);
                color = lerpColor(bottom, top, t);
            }
            blendSpan(target.row(y) + r.x, r.width, color, func);
        }
        return;
    }
    // Rotated or skewed: test each pixel centre against the rectangle in local space.
    Rect px = m.applyToRect(localRect);
    int x0, x1, y0, y1;
    centreSpan(px.minX(), px.maxX(), x0, x1);
    centreSpan(px.minY(), px.maxY(), y0, y1);
    IntRect r = IntRect{x0, y0, x1 - x0, y1 - y0}.intersection(area);
    for (int y = r.y; y < r.bottom(); ++y) {
        uint32_t* row = target.row(y);
        for (int x = r.x; x < r.right(); ++x) {
            Vec2 p = inv.apply({x + 0.5f, y + 0.5f});
            if (p.x < localRect.minX() || p.x >= localRect.maxX() || p.y < localRect.minY() ||
                p.y >= localRect.maxY()) {
                continue;
            }
            uint32_t color = solidColor;
            if (!solid) {
                color = lerpColor(bottom, top, (p.y - localRect.minY()) / localRect.size.height);
            }
            row[x] = blendPixel(color, row[x], func);
        }
    }
}

namespace {

// Smallest i >= 0 with a + i * step >= limit, for step > 0.
int64_t firstStepReaching(int64_t a, int64_t step, int64_t limit) {
    if (a >= limit) {
        return 0;
    }
    return (limit - a + step - 1) / step;
}

// Narrows [first, end) to the steps i at which lo <= start + i * step < hi,
// exactly as testing each step would.
void insideSteps(int64_t start, int64_t step, int64_t lo, int64_t hi, int& first, int& end) {
    int64_t from = 0, to = 0;
    if (step == 0) {
        to = start >= lo && start < hi ? end : 0;
    } else if (step > 0) {
        from = firstStepReaching(start, step, lo);
        to = firstStepReaching(start, step, hi);
    } else {
        // Mirrored: -start - i * step runs upwards through (-hi, -lo].
        from = firstStepReaching(-start, -step, -hi + 1);
        to = firstStepReaching(-start, -step, -lo + 1);
    }
    first = static_cast<int>(std::max<int64_t>(first, from));
    end = static_cast<int>(std::min<int64_t>(end, to));
    if (end < first) {
        end = first;
    }
}

// What every path of drawImage works from.
struct ImageDraw {
    Image& target;
    const Image& source;
    IntRect src; // the source rectangle, within the source
    uint32_t tint;
    BlendFunc func;
    bool plain;  // untinted source-over: the commonest draw
    bool masked; // the round mask's second pass: a row kernel of its own
    // Taken once per draw: the rows call it many times.
    const span::Kernels& kernels;
};

bool isWholePixelShift(const AffineTransform& m) {
    return std::fabs(m.b) < EPS && std::fabs(m.c) < EPS && std::fabs(m.a - 1) < EPS &&
           std::fabs(m.d - 1) < EPS && std::fabs(m.tx) < 1e7f && std::fabs(m.ty) < 1e7f &&
           nearInteger(m.tx) && nearInteger(m.ty);
}

// A whole-pixel translation by (dx, dy): rows blended straight, nothing sampled.
// `r` is what is written.
void drawShifted(const ImageDraw& draw, int dx, int dy, const IntRect& r) {
    for (int y = r.y; y < r.bottom(); ++y) {
        const uint32_t* s = draw.source.row(y - dy) + (r.x - dx);
        uint32_t* d = draw.target.row(y) + r.x;
        if (draw.plain) {
            draw.kernels.overRow(d, s, r.width);
        } else if (draw.func.isSourceOver()) {
            draw.kernels.overRowTinted(d, s, r.width, draw.tint);
        } else if (draw.masked) {
            draw.kernels.maskedByDestinationRow(d, s, r.width);
        } else if (draw.func == BlendFunc::replace() && draw.tint == 0xFFFFFFFFu) {
            std::copy(s, s + r.width, d);
        } else {
            for (int i = 0; i < r.width; ++i) {
                put(d + i, s[i], draw.tint, draw.func, false);
            }
        }
    }
}

// A stretched patch of one colour (a bubble's middle) is a fill; worth checking
// when the source is much smaller than what it covers, `r`. False, and nothing
// drawn, when it is not such a patch.
bool fillStretchedUniform(const ImageDraw& draw, const IntRect& r, const IntRect& w) {
    const IntRect& src = draw.src;
    if (static_cast<int64_t>(src.width) * src.height * 4 >
            static_cast<int64_t>(r.width) * r.height ||
        !isUniform(draw.source, src)) {
        return false;
    }
    uint32_t p = draw.source.pixel(src.x, src.y);
    if (draw.tint != 0xFFFFFFFFu) {
        p = modulate(p, draw.tint);
    }
    for (int y = w.y; y < w.bottom(); ++y) {
        blendSpan(draw.target.row(y) + w.x, w.width, p, draw.func);
    }
    return true;
}

// An axis-aligned scale's source columns, one per written column: the pair of
// source pixels and the right one's 8-bit weight; and, where the source is at
// least two wide, the same as start pixels and 16-bit lane weights for the
// resampling kernel.
struct ScaledColumns {
    struct Column {
        int a, b;
        uint32_t w;
    };
    std::vector<Column> columns;
    std::vector<int> starts;
    std::vector<uint16_t> weights;

    // The window's columns [skip, skip + count) of the draw's columns from r.x.
    void make(const IntRect& src, const AffineTransform& inv, const IntRect& r, size_t skip,
              size_t count) {
        columns.resize(count);
        auto column = [&](size_t k, int fu) {
            int sx = fu >> 16;
            columns[k] = {std::clamp(sx, src.x, src.right() - 1),
                          std::clamp(sx + 1, src.x, src.right() - 1),
                          (static_cast<uint32_t>(fu) >> 8) & 0xFF};
        };
        // The source position of column i is linear in i: one 64-bit
        // fixed-point step per column (32 fraction bits, so a row's drift
        // stays far below the 8-bit weights), with the double formula kept
        // for the far range. Both count from the draw's first column.
        const double u0 = (inv.a * (r.x + 0.5) + inv.tx - 0.5) * 65536.0;
        const double du = inv.a * 65536.0;
        if (std::fabs(u0) + std::fabs(du) * r.width < 1e9) {
            const int64_t step = std::llround(du * 65536.0);
            int64_t u = std::llround(u0 * 65536.0) + static_cast<int64_t>(skip) * step;
            for (size_t k = 0; k < count; ++k, u += step) {
                column(k, static_cast<int>(u >> 16));
            }
        } else {
            for (size_t k = 0; k < count; ++k) {
                double x = static_cast<double>(r.x + static_cast<int>(skip + k)) + 0.5;
                double u = std::clamp((inv.a * x + inv.tx - 0.5) * 65536.0, -1e9, 1e9);
                column(k, static_cast<int>(std::floor(u)));
            }
        }
        if (src.width < 2) {
            return;
        }
        // The resampling loop always reads a pixel and its right neighbour:
        // clamped columns become a full weight on the edge pixel of an
        // in-bounds pair.
        starts.resize(count);
        weights.resize(count * 8);
        for (size_t k = 0; k < count; ++k) {
            const Column& c = columns[k];
            int start = c.a;
            uint32_t weight = c.w;
            if (c.a == c.b) {
                start = c.a == src.x ? src.x : c.a - 1;
                weight = c.a == src.x ? 0 : 256;
            }
            starts[k] = start;
            for (int lane = 0; lane < 4; ++lane) {
                weights[k * 8 + lane] = static_cast<uint16_t>(256 - weight);
                weights[k * 8 + 4 + lane] = static_cast<uint16_t>(weight);
            }
        }
    }
};

// An axis-aligned scale, separable: each source row is interpolated
// horizontally once into a row buffer and shared by the destination rows that
// fall between it and its neighbour; the vertical mix then runs over whole
// rows. `r` is the draw's pixels, `w` those written.
void drawScaled(const ImageDraw& draw, const AffineTransform& inv, const IntRect& r,
                const IntRect& w) {
    const IntRect& src = draw.src;
    const span::Kernels& kernels = draw.kernels;
    // Reused between draws: most of them are small and frequent. The window's
    // columns only, and only once a row needs them: a bubble's top and bottom
    // edges are rows of one colour each.
    thread_local ScaledColumns scaled;
    thread_local std::vector<uint32_t> upper, lower, mixed;
    const auto count = static_cast<size_t>(w.width);
    bool columnsReady = false;
    upper.resize(count);
    lower.resize(count);
    mixed.resize(count);
    auto horizontal = [&](int sy, std::vector<uint32_t>& out) {
        const uint32_t* s = draw.source.row(sy);
        // Rows of one colour (the top and bottom edges of a bubble) are a fill.
        const uint32_t first = s[src.x];
        int x = src.x + 1;
        while (x < src.right() && s[x] == first) {
            ++x;
        }
        if (x == src.right()) {
            kernels.fill(out.data(), static_cast<int>(count), first);
            return;
        }
        if (!columnsReady) {
            scaled.make(src, inv, r, static_cast<size_t>(w.x - r.x), count);
            columnsReady = true;
        }
        if (src.width >= 2) {
            kernels.resampleRow(out.data(), s, scaled.starts.data(), scaled.weights.data(),
                                static_cast<int>(count));
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            // Branch-free: lerp of two equal pixels is exact, and a branch on
            // it mispredicts along every soft edge.
            const ScaledColumns::Column& c = scaled.columns[i];
            out[i] = lerp(s[c.a], s[c.b], c.w);
        }
    };
    int upperRow = -1, lowerRow = -1;
    for (int y = w.y; y < w.bottom(); ++y) {
        double v = std::clamp((inv.d * (y + 0.5) + inv.ty - 0.5) * 65536.0, -1e9, 1e9);
        int fv = static_cast<int>(std::floor(v));
        int sy = fv >> 16;
        uint32_t wy = (static_cast<uint32_t>(fv) >> 8) & 0xFF;
        int y0 = std::clamp(sy, src.y, src.bottom() - 1);
        int y1 = std::clamp(sy + 1, src.y, src.bottom() - 1);
        if (upperRow != y0) {
            if (lowerRow == y0) {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            } else {
                horizontal(y0, upper);
                upperRow = y0;
            }
        }
        if (lowerRow != y1 && wy != 0) {
            horizontal(y1, lower);
            lowerRow = y1;
        }
        uint32_t* d = draw.target.row(y) + w.x;
        if (draw.plain) {
            kernels.mixRowsOver(d, upper.data(), lower.data(), w.width, wy);
        } else if (draw.func.isSourceOver()) {
            const uint32_t* row = upper.data();
            if (wy != 0) {
                kernels.mixRows(mixed.data(), upper.data(), lower.data(), w.width, wy);
                row = mixed.data();
            }
            kernels.overRowTinted(d, row, w.width, draw.tint);
        } else if (draw.masked) {
            const uint32_t* row = upper.data();
            if (wy != 0) {
                kernels.mixRows(mixed.data(), upper.data(), lower.data(), w.width, wy);
                row = mixed.data();
            }
            kernels.maskedByDestinationRow(d, row, w.width);
        } else {
            for (int i = 0; i < w.width; ++i) {
                uint32_t p = wy == 0 ? upper[i] : lerp(upper[i], lower[i], wy);
                put(d + i, p, draw.tint, draw.func, false);
            }
        }
    }
}

// Any affine map: walk each row in source space. A pixel is drawn when its
// centre lands inside the source rectangle, as a GPU rasterises a quad.
// 64-bit accumulators: a strongly shrunk picture has a huge inverse step.
void drawTransformed(const ImageDraw& draw, const AffineTransform& inv, const IntRect& r,
                     const IntRect& w, Patch* patch) {
    const IntRect& src = draw.src;
    const int64_t ux0 = int64_t{src.x} << 16, ux1 = int64_t{src.right()} << 16;
    const int64_t vy0 = int64_t{src.y} << 16, vy1 = int64_t{src.bottom()} << 16;
    constexpr double STEP_LIMIT = 1e12;
    const double duReal = inv.a * 65536.0, dvReal = inv.b * 65536.0;
    if (!(std::fabs(duReal) < STEP_LIMIT) || !(std::fabs(dvReal) < STEP_LIMIT)) {
        return;
    }
    const auto du = static_cast<int64_t>(std::llround(duReal));
    const auto dv = static_cast<int64_t>(std::llround(dvReal));
    if (patch) {
        patch->pixels.reset(r.width, r.height);
        patch->at = r;
    }
    auto sample = [&](int64_t uc, int64_t vc) {
        return sampleBilinear(draw.kernels, draw.source, static_cast<int>(uc - 0x8000),
                              static_cast<int>(vc - 0x8000), src.x, src.right(), src.y,
                              src.bottom());
    };
    for (int y = w.y; y < w.bottom(); ++y) {
        double cx = r.x + 0.5, cy = y + 0.5;
        double u0 = std::clamp((inv.a * cx + inv.c * cy + inv.tx) * 65536.0, -1e15, 1e15);
        double v0 = std::clamp((inv.b * cx + inv.d * cy + inv.ty) * 65536.0, -1e15, 1e15);
        auto uc = static_cast<int64_t>(std::floor(u0));
        auto vc = static_cast<int64_t>(std::floor(v0));
        // The row's pixels whose centre lands inside the source, found from the
        // two linear bounds instead of a test at every pixel of the box.
        int first = 0, end = r.width;
        insideSteps(uc, du, ux0, ux1, first, end);
        insideSteps(vc, dv, vy0, vy1, first, end);
        first = std::max(first, w.x - r.x);
        end = std::min(end, w.right() - r.x);
        uint32_t* d = patch ? patch->pixels.row(y - r.y) : draw.target.row(y) + r.x;
        uc += du * first;
        vc += dv * first;
        if (draw.plain) {
            // put() for plain draws, kept in the loop.
            for (int i = first; i < end; ++i, uc += du, vc += dv) {
                uint32_t p = sample(uc, vc);
                uint32_t a = alpha(p);
                if (a == 255) {
                    d[i] = p;
                } else if (a != 0) {
                    d[i] = over(p, d[i]);
                }
            }
            continue;
        }
        for (int i = first; i < end; ++i, uc += du, vc += dv) {
            put(d + i, sample(uc, vc), draw.tint, draw.func, false);
        }
    }
}

} // namespace

void drawImage(Image& target, const IntRect& clip, const Image& source, const IntRect& sourceRect,
               const AffineTransform& sourceToPixel, uint32_t tint, BlendFunc func,
               const Rect* covered, const IntRect* window, Patch* patch) {
    if (patch) {
        patch->at = {};
        if (!isTurned(sourceToPixel)) {
            return;
        }
        window = nullptr;
    }
    const IntRect src = sourceRect.intersection(source.bounds());
    if (src.isEmpty() || alpha(tint) == 0) {
        return;
    }
    const ImageDraw draw{target,
                         source,
                         src,
                         tint,
                         func,
                         tint == 0xFFFFFFFFu && func.isSourceOver(),
                         tint == 0xFFFFFFFFu && func == BlendFunc::maskedByDestination(),
                         span::activeKernels()};
    const AffineTransform& m = sourceToPixel;
    const IntRect area = clip.intersection(target.bounds());

    // Whole-pixel translations first: the commonest draw, and its covered
    // rectangle is known without transforming corners.
    if (isWholePixelShift(m)) {
        const int dx = roundSmall(m.tx);
        const int dy = roundSmall(m.ty);
        IntRect r = IntRect{src.x + dx, src.y + dy, src.width, src.height}.intersection(area);
        drawShifted(draw, dx, dy, window ? r.intersection(*window) : r);
        return;
    }

    // The caller's rectangle only while it is the whole of what was asked for.
    Rect px =
        covered && src == sourceRect
            ? *covered
            : m.applyToRect(Rect(static_cast<float>(src.x), static_cast<float>(src.y),
                                 static_cast<float>(src.width), static_cast<float>(src.height)));
    int x0, x1, y0, y1;
    centreSpan(px.minX(), px.maxX(), x0, x1);
    centreSpan(px.minY(), px.maxY(), y0, y1);
    IntRect r = IntRect{x0, y0, x1 - x0, y1 - y0}.intersection(area);
    AffineTransform inv;
    if (r.isEmpty() || !finiteInverse(m, inv)) {
        return;
    }
    // What is written: every choice and every sampling start in the paths comes
    // from `r`, so the pixels of the window do not depend on it.
    const IntRect w = window ? r.intersection(*window) : r;
    if (w.isEmpty()) {
        return;
    }
    if (isTurned(m)) {
        drawTransformed(draw, inv, r, w, patch);
    } else if (!fillStretchedUniform(draw, r, w)) {
        drawScaled(draw, inv, r, w);
    }
}

bool isTurned(const AffineTransform& m) {
    return !(std::fabs(m.b) < EPS && std::fabs(m.c) < EPS);
}

namespace {

// The runs that reach into columns [left, right) of their row; the first and
// last may stick out.
std::span<const CoverageRun> visibleRuns(std::span<const CoverageRun> runs, int left, int right) {
    auto first = runs.begin();
    if (left > 0) {
        first = std::partition_point(runs.begin(), runs.end(),
                                     [&](const CoverageRun& run) { return run.end <= left; });
    }
    auto last = std::partition_point(first, runs.end(),
                                     [&](const CoverageRun& run) { return run.begin < right; });
    return runs.subspan(static_cast<size_t>(first - runs.begin()),
                        static_cast<size_t>(last - first));
}

} // namespace

void drawMask(Image& target, const IntRect& clip, const CoverageRuns& mask, int x, int y,
              uint32_t color) {
    const span::Kernels& kernels = span::activeKernels();
    if (alpha(color) == 0) {
        return;
    }
    IntRect r =
        IntRect{x, y, mask.width(), mask.height()}.intersection(clip.intersection(target.bounds()));
    if (r.isEmpty()) {
        return;
    }
    // The mask's columns that show; a label inside the clip shows whole and
    // needs no search per row.
    const int left = r.x - x, right = r.right() - x;
    const bool whole = left == 0 && right == mask.width();
    for (int row = r.y; row < r.bottom(); ++row) {
        uint32_t* pixels = target.row(row);
        CoverageRuns::Row line = mask.row(row - y);
        if (whole) {
            kernels.fillRuns(pixels, x, line.shortRuns.data(),
                             static_cast<int>(line.shortRuns.size()), color);
            kernels.fillRuns(pixels, x, line.longRuns.data(),
                             static_cast<int>(line.longRuns.size()), color);
            kernels.overCoveredPixels(pixels, x, line.edges.data(), line.edgeCoverage.data(),
                                      static_cast<int>(line.edges.size()), color);
            continue;
        }
        for (auto runs : {line.shortRuns, line.longRuns}) {
            auto shown = visibleRuns(runs, left, right);
            // Only the outermost runs can cross the clip's sides.
            if (!shown.empty() && (shown.front().begin < left || shown.front().end > right)) {
                CoverageRun cut{static_cast<uint16_t>(std::max<int>(shown.front().begin, left)),
                                static_cast<uint16_t>(std::min<int>(shown.front().end, right))};
                kernels.fillRuns(pixels, x, &cut, 1, color);
                shown = shown.subspan(1);
            }
            if (!shown.empty() && shown.back().end > right) {
                CoverageRun cut{shown.back().begin, static_cast<uint16_t>(right)};
                kernels.fillRuns(pixels, x, &cut, 1, color);
                shown = shown.first(shown.size() - 1);
            }
            kernels.fillRuns(pixels, x, shown.data(), static_cast<int>(shown.size()), color);
        }
        auto edges = line.edges;
        auto from = left > 0 ? std::lower_bound(edges.begin(), edges.end(), left) : edges.begin();
        auto to = right < mask.width() ? std::lower_bound(from, edges.end(), right) : edges.end();
        auto skipped = static_cast<size_t>(from - edges.begin());
        kernels.overCoveredPixels(pixels, x, edges.data() + skipped,
                                  line.edgeCoverage.data() + skipped, static_cast<int>(to - from),
                                  color);
    }
}

} // namespace engine::raster

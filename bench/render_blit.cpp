// Blits and fills of the CPU rasteriser against pixman on the same premultiplied
// pictures into the same 1080 x 1920 buffer. Pixels per second are the figure
// to compare; each pair runs one after the other in the same process.
#include "engine/render/Pixel.h"
#include "engine/render/Raster.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <numbers>

using namespace engine;

namespace {

// Times one sprite drawn in three ways and one block filled in two, through raster and through
// pixman. The small benchmark functions pass a kind or an alpha to a shared driver, which builds
// its pictures before the timed loop and then draws at a new position on each pass. Both drivers
// of a pair take positions from place and transforms from spriteTransform, so a given pass covers
// the same area in either library. Geometry and item counts have to change in both drivers
// together, or the rates stop being comparable.
constexpr int FRAME_W = 1080;
constexpr int FRAME_H = 1920;

// A soft-edged disc over colour ramps with transparent corners: opaque, partly
// transparent and empty pixels in the proportions of a typical sprite.
Image makeSprite(int size) {
    Image image(size, size);
    float r = size / 2.f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Coverage falls from 1 to 0 over the last pixel before the radius. At size 16, pixel
            // (0, 8) has its centre 7.517 from the middle, so 0.483 * 255 rounds to alpha 123.
            auto a = static_cast<uint8_t>(std::lround(std::clamp(r - d, 0.f, 1.f) * 255));
            Color4B c(static_cast<uint8_t>(x * 255 / size), static_cast<uint8_t>(y * 255 / size),
                      120, a);
            // Source-over adds a premultiplied source colour unscaled, so a straight colour stored
            // here would leave a bright fringe on the soft edge.
            image.setPixel(x, y, pixel::premultiply(c));
        }
    }
    return image;
}

// Our pixels are R, G, B, A in memory order: pixman's a8b8g8r8 on little-endian
// machines. The two libraries then read and write the very same bytes.
pixman_image_t* wrap(Image& image) {
    // pixman keeps this pointer and copies nothing, so the Image must outlive the result and its
    // pixel storage must stay put. The caller releases the result with pixman_image_unref.
    return pixman_image_create_bits(PIXMAN_a8b8g8r8, image.width(), image.height(),
                                    image.pixels().data(), image.width() * 4);
}

struct Placement {
    int x, y;
};

// Positions spread over the frame so every draw touches fresh memory.
Placement place(int i, int extent) {
    // The remainder keeps the whole square inside the frame; extent must stay below 1080 for the
    // divisor to be positive. With extent 386, pass 4 gives x = 772 % 694 = 78 and y = 1268.
    return {(i * 193) % (FRAME_W - extent), (i * 317) % (FRAME_H - extent)};
}

// Moves the sprite's middle to the origin, scales or turns it there, then moves it into the square
// at the given placement. Both drivers handle kind 0 themselves, with whole-pixel offsets.
AffineTransform spriteTransform(int kind, int size, Placement at) {
    float half = size / 2.f;
    AffineTransform centre = AffineTransform::translation(-half, -half);
    AffineTransform body;
    if (kind == 1) {
        body = {1.5f, 0, 0, 1.5f, 0, 0};
    } else if (kind == 2) {
        float t = 30 * std::numbers::pi_v<float> / 180;
        body = {std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0};
    }
    // Distance from the square's corner to the sprite's middle, so that nothing sticks out to the
    // left or top. Scaled, half the side is 0.75 * size; turned by 30 degrees, the sprite reaches
    // 0.683 * size from its middle, which 0.71 covers.
    float reach = kind == 1 ? size * 0.75f : size * 0.71f;
    return centre.concat(body).concat(
        AffineTransform::translation(at.x + reach + 0.37f, at.y + reach + 0.21f));
}

int extentOf(int kind, int size) {
    // The extra 2 makes room for the fractional offset: at size 64 the scaled sprite ends at
    // 96.37, inside 98. For kind 0 the result only limits the positions.
    return kind == 1 ? size * 3 / 2 + 2 : size * 3 / 2;
}

// kind: 0 unscaled, 1 scaled 1.5x bilinear, 2 rotated 30 degrees bilinear.
void ours(benchmark::State& state, int kind) {
    int size = static_cast<int>(state.range(0));
    Image sprite = makeSprite(size);
    Image frame(FRAME_W, FRAME_H, pixel::pack(30, 60, 90, 255));
    int extent = extentOf(kind, size);
    int i = 0;
    for (auto _ : state) {
        Placement at = place(i++, extent);
        AffineTransform m =
            kind == 0 ? AffineTransform::translation(at.x, at.y) : spriteTransform(kind, size, at);
        raster::drawImage(frame, frame.bounds(), sprite, sprite.bounds(), m);
        benchmark::ClobberMemory();
    }
    // Items are destination pixels: 1.5 in both directions is 2.25 times the area, so size 64
    // counts 96 * 96 = 9216 per pass. Turning leaves the area unchanged.
    float scale = kind == 1 ? 2.25f : 1.f;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * size * size * scale));
}

void theirs(benchmark::State& state, int kind) {
    int size = static_cast<int>(state.range(0));
    Image sprite = makeSprite(size);
    Image frame(FRAME_W, FRAME_H, pixel::pack(30, 60, 90, 255));
    pixman_image_t* src = wrap(sprite);
    pixman_image_t* dst = wrap(frame);
    int extent = extentOf(kind, size);
    if (kind != 0) {
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    int i = 0;
    for (auto _ : state) {
        Placement at = place(i++, extent);
        if (kind == 0) {
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, at.x, at.y,
                                     size, size);
        } else {
            // pixman maps destination to source: give it the inverse, relative to
            // the composite rectangle's origin.
            AffineTransform m = spriteTransform(kind, size, at)
                                    .concat(AffineTransform::translation(-at.x, -at.y))
                                    .inverted();
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            // Rows of pixman's matrix are a, c, tx and b, d, ty, in 16.16 fixed point. The last
            // row keeps the identity's 0, 0, 1 because the transform is affine.
            t.matrix[0][0] = pixman_double_to_fixed(m.a);
            t.matrix[0][1] = pixman_double_to_fixed(m.c);
            t.matrix[0][2] = pixman_double_to_fixed(m.tx);
            t.matrix[1][0] = pixman_double_to_fixed(m.b);
            t.matrix[1][1] = pixman_double_to_fixed(m.d);
            t.matrix[1][2] = pixman_double_to_fixed(m.ty);
            pixman_image_set_transform(src, &t);
            // The rectangle is larger than the sprite's outline. By pixman's default, samples
            // outside the source are transparent, so the frame stays as it was there.
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, at.x, at.y,
                                     extent, extent);
        }
        benchmark::ClobberMemory();
    }
    // Releases pixman's headers only; the pixels belong to sprite and frame, which live until the
    // function returns.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    float scale = kind == 1 ? 2.25f : 1.f;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * size * size * scale));
}

void BM_Unscaled_Ours(benchmark::State& s) {
    ours(s, 0);
}
void BM_Unscaled_Pixman(benchmark::State& s) {
    theirs(s, 0);
}
void BM_Scaled_Ours(benchmark::State& s) {
    ours(s, 1);
}
void BM_Scaled_Pixman(benchmark::State& s) {
    theirs(s, 1);
}
void BM_Rotated_Ours(benchmark::State& s) {
    ours(s, 2);
}
void BM_Rotated_Pixman(benchmark::State& s) {
    theirs(s, 2);
}

BENCHMARK(BM_Unscaled_Ours)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Unscaled_Pixman)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Scaled_Ours)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Scaled_Pixman)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Rotated_Ours)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_Rotated_Pixman)->Arg(16)->Arg(64)->Arg(256);

// Fills of a 256 x 256 block: opaque (a plain store) and translucent (source-over).
void fillOurs(benchmark::State& state, uint8_t alpha) {
    Image frame(FRAME_W, FRAME_H, pixel::pack(30, 60, 90, 255));
    uint32_t color = pixel::premultiply(Color4B(200, 100, 50, alpha));
    int i = 0;
    for (auto _ : state) {
        Placement at = place(i++, 256);
        raster::fillRect(frame, frame.bounds(), IntRect{at.x, at.y, 256, 256}, color);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}

void fillPixman(benchmark::State& state, uint8_t alpha) {
    Image frame(FRAME_W, FRAME_H, pixel::pack(30, 60, 90, 255));
    pixman_image_t* dst = wrap(frame);
    // pixman_color_t wants premultiplied 16-bit channels, and 257 stretches 0..255 exactly over
    // 0..65535. For 200 at alpha 140: 28000 / 255 = 109, then 109 * 257 = 28013.
    auto channel = [alpha](int v) { return static_cast<uint16_t>(v * alpha / 255 * 257); };
    pixman_color_t color{channel(200), channel(100), channel(50),
                         static_cast<uint16_t>(alpha * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    int i = 0;
    for (auto _ : state) {
        Placement at = place(i++, 256);
        if (alpha == 255) {
            // pixman_fill counts the stride in 32-bit words, hence FRAME_W, where wrap passes
            // bytes.
            pixman_fill(frame.pixels().data(), FRAME_W, 32, at.x, at.y, 256, 256,
                        pixel::premultiply(Color4B(200, 100, 50, 255)));
        } else {
            pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, at.x, at.y,
                                     256, 256);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}

void BM_FillOpaque_Ours(benchmark::State& s) {
    fillOurs(s, 255);
}
void BM_FillOpaque_Pixman(benchmark::State& s) {
    fillPixman(s, 255);
}
void BM_FillTranslucent_Ours(benchmark::State& s) {
    fillOurs(s, 140);
}
void BM_FillTranslucent_Pixman(benchmark::State& s) {
    fillPixman(s, 140);
}

BENCHMARK(BM_FillOpaque_Ours);
BENCHMARK(BM_FillOpaque_Pixman);
BENCHMARK(BM_FillTranslucent_Ours);
BENCHMARK(BM_FillTranslucent_Pixman);

} // namespace

BENCHMARK_MAIN();

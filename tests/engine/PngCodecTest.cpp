// PNG decoding against libpng's simplified API with the plain per-pixel
// premultiply, the obviously right decoder: every kind of file, each row filter
// and image data split over many chunks (which the direct path must take, not
// leave to libpng), the packaged pictures, damaged and cut-short files, and the
// size limit. Test files are written here with libpng's own writer, so each
// kind is exactly the one named.
#include "engine/render/PngCodec.h"
#include "engine/render/Pixel.h"
#include "engine/render/PngCodecDirect.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

using namespace engine;

namespace {

struct Kind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced = false;
    bool transparentColor = false;
    double gamma = 0;
    bool srgb = false;
    int filters = 0;      // PNG_FILTER_* the writer may choose from; 0: its own choice
    size_t idatBytes = 0; // the most image data per chunk; 0: the writer's default
};

void appendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Errors longjmp back here; written as its own function with plain locals only.
bool writeInto(png_structp png, png_infop info, const Kind& kind, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, png_get_image_width(png, info), png_get_image_height(png, info),
                 kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// A picture of the given kind whose samples run through every value, with
// opaque, transparent and in-between alpha.
std::vector<uint8_t> writePng(const Kind& kind, png_uint_32 width, png_uint_32 height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    png_set_write_fn(png, &out, appendBytes, nullptr);
    if (kind.filters != 0) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filters);
    }
    if (kind.idatBytes != 0) {
        png_set_compression_buffer_size(png, kind.idatBytes);
    }
    // The size goes in first so writeInto can read it back.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 16> palette{};
    std::array<png_byte, 16> paletteAlpha{};
    for (int i = 0; i < 16; ++i) {
        palette[i] = {static_cast<png_byte>(i * 17), static_cast<png_byte>(255 - i * 13),
                      static_cast<png_byte>(i * 40)};
        paletteAlpha[i] = static_cast<png_byte>(i * 255 / 15);
    }
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), 16);
    }
    if (kind.transparentColor) {
        png_color_16 key{};
        key.red = key.gray = 17;
        key.green = 238;
        key.blue = 40;
        if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, paletteAlpha.data(), 16, nullptr);
        } else {
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    if (kind.gamma > 0) {
        png_set_gAMA(png, info, kind.gamma);
    }
    if (kind.srgb) {
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    }
    int channels = kind.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                   : kind.colorType == PNG_COLOR_TYPE_RGB      ? 3
                   : kind.colorType == PNG_COLOR_TYPE_RGBA     ? 4
                                                               : 1;
    size_t rowBytes = width * channels * kind.bitDepth / 8;
    std::vector<png_byte> samples(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = samples.data() + y * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) {
            uint32_t v = (i * 37 + y * 91) ^ (i * y);
            rows[y][i] =
                static_cast<png_byte>(kind.colorType == PNG_COLOR_TYPE_PALETTE ? v % 16 : v);
        }
        if (y % 3 == 0 && channels % 2 == 0) {
            // Whole opaque runs too, as most of a real picture is.
            size_t sample = kind.bitDepth / 8;
            for (size_t i = (channels - 1) * sample; i < rowBytes; i += channels * sample) {
                std::fill_n(rows[y] + i, sample, png_byte{255});
            }
        }
    }
    bool written = writeInto(png, info, kind, rows.data());
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(written) << kind.name;
    return out;
}

// The obviously right decoder: libpng converts everything to straight 8-bit
// RGBA, then each pixel is premultiplied on its own.
std::optional<std::vector<uint32_t>> reference(const std::vector<uint8_t>& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    if (png.width > 16384 || png.height > 16384) {
        png_image_free(&png);
        return std::nullopt;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    std::vector<uint32_t> out;
    out.reserve(rgba.size() / 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        out.push_back(pixel::premultiply(Color4B(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3])));
    }
    return out;
}

std::optional<std::vector<uint32_t>> decoded(const std::vector<uint8_t>& bytes) {
    auto image = decodePng(bytes);
    if (!image) {
        return std::nullopt;
    }
    return std::vector<uint32_t>(image->pixels().begin(), image->pixels().end());
}

uint32_t crc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

struct Chunk {
    size_t start;  // of the length field
    size_t length; // of the data
    std::string type;
};

std::vector<Chunk> chunksOf(const std::vector<uint8_t>& bytes) {
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        size_t length = bigEndian(&bytes[at]);
        chunks.push_back({at, length, std::string(bytes.begin() + at + 4, bytes.begin() + at + 8)});
        at += 12 + length;
    }
    return chunks;
}

// Rewrites the chunk's CRC to match its bytes, as an encoder that wrote bad
// data would have.
void fixCrc(std::vector<uint8_t>& bytes, const Chunk& chunk) {
    uint32_t crc = crc32(&bytes[chunk.start + 4], chunk.length + 4);
    for (int i = 0; i < 4; ++i) {
        bytes[chunk.start + 8 + chunk.length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
}

const Kind RGBA8{"RGBA 8", PNG_COLOR_TYPE_RGBA, 8};
const Kind RGB8{"RGB 8", PNG_COLOR_TYPE_RGB, 8};
const Kind RGBA8_SPLIT{
    "RGBA 8 in chunks of 40 bytes", PNG_COLOR_TYPE_RGBA, 8, false, false, 0, false, 0, 40};

std::optional<std::vector<uint32_t>> decodedDirectly(const std::vector<uint8_t>& bytes) {
    Image image;
    if (!png::decodeDirect(bytes.data(), bytes.size(), image)) {
        return std::nullopt;
    }
    return std::vector<uint32_t>(image.pixels().begin(), image.pixels().end());
}

} // namespace

TEST(PngCodec, EveryKindDecodesAsLibpngConvertsIt) {
    const Kind kinds[] = {
        RGBA8,
        RGB8,
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"RGBA 16", PNG_COLOR_TYPE_RGBA, 16},
        {"RGB 16", PNG_COLOR_TYPE_RGB, 16},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
        {"RGBA with linear gamma", PNG_COLOR_TYPE_RGBA, 8, false, false, 1.0},
        {"RGB with gamma 1/1.8", PNG_COLOR_TYPE_RGB, 8, false, false, 1 / 1.8},
        {"RGBA marked sRGB", PNG_COLOR_TYPE_RGBA, 8, false, false, 0, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (auto [width, height] : {std::pair<png_uint_32, png_uint_32>{37, 11}, {1, 1}, {3, 5}}) {
            std::vector<uint8_t> bytes = writePng(kind, width, height);
            auto want = reference(bytes);
            ASSERT_TRUE(want);
            auto image = decodePng(bytes);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width(), static_cast<int>(width));
            EXPECT_EQ(image->height(), static_cast<int>(height));
            EXPECT_EQ(decoded(bytes), want) << width << " x " << height;
        }
    }
}

// Each filter alone, on rows shorter and longer than the vector code's steps.
TEST(PngCodec, EveryRowFilterIsDecodedDirectlyAsLibpngReadsIt) {
    const std::pair<const char*, int> filters[] = {{"none", PNG_FILTER_NONE},
                                                   {"sub", PNG_FILTER_SUB},
                                                   {"up", PNG_FILTER_UP},
                                                   {"average", PNG_FILTER_AVG},
                                                   {"paeth", PNG_FILTER_PAETH}};
    for (auto [filterName, filter] : filters) {
        for (Kind kind : {RGBA8, RGB8, RGBA8_SPLIT}) {
            kind.filters = filter;
            for (png_uint_32 width : {1u, 2u, 5u, 17u, 70u}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + filterName + ", width " +
                             std::to_string(width));
                std::vector<uint8_t> bytes = writePng(kind, width, 9);
                auto want = reference(bytes);
                ASSERT_TRUE(want);
                EXPECT_EQ(decodedDirectly(bytes), want);
                EXPECT_EQ(decoded(bytes), want);
            }
        }
    }
}

TEST(PngCodec, PackagedPicturesAreDecodedDirectlyAsLibpngReadsThem) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELMORA_CONTENT_DIR)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        auto want = reference(bytes);
        ASSERT_TRUE(want);
        EXPECT_EQ(decodedDirectly(bytes), want);
        ++pictures;
    }
    EXPECT_GT(pictures, 20);
}

TEST(PngCodec, CutShortFilesAreRefusedAsLibpngRefusesThem) {
    for (const Kind& kind : {RGBA8, RGB8, RGBA8_SPLIT}) {
        std::vector<uint8_t> whole = writePng(kind, 19, 7);
        for (size_t length = 0; length < whole.size(); ++length) {
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
            ASSERT_EQ(decoded(cut), reference(cut)) << kind.name << " cut to " << length;
        }
    }
}

TEST(PngCodec, DamagedBytesAreRefusedAsLibpngRefusesThem) {
    for (const Kind& kind : {RGBA8, RGB8, RGBA8_SPLIT}) {
        const std::vector<uint8_t> whole = writePng(kind, 19, 7);
        std::vector<Chunk> chunks = chunksOf(whole);
        for (size_t at = 0; at < whole.size(); ++at) {
            for (uint8_t flip : {0x01, 0x80}) {
                SCOPED_TRACE(std::string(kind.name) + ", byte " + std::to_string(at) + " ^ " +
                             std::to_string(flip));
                std::vector<uint8_t> damaged = whole;
                damaged[at] ^= flip;
                // Damage after writing: the chunk's CRC no longer matches.
                ASSERT_EQ(decoded(damaged), reference(damaged));
                auto chunk = std::find_if(chunks.begin(), chunks.end(), [&](const Chunk& c) {
                    return at >= c.start + 4 && at < c.start + 8 + c.length;
                });
                if (chunk == chunks.end()) {
                    continue;
                }
                // Damage before writing, under a CRC that matches it. Compressed
                // image data is then only guarded by zlib's Adler-32, which the
                // decoder leaves to the CRC: it may take what libpng refuses,
                // but never refuses what libpng takes, nor reads it differently.
                fixCrc(damaged, *chunk);
                auto ours = decoded(damaged);
                auto theirs = reference(damaged);
                if (chunk->type == "IDAT" && at >= chunk->start + 8) {
                    EXPECT_TRUE(ours || !theirs);
                    if (ours && theirs) {
                        EXPECT_EQ(ours, theirs);
                    }
                } else {
                    ASSERT_EQ(ours, theirs);
                }
            }
        }
    }
}

TEST(PngCodec, PicturesWiderOrTallerThanTheLimitAreRefused) {
    struct Case {
        png_uint_32 width, height;
        bool taken;
    };
    for (const Kind& kind : {RGBA8, Kind{"palette", PNG_COLOR_TYPE_PALETTE, 8}}) {
        for (Case c : {Case{16384, 1, true}, Case{16385, 1, false}, Case{1, 16385, false}}) {
            EXPECT_EQ(decodePng(writePng(kind, c.width, c.height)).has_value(), c.taken)
                << kind.name << " " << c.width << " x " << c.height;
        }
    }
}

namespace {

// A whole, valid one-bit picture of that size, all black: a few hundred
// kilobytes that decode to four bytes a pixel.
std::vector<uint8_t> blackPng(png_uint_32 width, png_uint_32 height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row((width + 7) / 8, 0);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

TEST(PngCodec, PicturesOfMoreThan64MegapixelsAreRefusedThoughEachSideFits) {
    EXPECT_TRUE(decodePng(blackPng(16384, 64)).has_value());
    EXPECT_FALSE(decodePng(blackPng(16384, 4097)).has_value()); // 64 Mpx and a row
    EXPECT_FALSE(decodePng(blackPng(16384, 16384)).has_value());
}

namespace {

// RGBA noise, which deflate cannot shrink: the file is about as large as its
// rows, in libpng's 8 KiB chunks.
[[maybe_unused]] std::vector<uint8_t> noisePng(png_uint_32 width, png_uint_32 height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::mt19937 random(7);
    std::vector<png_byte> row(size_t{width} * 4);
    for (png_uint_32 y = 0; y < height; ++y) {
        for (png_byte& sample : row) {
            sample = static_cast<png_byte>(random());
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

#if defined(__has_feature)
#define SANITIZED_BY_CLANG (__has_feature(address_sanitizer) || __has_feature(thread_sanitizer))
#else
#define SANITIZED_BY_CLANG 0
#endif

// Unused where a sanitizer replaces the heap and the test below is skipped.
// Bytes the C heap hands out now, from its arenas and from mappings of their own.
[[maybe_unused]] size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

TEST(PngCodec, ALargePictureLeavesNoLargeBufferBehindAndSmallOnesReuseTheirs) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || SANITIZED_BY_CLANG
    GTEST_SKIP() << "the sanitizer's heap is not the C library's";
#else
    // A cover's worth of rows: 4 MiB inflated, in many chunks joined first.
    const std::vector<uint8_t> large = noisePng(1024, 1024);
    const std::vector<uint8_t> small = writePng(RGBA8, 64, 64);
    ASSERT_GT(large.size(), 2u << 20);
    png::releaseScratch(); // whatever earlier pictures left
    Image image;
    ASSERT_TRUE(png::decodeDirect(small.data(), small.size(), image)); // the decompressor
    image = Image();
    size_t before = heapInUse();
    ASSERT_TRUE(png::decodeDirect(large.data(), large.size(), image));
    image = Image();
    EXPECT_LT(heapInUse(), before + (256u << 10)) << "a large picture's buffers were kept";

    // A small picture's buffer is kept for the next one.
    ASSERT_TRUE(png::decodeDirect(small.data(), small.size(), image));
    image = Image();
    before = heapInUse();
    png::releaseScratch();
    EXPECT_GT(before, heapInUse()) << "a small picture's buffer was let go at once";
#endif
}

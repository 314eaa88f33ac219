// The chunks are walked once: the header, the ancillary chunks before the image
// data (skipped), then the run of IDAT chunks, whose data is one zlib stream.
// Every chunk crossed has its CRC checked, as libpng does. The stream is
// inflated whole into a buffer kept per thread, with a row of zeros in front
// for the row above the first; rows are unfiltered there and copied out.
//
// Like the libpng reader, this skips zlib's Adler-32 (the CRCs cover the same
// bytes); the four bytes must still be there.
#include "engine/render/PngCodecDirect.h"

#include "engine/render/Pixel.h"
#include "engine/render/PngCodec.h"
#include "engine/render/PngCodecRowFilters.h"
#include "engine/render/Premultiply.h"

#include <libdeflate.h>

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace engine::png {

namespace {

constexpr uint8_t SIGNATURE[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
// libpng's default limit on the length of a chunk; past it, it stops.
constexpr uint32_t MAX_CHUNK = 8000000;
// A buffer kept for the next picture up to this size, let go beyond it. Icons
// and thumbnails reuse it; a cover or a backdrop is inflated into a buffer of
// its own, so the splash's decoders do not each hold a large picture's rows
// at once (that raised the app's peak by some 6 MiB for a few ms of preload).
constexpr size_t KEPT_SCRATCH = 1u << 20;

constexpr uint32_t chunkType(const char (&name)[5]) {
    return (uint32_t{static_cast<uint8_t>(name[0])} << 24) |
           (uint32_t{static_cast<uint8_t>(name[1])} << 16) |
           (uint32_t{static_cast<uint8_t>(name[2])} << 8) | uint32_t{static_cast<uint8_t>(name[3])};
}

constexpr uint32_t IHDR = chunkType("IHDR");
constexpr uint32_t IDAT = chunkType("IDAT");
// Chunks that make libpng convert the samples it reads (transparency, gamma,
// colour space): such files go to its simplified reader.
constexpr uint32_t CONVERTING[] = {chunkType("tRNS"), chunkType("gAMA"), chunkType("cHRM"),
                                   chunkType("iCCP"), chunkType("sRGB")};

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Upper case first letter: a chunk a decoder must understand.
bool isCritical(uint32_t type) {
    return (type & 0x20000000u) == 0;
}

bool converts(uint32_t type) {
    for (uint32_t c : CONVERTING) {
        if (type == c) {
            return true;
        }
    }
    return false;
}

struct Chunk {
    uint32_t type = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

class ChunkReader {
public:
    ChunkReader(const uint8_t* begin, const uint8_t* end) : at_(begin), end_(end) {}

    // False at the end of the bytes and at a chunk that is cut short, too
    // long, misnamed or damaged.
    bool next(Chunk& chunk) {
        if (end_ - at_ < 12) {
            return false;
        }
        uint32_t length = bigEndian(at_);
        const uint8_t* type = at_ + 4;
        if (length > MAX_CHUNK || static_cast<size_t>(end_ - at_) - 12 < length) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (!isLetter(type[i])) {
                return false;
            }
        }
        if (libdeflate_crc32(0, type, size_t{length} + 4) != bigEndian(type + 4 + length)) {
            return false;
        }
        chunk = {bigEndian(type), type + 4, length};
        at_ = type + 8 + length;
        return true;
    }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Room for the inflated rows, left uninitialised: the inflate writes every
// byte but the zero row in front, which is cleared on its own.
struct RowBuffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;

    uint8_t* atLeast(size_t wanted) {
        if (size < wanted) {
            bytes = std::make_unique_for_overwrite<uint8_t[]>(wanted);
            size = wanted;
        }
        return bytes.get();
    }
    void release() {
        bytes.reset();
        size = 0;
    }
};

// What one thread keeps between pictures: the decompressor and two buffers.
struct Scratch {
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor{
        libdeflate_alloc_decompressor()};
    std::vector<uint8_t> joined; // image data split over several chunks
    RowBuffer filtered;          // the inflated rows

    void trim() {
        if (joined.capacity() > KEPT_SCRATCH) {
            joined = std::vector<uint8_t>();
        }
        if (filtered.size > KEPT_SCRATCH) {
            filtered.release();
        }
    }
};

Scratch& scratch() {
    thread_local Scratch kept;
    return kept;
}

// One unfiltered row out to the picture, four bytes a pixel, premultiplied.
void emitRow(const uint8_t* row, uint32_t* out, size_t width, size_t bpp) {
    if (bpp == 4) {
        std::memcpy(out, row, width * 4);
        if constexpr (std::endian::native == std::endian::big) {
            for (size_t x = 0; x < width; ++x) {
                out[x] = __builtin_bswap32(out[x]);
            }
        }
        premultiplyInPlace(out, width);
        return;
    }
    // Opaque: the samples are their own premultiplied values.
    for (size_t x = 0; x < width; ++x, row += 3) {
        out[x] = pixel::pack(row[0], row[1], row[2], 255);
    }
}

// The image data after the IHDR chunk, and false where libpng must decide.
bool findImageData(ChunkReader& chunks, Scratch& kept, const uint8_t*& data, size_t& length) {
    Chunk chunk;
    do {
        if (!chunks.next(chunk) ||
            (chunk.type != IDAT && (isCritical(chunk.type) || converts(chunk.type)))) {
            return false;
        }
    } while (chunk.type != IDAT);
    data = chunk.data;
    length = chunk.length;
    Chunk more;
    if (!chunks.next(more) || more.type != IDAT) {
        return true;
    }
    kept.joined.assign(chunk.data, chunk.data + chunk.length);
    do {
        kept.joined.insert(kept.joined.end(), more.data, more.data + more.length);
    } while (chunks.next(more) && more.type == IDAT);
    data = kept.joined.data();
    length = kept.joined.size();
    return true;
}

bool decodeWith(Scratch& kept, const uint8_t* bytes, size_t size, Image& image) {
    if (!kept.decompressor || size < sizeof SIGNATURE ||
        std::memcmp(bytes, SIGNATURE, sizeof SIGNATURE) != 0) {
        return false;
    }
    ChunkReader chunks(bytes + sizeof SIGNATURE, bytes + size);
    Chunk header;
    if (!chunks.next(header) || header.type != IHDR || header.length != 13) {
        return false;
    }
    const uint32_t width = bigEndian(header.data);
    const uint32_t height = bigEndian(header.data + 4);
    const uint8_t* fields = header.data + 8; // depth, colour, compression, filter, interlace
    if (fields[0] != 8 || (fields[1] != 2 && fields[1] != 6) || fields[2] != 0 || fields[3] != 0 ||
        fields[4] != 0 || !pngSizeAllowed(width, height)) {
        return false;
    }
    const uint8_t* data = nullptr;
    size_t length = 0;
    if (!findImageData(chunks, kept, data, length) || length < 2) {
        return false;
    }
    // The zlib header: deflate, a window of at most 32 KiB, no preset dictionary.
    const unsigned cmf = data[0];
    const unsigned flg = data[1];
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0 || ((cmf << 8) | flg) % 31 != 0) {
        return false;
    }
    const size_t bpp = fields[1] == 6 ? 4 : 3;
    const size_t stride = width * bpp;
    const size_t filteredSize = (stride + 1) * height;
    uint8_t* filtered = kept.filtered.atLeast(stride + filteredSize);
    std::memset(filtered, 0, stride);
    uint8_t* rows = filtered + stride;
    size_t in = 0;
    size_t out = 0;
    if (libdeflate_deflate_decompress_ex(kept.decompressor.get(), data + 2, length - 2, rows,
                                         filteredSize, &in, &out) != LIBDEFLATE_SUCCESS ||
        out != filteredSize || in + 6 != length) {
        return false;
    }
    image.resizeForOverwrite(static_cast<int>(width), static_cast<int>(height));
    const uint8_t* prior = filtered;
    for (uint32_t y = 0; y < height; ++y, rows += stride + 1) {
        if (!unfilterRow(rows[0], rows + 1, prior, stride, static_cast<int>(bpp))) {
            return false;
        }
        emitRow(rows + 1, image.row(static_cast<int>(y)), width, bpp);
        prior = rows + 1;
    }
    return true;
}

} // namespace

bool decodeDirect(const uint8_t* bytes, size_t size, Image& image) {
    Scratch& kept = scratch();
    bool decoded = decodeWith(kept, bytes, size, image);
    kept.trim();
    return decoded;
}

void releaseScratch() {
    Scratch& kept = scratch();
    kept.joined = std::vector<uint8_t>();
    kept.filtered.release();
}

} // namespace engine::png

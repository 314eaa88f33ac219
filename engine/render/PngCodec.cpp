// PNG through libpng, after a direct path. The pictures we ship and download
// are 8-bit RGB or RGBA without colour-space chunks: those are decoded by
// PngCodecDirect (libdeflate and our own row filters, several times quicker
// than libpng with zlib). What it leaves is read by libpng: the same kind row
// by row straight into the Image's buffer, every other kind through libpng's
// simplified API, which does the format conversions (palette, grey, 16 bit,
// transparency, gamma). Premultiplication is ours, in place.
//
// The row reader skips zlib's Adler-32 over the image data: each chunk's CRC
// already covers the same bytes, and libpng still checks every CRC.
#include "engine/render/PngCodec.h"

#include "engine/render/Pixel.h"
#include "engine/render/PngCodecDirect.h"
#include "engine/render/Premultiply.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

// Chunks that make the simplified API convert what it reads.
constexpr png_uint_32 CONVERTING_CHUNKS =
    PNG_INFO_tRNS | PNG_INFO_gAMA | PNG_INFO_cHRM | PNG_INFO_iCCP | PNG_INFO_sRGB;

struct MemorySource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) {
        png_error(png, "read beyond end of data");
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    png_uint_32 converting = 0;

    bool plain() const {
        return bitDepth == 8 && interlace == PNG_INTERLACE_NONE && converting == 0 &&
               (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGBA);
    }
};

// libpng reports errors by longjmp to the setjmp of the function active at the
// time, so each step that can fail is its own function with only plain locals.
bool readInfoChunks(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colorType,
                 &header->interlace, nullptr, nullptr);
    header->converting = png_get_valid(png, info, CONVERTING_CHUNKS);
    return true;
}

bool readImageRows(png_structp png, png_infop info, Image* image, bool addAlpha) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    if (addAlpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(png, info);
    for (int y = 0; y < image->height(); ++y) {
        png_read_row(png, reinterpret_cast<png_bytep>(image->row(y)), nullptr);
    }
    return true;
}

// Owns libpng's read structures for one decode.
class RowReader {
public:
    explicit RowReader(const std::vector<uint8_t>& bytes) : source_{bytes.data(), bytes.size()} {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png_) {
            info_ = png_create_info_struct(png_);
            png_set_read_fn(png_, &source_, readFromMemory);
        }
    }
    ~RowReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    bool ready() const { return png_ && info_; }
    bool readHeader(Header& header) { return readInfoChunks(png_, info_, &header); }
    bool readRows(Image& image, bool addAlpha) {
        return readImageRows(png_, info_, &image, addAlpha);
    }

private:
    MemorySource source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

enum class PlainRead { Read, Refused, NotPlain };

PlainRead readPlain(const std::vector<uint8_t>& bytes, Image& image) {
    RowReader reader(bytes);
    Header header;
    if (!reader.ready() || !reader.readHeader(header)) {
        return PlainRead::Refused;
    }
    if (!header.plain()) {
        return PlainRead::NotPlain;
    }
    if (!pngSizeAllowed(header.width, header.height)) {
        return PlainRead::Refused;
    }
    image.resizeForOverwrite(static_cast<int>(header.width), static_cast<int>(header.height));
    bool addAlpha = header.colorType == PNG_COLOR_TYPE_RGB;
    return reader.readRows(image, addAlpha) ? PlainRead::Read : PlainRead::Refused;
}

bool readConverted(const std::vector<uint8_t>& bytes, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    if (!pngSizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        return false;
    }
    image.resizeForOverwrite(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, image.pixels().data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

} // namespace

bool pngSizeAllowed(uint32_t width, uint32_t height) {
    constexpr uint32_t MAX_SIDE = 16384;
    constexpr uint64_t MAX_PIXELS = uint64_t{64} << 20;
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
           uint64_t{width} * height <= MAX_PIXELS;
}

std::optional<Image> decodePng(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    Image image;
    if (png::decodeDirect(bytes.data(), bytes.size(), image)) {
        return image;
    }
    PlainRead plain = readPlain(bytes, image);
    if (plain == PlainRead::Refused ||
        (plain == PlainRead::NotPlain && !readConverted(bytes, image))) {
        return std::nullopt;
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (uint32_t& p : image.pixels()) {
            p = __builtin_bswap32(p);
        }
    }
    premultiplyInPlace(image.pixels().data(), image.pixels().size());
    return image;
}

std::optional<std::vector<uint8_t>> encodePng(const Image& image) {
    if (image.empty()) {
        return std::nullopt;
    }
    std::vector<uint8_t> rgba;
    rgba.reserve(image.pixels().size() * 4);
    for (uint32_t p : image.pixels()) {
        Color4B c = pixel::unpremultiply(p);
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

bool savePng(const Image& image, const std::string& path) {
    auto bytes = encodePng(image);
    if (!bytes || path.empty()) {
        return false;
    }
    std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool written = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
    written = (std::fflush(file) == 0) && written;
    written = (std::fclose(file) == 0) && written;
    std::error_code error;
    if (written) {
        std::filesystem::rename(temporary, path, error);
    }
    if (!written || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace engine

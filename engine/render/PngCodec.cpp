// libpng's simplified API does the format conversions (palette, grey, 16 bit);
// premultiplication is ours.
#include "engine/render/PngCodec.h"

#include "engine/render/Pixel.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace engine {

std::optional<Image> decodePng(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    // Pictures beyond this are not ours to show and would only exhaust memory.
    constexpr png_uint_32 MAX_SIDE = 16384;
    if (png.width == 0 || png.height == 0 || png.width > MAX_SIDE || png.height > MAX_SIDE) {
        png_image_free(&png);
        return std::nullopt;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    const uint8_t* p = rgba.data();
    for (uint32_t& out : image.pixels()) {
        out = pixel::premultiply(Color4B(p[0], p[1], p[2], p[3]));
        p += 4;
    }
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

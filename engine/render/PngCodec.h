// PNG decoding and encoding on libpng. Decoded pictures come back premultiplied;
// encoding writes straight alpha, as PNG requires.
#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

std::optional<Image> decodePng(const std::vector<uint8_t>& bytes);
// Pictures beyond 16384 on a side or 64 megapixels are refused: they are not
// ours to show and would only exhaust memory (a header alone could otherwise
// have us reserve a gigabyte before the first row turns out to be missing).
bool pngSizeAllowed(uint32_t width, uint32_t height);
std::optional<std::vector<uint8_t>> encodePng(const Image& image);
// Writes through a temporary file renamed over the target, so a reader never
// sees half a picture.
bool savePng(const Image& image, const std::string& path);

} // namespace engine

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
std::optional<std::vector<uint8_t>> encodePng(const Image& image);
// Writes through a temporary file renamed over the target, so a reader never
// sees half a picture.
bool savePng(const Image& image, const std::string& path);

} // namespace engine

// Pictures from content and from stories: PNG decoding of any bytes, and encoding
// of whatever decoded.
#include "engine/render/PngCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::optional<engine::Image> image = engine::decodePng(bytes);
    if (image && !engine::encodePng(*image)) {
        std::abort();
    }
    return 0;
}

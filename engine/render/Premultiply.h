// Straight alpha to premultiplied, in place, for whole rows of decoded pixels;
// the result is the same as pixel::premultiply on every pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Each word holds straight r, g, b, a from the low byte.
void premultiplyInPlace(uint32_t* pixels, size_t count);

} // namespace engine

// The PNGs we ship and download, decoded without libpng: 8-bit RGB or RGBA, not
// interlaced, with no chunk that asks for a colour conversion. Their image data
// is inflated in one call by libdeflate, unfiltered in place and written
// premultiplied into the picture.
#pragma once

#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>

namespace engine::png {

// True when the file was of that kind and is now decoded into `image`. False
// for any other kind and for anything unexpected (a CRC that does not match,
// a chunk libpng would stop at, image data of the wrong length): libpng then
// decodes or refuses the file as it always did, so this path only ever takes
// files libpng reads the same way. `image` is undefined after false.
bool decodeDirect(const uint8_t* bytes, size_t size, Image& image);

// Lets go of the buffers this thread keeps between pictures. A decoding thread
// calls it when its queue runs dry, so a burst of pictures reuses them and an
// idle app does not hold a picture's worth of rows per thread.
void releaseScratch();

} // namespace engine::png

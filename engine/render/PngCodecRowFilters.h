// Undoing PNG's row filters (None, Sub, Up, Average, Paeth) in place, for
// 8-bit samples. Each row is predicted from the pixel to its left and the row
// above; the prediction is added back here, byte by byte modulo 256.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::png {

// `row` holds `length` filtered bytes (the filter byte not included), `prior`
// the row above already unfiltered (zeros above the first row); `bytesPerPixel`
// is 1 to 8. False for a filter type PNG does not define.
bool unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t length,
                 int bytesPerPixel);

} // namespace engine::png

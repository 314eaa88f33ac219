// One rasterised glyph: its coverage as a white premultiplied Image (so it is
// drawn like any picture, tinted by the text colour) and where it sits relative
// to the pen on the baseline. 40 bytes plus the pixels.
#pragma once

#include "engine/render/Image.h"

namespace engine {

struct Glyph {
    Image image;
    int left = 0; // from the pen to the bitmap's left edge, pixels
    int top = 0;  // from the baseline up to the bitmap's top edge, pixels
};

// What a run is shaped as: its direction, its script (an ISO 15924 tag as
// HarfBuzz spells it, 0 to guess) and its language (BCP 47, empty for the
// process default).
struct RunProperties {
    bool rightToLeft = false;
    uint32_t script = 0;
    const char* language = "";
};

// One glyph of shaped text: which glyph, which character it came from (its
// index in the shaped run) and how far it moves the pen, in pixels.
struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;
    // Cutting the run before this glyph changes its shapes (Arabic joining, a
    // ligature): a line that starts here is shaped again.
    bool unsafeToBreak = false;
};

} // namespace engine

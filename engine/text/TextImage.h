// The glyphs of a laid-out text composed into one coverage mask, so that a
// label which has not changed draws as a single pass of one colour through it.
#pragma once

#include "engine/render/AlphaMask.h"
#include "engine/render/Image.h"
#include "engine/text/TextLayout.h"

#include <functional>

namespace engine {

struct TextImage {
    AlphaMask mask;
    // The picture's top-left corner in layout pixels (from the text box's
    // top-left, y down); glyphs may reach outside the box.
    int left = 0;
    int top = 0;
};

// Every coverage glyph not hidden (asked by its index in the layout; an empty function hides
// none), drawn from its face (`font` being the layout's primary face), placed on whole pixels
// from the text's corner and drawn over the ones before it. Colour glyphs are left out: they
// are drawn as pictures. Empty when nothing shows.
TextImage composeText(const TextLayout& layout, Font& font,
                      const std::function<bool(std::size_t glyph)>& hidden);

// The mask as white premultiplied pixels, for draws the mask cannot serve
// (scaled or turned labels), tinted like a glyph.
Image coverageImage(const AlphaMask& mask);

} // namespace engine

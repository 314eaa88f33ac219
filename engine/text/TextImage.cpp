// Composing a laid-out text into one coverage mask: the union of the glyph
// boxes, then each glyph's coverage drawn over the others'.
#include "engine/text/TextImage.h"

#include "engine/render/Pixel.h"
#include "engine/render/SpanOps.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

struct Place {
    const Image* image;
    int x, y;
};

} // namespace

TextImage composeText(const TextLayout& layout, Font& font,
                      const std::function<bool(std::size_t glyph)>& hidden) {
    std::vector<Place> places;
    places.reserve(layout.glyphs.size());
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    layout.forEachGlyph(font, [&](std::size_t i, Font& face) {
        if (face.isColor()) {
            return; // colour glyphs are pictures of their own, drawn untinted
        }
        const PlacedGlyph& placed = layout.glyphs[i];
        const Glyph& glyph = face.glyph(placed.glyph);
        const Image& image = glyph.image;
        if (image.empty() || (hidden && hidden(i))) {
            return;
        }
        // The pen is rounded once per glyph: letters keep their spacing
        // wherever the label stands.
        int x = static_cast<int>(std::lround(placed.penX)) + glyph.left;
        int y = static_cast<int>(std::lround(layout.baseline(i))) - glyph.top;
        places.push_back({&image, x, y});
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + image.width());
        y1 = std::max(y1, y + image.height());
    });
    TextImage out;
    if (places.empty()) {
        return out;
    }
    out.left = x0;
    out.top = y0;
    out.mask = AlphaMask(x1 - x0, y1 - y0);
    for (const Place& p : places) {
        for (int row = 0; row < p.image->height(); ++row) {
            span::alphaOverMaskRow(out.mask.row(p.y - y0 + row) + (p.x - x0), p.image->row(row),
                                   p.image->width());
        }
    }
    return out;
}

Image coverageImage(const AlphaMask& mask) {
    Image image(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y) {
        const uint8_t* src = mask.row(y);
        uint32_t* dst = image.row(y);
        for (int x = 0; x < mask.width(); ++x) {
            dst[x] = pixel::pack(src[x], src[x], src[x], src[x]);
        }
    }
    return image;
}

} // namespace engine

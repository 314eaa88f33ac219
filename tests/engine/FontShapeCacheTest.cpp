// Shaped runs kept per font: a run shaped again is served from the cache with
// the very same glyphs, and the text around a run (its shaping context) keeps
// runs of equal characters apart.
#include "engine/text/FontCache.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A script as HarfBuzz tags it ('Latn', 'Arab').
constexpr uint32_t scriptTag(char a, char b, char c, char d) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(d);
}

bool sameGlyphs(const std::vector<ShapedGlyph>& a, const std::vector<ShapedGlyph>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.glyph == y.glyph && x.cluster == y.cluster && x.advance == y.advance &&
               x.offsetX == y.offsetX && x.offsetY == y.offsetY &&
               x.unsafeToBreak == y.unsafeToBreak;
    });
}

} // namespace

TEST(FontShapeCache, RunsShapedAgainComeFromTheCacheUnchanged) {
    Font* font = FontCache::instance().font(FONT, 31);
    ASSERT_TRUE(font);
    const RunProperties latin{false, scriptTag('L', 'a', 't', 'n'), "en"};
    const RunProperties arabic{true, scriptTag('A', 'r', 'a', 'b'), "ar"};
    const std::u32string name = U"Ava Whitlock";
    const std::u32string joined = U"\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645";

    uint64_t hits = font->shapeHits();
    auto first = font->shape(name, 0, name.size(), latin);
    auto arabicFirst = font->shape(joined, 0, 4, arabic);
    EXPECT_EQ(font->shapeHits(), hits);
    EXPECT_TRUE(sameGlyphs(font->shape(name, 0, name.size(), latin), first));
    EXPECT_TRUE(sameGlyphs(font->shape(joined, 0, 4, arabic), arabicFirst));
    EXPECT_EQ(font->shapeHits(), hits + 2);

    // Other properties, another part of the text, or the same characters in
    // another text are other runs.
    font->shape(name, 0, name.size(), arabic);
    font->shape(name, 4, 8, latin);
    font->shape(U"Ava Whitlock!", 0, name.size(), latin);
    EXPECT_EQ(font->shapeHits(), hits + 2);
}

// The shared layout cache: what it hands out equals what the text functions
// make, and it stays within its budget by what it keeps, both the entries and
// the layouts in them. Weak handles show when the cache has let a layout go.
#include "engine/text/TextLayoutCache.h"
#include "engine/text/FontCache.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextLayoutCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = FontCache::instance().font(FONT, 20);
        ASSERT_TRUE(font);
        cache.clear();
    }
    void TearDown() override { cache.clear(); }

    // A distinct chat line of about `length` characters.
    static std::string line(int n, size_t length) {
        std::string text = "Line " + std::to_string(n) + ":";
        while (text.size() < length) {
            text += " and so on";
        }
        return text;
    }

    TextLayoutCache& cache = TextLayoutCache::instance();
    Font* font = nullptr;
};

} // namespace

TEST_F(TextLayoutCacheTest, MeasuresAreTheTextsOwnWhicheverIsAskedFirst) {
    const std::string text = "Where were you last night?";
    const TextMetrics expected = measureText(*font, decodeUtf8(text), 120);
    ASSERT_GT(expected.lineCount, 1);

    // Laid out first: the entry exists, its measures must still be made.
    uint64_t measured = cache.measured();
    ASSERT_TRUE(cache.layout(*font, text, 120, TextHAlignment::Left));
    TextMetrics metrics = cache.metrics(*font, text, 120, TextHAlignment::Left);
    EXPECT_EQ(metrics.width, expected.width);
    EXPECT_EQ(metrics.height, expected.height);
    EXPECT_EQ(metrics.lineCount, expected.lineCount);
    EXPECT_EQ(metrics.letterCount, expected.letterCount);
    EXPECT_EQ(cache.measured(), measured + 1);

    // Measured first: the layout is made later, once, and kept.
    const std::string other = "On the pier, waiting.";
    EXPECT_EQ(cache.metrics(*font, other, 0, TextHAlignment::Left).lineCount, 1);
    uint64_t laidOut = cache.laidOut();
    auto layout = cache.layout(*font, other, 0, TextHAlignment::Left);
    EXPECT_EQ(cache.layout(*font, other, 0, TextHAlignment::Left), layout);
    EXPECT_EQ(cache.laidOut(), laidOut + 1);
    EXPECT_EQ(cache.measured(), measured + 2);
}

TEST_F(TextLayoutCacheTest, EntriesPastTheBudgetEmptyIt) {
    std::weak_ptr<const TextLayout> first =
        cache.layout(*font, line(0, 40), 0, TextHAlignment::Left);
    ASSERT_FALSE(first.expired()) << "kept by the cache";
    // Measures only: some 130 bytes an entry, far more than the budget in all.
    for (int n = 1; n < 4000; ++n) {
        cache.metrics(*font, line(n, 12), 0, TextHAlignment::Left);
    }
    EXPECT_TRUE(first.expired());

    // And it keeps again afterwards.
    uint64_t laidOut = cache.laidOut();
    auto again = cache.layout(*font, line(0, 40), 0, TextHAlignment::Left);
    EXPECT_EQ(cache.layout(*font, line(0, 40), 0, TextHAlignment::Left), again);
    EXPECT_EQ(cache.laidOut(), laidOut + 1);
}

TEST_F(TextLayoutCacheTest, KeptLayoutsCountTowardTheBudget) {
    std::weak_ptr<const TextLayout> first =
        cache.layout(*font, line(0, 100), 0, TextHAlignment::Left);
    ASSERT_FALSE(first.expired());
    // 600 entries are well within the budget by themselves; their layouts'
    // glyphs, some 800 bytes each, are not.
    for (int n = 1; n < 600; ++n) {
        cache.layout(*font, line(n, 100), 0, TextHAlignment::Left);
    }
    EXPECT_TRUE(first.expired());
}

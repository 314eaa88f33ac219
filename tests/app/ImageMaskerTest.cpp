// Round picture mask on tiny pictures made by the test: pixels survive only where
// the mask is opaque, the picture is scaled to the mask's width, and the result
// shows upright in a sprite.
#include "ReaderTestSupport.h"

#include "engine/render/Pixel.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextureCache.h"
#include "src/widgets/ImageMasker.h"

using engine::pixel::pack;

class ImageMaskerTest : public ReaderTest {
protected:
    static constexpr uint32_t RED = pack(255, 0, 0, 255);
    static constexpr uint32_t GREEN = pack(0, 255, 0, 255);
    static constexpr uint32_t BLUE = pack(0, 0, 255, 255);

    std::string save(const std::string& name, const engine::Image& image) {
        std::string path = (dataDir / name).string();
        EXPECT_TRUE(engine::savePng(image, path));
        return path;
    }
    // 8 x 8: the left half opaque, the right half transparent.
    std::string halfMask() {
        engine::Image mask(8, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 4; ++x) {
                mask.setPixel(x, y, pack(255, 255, 255, 255));
            }
        }
        return save("mask.png", mask);
    }
};

TEST_F(ImageMaskerTest, KeepsThePictureOnlyWhereTheMaskIsOpaque) {
    // The mask's own size, green above blue: drawn unscaled and upright.
    engine::Image picture(8, 8, BLUE);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            picture.setPixel(x, y, GREEN);
        }
    }
    auto texture = ImageMasker::getMaskedRoundSprite(save("two.png", picture), halfMask());
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->pixelWidth(), 8);
    ASSERT_EQ(texture->pixelHeight(), 8);
    // Target textures hold rows bottom-up, as a sprite made from them expects.
    auto sprite = engine::Sprite::createWithTexture(texture);
    EXPECT_EQ(sprite->contentSize(), engine::Size(8, 8));
    const engine::Image& image = texture->image();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint32_t expected = x >= 4 ? 0u : (y < 4 ? GREEN : BLUE);
            EXPECT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(ImageMaskerTest, ScalesAWiderPictureToTheMasksWidth) {
    auto texture =
        ImageMasker::getMaskedRoundSprite(save("big.png", engine::Image(16, 16, RED)), halfMask());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelWidth(), 8);
    EXPECT_EQ(texture->image().pixel(1, 4), RED);
    EXPECT_EQ(texture->image().pixel(6, 4), 0u);
}

TEST_F(ImageMaskerTest, APictureIsCutOncePerMaskAndSharedUntilTheCacheLetsGo) {
    const std::string picture = save("p.png", engine::Image(8, 8, RED));
    const std::string other = save("q.png", engine::Image(8, 8, GREEN));
    const std::string mask = halfMask();
    auto first = ImageMasker::maskedRoundTexture(picture, mask);
    ASSERT_TRUE(first);
    EXPECT_EQ(ImageMasker::maskedRoundTexture(picture, mask).get(), first.get());
    EXPECT_EQ(ImageMasker::getMaskedRoundSprite(picture, mask).get(), first.get());
    auto second = ImageMasker::maskedRoundTexture(other, mask);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->image().pixel(1, 1), GREEN);

    // Let go with the cache's pictures: the next ask cuts anew, alike.
    engine::TextureCache::instance().removeAll();
    auto again = ImageMasker::maskedRoundTexture(picture, mask);
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(again->image().pixels(), first->image().pixels());
}

TEST_F(ImageMaskerTest, MissingFilesGiveNoTexture) {
    EXPECT_FALSE(ImageMasker::getMaskedRoundSprite("nowhere.png", halfMask()));
    EXPECT_FALSE(
        ImageMasker::getMaskedRoundSprite(save("p.png", engine::Image(4, 4, RED)), "nowhere.png"));
}

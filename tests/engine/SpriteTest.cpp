// Sheets, sprites and the nodes that draw pictures: frame parsing, content
// sizes, trimmed frames, flips, render targets and culling.
#include "engine/scene/Sprite.h"
#include "engine/base/MainQueue.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/Pixel.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTarget.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes small pictures to disk, loads them through the process-wide file system, texture and
// frame caches, and checks the pixels that end up in the frame buffer. The fixture points the
// search path at its own folder and empties the caches before and after each test, because those
// singletons outlive it. Drawing tests open a frame, visit a node and read the buffer back.
// Preloading tests also drain the main queue, through which finished decodes arrive.
const uint32_t RED = pixel::pack(255, 0, 0, 255);
const uint32_t GREEN = pixel::pack(0, 255, 0, 255);
const uint32_t BLUE = pixel::pack(0, 0, 255, 255);

// Content for one test: the sheet plist from the fixtures and pictures written
// by the codec under test, in a folder of their own.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance().setContentScaleFactor(1);
        // The test name in the path keeps tests that run at the same time in separate processes
        // out of each other's folders.
        dir_ =
            fs::temp_directory_path() /
            ("velmora-sprite-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        fs::copy_file(fs::path(VELMORA_TEST_FIXTURES) / "render/sheet.plist", dir_ / "sheet.plist",
                      fs::copy_options::overwrite_existing);
        // Columns 0 to 3 are red and 4 to 5 green; 6 and 7 stay unpainted. The frame rectangles in
        // the plist refer to this layout.
        Image sheet(8, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                sheet.setPixel(x, y, x < 4 ? RED : GREEN);
            }
        }
        ASSERT_TRUE(savePng(sheet, (dir_ / "sheet.png").string()));
        // Red rows 0 to 3 over blue rows 4 to 7: the picture differs top to bottom, so a vertical
        // flip is visible.
        Image halves(8, 8, BLUE);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                halves.setPixel(x, y, RED);
            }
        }
        ASSERT_TRUE(savePng(halves, (dir_ / "halves.png").string()));
        FileSystem::instance().setSearchPaths({dir_.string() + "/"});
        // Every test reuses the same picture names, so entries cached earlier must not answer for
        // the new files.
        TextureCache::instance().removeAll();
        SpriteFrameCache::instance().removeAll();
    }
    void TearDown() override {
        TextureCache::instance().removeAll();
        SpriteFrameCache::instance().removeAll();
        FileSystem::instance().reset();
        fs::remove_all(dir_);
        Director::reset();
    }

    // A frame the size of the design space, one pixel per unit.
    Renderer& frame(int w, int h) {
        // Starts from transparent black, so a pixel nobody drew reads as 0. Each call begins a new
        // frame on the same renderer, and references returned earlier stay valid.
        renderer_.beginFrame(w, h, Color4B(0, 0, 0, 0));
        renderer_.setDesignSize(Size(static_cast<float>(w), static_cast<float>(h)));
        return renderer_;
    }

    fs::path dir_;
    Renderer renderer_;
};

} // namespace

TEST(SpriteSheetText, ParsesBraceRectanglesAndRejectsMalformedOnes) {
    EXPECT_EQ(parseSheetRect("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));
    EXPECT_EQ(parseSheetRect("{{1.5, 2}, {3,4}}"), Rect(1.5f, 2, 3, 4));
    EXPECT_EQ(parseSheetPoint("{-2,3}"), Vec2(-2, 3));
    // In turn: nothing at all, a missing number, one too many, a letter for a number, and a point
    // where a rectangle is needed.
    for (const char* bad : {"", "{{1,2},{3}}", "{{1,2},{3,4,5}}", "{{a,2},{3,4}}", "{1,2}"}) {
        EXPECT_FALSE(parseSheetRect(bad)) << bad;
    }
}

TEST_F(SpriteTest, SheetRegistersItsFramesAndSkipsRotatedOrOutsideOnes) {
    // Skipping single frames does not fail the sheet: the call still succeeds when some of its
    // entries are unusable.
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    auto& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.spriteFrameByName("red.png"));
    // The rectangle covers the two green columns of the sheet. The offset says how far the trimmed
    // strip sits from the centre of its source box.
    EXPECT_EQ(cache.spriteFrameByName("green.png")->rect(), (IntRect{4, 0, 2, 4}));
    EXPECT_EQ(cache.spriteFrameByName("green.png")->offset(), Vec2(1, 0));
    EXPECT_FALSE(cache.spriteFrameByName("turned.png"));
    EXPECT_FALSE(cache.spriteFrameByName("outside.png"));
    EXPECT_FALSE(cache.spriteFrameByName("far.png"));  // its right edge is past INT_MAX
    EXPECT_FALSE(cache.spriteFrameByName("huge.png")); // no int holds its width
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("missing.plist"));
}

TEST_F(SpriteTest, SheetPictureIsFoundOnlyThroughTheSearchPaths) {
    // The picture exists at the absolute path, but a sheet may not reach out of
    // the content with it.
    std::string absolute = (dir_ / "sheet.png").string();
    std::string text = *FileSystem::instance().readText("sheet.plist");
    std::string named = "<string>sheet.png</string>";
    // Were the tag not in the fixture, find would give npos and replace would throw, so the test
    // cannot go on with an unchanged sheet.
    text.replace(text.find(named), named.size(), "<string>" + absolute + "</string>");
    fs::create_directories(dir_ / "inner");
    ASSERT_TRUE(
        FileSystem::instance().writeAtomically((dir_ / "inner/absolute.plist").string(), text));
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("inner/absolute.plist"));
    // A refused sheet must not leave any of its frames behind, even though its rectangles are
    // valid.
    EXPECT_FALSE(SpriteFrameCache::instance().spriteFrameByName("red.png"));
}

TEST_F(SpriteTest, TextureCacheSharesOneTexturePerResolvedFile) {
    // A relative name and an absolute path lead to the same file, so both must give the same
    // texture object.
    Ref<Texture> a = TextureCache::instance().addImage("halves.png");
    Ref<Texture> b = TextureCache::instance().addImage((dir_ / "halves.png").string());
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_FALSE(TextureCache::instance().addImage("nothing.png"));
    EXPECT_EQ(a->image().pixel(0, 0), RED) << "the PNG round trip keeps the pixels";
    EXPECT_EQ(a->image().pixel(0, 7), BLUE);
}

// Arrivals from the decoding workers come through the main queue.
void waitForArrivals(std::size_t inFlight) {
    while (TextureCache::instance().preloadsInFlight() > inFlight) {
        MainQueue::instance().waitForWork(1);
        MainQueue::instance().drain();
    }
}

TEST_F(SpriteTest, PreloadedPicturesArriveFromWorkersAndAreSharedWithLoads) {
    TextureCache& cache = TextureCache::instance();
    int told = 0;
    // Four requests leave two in flight: the third names the first file again by its absolute
    // path, and the fourth has no file.
    cache.preloadImage("halves.png");
    cache.preloadImage("sheet.png");
    cache.preloadImage((dir_ / "halves.png").string());
    cache.preloadImage("nothing.png");
    EXPECT_EQ(cache.preloadsInFlight(), 2u) << "one per file; a missing one is left to addImage";
    cache.whenPreloaded([&] { ++told; });

    // A load of a picture in flight takes that decode, finished or not.
    Ref<Texture> halves = cache.addImage("halves.png");
    ASSERT_TRUE(halves);
    EXPECT_EQ(halves->image().pixel(0, 7), BLUE);
    // The load above has its picture, but the callback still waits: the sheet is outstanding and
    // the main queue has not been drained yet.
    EXPECT_EQ(told, 0);
    waitForArrivals(0);
    EXPECT_EQ(told, 1) << "told once the last one is in";
    EXPECT_EQ(cache.addImage("halves.png").get(), halves.get());
    // textureForPath is asked with the resolved path, not the short name, and finds the texture
    // without a load by this test.
    Ref<Texture> sheet = cache.textureForPath(FileSystem::instance().fullPath("sheet.png"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->image().pixel(5, 0), GREEN);
    cache.whenPreloaded([&] { ++told; });
    EXPECT_EQ(told, 2) << "nothing in flight: at once";
}

TEST_F(SpriteTest, PreloadsDroppedWithTheCacheStayDropped) {
    TextureCache& cache = TextureCache::instance();
    int told = 0;
    cache.preloadImage("halves.png");
    cache.whenPreloaded([&] { ++told; });
    // Clears the in-flight count at once and drops the waiting callback with it.
    cache.removeAll();
    EXPECT_EQ(cache.preloadsInFlight(), 0u);
    // The dropped decode still arrives; a new preload of another file shows when.
    cache.preloadImage("sheet.png");
    cache.finishPreloads();
    MainQueue::instance().waitForWork(1);
    MainQueue::instance().drain();
    EXPECT_TRUE(cache.textureForPath(FileSystem::instance().fullPath("sheet.png")));
    EXPECT_FALSE(cache.textureForPath(FileSystem::instance().fullPath("halves.png")));
    // Still 0 after a later preload has come in, so the old callback was discarded rather than
    // postponed.
    EXPECT_EQ(told, 0);
}

TEST_F(SpriteTest, ContentSizeIsPixelsOverTheContentScale) {
    Director::instance().setContentScaleFactor(2);
    Ref<Sprite> sprite = Sprite::create("halves.png");
    ASSERT_TRUE(sprite);
    // 8 pixels at a content scale of 2 make 4 units each way.
    EXPECT_EQ(sprite->contentSize(), Size(4, 4));
    EXPECT_EQ(sprite->imageName(), "halves.png");
    EXPECT_FALSE(Sprite::create("nothing.png"));
}

TEST_F(SpriteTest, TrimmedFrameDrawsAtItsOffsetInsideTheSourceBox) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
    Ref<Sprite> sprite = Sprite::create("green.png");
    ASSERT_TRUE(sprite);
    // The size is that of the untrimmed 4 x 4 source box, although the stored strip is only 2 x 4.
    EXPECT_EQ(sprite->contentSize(), Size(4, 4));
    sprite->setPosition(2, 2);
    Renderer& r = frame(4, 4);
    sprite->visit(r, DrawContext{});
    // Centred the 2-pixel strip would cover columns 1-2; the offset moves it right.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(r.frameBuffer().pixel(x, 1), x >= 2 ? GREEN : 0u) << x;
    }
}

TEST_F(SpriteTest, FlipsMirrorThePicture) {
    Ref<Sprite> sprite = Sprite::create("halves.png");
    sprite->setPosition(4, 4);
    Renderer& r = frame(8, 8);
    sprite->visit(r, DrawContext{});
    EXPECT_EQ(r.frameBuffer().pixel(3, 1), RED);
    sprite->setFlippedY(true);
    // Opens a fresh frame, so the checks below cannot pass on pixels from the first visit; r still
    // refers to the same renderer.
    frame(8, 8);
    sprite->visit(r, DrawContext{});
    EXPECT_EQ(r.frameBuffer().pixel(3, 1), BLUE);
    EXPECT_EQ(r.frameBuffer().pixel(3, 6), RED);
}

TEST_F(SpriteTest, NodesOutsideTheFrameAreCulledBeforeDrawing) {
    Ref<Node> root = Node::create();
    for (int i = 0; i < 1000; ++i) {
        Ref<Sprite> sprite = Sprite::create("halves.png");
        // The sprites are 8 units wide and centred at x = -100 or further left, so none reaches
        // past -96. At y = 50 they also lie beyond the 32-unit height.
        sprite->setPosition(-100.f - i, 50);
        root->addChild(sprite);
    }
    Renderer& r = frame(32, 32);
    root->visit(r, DrawContext{});
    EXPECT_EQ(r.drawCount(), 0);
    // Now spans 6 to 14 both ways, inside the frame. No new frame is begun, so the count goes from
    // 0 to 1 while the other 999 sprites stay culled.
    root->children().front()->setPosition(10, 10);
    root->visit(r, DrawContext{});
    EXPECT_EQ(r.drawCount(), 1);
}

// The round picture mask as the app builds it: the mask replaces the target,
// the vertically flipped picture is kept where the mask is opaque, and a sprite
// of the bottom-up texture shows the picture the right way up again.
TEST_F(SpriteTest, RenderTargetMaskedPictureComesOutUprightAndCut) {
    // Opaque in the middle 6 x 6 pixels, with a ring one pixel wide left unpainted.
    Image maskImage(8, 8);
    for (int y = 1; y < 7; ++y) {
        for (int x = 1; x < 7; ++x) {
            maskImage.setPixel(x, y, pixel::pack(255, 255, 255, 255));
        }
    }
    Ref<Sprite> mask = Sprite::createWithTexture(Texture::create(std::move(maskImage)));
    mask->setPosition(4, 4);
    mask->setBlendFunc(BlendFunc::replace());
    Ref<Sprite> picture = Sprite::create("halves.png");
    picture->setFlippedY(true);
    picture->setPosition(4, 4);
    picture->setBlendFunc(BlendFunc::maskedByDestination());

    // Fractional sizes are cut to whole pixels, not rounded: 8.7 becomes 8, not 9.
    Ref<RenderTarget> target = RenderTarget::create(8.7f, 8.2f);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->contentSize(), Size(8, 8));
    target->begin();
    // The mask has to go first, because the picture's blend reads the alpha already in the target.
    // Both visits must lie between begin and end.
    target->visit(*mask);
    target->visit(*picture);
    target->end();
    // The target's texture carries the name of the picture drawn into it; the mask was built in
    // memory and has no file.
    EXPECT_EQ(target->texture()->sourceName(), "halves.png");

    Ref<Sprite> shown = Sprite::createWithTexture(target->texture());
    EXPECT_EQ(shown->contentSize(), Size(8, 8));
    shown->setPosition(4, 4);
    Renderer& r = frame(8, 8);
    shown->visit(r, DrawContext{});
    const Image& out = r.frameBuffer();
    // Opposite corners lie in the unpainted ring, so the picture must be cut away there.
    EXPECT_EQ(out.pixel(0, 0), 0u) << "outside the mask";
    EXPECT_EQ(out.pixel(7, 7), 0u);
    EXPECT_EQ(out.pixel(3, 2), RED) << "top half stays on top";
    EXPECT_EQ(out.pixel(3, 5), BLUE);
}

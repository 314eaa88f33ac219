// A headless screenshot of a scene with every drawing node: colour layer,
// gradient, sprite, flipped sprite, nine-slice, label and a render-target
// sprite, drawn through the director and written as PNG into the build folder.
#include "engine/render/Pixel.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// An arrow pointing up and right on a soft disc, so flips and mirrors show.
Image arrow(int size) {
    Image image(size, size);
    float r = size / 2.f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Coverage falls from full to none over the last pixel before the rim. With size 96
            // the radius is 48, and a distance of 47.5 gives an alpha of 128.
            auto a = static_cast<uint8_t>(std::lround(std::clamp(r - d, 0.f, 1.f) * 255));
            // For size 96 the red covers the top 32 rows right of column 32 and the columns right
            // of 64. Only the top right corner is red on both counts, and the probes at the end
            // look for it there.
            bool ink = (y < size / 3 && x > size / 3) || (x > size * 2 / 3);
            Color4B c = ink ? Color4B(220, 40, 40, a) : Color4B(250, 200, 60, a);
            image.setPixel(x, y, pixel::premultiply(c));
        }
    }
    return image;
}

Image bubble() {
    Image image(48, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Clamping to the inner square from 16 to 32 measures the distance to that square,
            // which gives straight sides and corners of radius 16. The middle third has distance 0
            // and stays plain fill, so a nine-slice can stretch it.
            float cx = std::clamp(x + 0.5f, 16.f, 32.f), cy = std::clamp(y + 0.5f, 16.f, 32.f);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            auto a = static_cast<uint8_t>(std::lround(std::clamp(16 - d, 0.f, 1.f) * 255));
            // The outer 3 units of the 16 form the border.
            bool border = d > 13;
            image.setPixel(
                x, y,
                pixel::premultiply(border ? Color4B(40, 90, 200, a) : Color4B(200, 225, 255, a)));
        }
    }
    return image;
}

} // namespace

TEST(RenderScreenshot, EveryNodeKindDrawsIntoTheFrame) {
    // The director is shared by the whole process, so it is reset here and again at the end to
    // keep this scene out of other tests.
    Director::reset();
    Director& director = Director::instance();
    director.setView(std::make_unique<View>("screenshot", Size(400, 640)));
    director.setDesignResolution(Size(400, 640));
    // View and design size are equal and the scale is 1, so one design unit is one pixel. The
    // probes in at() depend on that.
    director.setContentScaleFactor(1);

    Ref<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(245, 240, 230, 255)));
    Ref<LayerGradient> band =
        LayerGradient::create(Color4B(90, 20, 120, 255), Color4B(250, 150, 60, 255));
    band->setContentSize(Size(400, 120));
    band->setPosition(0, 520);
    scene->addChild(band);

    // All three sprites share this texture, so differences between them come from their own flip,
    // rotation and scale.
    Ref<Texture> picture = Texture::create(arrow(96));
    Ref<Sprite> sprite = Sprite::createWithTexture(picture);
    sprite->setPosition(80, 440);
    scene->addChild(sprite);
    Ref<Sprite> flipped = Sprite::createWithTexture(picture);
    flipped->setFlippedX(true);
    flipped->setPosition(200, 440);
    scene->addChild(flipped);
    Ref<Sprite> turned = Sprite::createWithTexture(picture);
    turned->setRotation(30);
    turned->setScale(0.7f);
    turned->setPosition(320, 440);
    scene->addChild(turned);

    Ref<NineSlice> slice =
        NineSlice::createWithSpriteFrame(SpriteFrame::fromTexture(Texture::create(bubble())));
    slice->setPreferredSize(Size(340, 110));
    slice->setPosition(200, 300);
    scene->addChild(slice);
    // The escapes are UTF-8 for curly quotes and an accented e. The literal is split after \x9c
    // because a hex escape takes in every hex digit that follows, and the C of the next word is
    // one.
    Ref<Label> label = Label::create("Where were you last night?\nI waited. \xe2\x80\x9c"
                                     "Caf\xc3\xa9\xe2\x80\x9d",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24, 300,
                                     TextHAlignment::Center);
    label->setTextColor(Color4B(20, 30, 60, 255));
    label->setPosition(200, 300);
    scene->addChild(label);

    // The round-mask recipe: a sprite of the target's bottom-up texture shows
    // the flipped picture upright, cut to the disc.
    Image maskImage(96, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            float d = std::hypot(x + 0.5f - 48, y + 0.5f - 48);
            // The disc has radius 46 inside a 96 square, so its soft edge ends before the sides.
            auto a = static_cast<uint8_t>(std::lround(std::clamp(46 - d, 0.f, 1.f) * 255));
            // The same value in all four channels is white, premultiplied by the coverage.
            maskImage.setPixel(x, y, pixel::pack(a, a, a, a));
        }
    }
    Ref<Sprite> mask = Sprite::createWithTexture(Texture::create(maskImage));
    mask->setPosition(48, 48);
    mask->setBlendFunc(BlendFunc::replace());
    Image square(96, 96);
    Image source = arrow(96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            uint32_t p = source.pixel(x, y);
            // The picture is made fully opaque, with green where it had no alpha, so the round
            // outline in the result can come only from the mask and not from the arrow's own disc.
            square.setPixel(x, y,
                            pixel::alpha(p) ? p | 0xFF000000u : pixel::pack(60, 160, 90, 255));
        }
    }
    Ref<Sprite> content = Sprite::createWithTexture(Texture::create(square));
    content->setFlippedY(true);
    content->setPosition(48, 48);
    content->setBlendFunc(BlendFunc::maskedByDestination());
    Ref<RenderTarget> target = RenderTarget::create(96, 96);
    target->begin();
    // The mask goes first because the content is blended against the alpha already standing in the
    // target. In the other order there would be no mask to cut by.
    target->visit(*mask);
    target->visit(*content);
    target->end();
    Ref<Sprite> round = Sprite::createWithTexture(target->texture());
    round->setPosition(200, 130);
    scene->addChild(round);

    director.runWithScene(scene);
    director.stepFrame(1.0 / 60);
    Renderer renderer;
    renderer.beginFrame(400, 640, Color4B(0, 0, 0, 255));
    director.drawFrame(renderer);

    const std::string path = (std::filesystem::current_path() / "render-screenshot.png").string();
    // An assert and not an expect, since everything read back below depends on the written file.
    ASSERT_TRUE(renderer.savePng(path));
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    auto decoded = decodePng(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels(), renderer.frameBuffer().pixels()) << "PNG round trip";

    const Image& frame = renderer.frameBuffer();
    // Frame rows count from the top, so y is flipped: a probe at y = 630 reads row 10.
    auto at = [&](float x, float y) { // design units, y up
        return pixel::unpremultiply(frame.pixel(static_cast<int>(x), static_cast<int>(640 - y)));
    };
    EXPECT_EQ(at(5, 5), Color4B(245, 240, 230, 255)) << "background";
    EXPECT_GT(at(200, 630).r, at(200, 525).r) << "gradient brighter at the top";
    // 30 right of and 30 above the centre is column 78, row 18 of the picture: red, and about 42
    // from the centre, so fully opaque.
    EXPECT_EQ(at(80 + 30, 440 + 30).r, 220) << "sprite's red corner top right";
    EXPECT_EQ(at(200 - 30, 440 + 30).r, 220) << "flipped sprite's red corner top left";
    // The slice is 340 wide around x = 200 and ends at 370. Column 368 lies in its 3 unit border,
    // whose blue is 200 where the fill has 255.
    EXPECT_EQ(at(368, 300).b, 200) << "nine-slice border at its right edge";
    EXPECT_EQ(at(200 + 30, 130 + 30).r, 220) << "masked picture upright";
    // This point is inside the 96 square but about 66 from its centre, beyond the radius of 46. An
    // unmasked square would show its own colour here.
    EXPECT_EQ(at(200 + 47, 130 + 47), Color4B(245, 240, 230, 255)) << "outside the disc";
    Director::reset();
}

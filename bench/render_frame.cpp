// A full phone frame at 1080 x 1920 (design 800 x 1422, "w1600" pictures): a
// background, 30 sprites, 20 nine-slice bubbles and 20 labels of 60
// characters, drawn through the director: drawn whole, with a few nodes
// moving (only their rectangles are redrawn), and when nothing changed, which
// the frame loop skips.
#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Builds one busy scene in PhoneFrame and times what it costs to bring it to the frame buffer.
// Each benchmark makes its own PhoneFrame before the timed loop; the loops then differ in what
// they mark or move and in how much of the previous picture the renderer may keep. The director is
// shared by the whole process and the PhoneFrame constructor resets it, so only one PhoneFrame can
// be in use at a time.
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Image disc(int size) {
    Image image(size, size);
    float r = size / 2.f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            auto a = static_cast<uint8_t>(std::lround(std::clamp(r - d, 0.f, 1.f) * 255));
            // Doubling the coordinate fits a byte up to size 128; at the 96 used here it ends at
            // 190.
            image.setPixel(x, y,
                           pixel::premultiply(Color4B(static_cast<uint8_t>(x * 2), 90,
                                                      static_cast<uint8_t>(y * 2), a)));
        }
    }
    return image;
}

Image bubble() {
    Image image(60, 60);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            // Rounded corners: transparent outside a radius-20 corner arc.
            float cx = std::clamp(x + 0.5f, 20.f, 40.f), cy = std::clamp(y + 0.5f, 20.f, 40.f);
            // Distance to the nearest point of the inner square from 20 to 40, which is zero
            // inside it. Pixel (0, 30) is 19.5 away and gets alpha 128, (1, 30) is 18.5 away and
            // gets 255, and (0, 0) is 27.6 away and stays empty.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            auto a = static_cast<uint8_t>(std::lround(std::clamp(20 - d, 0.f, 1.f) * 255));
            image.setPixel(x, y, pixel::premultiply(Color4B(230, 240, 250, a)));
        }
    }
    return image;
}

struct PhoneFrame {
    Renderer renderer;
    std::vector<Ref<Sprite>> sprites;

    PhoneFrame() {
        // Has to come before instance(), so that the scene is built on a fresh director and not on
        // one left by an earlier benchmark.
        Director::reset();
        Director& director = Director::instance();
        director.setView(std::make_unique<View>("bench", Size(1080, 1920)));
        director.setDesignResolution(Size(800, 1422));
        director.setContentScaleFactor(2);
        Ref<Scene> scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(250, 245, 235, 255)));
        Ref<Texture> picture = Texture::create(disc(96));
        Ref<SpriteFrame> bubbleFrame = SpriteFrame::fromTexture(Texture::create(bubble()));
        for (int i = 0; i < 30; ++i) {
            Ref<Sprite> sprite = Sprite::createWithTexture(picture);
            // Five rows of six: sprite 29 lands at x = 40 + 5 * 140 = 740 and y = 60 + 4 * 280 =
            // 1180.
            sprite->setPosition(40.f + (i % 6) * 140, 60.f + (i / 6) * 280);
            // Multiples of 3 get 15 * i degrees, such as 45 for sprite 3, which brings turned
            // pictures into the mix. Sprite 0 comes out at 0.
            sprite->setRotation(i % 3 == 0 ? 15.f * i : 0.f);
            scene->addChild(sprite);
            // The scene holds the sprites too; this list lets a benchmark pick single ones by
            // index and move them.
            sprites.push_back(sprite);
        }
        for (int i = 0; i < 20; ++i) {
            Ref<NineSlice> slice = NineSlice::createWithSpriteFrame(bubbleFrame);
            slice->setPreferredSize(Size(520, 90));
            // Rows are 70 apart and bubbles 90 high, so neighbouring bubbles overlap by 20 units
            // and their pixels are drawn more than once.
            slice->setPosition(i % 2 ? 480.f : 320.f, 40.f + i * 70);
            scene->addChild(slice);
            Ref<Label> label = Label::create("Message " + std::to_string(i) +
                                                 ": where were you last night? I waited.",
                                             FONT, 24, 480);
            label->setTextColor(Color4B(30, 30, 30, 255));
            label->setPosition(i % 2 ? 480.f : 320.f, 40.f + i * 70);
            scene->addChild(label);
        }
        director.runWithScene(scene);
        // One step is taken here, outside the timed loops, so that they do not include the scene's
        // first one.
        director.stepFrame(1.0 / 60);
    }

    void draw() {
        renderer.beginFrame(1080, 1920, Color4B(0, 0, 0, 255));
        Director::instance().drawFrame(renderer);
    }
};

void BM_PhoneFrameFullRedraw(benchmark::State& state) {
    PhoneFrame frame;
    for (auto _ : state) {
        Director::instance().markDirty();
        // The director and the renderer each keep their own idea of what is up to date, so both
        // are told. The benchmark with moving sprites leaves this call out and gets partial
        // redraws.
        frame.renderer.invalidate();
        frame.draw();
        benchmark::DoNotOptimize(frame.renderer.frameBuffer().pixels().data());
    }
    state.counters["drawCalls"] = frame.renderer.drawCount();
}
BENCHMARK(BM_PhoneFrameFullRedraw)->Unit(benchmark::kMillisecond);

// The same whole frame with every call rasterised as it comes, unrecorded:
// what recording the frame costs.
void BM_PhoneFrameFullRedrawUnrecorded(benchmark::State& state) {
    PhoneFrame frame;
    frame.renderer.setRecording(false);
    for (auto _ : state) {
        Director::instance().markDirty();
        frame.draw();
        benchmark::DoNotOptimize(frame.renderer.frameBuffer().pixels().data());
    }
}
BENCHMARK(BM_PhoneFrameFullRedrawUnrecorded)->Unit(benchmark::kMillisecond);

// Three sprites (one of them turned) slide a few pixels each frame; the rest
// stands still and is not redrawn.
void BM_PhoneFrameThreeSpritesMove(benchmark::State& state) {
    PhoneFrame frame;
    // The first draw has no earlier picture to build on, so it is kept out of the timing.
    frame.draw();
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int i : {0, 7, 20}) {
            Sprite& sprite = *frame.sprites[static_cast<size_t>(i)];
            // The constructor's column formula plus 0 to 39. Sprite 7 slides from 181 at step 1 to
            // 219 at step 39, then jumps back to 180 at step 40.
            sprite.setPositionX(40.f + (i % 6) * 140 + static_cast<float>(step % 40));
        }
        Director::instance().stepFrame(1.0 / 60);
        frame.draw();
        benchmark::DoNotOptimize(frame.renderer.frameBuffer().pixels().data());
    }
    int64_t pixels = 0;
    // Read after the loop, so the share describes the last frame only. A single 270 x 192
    // rectangle would give 51840 / 2073600 = 0.025; overlapping rectangles would count their
    // common part twice.
    for (const IntRect& r : frame.renderer.lastDamage()) {
        pixels += int64_t{r.width} * r.height;
    }
    state.counters["redrawnShare"] = static_cast<double>(pixels) / (1080.0 * 1920.0);
}
BENCHMARK(BM_PhoneFrameThreeSpritesMove)->Unit(benchmark::kMillisecond);

// What the frame loop does when nothing moved: advance the clock and find the
// frame clean.
void BM_PhoneFrameNothingChanged(benchmark::State& state) {
    PhoneFrame frame;
    // Gets the new scene's first draw out of the way, so that the loop starts from a frame already
    // shown.
    frame.draw();
    for (auto _ : state) {
        Director::instance().stepFrame(1.0 / 60);
        if (Director::instance().needsRedraw()) {
            frame.draw();
        }
    }
}
BENCHMARK(BM_PhoneFrameNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

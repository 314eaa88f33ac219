// Frames redrawn only where they changed equal frames drawn whole, byte for
// byte: random moves, turns, scales, flips, tints, fades, shows and hides,
// reorders, adds and removes, text and picture changes and running actions,
// frame after frame, drawn by a renderer that keeps its frame and one that
// rasterises every call as it comes.
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace engine;

namespace {

// Every label here is set in this font, so the tests expect the file at this path.
const char* const FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int WIDTH = 540, HEIGHT = 960;

// A soft-edged disc with colour ramps across and down, so that a picture shifted or flipped by
// mistake changes pixel values. Sizes up to 52 keep x * 5 and y * 5 inside a byte.
Image disc(int size, uint8_t green) {
    Image image(size, size);
    float r = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            auto a = static_cast<uint8_t>(std::lround(std::clamp(r - d, 0.f, 1.f) * 255));
            image.setPixel(x, y,
                           pixel::premultiply(Color4B(static_cast<uint8_t>(x * 5), green,
                                                      static_cast<uint8_t>(y * 5), a)));
        }
    }
    return image;
}

Image bubble() {
    Image image(30, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // The distance is taken to the inner square from 10 to 20, which turns the corners
            // into quarter circles of radius 10. Pixel (15, 0) is 9.5 from the square and gets
            // alpha 128; pixel (0, 0) is about 13.4 away and stays transparent.
            float cx = std::clamp(static_cast<float>(x) + 0.5f, 10.f, 20.f);
            float cy = std::clamp(static_cast<float>(y) + 0.5f, 10.f, 20.f);
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            auto a = static_cast<uint8_t>(std::lround(std::clamp(10 - d, 0.f, 1.f) * 255));
            image.setPixel(x, y, pixel::premultiply(Color4B(220, 235, 250, a)));
        }
    }
    return image;
}

// Where the two frames first differ, for the failure message.
std::string firstDifference(const Image& a, const Image& b) {
    // Goes row by row from the top over the size of the first image, so both must be equally
    // large.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                std::ostringstream out;
                out << "first difference at (" << x << ", " << y << "): " << std::hex
                    << a.pixel(x, y) << " vs " << b.pixel(x, y);
                return out.str();
            }
        }
    }
    return "none";
}

// Holds one scene in the Director and two renderers that draw it. drawBoth() gives both the same
// frame and compares the results, while randomNode() and mutate() build and change the scene from
// a seeded generator. The renderers belong to the fixture, not to the Director, so they live on
// when a test calls SetUp() again.
class DamagedRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Begins with a fresh Director, as the first test also calls SetUp() and TearDown()
        // itself, once for each seed.
        Director::reset();
        Director& director = Director::instance();
        director.setView(std::make_unique<View>("test", Size(WIDTH, HEIGHT)));
        director.setDesignResolution(Size(400, 711));
        // One picture pixel is one design unit, which the 54-pixel discs in the second test rely
        // on.
        director.setContentScaleFactor(1);
        // Makes this renderer draw each call directly, so its frame does not depend on the
        // tracking of changes under test.
        reference.setRecording(false);
        pictures = {Texture::create(disc(40, 90)), Texture::create(disc(24, 200))};
        bubbleFrame = SpriteFrame::fromTexture(Texture::create(bubble()));
    }
    void TearDown() override { Director::reset(); }

    // Draws the frame with both renderers; false when they differ.
    ::testing::AssertionResult drawBoth() {
        Director& director = Director::instance();
        // Time must not advance between the two draws, or running actions would put the nodes in
        // different places. Callers step the Director before, never within, this loop.
        for (Renderer* renderer : {&damaged, &reference}) {
            renderer->beginFrame(WIDTH, HEIGHT, Color4B(10, 20, 30, 255));
            director.drawFrame(*renderer);
        }
        const Image& a = damaged.frameBuffer();
        const Image& b = reference.frameBuffer();
        // Equality without a tolerance: a redrawn area must give the very bytes a whole redraw
        // gives, or seams would build up over many frames.
        if (a.pixels() == b.pixels()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << firstDifference(a, b);
    }

    Ref<Node> randomNode(std::mt19937& rng) {
        // Ten equally likely numbers weight the kinds: three for sprites, two each for nine-slices
        // and labels, one each for colour layers, gradients and groups. The standard leaves the
        // output of distributions to the library, so a seed repeats a scene only with the same
        // library.
        std::uniform_int_distribution<int> kind(0, 9);
        // Reaches about 40 units beyond the 400 by 711 design area, so some nodes are cut by the
        // frame's edges or lie outside it.
        std::uniform_real_distribution<float> x(-40, 440), y(-40, 750);
        Ref<Node> node;
        switch (kind(rng)) {
        case 0:
        case 1:
        case 2: {
            Ref<Sprite> sprite = Sprite::createWithTexture(pictures[rng() % 2]);
            node = sprite;
            break;
        }
        case 3:
        case 4: {
            Ref<NineSlice> slice = NineSlice::createWithSpriteFrame(bubbleFrame);
            // From 60 by 40 up to 259 by 99, larger than the 30-pixel bubble, so the slices are
            // stretched.
            slice->setPreferredSize(Size(60.f + static_cast<float>(rng() % 200),
                                         40.f + static_cast<float>(rng() % 60)));
            node = slice;
            break;
        }
        case 5:
        case 6: {
            Ref<Label> label =
                Label::create("Line " + std::to_string(rng() % 1000) + " of the chat", FONT,
                              14.f + static_cast<float>(rng() % 3) * 3, 200);
            label->setTextColor(Color4B(static_cast<uint8_t>(rng()), 40, 40, 255));
            node = label;
            break;
        }
        case 7: {
            // Alpha runs from 100 to 255. Under a translucent layer, a change below it shows
            // through, so the layer has to be drawn again along with what it covers.
            node = LayerColor::create(Color4B(static_cast<uint8_t>(rng()), 120, 60,
                                              static_cast<uint8_t>(100 + rng() % 156)),
                                      static_cast<float>(20 + rng() % 100),
                                      static_cast<float>(20 + rng() % 100));
            break;
        }
        case 8: {
            node = LayerGradient::create(Color4B(200, 0, 0, 200), Color4B(0, 0, 200, 80));
            node->setContentSize(
                Size(static_cast<float>(30 + rng() % 200), static_cast<float>(30 + rng() % 120)));
            break;
        }
        default: {
            // A group: its children move, fade and tint with it.
            node = Node::create();
            // With both cascades on, a fade or tint of the group changes the pixels of children
            // that were not touched themselves.
            node->setCascadeOpacityEnabled(true);
            node->setCascadeColorEnabled(true);
            for (int i = 0; i < 3; ++i) {
                Ref<Sprite> child = Sprite::createWithTexture(pictures[rng() % 2]);
                child->setPosition(static_cast<float>(i) * 30, static_cast<float>(i) * 12);
                node->addChild(child);
            }
            break;
        }
        }
        node->setPosition(x(rng), y(rng));
        return node;
    }

    // One random change to a random node of the scene.
    void mutate(std::mt19937& rng, Scene& scene, ScrollView& scroll) {
        // Plain pointers, good only until the tree changes. The list is built anew on each call,
        // and each call makes one change, so no pointer outlives a removal.
        std::vector<Node*> nodes;
        // A lambda cannot name itself, so it receives itself as an argument. Each parent is listed
        // before its children, at every depth.
        auto collect = [&](auto&& self, Node& parent) -> void {
            for (const Ref<Node>& child : parent.children()) {
                nodes.push_back(child.get());
                self(self, *child);
            }
        };
        collect(collect, scene);
        Node* node = nodes[rng() % nodes.size()];
        // A pick of the scroll view or its container is passed on to the last node collected; the
        // container has its own change in case 14.
        if (node == &scroll || node == scroll.innerContainer()) {
            node = nodes.back();
        }
        std::uniform_real_distribution<float> unit(0, 1);
        switch (rng() % 16) {
        case 0:
            node->setPosition(node->position() + Vec2(unit(rng) * 30 - 15, unit(rng) * 30 - 15));
            break;
        case 1:
            node->setPosition(unit(rng) * 400, unit(rng) * 711); // a jump across the screen
            break;
        case 2:
            node->setRotation(unit(rng) * 360);
            break;
        case 3:
            node->setScale(0.5f + unit(rng) * 1.5f, 0.5f + unit(rng) * 1.5f);
            break;
        case 4:
            node->setVisible(!node->isVisible());
            break;
        case 5:
            // The generator's low byte, so any opacity from 0 to 255 can come up.
            node->setOpacity(static_cast<uint8_t>(rng()));
            break;
        case 6:
            node->setColor(Color3B(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255));
            break;
        case 7:
            // Between -2 and 2, so nodes often share an order or swap places; this changes what is
            // on top without moving anything.
            node->setLocalZOrder(static_cast<int>(rng() % 5) - 2);
            break;
        case 8:
            // Nested nodes may go at any time. A direct child goes only while the scene has more
            // than four, so removals cannot empty it.
            if (node->parent() && node->parent() != &scene) {
                node->removeFromParent();
            } else if (node->parent() == &scene && scene.childCount() > 4) {
                node->removeFromParent();
            }
            break;
        case 9:
            scene.addChild(randomNode(rng), static_cast<int>(rng() % 3) - 1);
            break;
        case 10:
            // Lasts 0.1 to 0.4 seconds, about 6 to 24 frames at 60 a second, so frames without a
            // new change still have something moving.
            node->runAction(makeRef<MoveBy>(0.1 + unit(rng) * 0.3,
                                            Vec2(unit(rng) * 80 - 40, unit(rng) * 80 - 40)));
            break;
        case 11:
            // Two actions on one node with different ends, about 12 and 15 frames, so for the last
            // few frames only the turn goes on.
            node->runAction(makeRef<FadeTo>(0.2, static_cast<uint8_t>(rng())));
            node->runAction(makeRef<RotateBy>(0.25, unit(rng) * 90));
            break;
        case 12:
            node->runAction(makeRef<ScaleTo>(0.2, 0.6f + unit(rng), 0.6f + unit(rng)));
            break;
        case 13:
            if (auto* label = dynamic_cast<Label*>(node)) {
                label->setString("Now " + std::to_string(rng() % 100000));
            } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
                // The pictures are 40 and 24 wide. When the smaller one takes over, the rim of the
                // larger must be cleared although the new sprite does not reach it.
                sprite->setSpriteFrame(SpriteFrame::fromTexture(pictures[rng() % 2]));
                sprite->setFlippedX(rng() % 2 == 0);
            }
            break;
        case 14:
            // Scrolls by up to 60 units, which moves all the content at once while the visible
            // window stays where it is.
            scroll.innerContainer()->setPositionY(scroll.innerContainer()->positionY() -
                                                  unit(rng) * 60);
            break;
        default:
            if (auto* layer = dynamic_cast<LayerColor*>(node)) {
                layer->setContentSize(Size(10 + unit(rng) * 150, 10 + unit(rng) * 150));
            } else if (auto* slice = dynamic_cast<NineSlice*>(node)) {
                slice->setPreferredSize(Size(40 + unit(rng) * 200, 30 + unit(rng) * 80));
            }
            break;
        }
    }

    // The renderer under test keeps its default settings; SetUp() turns recording off for the
    // other.
    Renderer damaged, reference;
    std::vector<Ref<Texture>> pictures;
    Ref<SpriteFrame> bubbleFrame;
};

TEST_F(DamagedRedrawTest, RandomChangesOverManyFramesMatchWholeRedraws) {
    int partialFrames = 0, frames = 0;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Adds to the call the test framework makes before the test. The damaged renderer keeps
        // its last frame from one seed to the next, so a new scene must also replace the old
        // picture completely.
        SetUp();
        std::mt19937 rng(seed);
        Ref<Scene> scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(250, 245, 235, 255)), -10);
        Ref<ScrollView> scroll = ScrollView::create(Size(220, 300));
        scroll->setPosition(90, 200);
        // Three times as tall as the 300-unit window, so much of the content lies outside and must
        // not be drawn there.
        scroll->setInnerContainerSize(Size(220, 900));
        for (int i = 0; i < 8; ++i) {
            Ref<NineSlice> slice = NineSlice::createWithSpriteFrame(bubbleFrame);
            slice->setPreferredSize(Size(180, 60));
            slice->setPosition(110, 40.f + static_cast<float>(i) * 100);
            scroll->innerContainer()->addChild(slice);
            Ref<Label> label = Label::create("Message " + std::to_string(i), FONT, 16, 160);
            label->setTextColor(Color4B(30, 30, 30, 255));
            label->setPosition(110, 40.f + static_cast<float>(i) * 100);
            scroll->innerContainer()->addChild(label);
        }
        scene->addChild(scroll);
        for (int i = 0; i < 16; ++i) {
            scene->addChild(randomNode(rng));
        }
        Director::instance().runWithScene(scene);
        Director::instance().stepFrame(1.0 / 60);
        ASSERT_TRUE(drawBoth()) << "seed " << seed << ", first frame";
        for (int frame = 1; frame <= 60; ++frame) {
            // None to three changes, so some frames have only running actions to show, or nothing
            // new at all.
            int changes = static_cast<int>(rng() % 4);
            for (int i = 0; i < changes; ++i) {
                mutate(rng, *scene, *scroll);
            }
            Director::instance().stepFrame(1.0 / 60);
            // Checked after every frame, because a missed area may be painted over by a later one.
            // Seed and frame number tell where to resume the search.
            ASSERT_TRUE(drawBoth()) << "seed " << seed << ", frame " << frame;
            ++frames;
            partialFrames += damaged.lastFrameWasWhole() ? 0 : 1;
        }
        TearDown();
    }
    // Most frames changed a few nodes: they must have been redrawn in part.
    EXPECT_GT(partialFrames, frames / 2);
}

TEST_F(DamagedRedrawTest, OneMovedSpriteRedrawsWhereItWasAndWhereItIs) {
    Ref<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(250, 245, 235, 255)));
    Ref<Sprite> still = Sprite::createWithTexture(pictures[0]);
    still->setPosition(300, 600);
    scene->addChild(still);
    Ref<Sprite> moving = Sprite::createWithTexture(pictures[0]);
    moving->setPosition(100, 100);
    scene->addChild(moving);
    Director::instance().runWithScene(scene);
    ASSERT_TRUE(drawBoth());
    EXPECT_TRUE(damaged.lastFrameWasWhole());

    // The second frame takes the scaled sprites from the picture cache, which
    // places them on whole pixels: they change once.
    ASSERT_TRUE(drawBoth());
    // Nothing changed: nothing redrawn.
    ASSERT_TRUE(drawBoth());
    EXPECT_FALSE(damaged.lastFrameWasWhole());
    EXPECT_TRUE(damaged.lastDamage().empty());

    // 100 units are 135 pixels, more than the 54 of a disc, so the old and new places do not
    // overlap and both must be redrawn.
    moving->setPosition(200, 100);
    ASSERT_TRUE(drawBoth());
    ASSERT_FALSE(damaged.lastFrameWasWhole());
    // 40 design units = 54 pixels a side; the two places are 100 units apart,
    // each redrawn with at most a pixel or two around it.
    int64_t pixels = 0;
    for (const IntRect& r : damaged.lastDamage()) {
        pixels += int64_t{r.width} * r.height;
        // Image rows count from the top while design heights count from the bottom. Height 100 is
        // therefore near row 825, and the still sprite at height 600 is near row 150.
        EXPECT_GT(r.y, HEIGHT / 2); // the sprite at the top stays as it is
    }
    // Two squares of 54 pixels are 5832; with up to three more pixels on each side they are 7200.
    // Less would leave part of a disc stale, more would mean needless drawing.
    EXPECT_GE(pixels, 2 * 54 * 54);
    EXPECT_LE(pixels, 2 * 60 * 60);

    // A new clear colour reaches every pixel no draw covers: drawn whole.
    damaged.beginFrame(WIDTH, HEIGHT, Color4B(0, 0, 0, 255));
    Director::instance().drawFrame(damaged);
    EXPECT_TRUE(damaged.lastFrameWasWhole());
}

} // namespace

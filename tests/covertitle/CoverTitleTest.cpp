// The generator's cover titles against the app: velmora-cover-title, run as a
// program on the content the generator gives it, draws an Arabic, a Hebrew, a
// Japanese and a Korean title pixel for pixel as the app's label draws them
// with the system's faces off (joined, right to left, from the content's CJK
// face), and a title typed decomposed as one typed precomposed.
#include "engine/platform/FileSystem.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontChain.h"
#include "engine/text/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

const std::string WORLD = std::string(VELMORA_FIXTURES_DIR) + "/world/content";
const char* const FACE = "fonts/Roboto-Bold.ttf";
constexpr float SIZE = 56;

class CoverTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance().setContentScaleFactor(1);
        FileSystem::instance().setSearchPaths({WORLD, VELMORA_CONTENT_DIR});
        FontChain::instance().setSystemFaces(false);
        out = std::filesystem::temp_directory_path() /
              ("velmora-cover-title-" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        std::filesystem::remove(out);
        FontChain::instance().setSystemFaces(true);
        FileSystem::instance().reset();
        Director::reset();
    }

    // The tool's picture of the title, as the generator asks for it.
    std::optional<Image> tool(const std::string& title) {
        std::string command = std::string(VELMORA_COVER_TITLE) + " --content '" + WORLD +
                              "' --content '" + VELMORA_CONTENT_DIR + "' --font " + FACE +
                              " --size 56 --out '" + out.string() + "' -- '" + title +
                              "' > /dev/null";
        if (std::system(command.c_str()) != 0) {
            return std::nullopt;
        }
        std::ifstream in(out, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        return decodePng(bytes);
    }

    // The app's label of the title in white on transparent pixels, at its own size.
    static Image label(const std::string& title, int& missing) {
        Ref<Label> label = Label::create(title, FACE, SIZE, 0, TextHAlignment::Center);
        missing = label->missingGlyphs();
        int w = static_cast<int>(std::ceil(label->contentSize().width));
        int h = static_cast<int>(std::ceil(label->contentSize().height));
        Renderer renderer;
        renderer.beginFrame(w, h, Color4B(0, 0, 0, 0));
        renderer.setDesignSize(Size(static_cast<float>(w), static_cast<float>(h)));
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(0, 0);
        label->visit(renderer, DrawContext{});
        return renderer.frameBuffer();
    }

    std::filesystem::path out;
};

} // namespace

TEST_F(CoverTitleTest, TitlesDrawAsTheAppsLabelDrawsThem) {
    const char* const titles[] = {
        "\xd8\xb5\xd9\x88\xd8\xaa \xd8\xa7\xd9\x84\xd9\x84\xd9\x8a\xd9\x84",         // Arabic
        "\xd7\xa9\xd7\x99\xd7\x97\xd7\x94 \xd7\x91\xd7\x9c\xd7\x99\xd7\x9c\xd7\x94", // Hebrew
        "\xe5\xa4\x9c\xe3\x81\xae\xe5\xa3\xb0",                                      // Japanese
        "\xeb\xb0\xa4\xec\x9d\x98 \xeb\x85\xb8\xeb\x9e\x98",                         // Korean
    };
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        int missing = -1;
        Image app = label(title, missing);
        EXPECT_EQ(missing, 0);
        std::optional<Image> drawn = tool(title);
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->width(), app.width());
        ASSERT_EQ(drawn->height(), app.height());
        int differing = 0, ink = 0;
        for (int y = 0; y < app.height(); ++y) {
            for (int x = 0; x < app.width(); ++x) {
                differing += drawn->pixel(x, y) != app.pixel(x, y) ? 1 : 0;
                ink += app.pixel(x, y) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(ink, app.width() * app.height() / 20) << "the title has ink";
    }
}

TEST_F(CoverTitleTest, ADecomposedTitleDrawsAsPrecomposed) {
    std::optional<Image> composed = tool("Vi\xe1\xbb\x87t");
    std::optional<Image> decomposed = tool("Vie\xcc\x82\xcc\xa3t");
    ASSERT_TRUE(composed && decomposed);
    ASSERT_EQ(composed->width(), decomposed->width());
    ASSERT_EQ(composed->height(), decomposed->height());
    for (int y = 0; y < composed->height(); ++y) {
        for (int x = 0; x < composed->width(); ++x) {
            ASSERT_EQ(composed->pixel(x, y), decomposed->pixel(x, y)) << x << "," << y;
        }
    }
}

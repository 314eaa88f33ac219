// The checker's finding for characters no packaged face draws: read from the
// content folder's own fonts, whatever faces the machine has.
#include "tools/storycheck/Cli.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class GlyphCoverageTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("storycheck-glyphs-" + std::to_string(std::random_device{}()));
        fs::copy(fs::path(VELMORA_TEST_FIXTURES) / "storycheck" / "base", root_,
                 fs::copy_options::recursive);
        fs::copy(fs::path(VELMORA_CONTENT_DIR) / "fonts", root_ / "fonts");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The findings of the story whose left branch holds `message`.
    std::string findingsFor(const std::string& message) {
        std::ofstream(root_ / "stories/tiny/left.json", std::ios::binary)
            << R"([{"type": "text", "id": 1, "message": ")" << message
            << R"(", "lineValue": "2"}])";
        std::ostringstream out, err;
        velmora::storycheck::runStorycheck({root_.string()}, out, err);
        std::string findings;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("stories/", 0) == 0) {
                findings += line + "\n";
            }
        }
        return findings;
    }

    fs::path root_;
};

} // namespace

TEST_F(GlyphCoverageTest, ReportsOnlyCharactersNoPackagedFaceHas) {
    // Hebrew, Arabic, Hindi, Thai, symbols and typed emoji all have a face.
    EXPECT_EQ(
        findingsFor("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 "
                    "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87 "
                    "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5 "
                    "\xe2\x9c\x93 \xf0\x9f\x98\x80 \xf0\x9f\x87\xab\xf0\x9f\x87\xb7 {smile}"),
        "");
    // No packaged face has Japanese, whatever the machine has installed; each
    // character is named once.
    EXPECT_EQ(findingsFor("ok \xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5 \xf4\x8f\xbf\xbd"),
              "stories/tiny/left.json:0: error: characters no face of the font chain can draw: "
              "\"\xe6\x97\xa5\" (U+65E5), \"\xe6\x9c\xac\" (U+672C), \"\xf4\x8f\xbf\xbd\" "
              "(U+10FFFD)\n");
}

TEST_F(GlyphCoverageTest, TitlesAuthorsAndTagsAreHeldToTheFontsAsMessagesAre) {
    // A title the fonts cannot draw is a finding on its list entry, as the same
    // characters in a message are; one the content's CJK face has is not.
    std::ofstream(root_ / "stories/list.json", std::ios::binary)
        << "[{\"namespace\": \"tiny\", \"title\": \"\xe5\xa4\x9c\", \"author\": \"A\xe2\x80\x8b"
           "\xea\xb0\x80\", \"tags\": [\"\xe6\x97\xa5\", \"Mystery\"]}]";
    EXPECT_EQ(findingsFor("ok"),
              "stories/list.json:0: error: characters no face of the font chain can draw: "
              "\"\xe5\xa4\x9c\" (U+591C)\n"
              "stories/list.json:0: error: characters no face of the font chain can draw: "
              "\"\xea\xb0\x80\" (U+AC00)\n"
              "stories/list.json:0: error: characters no face of the font chain can draw: "
              "\"\xe6\x97\xa5\" (U+65E5)\n");
    // A folder's faces are read once a run: the same story in a folder with the face.
    fs::path first = root_;
    root_ = first.string() + "-cjk";
    fs::copy(first, root_, fs::copy_options::recursive);
    fs::remove_all(first);
    fs::copy_file(fs::path(VELMORA_TEST_FIXTURES) / "world/content/fonts/NotoSansCJK-Subset.otf",
                  root_ / "fonts/NotoSansCJK-Subset.otf");
    std::ofstream(root_ / "stories/list.json", std::ios::binary)
        << "[{\"namespace\": \"tiny\", \"title\": \"\xe5\xa4\x9c\", \"author\": \"Test\", "
           "\"tags\": [\"Mystery\"]}]";
    EXPECT_EQ(findingsFor("ok"), "");
}

TEST_F(GlyphCoverageTest, TheContentsPagesAreHeldToTheFonts) {
    // The web view draws a page's text with the app's labels: a character no
    // face has is a finding on the page; its markup is not text.
    fs::create_directories(root_ / "web");
    std::ofstream(root_ / "web/license", std::ios::binary)
        << "<html><title>Terms</title><body><p>Caf\xc3\xa9 \xe5\xa4\x9c</p></body></html>";
    std::ostringstream out, err;
    velmora::storycheck::runStorycheck({root_.string()}, out, err);
    EXPECT_NE(out.str().find("web/license:-: error: characters no face of the font chain can draw: "
                             "\"\xe5\xa4\x9c\" (U+591C)\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("(U+00E9)"), std::string::npos);
}

// A story in Hebrew, Arabic, Hindi, Thai and Japanese with typed emoji and a
// picture mark, read to its end through the headless driver: every label on
// every screen on the way draws every character ("missingGlyphs": 0), and the
// dump tells the right-to-left bubbles from the others. Japanese draws from a
// system face (scripts/setup installs one); without any it is left out.
#include "tests/e2e/E2eSupport.h"

#include <cstdlib>
#include <set>

namespace {

const std::filesystem::path FIXTURE_CONTENT =
    std::filesystem::path(VELMORA_FIXTURES_DIR) / "scripts" / "content";

constexpr const char* CHAT_TAP = "tap 400 1000";
const std::string JAPANESE = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"; // nihongo

// The app reaches the machine's faces only where it is built with fontconfig;
// a build without it (the phone's, the arm64 cross build) has the packaged chain.
bool appHasAJapaneseFace() {
#if VELMORA_APP_HAS_FONTCONFIG
    return std::system("fc-list :lang=ja 2>/dev/null | grep -q .") == 0;
#else
    return false;
#endif
}

struct LabelSeen {
    std::string text;
    int missing;
    std::string direction;
};

void collectLabels(const JsonNode& node, std::vector<LabelSeen>& out) {
    if (node.HasMember("text")) {
        EXPECT_TRUE(node.HasMember("missingGlyphs") && node.HasMember("direction"))
            << node["text"].GetString();
        if (node.HasMember("missingGlyphs") && node.HasMember("direction")) {
            out.push_back({node["text"].GetString(), node["missingGlyphs"].GetInt(),
                           node["direction"].GetString()});
        }
    }
    if (node.HasMember("children")) {
        for (const JsonNode& child : node["children"].GetArray()) {
            collectLabels(child, out);
        }
    }
}

} // namespace

class MixedScriptsE2eTest : public E2eTest {};

TEST_F(MixedScriptsE2eTest, AStoryInFiveScriptsReadsWithEveryCharacterDrawn) {
    VelmoraProcess app({"--headless", "--content", FIXTURE_CONTENT.string(), "--content",
                        VELMORA_CONTENT_DIR, "--data", dataDir.string(), "--script", "-"});
    app.send("set string firstStory many_scripts");
    app.send("set bool play-tut-shown true");
    std::vector<LabelSeen> labels;
    std::string scene;
    for (int i = 0; i < 30 && scene != "EndScene"; ++i) {
        app.send("wait 1");
        app.send("dump");
        std::optional<std::string> line = app.readLine();
        ASSERT_TRUE(line) << app.errorText();
        rapidjson::Document doc = parseJson(*line);
        scene = doc["scene"].GetString();
        collectLabels(doc["root"], labels);
        if (scene == "ChatScene") {
            app.send(CHAT_TAP);
        }
    }
    ASSERT_EQ(scene, "EndScene");
    std::set<std::string> directions;
    bool sawHebrew = false, sawThai = false, sawJapanese = false;
    const bool japanese = appHasAJapaneseFace();
    for (const LabelSeen& label : labels) {
        if (japanese || label.text.rfind(JAPANESE, 0) != 0) {
            EXPECT_EQ(label.missing, 0) << label.text;
        }
        directions.insert(label.direction);
        sawHebrew = sawHebrew || label.text.find("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d") == 0;
        sawJapanese = sawJapanese || label.text.rfind(JAPANESE, 0) == 0;
        sawThai = sawThai || label.text.find("\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1") == 0;
        if (label.text.rfind("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", 0) == 0 ||
            label.text.rfind("\xd9\x85\xd8\xb1", 0) == 0) {
            EXPECT_EQ(label.direction, "rtl") << label.text;
        }
    }
    EXPECT_TRUE(sawHebrew && sawThai && sawJapanese) << "the story's bubbles were shown";
    EXPECT_EQ(directions, (std::set<std::string>{"ltr", "rtl"}));
    app.send("quit");
    EXPECT_EQ(app.finish(), 0);
}

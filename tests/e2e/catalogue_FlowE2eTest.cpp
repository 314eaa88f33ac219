// The catalogue's whole path through the headless driver, on three two-line
// stories of the fixture content in front of the packaged sheets and fonts:
// finish a story, take "NEXT STORY" on the end screen, come back to the
// catalogue, filter it by a tag and open a story from its cell.
#include "tests/e2e/E2eSupport.h"

#include <algorithm>

namespace {

// From the build's definition, not __FILE__: a compiler cache may hand the
// compiler a relative source path.
const std::filesystem::path FIXTURE_CONTENT =
    std::filesystem::path(VELMORA_FIXTURES_DIR) / "catalogue" / "content";

// A tap that lands in the reader's chat view and on nothing of the end screen.
constexpr const char* CHAT_TAP = "tap 400 1000";

void collectTexts(const JsonNode& node, std::vector<std::string>& out) {
    if (node.HasMember("text")) {
        out.emplace_back(node["text"].GetString());
    }
    if (node.HasMember("children")) {
        for (const JsonNode& child : node["children"].GetArray()) {
            collectTexts(child, out);
        }
    }
}

bool hasText(const JsonNode& node, const std::string& text) {
    std::vector<std::string> texts;
    collectTexts(node, texts);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Names of the nodes drawn from `image`, in drawing order.
void collectNames(const JsonNode& node, const std::string& image, std::vector<std::string>& out) {
    if (withImage(image)(node)) {
        out.emplace_back(node["name"].GetString());
    }
    if (node.HasMember("children")) {
        for (const JsonNode& child : node["children"].GetArray()) {
            collectNames(child, image, out);
        }
    }
}

std::vector<std::string> namesWithImage(const JsonNode& root, const std::string& image) {
    std::vector<std::string> names;
    collectNames(root, image, names);
    return names;
}

std::vector<std::string> cellNames(const JsonNode& root) {
    std::vector<std::string> names;
    if (const JsonNode* container = findNode(root, withClass("ScrollContainer"))) {
        for (const JsonNode& cell : (*container)["children"].GetArray()) {
            names.emplace_back(cell["name"].GetString());
        }
    }
    return names;
}

std::string colorOf(const JsonNode& node) {
    const JsonNode& c = node["color"];
    return std::to_string(c[0].GetInt()) + "," + std::to_string(c[1].GetInt()) + "," +
           std::to_string(c[2].GetInt());
}

} // namespace

class CatalogueFlowE2eTest : public E2eTest {
protected:
    rapidjson::Document dump(VelmoraProcess& app) {
        app.send("dump");
        std::optional<std::string> line = app.readLine();
        EXPECT_TRUE(line) << app.errorText();
        return parseJson(line.value_or("{}"));
    }
    static std::string scene(const rapidjson::Document& d) { return sceneOf(d); }
};

TEST_F(CatalogueFlowE2eTest, FinishNextStoryBackFilterAndOpen) {
    VelmoraProcess app({"--headless", "--content", FIXTURE_CONTENT.string(), "--content",
                        VELMORA_CONTENT_DIR, "--data", dataDir.string(), "--log", logPath.string(),
                        "--script", "-"});
    app.send("set string firstStory brief_one");
    app.send("set bool play-tut-shown true");
    // Start-up (with its splash, where there is one) opens the first story.
    rapidjson::Document start;
    for (int i = 0; i < 10 && scene(start) != "ChatScene"; ++i) {
        app.send("wait 1");
        start = dump(app);
    }
    ASSERT_EQ(scene(start), "ChatScene");

    // Read to the end; the end screen takes over 3 s after the last message.
    rapidjson::Document end;
    for (int i = 0; i < 12 && scene(end) != "EndScene"; ++i) {
        app.send(CHAT_TAP);
        app.send("wait 1");
        end = dump(app);
    }
    ASSERT_EQ(scene(end), "EndScene");
    EXPECT_TRUE(hasText(end["root"], "SHARE IT WITH YOUR FRIENDS?"));

    const JsonNode* next = findNode(end["root"], withImage("next_story.png"));
    ASSERT_NE(next, nullptr);
    app.send(tapAt(*next));
    app.send("wait 1");
    app.send(CHAT_TAP);
    app.send("wait 1");
    rapidjson::Document story = dump(app);
    ASSERT_EQ(scene(story), "ChatScene");
    EXPECT_TRUE(hasText(story["root"], "brief_two begins"));

    // Back: a story has been completed, so the reader leads to the catalogue.
    app.send("back");
    app.send("wait 1");
    rapidjson::Document lobby = dump(app);
    ASSERT_EQ(scene(lobby), "StoryCatalogScene");
    EXPECT_EQ(cellNames(lobby["root"]),
              (std::vector<std::string>{"brief_one", "brief_two", "brief_three"}));
    const JsonNode* first = findNode(lobby["root"], withName("brief_one"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(hasText(*first, "Brief One"));
    EXPECT_TRUE(hasText(*first, "by: Ada Quill"));
    EXPECT_TRUE(hasText(*first, "Short"));
    const JsonNode* bar = findNode(*first, withClass("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ((*bar)["percent"].GetDouble(), 100);

    const JsonNode* searchButton = findNode(lobby["root"], withImage("nav_search.png"));
    ASSERT_NE(searchButton, nullptr);
    app.send(tapAt(*searchButton));
    rapidjson::Document picker = dump(app);
    EXPECT_EQ(namesWithImage(picker["root"], "tag_search.png"),
              (std::vector<std::string>{"All", "Night", "Short"}));
    const JsonNode* night = findNode(picker["root"], [](const JsonNode& n) {
        return withImage("tag_search.png")(n) && withName("Night")(n);
    });
    ASSERT_NE(night, nullptr);
    const std::string nightColor = colorOf(*night);
    app.send(tapAt(*night));

    rapidjson::Document filtered = dump(app);
    EXPECT_EQ(cellNames(filtered["root"]), (std::vector<std::string>{"brief_one", "brief_two"}));
    const JsonNode* cell = findNode(filtered["root"], withName("brief_one"));
    ASSERT_NE(cell, nullptr);
    const JsonNode* tagBox = findNode(*cell, withImage("tag_round_rect.png"));
    ASSERT_NE(tagBox, nullptr);
    EXPECT_EQ(colorOf(*tagBox), nightColor);
    EXPECT_TRUE(hasText(*tagBox, "Night")) << "the filter tag, though brief_one's first is Short";

    const JsonNode* second = findNode(filtered["root"], withName("brief_two"));
    ASSERT_NE(second, nullptr);
    app.send(tapAt(*second));
    app.send("wait 1");
    app.send(CHAT_TAP);
    app.send("wait 1");
    rapidjson::Document opened = dump(app);
    EXPECT_EQ(scene(opened), "ChatScene");
    EXPECT_TRUE(hasText(opened["root"], "brief_two begins"));

    app.send("quit");
    EXPECT_EQ(app.finish(), 0) << app.errorText();
}

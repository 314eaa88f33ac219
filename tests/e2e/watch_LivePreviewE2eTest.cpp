// velmora --watch through the headless driver: an edit of the open story shows
// at the same place, on the virtual clock; a broken edit keeps the story on
// screen and names the fault in a message box.
#include "tests/e2e/E2eSupport.h"

#include <fstream>

namespace {

std::string lines(const std::vector<std::pair<int, std::string>>& list) {
    std::string text = "[";
    for (const auto& [value, message] : list) {
        text += (text.size() > 1 ? ",\n" : "") +
                std::string(R"({"type": "text", "id": 2, "name": "Kit", "message": ")") + message +
                R"(", "lineValue": ")" + std::to_string(value) + "\"}";
    }
    return text + "]";
}

// The bubbles' texts, top to bottom.
void chatTexts(const JsonNode& node, std::vector<std::string>& out) {
    if (!node.IsObject()) {
        return;
    }
    if (node.HasMember("class") && std::string(node["class"].GetString()) == "EmojiLabel" &&
        node.HasMember("text")) {
        out.push_back(node["text"].GetString());
    }
    if (node.HasMember("children")) {
        for (const auto& child : node["children"].GetArray()) {
            chatTexts(child, out);
        }
    }
}

class WatchE2eTest : public E2eTest {
protected:
    void writeStory(const std::string& text) {
        std::filesystem::create_directories(dir / "content" / "stories" / "live");
        std::ofstream(dir / "content" / "stories" / "live" / "story.json") << text;
    }
    std::vector<std::string> shown(VelmoraProcess& app) {
        app.send("dump");
        std::optional<std::string> line = app.readLine();
        EXPECT_TRUE(line) << app.errorText();
        rapidjson::Document doc = parseJson(line.value_or("{}"));
        std::vector<std::string> texts;
        if (doc.HasMember("root")) {
            chatTexts(doc["root"], texts);
        }
        return texts;
    }
    int messageBoxes(const std::string& containing) const {
        int count = 0;
        for (const auto& entry : logEntries()) {
            if (entry.HasMember("kind") && std::string(entry["kind"].GetString()) == "messageBox" &&
                std::string(entry["message"].GetString()).find(containing) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(WatchE2eTest, AnEditShowsAtTheSamePlaceAndABrokenEditKeepsTheStory) {
    writeStory(lines({{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}}));
    VelmoraProcess app({"--headless", "--watch", "--content", (dir / "content").string(),
                        "--content", VELMORA_CONTENT_DIR, "--data", dataDir.string(), "--log",
                        logPath.string(), "--story", "live", "--script", "-"});
    app.send("set bool play-tut-shown true");
    app.send("wait 6");
    for (int i = 0; i < 3; ++i) {
        app.send("tap 400 700");
        app.send("wait 2");
    }
    ASSERT_EQ(shown(app), (std::vector<std::string>{"one", "two", "three"}));

    // A line inserted before the place and one changed: within a second of the
    // app's clock the chat shows them and still ends on line 3.
    writeStory(lines({{10, "zero"}, {1, "one"}, {2, "two, edited"}, {3, "three"}, {4, "four"}}));
    app.send("wait 0.5");
    EXPECT_EQ(shown(app), (std::vector<std::string>{"one", "two", "three"}))
        << "the watch polls once a second";
    app.send("wait 1");
    EXPECT_EQ(shown(app), (std::vector<std::string>{"zero", "one", "two, edited", "three"}));

    // A broken edit: the story on screen stays, the checker's finding is shown,
    // and reading goes on in the last good version.
    writeStory("[{\"type\": \"text\",");
    app.send("wait 1.5");
    EXPECT_EQ(shown(app), (std::vector<std::string>{"zero", "one", "two, edited", "three"}));
    app.send("tap 400 700");
    app.send("wait 2");
    EXPECT_EQ(shown(app),
              (std::vector<std::string>{"zero", "one", "two, edited", "three", "four"}));
    app.send("quit");
    EXPECT_EQ(app.finish(), 0) << app.errorText();
    EXPECT_EQ(messageBoxes("stories/live/story.json:-: error: invalid JSON at line 1"), 1);
}

} // namespace

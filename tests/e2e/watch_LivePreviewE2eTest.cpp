// velmora --watch through the headless driver: an edit of the open story's
// .story source or script file shows at the same place, on the virtual clock,
// without the generator; a broken edit keeps the story on screen and names the
// fault, at its .story line where there is one, in a message box; a missing
// branch file is one; a reader's place that moves is said in one line.
#include "src/story/StorySource.h"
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
    // The story's source and, as the generator leaves them, its script files and map.
    void writeSource(const std::string& text, bool generate) {
        std::ofstream(dir / "live.story") << text;
        if (!generate) {
            return;
        }
        const story::StorySource story = story::convertStorySource("live", text);
        ASSERT_TRUE(story.converts());
        const auto folder = dir / "content" / "stories" / "live";
        std::filesystem::create_directories(folder);
        for (const story::SourceScriptFile& file : story.files) {
            std::ofstream(folder / file.name) << file.json;
        }
        std::ofstream(folder / "source.map") << story.sourceMap("../../../live.story");
    }
    void readTo(VelmoraProcess& app, int taps) {
        for (int i = 0; i < taps; ++i) {
            app.send("tap 400 700");
            app.send("wait 2");
        }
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

const std::string HEAD = "title: Live\nauthor: A\ntags: Drama\ncast: Kit=2\n\n== story.json\n";

TEST_F(WatchE2eTest, AStoryEditShowsWithoutTheGeneratorAndAFaultAtItsLine) {
    writeSource(HEAD + "Kit: one\nKit: two\nKit: three\nKit: four\n", true);
    VelmoraProcess app({"--headless", "--watch", "--content", (dir / "content").string(),
                        "--content", VELMORA_CONTENT_DIR, "--data", dataDir.string(), "--log",
                        logPath.string(), "--story", "live", "--script", "-"});
    app.send("set bool play-tut-shown true");
    app.send("wait 6");
    readTo(app, 3);
    ASSERT_EQ(shown(app), (std::vector<std::string>{"one", "two", "three"}));

    // A line inserted with the pins that keep the values: the place stays on
    // "three", one message further down, and the preview says so.
    writeSource(HEAD + "Kit: one\n[1001] Kit: one and a half\n[2] Kit: two, edited\nKit: three\n"
                       "Kit: four\n",
                false);
    app.send("wait 1.5");
    EXPECT_EQ(shown(app),
              (std::vector<std::string>{"one", "one and a half", "two, edited", "three"}));

    // A misspelt speaker: the last good version stays, reading goes on in it,
    // and the fault is shown at its .story line.
    writeSource(HEAD + "Kit: one\nKitt: two\nKit: three\nKit: four\n", false);
    app.send("wait 1.5");
    readTo(app, 1);
    EXPECT_EQ(shown(app),
              (std::vector<std::string>{"one", "one and a half", "two, edited", "three", "four"}));

    // Without pins, the place's value passes to the line before it: said in one line.
    writeSource(HEAD + "Kit: one\nKit: new\nKit: two\nKit: three\nKit: four\n", false);
    app.send("wait 1.5");
    EXPECT_EQ(shown(app), (std::vector<std::string>{"one", "new", "two", "three"}));
    app.send("quit");
    EXPECT_EQ(app.finish(), 0) << app.errorText();
    EXPECT_EQ(messageBoxes("live.story:8: error: unknown speaker 'Kitt'; the cast is Kit; did "
                           "you mean 'Kit'?"),
              1);
    EXPECT_EQ(messageBoxes(""), 1) << "only the broken version is refused";
    const std::string said = app.errorText();
    EXPECT_NE(said.find("1 message added before the reader's place in story.json; it stays on "
                        "\"three\""),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("the reader's place in story.json moved from \"four\" to \"three\""),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("live.story:8: error: unknown speaker 'Kitt'"), std::string::npos) << said;
}

// The checker's rules run on every reload: a choice whose branch file is
// missing is refused like a file that does not load, and the last good version
// (here one without the choice) is read on to its end.
TEST_F(WatchE2eTest, AMissingBranchFileIsShownAndTheLastGoodVersionStays) {
    writeStory(lines({{1, "one"}, {2, "two"}}));
    VelmoraProcess app({"--headless", "--watch", "--content", (dir / "content").string(),
                        "--content", VELMORA_CONTENT_DIR, "--data", dataDir.string(), "--log",
                        logPath.string(), "--story", "live", "--script", "-"});
    app.send("set bool play-tut-shown true");
    app.send("wait 6");
    readTo(app, 1);
    ASSERT_EQ(shown(app), std::vector<std::string>{"one"}); // the app has caught up
    std::string text = lines({{1, "one"}, {2, "two"}});
    text.pop_back();
    writeStory(text + R"(, {"type": "choice", "choicetextA": "Stay", "choicefileA": "gone.json",
                            "choicetextB": "Go", "choicefileB": "gone.json"}])");
    app.send("wait 1.5");
    readTo(app, 2);
    EXPECT_EQ(shown(app), (std::vector<std::string>{"one", "two", "THE END"}));
    app.send("quit");
    EXPECT_EQ(app.finish(), 0) << app.errorText();
    EXPECT_EQ(messageBoxes("stories/live/story.json:2: error: branch file \"gone.json\" is "
                           "missing"),
              1);
}

} // namespace

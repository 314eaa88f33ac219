// The reader driven as a person would, through the interactive driver: a dump,
// find a node, tap its centre. Covers the first taps, the branch, the ending,
// reopening, text size, night mode and automatic play.
#include "tests/e2e/E2eSupport.h"

namespace {

// A fixed point for moving the story on, used where no particular node has to be hit.
constexpr const char* CHAT_TAP = "tap 400 700";

// Holds one interactive process at a time. start() has to come before anything is sent, and quit()
// ends the process and lets go of it. Calling start() again within a test launches the program on
// the same data folder, which is how the tests see what was kept.
class ReaderE2eTest : public E2eTest {
protected:
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = baseArgs();
        args.insert(args.end(), {"--script", "-"});
        args.insert(args.end(), extra.begin(), extra.end());
        app = std::make_unique<VelmoraProcess>(args);
        waitOutSplash();
    }
    // The splash screen runs its timed phases first (about 4 s).
    void waitOutSplash() {
        // Asks every half second, up to 10 seconds in all, so a test goes on within half a second
        // of the splash ending without relying on its exact length.
        for (int i = 0; i < 20; ++i) {
            send("wait 0.5");
            if (std::string(dump()["scene"].GetString()) != "SplashScene") {
                return;
            }
        }
        ADD_FAILURE() << "the splash screen never handed over";
    }
    void send(const std::string& line) { app->send(line); }
    rapidjson::Document dump() {
        send("dump");
        // Each `dump` must be matched by one read, or every later answer would be taken for the
        // wrong request.
        auto line = app->readLine();
        EXPECT_TRUE(line.has_value()) << app->errorText();
        return parseJson(line.value_or("{}"));
    }
    rapidjson::Document settings() {
        send("settings");
        auto line = app->readLine();
        EXPECT_TRUE(line.has_value()) << app->errorText();
        return parseJson(line.value_or("{}"));
    }
    int quit() {
        send("quit");
        // The exit code has to be fetched before the process object is dropped.
        int code = app->finish();
        app.reset();
        return code;
    }
    static int bubbles(const rapidjson::Document& doc) {
        return countNodes(doc["root"], withImage("bubble.png"));
    }
    bool tapNode(const NodeTest& test) {
        // The found node lives inside this document, so the document must stay until tapAt has
        // read the box. The tap is not waited for; callers send their own `wait`.
        auto doc = dump();
        const JsonNode* node = findNode(doc["root"], test);
        if (!node) {
            return false;
        }
        send(tapAt(*node));
        return true;
    }
    // Taps the chat until the dump satisfies `done`; false after maxTaps.
    bool tapUntil(const std::function<bool(const rapidjson::Document&)>& done, int maxTaps) {
        // The dump is checked before each tap, so none is sent once the state is reached, where it
        // could carry the story past it. The wait gives each tap time to show its effect.
        for (int i = 0; i < maxTaps; ++i) {
            if (done(dump())) {
                return true;
            }
            send(CHAT_TAP);
            send("wait 2");
        }
        // One more look, because the last tap of the loop has not been checked yet.
        return done(dump());
    }
    // The returned function outlives this call, so it keeps its own copy of the test.
    static std::function<bool(const rapidjson::Document&)> showing(NodeTest test) {
        return [test](const rapidjson::Document& doc) {
            return findNode(doc["root"], test) != nullptr;
        };
    }

    std::unique_ptr<VelmoraProcess> app;
};

TEST_F(ReaderE2eTest, FirstTapsRevealMessagesAndSaveThePath) {
    start();
    auto first = dump();
    EXPECT_STREQ(first["scene"].GetString(), "ChatScene");
    EXPECT_EQ(bubbles(first), 0);
    for (int i = 0; i < 5; ++i) {
        send(CHAT_TAP);
        send("wait 2");
    }
    auto later = dump();
    // Five taps were sent, but only three bubbles are asked for, so a tap need not bring a bubble
    // each time.
    EXPECT_GE(bubbles(later), 3);
    // Not every node has a text, so its presence is checked before it is read.
    const JsonNode* text = findNode(later["root"], [](const JsonNode& node) {
        return node.HasMember("text") &&
               std::string(node["text"].GetString()).find("Harrow Woods") != std::string::npos;
    });
    EXPECT_NE(text, nullptr);
    EXPECT_GT(settings()["settings"]["lantern_path_progress"].GetInt(), 0);
    ASSERT_EQ(quit(), 0);
    // Looked for after the program has ended, so the path must have reached the disk.
    EXPECT_TRUE(std::filesystem::exists(dataDir / "save" / "lantern_path.plist"));
    int plays = 0;
    for (const auto& entry : logEntries()) {
        plays += std::string(entry["kind"].GetString()) == "audio" &&
                 std::string(entry["call"].GetString()) == "play";
    }
    EXPECT_GE(plays, 3);
}

TEST_F(ReaderE2eTest, ATapInTheFrameTheReaderEntersIsRead) {
    // The reader's save-file check has not answered yet in that frame.
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--script", "-"});
    // start() is not used here because its half-second steps would run past the frame in question.
    app = std::make_unique<VelmoraProcess>(args);
    send("wait 3.5");
    bool entered = false;
    // From 3.5 seconds on, time moves one frame at a time, for at most 120 frames or about 2
    // seconds, and stops at the first frame that shows the chat.
    for (int i = 0; i < 120 && !entered; ++i) {
        send("wait 0.0167"); // one frame
        entered = std::string(dump()["scene"].GetString()) == "ChatScene";
    }
    ASSERT_TRUE(entered);
    send(CHAT_TAP);
    send("wait 1");
    auto doc = dump();
    const JsonNode* column = findNode(doc["root"], withClass("ChatColumn"));
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(column->HasMember("children"));
    // Exactly one child means the early tap was neither lost nor counted twice.
    EXPECT_EQ((*column)["children"].Size(), 1u);
    EXPECT_EQ(quit(), 0);
}

TEST_F(ReaderE2eTest, AnsweredBranchContinuesAndReopensWhereItWas) {
    start();
    // follow.json marks one of the answers. Up to 40 taps may pass before the choice appears, and
    // the tap that follows has to hit the answer itself, not the chat.
    ASSERT_TRUE(tapUntil(showing(withName("follow.json")), 40));
    ASSERT_TRUE(tapNode(withName("follow.json")));
    send("wait 2");
    auto answered = dump();
    // Once answered, the choice must be gone from the screen.
    EXPECT_EQ(findNode(answered["root"], withName("follow.json")), nullptr);
    int before = bubbles(answered);
    send(CHAT_TAP);
    send("wait 2");
    send(CHAT_TAP);
    send("wait 2");
    int after = bubbles(dump());
    EXPECT_GT(after, before);
    ASSERT_EQ(quit(), 0);

    // A new launch on the same data reopens the story on the saved path.
    start();
    send("wait 1");
    auto reopened = dump();
    EXPECT_STREQ(reopened["scene"].GetString(), "ChatScene");
    // One bubble fewer than before quitting is accepted, but a restart of the story from its
    // beginning would fall well below.
    EXPECT_GE(bubbles(reopened), after - 1);
    EXPECT_EQ(findNode(reopened["root"], withName("follow.json")), nullptr);
    EXPECT_EQ(quit(), 0);
}

TEST_F(ReaderE2eTest, EndingHandsOverToTheEndScreenAndNextLaunchShowsTheCatalogue) {
    start();
    ASSERT_TRUE(tapUntil(showing(withName("back.json")), 40));
    ASSERT_TRUE(tapNode(withName("back.json")));
    send("wait 2");
    // Compares the complete text, so a message that merely contains these words does not count.
    auto theEnd = [](const JsonNode& node) {
        return node.HasMember("text") && std::string(node["text"].GetString()) == "THE END";
    };
    ASSERT_TRUE(tapUntil(showing(theEnd), 40));
    // The end screen comes some time after the words appear, so the scene is checked only after a
    // pause.
    send("wait 4");
    auto end = dump();
    EXPECT_STREQ(end["scene"].GetString(), "EndScene");
    auto stored = settings();
    EXPECT_TRUE(stored["settings"]["lantern_path_completed"].GetBool());
    EXPECT_TRUE(stored["settings"]["first_story_completed"].GetBool());
    ASSERT_EQ(quit(), 0);
    bool handedOver = false;
    for (const auto& entry : logEntries()) {
        if (std::string(entry["kind"].GetString()) == "scene" &&
            std::string(entry["scene"].GetString()) == "EndScene") {
            // Only entries for the end screen touch the flag, so later scene changes cannot reset
            // it.
            handedOver = std::string(entry["transition"].GetString()) == "fade";
        }
    }
    EXPECT_TRUE(handedOver);

    start();
    // With the first story completed, a launch no longer opens the reader after the splash.
    EXPECT_STREQ(dump()["scene"].GetString(), "StoryCatalogScene");
    EXPECT_EQ(quit(), 0);
}

TEST_F(ReaderE2eTest, TextSizeAndNightModeSwitchAndPersist) {
    // `off` and `on` are the pictures of one button in its two states, and `key` is the setting it
    // flips. A fresh data folder starts with both switches off.
    struct Switch {
        const char* off;
        const char* on;
        const char* key;
    } switches[] = {{"aa_small.png", "aa_large.png", "large-text"},
                    {"day.png", "night.png", "night-mode"}};
    start();
    for (const Switch& s : switches) {
        ASSERT_TRUE(tapNode(withImage(s.off))) << s.key;
        send("wait 0.5");
        EXPECT_NE(findNode(dump()["root"], withImage(s.on)), nullptr) << s.key;
        EXPECT_TRUE(settings()["settings"][s.key].GetBool()) << s.key;
    }
    ASSERT_EQ(quit(), 0);
    start();
    auto reopened = dump();
    // Both pictures are looked up in a single dump of the second launch, so what they show comes
    // from the stored settings and not from a tap.
    for (const Switch& s : switches) {
        EXPECT_NE(findNode(reopened["root"], withImage(s.on)), nullptr) << s.key;
    }
    EXPECT_EQ(quit(), 0);
}

TEST_F(ReaderE2eTest, AutomaticPlayRevealsAtItsOwnPaceUntilPaused) {
    start();
    ASSERT_TRUE(tapNode(withImage("play.png")));
    send("wait 0.5");
    EXPECT_NE(findNode(dump()["root"], withImage("pause.png")), nullptr);
    send("wait 5");
    // Taken about 5.5 seconds after play was tapped; the next count comes 10 seconds later with no
    // tap in between, so any growth is the player's own.
    int early = bubbles(dump());
    send("wait 10");
    int later = bubbles(dump());
    EXPECT_GE(early, 1);
    EXPECT_GT(later, early);
    // Messages are paced, not dumped at once: 15 s cannot show the whole story.
    EXPECT_LT(later, 20);
    ASSERT_TRUE(tapNode(withImage("pause.png")));
    send("wait 1");
    // The second before this lets a message already on its way arrive, so that the count is
    // settled before the 10 seconds in which nothing may be added.
    int paused = bubbles(dump());
    send("wait 10");
    EXPECT_EQ(bubbles(dump()), paused);
    EXPECT_EQ(quit(), 0);
}

TEST_F(ReaderE2eTest, TourScriptRunsToTheAnsweredChoice) {
    std::filesystem::path shots = dir / "tour";
    std::filesystem::create_directories(shots);
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--script", VELMORA_TOUR_SCRIPT});
    // Screenshots are relative to the working folder: run the tour from inside one.
    std::filesystem::path cwd = std::filesystem::current_path();
    // The process takes over the working folder it is started in, so the change has to come before
    // it is created. The other paths are unaffected because they are absolute.
    std::filesystem::current_path(shots);
    VelmoraProcess tour(args);
    int code = tour.finish(120);
    // Restored before the ASSERT, which would otherwise leave the function early and keep later
    // tests in a folder that TearDown may delete.
    std::filesystem::current_path(cwd);
    ASSERT_EQ(code, 0) << tour.errorText();
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        // Only pictures are counted, so other files in the folder do not disturb the total.
        pictures += entry.path().extension() == ".png";
    }
    EXPECT_EQ(pictures, 7);
}

} // namespace

// The driver's contract seen from outside: exit codes and messages, typed
// settings, screenshots, the effects log, and what quit, crash and the
// background leave on disk.
#include "tests/e2e/E2eSupport.h"

#include <fstream>

namespace {

// An empty part is found in any text, so a caller has to pass something specific for the check to
// mean anything.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(E2eTest, BadOptionsAndScriptLinesExitWithTwoAndRunNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        std::string message;
    } cases[] = {
        {{"--frame", "wide"}, "", "--frame"},
        {{"--unknown"}, "", "--unknown"},
        {{"--host-country"}, "", "--host-country"},
        {{"--content", "/nonexistent/velmora-content"}, "", "--content"},
        {{}, "wait 1\ndump\ntap 400\nquit\n", "line 3"},
        {{}, "# fine\n\nset colour x 1\n", "line 3"},
        {{}, "dump\nhost wave\n", "line 2"},
    };
    // In the `tap 400` case a good `dump` stands before the bad line and still prints nothing,
    // because the whole script is read before any of it runs. The missing content folder is
    // refused even though baseArgs has already named a good one.
    for (const Case& c : cases) {
        RunResult result = run(c.script, c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_TRUE(contains(result.errorText, c.message)) << result.errorText;
        // Checked before launch: no dump, no data folder, no log.
        EXPECT_TRUE(result.lines.empty());
        EXPECT_FALSE(std::filesystem::exists(dataDir)) << c.message;
        EXPECT_FALSE(std::filesystem::exists(logPath)) << c.message;
    }
}

TEST_F(E2eTest, HelpVersionAndMissingScript) {
    VelmoraProcess process({"--help"});
    EXPECT_EQ(process.finish(), 0);
    ASSERT_FALSE(process.lines().empty());
    EXPECT_TRUE(contains(process.lines()[0], "usage"));
    // The help points authors to the driver's reference.
    std::string help;
    for (const std::string& line : process.lines()) {
        help += line + "\n";
    }
    EXPECT_TRUE(contains(help, "docs/headless.md")) << help;
    VelmoraProcess version({"--version"});
    EXPECT_EQ(version.finish(), 0);
    VelmoraProcess missing(
        {"--headless", "--data", dataDir.string(), "--script", (dir / "absent.txt").string()});
    EXPECT_EQ(missing.finish(), 2);
}

TEST_F(E2eTest, SettingsLineIsTypedAndPreLaunchSetsActBeforeStartUp) {
    // The `set` lines stand before the first `wait`, so they are in place when start-up reads the
    // settings. The wait of 4.5 outlasts the splash, after which the first story opens.
    RunResult result = run("set string firstStory wrong_number\n"
                           "set int shareStoryPer 30\n"
                           "set string shareStoryText Read #this, now\n"
                           "set bool sound false\n"
                           "wait 4.5\n"
                           "settings\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    // Of these commands only `settings` prints, so one line is the whole output.
    ASSERT_EQ(result.lines.size(), 1u);
    auto doc = parseJson(result.lines[0]);
    const auto& settings = doc["settings"];
    EXPECT_STREQ(settings["firstStory"].GetString(), "wrong_number");
    EXPECT_EQ(settings["shareStoryPer"].GetInt(), 30);
    // A string value is the whole rest of the line, so the spaces, the comma and the # inside it
    // are kept.
    EXPECT_STREQ(settings["shareStoryText"].GetString(), "Read #this, now");
    EXPECT_FALSE(settings["sound"].GetBool());
    // Start-up counted its launch and, after the splash, opened the stored first story.
    EXPECT_EQ(settings["sessionCount"].GetInt(), 1);
    bool opened = false;
    // The story shows up in the second argument of a host call. Calls with fewer arguments are
    // read as "" and so cannot match.
    for (const auto& entry : logEntries()) {
        if (std::string(entry["kind"].GetString()) == "host" &&
            contains(entry["args"].IsArray() && entry["args"].Size() > 1
                         ? entry["args"][1].GetString()
                         : "",
                     "wrong_number")) {
            opened = true;
        }
    }
    EXPECT_TRUE(opened);
}

TEST_F(E2eTest, ScreenshotIsAPngOfTheFrameSize) {
    struct Case {
        const char* frame;
        uint32_t width;
        uint32_t height;
    } cases[] = {{"720x1280", 720, 1280}, {"1080x1920", 1080, 1920}, {"1536x2048", 1536, 2048}};
    for (const Case& c : cases) {
        std::filesystem::path shot = dir / (std::string(c.frame) + ".png");
        RunResult result =
            run("wait 0.5\nscreenshot " + shot.string() + "\n", {"--frame", c.frame});
        ASSERT_EQ(result.exitCode, 0) << result.errorText;
        std::string png = readFile(shot);
        // A PNG starts with an 8-byte signature, then 4 bytes of length and 4 of chunk type. Width
        // and height follow at 16 and 20, so bytes 0 to 23 must be there before they are read.
        ASSERT_GT(png.size(), 24u) << c.frame;
        // The first byte of the signature is not a letter, so the name begins at 1.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // PNG numbers are stored high byte first. The step through uint8_t matters because a char
        // may be signed: 720 is 00 00 02 D0, and D0 would otherwise widen to a negative number and
        // spoil the upper bits.
        auto be32 = [&](std::size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(be32(16), c.width);
        EXPECT_EQ(be32(20), c.height);
    }
    // The line is well formed and fails only when it runs, so the exit code is 1, while the
    // message still names the line.
    RunResult unwritable = run("screenshot " + (dir / "no/such/dir/x.png").string() + "\n");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(contains(unwritable.errorText, "line 1"));
}

// After launch a `set` is not flushed by itself: what reaches the disk depends
// on how the run ends.
TEST_F(E2eTest, QuitFlushesCrashDoesNotBackgroundDoes) {
    // `stored` says whether the marker reached the settings file, and `endLine` whether the log
    // closes with an "end" entry. They part ways in the background cases: going to the background
    // writes the settings, but the crash still cuts the log short.
    struct Case {
        const char* ending;
        bool stored;
        bool endLine;
    } cases[] = {
        {"quit\n", true, true},
        {"", true, true}, // the end of the script counts as quit
        {"crash\n", false, false},
        {"background\ncrash\n", true, false},
        {"background\nwait 5\nforeground\ncrash\n", true, false},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test and not per case. Without this, the marker stored by the first
        // case would still be found after the crash case.
        std::filesystem::remove_all(dataDir);
        std::filesystem::remove(logPath);
        // The first wait launches the app, so that the `set` falls after start-up; the second
        // leaves time in which an unasked flush would show.
        RunResult result = run(std::string("wait 0.1\nset int marker 42\nwait 0.5\n") + c.ending);
        // Even a scripted crash exits with 0, so the cases can be told apart only by what is on
        // disk.
        ASSERT_EQ(result.exitCode, 0) << c.ending << result.errorText;
        EXPECT_EQ(contains(storedSettings(), "marker"), c.stored) << c.ending;
        auto entries = logEntries();
        ASSERT_FALSE(entries.empty());
        bool ended = std::string(entries.back()["kind"].GetString()) == "end";
        EXPECT_EQ(ended, c.endLine) << c.ending;
        for (const auto& entry : entries) {
            EXPECT_TRUE(entry.HasMember("t") && entry["t"].IsNumber());
        }
    }
}

TEST_F(E2eTest, WhenTheAppEndsItselfTheRestOfTheScriptIsIgnored) {
    // The back key in the reader ends the app.
    RunResult result = run("wait 4.6\nback\nwait 1\ndump\nsettings\n");
    EXPECT_EQ(result.exitCode, 0) << result.errorText;
    // `dump` and `settings` would print a line each, so no output shows that neither ran.
    EXPECT_TRUE(result.lines.empty());
    auto entries = logEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_STREQ(entries.back()["kind"].GetString(), "end");
}

TEST_F(E2eTest, BackgroundStopsVirtualTime) {
    RunResult result = run("wait 1\nbackground\nwait 3\nsettle\nforeground\nwait 0.5\ndump\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    ASSERT_EQ(result.lines.size(), 1u);
    // Only the time in the foreground counts: 1 + 0.5 = 1.5. With the 3 seconds spent in the
    // background it would be at least 4.5.
    EXPECT_NEAR(parseJson(result.lines[0])["time"].GetDouble(), 1.5, 1e-6);
    int pauses = 0;
    int flushes = 0;
    for (const auto& entry : logEntries()) {
        std::string kind = entry["kind"].GetString();
        // The kind is tested first so that `call` is looked up only on audio entries; the result
        // adds 0 or 1.
        pauses += kind == "audio" && std::string(entry["call"].GetString()) == "pauseAll";
        flushes += kind == "flush";
    }
    EXPECT_EQ(pauses, 1);
    // A lower bound, because the end of the script flushes as well as the background.
    EXPECT_GE(flushes, 1);
}

TEST_F(E2eTest, StandardInputIsInteractiveAndABadLineKeepsEarlierWork) {
    // run() takes a complete script up front, so a dialogue with the app needs its own process
    // with "-" as the script.
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--script", "-"});
    VelmoraProcess app(args);
    app.send("wait 4.5");
    app.send("dump");
    // The line comes back while the app waits for more input.
    auto line = app.readLine();
    ASSERT_TRUE(line.has_value()) << app.errorText();
    auto doc = parseJson(*line);
    EXPECT_STREQ(doc["scene"].GetString(), "ChatScene");
    // day.png is shown while night mode is off, so tapping it should turn the setting on.
    const JsonNode* night = findNode(doc["root"], withImage("day.png"));
    ASSERT_NE(night, nullptr);
    app.send(tapAt(*night));
    app.send("settings");
    line = app.readLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(parseJson(*line)["settings"]["night-mode"].GetBool());
    // This is the fifth line sent, after wait, dump, tap and settings. Typed lines run as they
    // arrive, so the first four have taken effect when this one is refused, unlike a script file,
    // which is checked as a whole.
    app.send("fly away");
    EXPECT_EQ(app.finish(), 2);
    EXPECT_TRUE(contains(app.errorText(), "line 5"));
    EXPECT_TRUE(contains(storedSettings(), "night-mode"));
}

TEST_F(E2eTest, StoryOptionOpensTheStoryAsADeepLink) {
    // Half a second is far less than the splash takes, so finding the chat here means the link did
    // not wait for it.
    RunResult result = run("wait 0.5\ndump\n", {"--story", "wrong_number"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    EXPECT_STREQ(parseJson(result.lines.at(0))["scene"].GetString(), "ChatScene");
    bool replaced = false;
    bool opened = false;
    for (const auto& entry : logEntries()) {
        std::string kind = entry["kind"].GetString();
        // Each scene entry overwrites the flag, so it ends up describing the last scene change in
        // the log.
        if (kind == "scene") {
            replaced = std::string(entry["op"].GetString()) == "replace" &&
                       std::string(entry["scene"].GetString()) == "ChatScene" &&
                       std::string(entry["transition"].GetString()) == "none";
        }
        // The quotes belong to the match: the id has to stand as a complete quoted string, not as
        // part of a longer one.
        if (kind == "host" && entry["args"].Size() > 1 &&
            contains(entry["args"][1].GetString(), "\"wrong_number\"")) {
            opened = true;
        }
    }
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(opened);
}

// A tap nothing takes is said on standard error, with its script line and the
// reason; standard output stays the dump's and the settings' alone.
TEST_F(E2eTest, ATapThatHitsNothingIsLogged) {
    const RunResult result = run("wait 5\n"
                                 "tap 400 700\n"
                                 "tap 5 5000\n"
                                 "dump\n");
    EXPECT_EQ(result.exitCode, 0) << result.errorText;
    EXPECT_TRUE(contains(result.errorText, "velmora: script line 3: tap 5 5000 hit nothing: no "
                                           "node there takes a touch"))
        << result.errorText;
    EXPECT_FALSE(contains(result.errorText, "script line 2:")) << result.errorText;
    ASSERT_EQ(result.lines.size(), 1u);
}

// An answer tapped the moment a dump shows it is not taken yet (quick taps must
// not choose for the reader); the debug log says why, and after the prompt has
// faded in the same tap chooses.
TEST_F(E2eTest, AnAnswerTappedTooEarlyIsSaidAndTheSameTapLaterChooses) {
    const auto folder = dir / "content" / "stories" / "quick";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "story.json")
        << R"([{"type": "text", "id": 2, "name": "Kit", "message": "hi", "lineValue": "1"},
              {"type": "choice", "choicetextA": "Stay", "choicefileA": "stay.json",
               "choicetextB": "Go", "choicefileB": "stay.json"}])";
    std::ofstream(folder / "stay.json")
        << R"([{"type": "text", "id": 2, "name": "Kit", "message": "stayed", "lineValue": "2"}])";
    VelmoraProcess app({"--headless", "--content", (dir / "content").string(), "--content",
                        VELMORA_CONTENT_DIR, "--data", dataDir.string(), "--story", "quick",
                        "--script", "-"});
    auto answer = [&]() -> std::string {
        app.send("dump");
        const rapidjson::Document doc = parseJson(app.readLine().value_or("{}"));
        const JsonNode* button =
            doc.HasMember("root") ? findNode(doc["root"], withName("stay.json")) : nullptr;
        return button ? tapAt(*button) : std::string();
    };
    app.send("set bool play-tut-shown true");
    app.send("wait 6");
    std::string tap;
    // The first dump that shows the answers: what a script reacts to.
    for (int i = 0; i < 40 && tap.empty(); ++i) {
        app.send(i % 8 == 0 ? "tap 400 700" : "wait 0.05");
        tap = answer();
    }
    ASSERT_FALSE(tap.empty()) << app.errorText();
    app.send(tap);
    app.send("wait 1.5");
    EXPECT_FALSE(answer().empty()) << "the early tap chose nothing";
    app.send(answer());
    app.send("wait 2");
    EXPECT_TRUE(answer().empty()) << "the tap after the fade-in chose";
    app.send("quit");
    EXPECT_EQ(app.finish(), 0);
    EXPECT_TRUE(contains(app.errorText(), "an answer takes a tap once the prompt has faded in"))
        << app.errorText();
}

} // namespace

// Reactions and the share prompt through the headless driver, against the real
// velmora-reactions on a free loopback port: a long press opens the picker with
// the service's counts, a choice marks the bubble and the counts follow a second
// later; the share tab comes at the configured percentage and shares once.
#include "tests/app/ReactionServiceProcess.h"
#include "tests/e2e/E2eSupport.h"

#include <sstream>

namespace {

// Each test runs a reaction service process and one app process that takes its commands from a
// script pipe. Control goes out line by line through send(), and the running scene comes back as
// JSON through dump(), whose node coordinates are turned into the next taps. What the app did out
// of sight, its HTTP traffic and host calls, is checked in the log it writes. start() has to come
// first, since it creates the app that the other helpers talk to.
constexpr const char* CHAT_TAP = "tap 400 700";
constexpr const char* PAGES = "https://pages.test";

class ReactionsFlowE2eTest : public E2eTest {
protected:
    // The settings go in before the first wait, so they are set before the script moves the clock.
    // The scene is then polled every 0.5, up to 20 times, which gives the app 10 seconds of script
    // time to reach the chat before the test is failed.
    void start(const std::vector<std::string>& presets) {
        std::vector<std::string> args = baseArgs();
        args.insert(args.end(), {"--script", "-"});
        app = std::make_unique<VelmoraProcess>(args);
        send("set string reactionServiceUrl " + service.url());
        send(std::string("set string storyPageUrl ") + PAGES);
        for (const std::string& line : presets) {
            send(line);
        }
        for (int i = 0; i < 20; ++i) {
            send("wait 0.5");
            if (std::string(dump()["scene"].GetString()) == "ChatScene") {
                send("wait 0.1");
                return;
            }
        }
        ADD_FAILURE() << "the reader never opened";
    }
    void send(const std::string& line) { app->send(line); }
    // Returned by value: a node pointer found in the document is good only while the caller keeps
    // that document and does not assign a new dump to it.
    rapidjson::Document dump() {
        send("dump");
        auto line = app->readLine();
        EXPECT_TRUE(line.has_value()) << app->errorText();
        return parseJson(line.value_or("{}"));
    }
    static std::string centre(const JsonNode& node) {
        std::ostringstream at;
        at << node["x"].GetDouble() + node["w"].GetDouble() / 2 << " "
           << node["y"].GetDouble() + node["h"].GetDouble() / 2;
        return at.str();
    }
    // The part of a node inside the 800-wide screen, for the half-hidden tab.
    static std::string visibleCentre(const JsonNode& node) {
        // Clamping to the screen keeps the tap on the visible strip. A tab at x -60 with width 100
        // shows 0 to 40 and is tapped at 20, where its plain centre, -10, would miss the screen.
        double left = std::max(node["x"].GetDouble(), 0.0);
        double right = std::min(node["x"].GetDouble() + node["w"].GetDouble(), 800.0);
        std::ostringstream at;
        at << (left + right) / 2 << " " << node["y"].GetDouble() + node["h"].GetDouble() / 2;
        return at.str();
    }
    void longPress(const JsonNode& node) {
        send("down " + centre(node));
        send("wait 0.9");
        send("up " + centre(node));
    }
    // The texts of the picker's count badges, left to right.
    static std::vector<std::string> shownCounts(const JsonNode& picker) {
        std::vector<std::string> counts;
        for (const JsonNode& child : picker["children"].GetArray()) {
            // A badge with no child has no text to read and is skipped, so the list then comes out
            // shorter instead of holding an empty entry.
            if (withImage("emoji_count_bg.png")(child) && child["children"].Size() > 0) {
                counts.emplace_back(child["children"][0]["text"].GetString());
            }
        }
        return counts;
    }
    // Log lines of requests (with "method") or of completions (with "status") to `path`.
    int httpLines(const std::string& path, const char* field) const {
        int count = 0;
        for (const auto& entry : logEntries()) {
            if (std::string(entry["kind"].GetString()) == "http" && entry.HasMember(field)) {
                std::string url = entry["url"].GetString();
                // Matches the end of the URL, whatever host and port come before it. The size test
                // must come first: for a URL shorter than the path the unsigned subtraction would
                // wrap, and compare would throw.
                count += url.size() >= path.size() &&
                         url.compare(url.size() - path.size(), path.size(), path) == 0;
            }
        }
        return count;
    }

    // Declared before the app, so it is destroyed after it and the service outlives the process
    // that calls it.
    ReactionServiceProcess service;
    std::unique_ptr<VelmoraProcess> app;
};

TEST_F(ReactionsFlowE2eTest, LongPressShowsServiceCountsAndAChoiceIsCountedASecondLater) {
    start({});
    send(CHAT_TAP);
    send("wait 2");
    send(CHAT_TAP); // the first bubble
    send("wait 2");
    send("settle");
    auto doc = dump();
    const JsonNode* bubble = findNode(doc["root"], withImage("bubble.png"));
    ASSERT_TRUE(bubble);
    // Copied out as a number because doc is replaced below; it is the key looked up later in the
    // saved counts file.
    int line = (*bubble)["tag"].GetInt();
    longPress(*bubble);
    doc = dump();
    const JsonNode* picker = findNode(doc["root"], withImage("emojis.png"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(shownCounts(*picker), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
    const JsonNode* choice = findNode(*picker, withImage("emo4.png"));
    ASSERT_TRUE(choice);
    send("tap " + centre(*choice));
    send("settle");

    doc = dump();
    EXPECT_FALSE(findNode(doc["root"], withImage("emojis.png")));
    bubble = findNode(doc["root"], withImage("bubble.png"));
    ASSERT_TRUE(bubble);
    EXPECT_TRUE(findNode(*bubble, withImage("emo4.png"))) << "no mark on the bubble";
    EXPECT_EQ(httpLines("/increment", "status"), 1);
    // Only the first fetch of the counts has gone out so far; the one that follows the choice must
    // wait for the second to pass.
    EXPECT_EQ(httpLines("/current", "method"), 1);
    send("wait 1.1");
    send("settle");
    send("wait 0.1"); // a frame: the counts file is written before it
    dump();           // the commands before it have run
    EXPECT_EQ(httpLines("/current", "method"), 2);
    std::string counts = readFile(dataDir / "save" / "lantern_path_downloaded_likes.json");
    EXPECT_NE(counts.find("\"" + std::to_string(line) + "\""), std::string::npos) << counts;

    // The bubble still points into the document read after the choice, because the dump just above
    // was thrown away and not assigned to doc.
    longPress(*bubble);
    doc = dump();
    picker = findNode(doc["root"], withImage("emojis.png"));
    ASSERT_TRUE(picker);
    // The choice was emo4, so only the fourth badge goes from 0 to 1.
    EXPECT_EQ(shownCounts(*picker), (std::vector<std::string>{"0", "0", "0", "1", "0"}));
    send("quit");
    EXPECT_EQ(app->finish(), 0);
}

TEST_F(ReactionsFlowE2eTest, ShareTabComesAtThePercentageAndSharesOnce) {
    // At 0 percent the tab is due from the start of the story, so the test need not read far.
    start({"set int shareStoryPer 0"});
    send(CHAT_TAP);
    send("wait 2");
    send(CHAT_TAP); // the first text node carries the tab
    send("wait 2");
    auto doc = dump();
    auto tabTest = [](const JsonNode& node) {
        return withImage("share_left.png")(node) || withImage("share_right.png")(node);
    };
    const JsonNode* tab = findNode(doc["root"], tabTest);
    ASSERT_TRUE(tab);
    send("tap " + visibleCentre(*tab));
    send("wait 0.5");
    doc = dump();
    // Looked up again in the new dump: the old pointer died with the replaced document, and the
    // tab may have moved after the first tap.
    tab = findNode(doc["root"], tabTest);
    ASSERT_TRUE(tab);
    send("tap " + visibleCentre(*tab));
    send("wait 0.5");
    send("quit");
    EXPECT_EQ(app->finish(), 0);
    int shares = 0;
    for (const auto& entry : logEntries()) {
        if (std::string(entry["kind"].GetString()) == "host" &&
            std::string(entry["call"].GetString()) == "share") {
            ++shares;
            EXPECT_EQ(std::string(entry["args"][0].GetString()),
                      std::string(PAGES) + "/stories/lantern_path/");
        }
    }
    // One share for the two taps together. The count also catches a log without any share, which
    // the loop alone would let pass.
    EXPECT_EQ(shares, 1);
}

} // namespace

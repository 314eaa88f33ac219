// Emoji reactions in the reader against the real velmora-reactions: the picker
// and its counts, the requests a choice sends and their order, the re-download a
// second after a vote, the stored files, and what still works with no service.
#include "ReactionServiceProcess.h"
#include "ReactionTestSupport.h"

#include "src/reader/EmojiCounts.h"
#include "src/reader/ReactionRequests.h"

#include <fstream>

namespace {

using Reactions = std::vector<std::pair<std::string, int64_t>>;

} // namespace

class ReactionTest : public ReactionReaderTest {
protected:
    void SetUp() override {
        ReactionReaderTest::SetUp();
        // Main character (right) on line 10, another character (left) on line 11.
        writeStory("react", "[" + textNode(1, 10, "Morning!") + "," + textNode(2, 11, "Hi Sam") +
                                "," + textNode(1, 12, "Ready?") + "," + textNode(2, 13, "Yes") +
                                "]");
    }
    // Opens "react" against `url` and reveals its first two bubbles.
    void openWithTwoBubbles(const std::string& url) {
        engine::Settings::instance().setString("reactionServiceUrl", url);
        ASSERT_TRUE(open("react"));
        tapAndWait();
        tapAndWait();
        ASSERT_EQ(reader->getChatWidgets().size(), 2u);
        network();
    }
    // What the service answers to "/current" for the story, as the reader would get it.
    std::string currentCounts() {
        std::string body;
        engine::HttpClient::instance().post(
            ReactionRequests::request("/current", ReactionRequests::currentBody("react")),
            [&body](const engine::HttpResponse& response) { body = response.body; });
        network();
        return body;
    }
    // Emoji of the one mark on the view, -1 with none, -2 with more than one.
    int markOn(std::size_t widgetIndex) const {
        int found = -1;
        for (const auto& child : widget(widgetIndex)->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (sprite && sprite->imageName().rfind("emo", 0) == 0) {
                if (found != -1) {
                    return -2;
                }
                found = sprite->imageName()[3] - '1';
            }
        }
        return found;
    }

    ReactionServiceProcess service;
};

TEST_F(ReactionTest, FirstReactionSendsOneIncrementAndMarksTheBubble) {
    openWithTwoBubbles(service.url());
    ASSERT_EQ(requestPaths(), std::vector<std::string>{"/current"});
    react(0, 3);
    EXPECT_FALSE(reader->inspect().emojiPicker);
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/current", "/increment"}));
    Request vote = requests().back();
    EXPECT_EQ(vote.body, R"({"story":"react","lineValue":10,"emoji":3})");
    EXPECT_EQ(vote.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(engine::Settings::instance().getInt("react_10_emo", -1), 3);
    settle();
    EXPECT_EQ(storedReactions(), (Reactions{{"line10", 3}}));
    EXPECT_EQ(markOn(0), 3);
    EXPECT_EQ(markOn(1), -1);
}

TEST_F(ReactionTest, ChangingTheReactionDecrementsTheOldEmojiFirst) {
    openWithTwoBubbles(service.url());
    react(1, 3);
    network();
    react(1, 0);
    network();
    std::vector<Request> sent = requests();
    std::vector<std::string> paths = requestPaths();
    ASSERT_GE(paths.size(), 4u);
    // After the first "/current" and the first vote: the old emoji out, the new one in.
    auto change = std::find(paths.begin() + 2, paths.end(), "/decrement");
    ASSERT_NE(change, paths.end());
    std::size_t at = static_cast<std::size_t>(change - paths.begin());
    EXPECT_EQ(sent[at].body, R"({"story":"react","lineValue":11,"emoji":3})");
    ASSERT_LT(at + 1, sent.size());
    EXPECT_EQ(sent[at + 1].path, "/increment");
    EXPECT_EQ(sent[at + 1].body, R"({"story":"react","lineValue":11,"emoji":0})");
    EXPECT_EQ(requestCount("/decrement"), 1);
    // The mark is replaced, not stacked, and the service holds the moved vote.
    EXPECT_EQ(markOn(1), 0);
    EXPECT_EQ(storedReactions(), (Reactions{{"line11", 0}}));
    EXPECT_EQ(EmojiCounts::forLine(currentCounts(), 11), (EmojiCounts::Row{1, 0, 0, 0, 0}));
}

TEST_F(ReactionTest, SameEmojiAgainSendsNothingButRewritesTheFileAndRedrawsTheMark) {
    openWithTwoBubbles(service.url());
    react(0, 2);
    network();
    // The counts fetched a second after that vote are sent before the count is
    // taken: otherwise the frame the answer lands in decides whether it falls
    // inside the second reaction's window.
    advance(1.1);
    network();
    std::size_t sentBefore = requests().size();
    // Held, so that the new mark cannot be allocated where the old one was.
    engine::Ref<engine::Sprite> firstMark = reader->inspect().emojiMarks.at(0);
    std::filesystem::remove(reader->inspect().reactionFilePath);
    react(0, 2);
    network();
    EXPECT_EQ(requests().size(), sentBefore);
    EXPECT_EQ(storedReactions(), (Reactions{{"line10", 2}}));
    ASSERT_EQ(reader->inspect().emojiMarks.size(), 1u);
    EXPECT_NE(reader->inspect().emojiMarks.at(0).get(), firstMark.get());
    EXPECT_EQ(firstMark->parent(), nullptr) << "the old mark is taken off";
    EXPECT_EQ(markOn(0), 2);
}

TEST_F(ReactionTest, CountsFollowOneSecondAfterAVoteAndAreStoredByteForByte) {
    openWithTwoBubbles(service.url());
    react(0, 3);
    network(); // the increment is answered: the re-download is planned from here
    advance(0.95);
    EXPECT_EQ(requestCount("/current"), 1);
    advance(0.1);
    EXPECT_EQ(requestCount("/current"), 2);
    network();
    advance(2);
    EXPECT_EQ(requestCount("/current"), 2);
    std::string stored = readFile(reader->inspect().countsFilePath);
    EXPECT_EQ(stored, currentCounts());
    EXPECT_EQ(EmojiCounts::forLine(stored, 10), (EmojiCounts::Row{0, 0, 0, 1, 0}));
    // The picker shows the downloaded counts when it next opens.
    longPress(*widget(0));
    EXPECT_EQ(shownCounts(), (std::vector<std::string>{"0", "0", "0", "1", "0"}));
}

TEST_F(ReactionTest, WithNoServiceTheReactionAndMarkStillChange) {
    service.stop();
    std::filesystem::create_directories(dataDir / "save");
    const std::string earlier = R"({"json":{"10":[5,4,3,2,1]}})";
    std::ofstream(dataDir / "save" / "react_downloaded_likes.json") << earlier;
    openWithTwoBubbles(service.url());
    longPress(*widget(0));
    EXPECT_EQ(shownCounts(), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    tapAt(centreOf(*emojiButton(4)));
    network();
    react(0, 1);
    network();
    advance(1.5);
    EXPECT_EQ(engine::Settings::instance().getInt("react_10_emo", -1), 1);
    EXPECT_EQ(storedReactions(), (Reactions{{"line10", 1}}));
    EXPECT_EQ(markOn(0), 1);
    // Failed votes plan no download, and the last counts stay as they were.
    EXPECT_EQ(requestCount("/current"), 1);
    EXPECT_EQ(readFile(reader->inspect().countsFilePath), earlier);
}

TEST_F(ReactionTest, PickerAndMarkStandOnTheBubblesSide) {
    openWithTwoBubbles(service.url());
    // Line 10 is the main character's (right), line 11 another's (left).
    for (std::size_t i : {0u, 1u}) {
        engine::Node& bubble = *widget(i);
        longPress(bubble);
        engine::Node* picker = reader->inspect().emojiPicker;
        ASSERT_TRUE(picker) << i;
        EXPECT_FLOAT_EQ(picker->positionX(), i == 0 ? 500 : 300);
        EXPECT_EQ(picker->anchorPoint(), engine::Vec2(0.5f, 0));
        // 20 units over the bubble's top, in the chat's content.
        engine::Vec2 top = bubble.convertToWorldSpace({0, bubble.contentSize().height});
        EXPECT_NEAR(picker->convertToWorldSpace({0, 0}).y, top.y - 20, 0.01) << i;
        EXPECT_FLOAT_EQ(emojiButton(2)->positionX(), 76 + 80.5f * 2);
        EXPECT_FLOAT_EQ(emojiButton(2)->positionY(), 75);
        tapAt(centreOf(*emojiButton(static_cast<int>(i))));
    }
    settle();
    ASSERT_EQ(reader->inspect().emojiMarks.size(), 2u);
    for (const auto& mark : reader->inspect().emojiMarks) {
        engine::Node* bubble = mark->parent();
        ASSERT_TRUE(bubble);
        bool left = bubble->positionX() < 400;
        EXPECT_FLOAT_EQ(mark->positionX(), left ? bubble->contentSize().width - 12 : 12);
        EXPECT_FLOAT_EQ(mark->positionY(), bubble->contentSize().height - 10);
        EXPECT_FLOAT_EQ(mark->scale(), 0.7f);
    }
}

TEST_F(ReactionTest, TapWhilePickerIsOpenOnlyClosesIt) {
    openWithTwoBubbles(service.url());
    longPress(*widget(0));
    ASSERT_TRUE(reader->inspect().emojiPicker);
    int sounds = soundCount();
    tapChat();
    EXPECT_FALSE(reader->inspect().emojiPicker);
    EXPECT_EQ(reader->getNodeIndex(), 1);
    EXPECT_EQ(soundCount(), sounds + 1);
    EXPECT_EQ(requestCount("/increment"), 0);
}

// Marks come back from the reaction file when the chat is rebuilt; entries a
// hand-edited file holds for lines not in the chat, or under other keys, are
// passed over without hiding the later ones.
TEST_F(ReactionTest, RebuiltChatShowsTheStoredMarksPassingOverOtherEntries) {
    openWithTwoBubbles(service.url());
    engine::Value::Dictionary entries;
    entries.append("line99", engine::Value(4));
    entries.append("li", engine::Value(1));
    entries.append("lineX", engine::Value(1));
    entries.append("line11", engine::Value("2"));
    entries.append("line12", engine::Value(7));
    entries.append("line10", engine::Value(3));
    entries.append("line11x", engine::Value(0));
    ASSERT_TRUE(engine::writePropertyListFile(reader->inspect().reactionFilePath,
                                              engine::Value(std::move(entries))));
    reader->restoreChats();
    settle();
    ASSERT_EQ(reader->getChatWidgets().size(), 2u);
    EXPECT_EQ(markOn(0), 3);
    EXPECT_EQ(markOn(1), -1);
    EXPECT_EQ(reader->inspect().emojiMarks.size(), 1u);
}

TEST_F(ReactionTest, LongPressOnABubbleRemovedByARebuildOpensNothing) {
    openWithTwoBubbles(service.url());
    events().dispatchTouchBegan(centreOf(*widget(0)));
    frame();
    reader->restoreChats();
    advance(1.0);
    events().dispatchTouchEnded({400, 400});
    frame();
    EXPECT_FALSE(reader->inspect().emojiPicker);
}

TEST_F(ReactionTest, DownloadedBodiesAreStoredOnlyWhenWholeAndSuccessful) {
    openWithTwoBubbles(service.url());
    network();
    std::string path = reader->inspect().countsFilePath;
    std::filesystem::remove(path);
    struct Case {
        const char* what;
        bool succeeded;
        long status;
        std::string body;
        bool stored;
    };
    const std::string big(engine::HttpClient::MAX_BODY_BYTES + 1, ' ');
    const Case cases[] = {
        {"a failed transfer", false, 0, "{}", false},
        {"an error status", true, 500, "{}", false},
        {"over 1 MiB", true, 200, big, false},
        {"exactly 1 MiB", true, 200, big.substr(1), true},
        {"a normal body", true, 200, R"({"json":{}})", true},
    };
    for (const Case& c : cases) {
        engine::HttpResponse response;
        response.succeeded = c.succeeded;
        response.status = c.status;
        response.body = c.body;
        reader->onDownloadEmojiRequestCompleted(&engine::HttpClient::instance(), response);
        settle();
        EXPECT_EQ(std::filesystem::exists(path), c.stored) << c.what;
        if (c.stored) {
            EXPECT_EQ(readFile(path), c.body) << c.what;
            std::filesystem::remove(path);
        }
    }
}

// Story ending: one "THE END" however often it is tapped, completion recorded and
// reported once and in order, the tutorial story, the hand-over after 3 s, and
// stories that could not be read to their end recording no completion.
#include "ReaderTestSupport.h"

class EndingTest : public ReaderTest {
protected:
    // Reads "tiny" through answer A to its last node.
    void readTinyToTheEnd() {
        open("tiny");
        for (int i = 0; i < 6; ++i) {
            tapAndWait();
        }
        advance(1.5);
        tapAt(centreOf(*reader->inspect().choicePanel->children().front()));
        advance(2);
        tapAndWait(); // "Bye", the last node
    }
    int theEndLines() const {
        int count = 0;
        for (const auto& widget : reader->getChatWidgets()) {
            auto* label = dynamic_cast<engine::Label*>(widget.get());
            count += label && label->string() == "THE END";
        }
        return count;
    }
    std::vector<std::string> completionCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : hostCalls()) {
            for (const char* name : {"storyCompleted", "Story Completed", "missionCompleted",
                                     "tutorialStoryCompletion", "StoryCompleted"}) {
                if (call.find(std::string("\"") + name + "\"") != std::string::npos) {
                    calls.push_back(name);
                }
            }
        }
        return calls;
    }
    std::vector<engine::SceneChange> changes;
};

TEST_F(EndingTest, FirstCompletionIsRecordedAndReportedOnceInOrder) {
    readTinyToTheEnd();
    auto& store = engine::Settings::instance();
    EXPECT_FALSE(store.getBool("tiny_completed", false));
    tapChat(); // past the last node
    EXPECT_TRUE(reader->inspect().ending);
    EXPECT_TRUE(store.getBool("tiny_completed", false));
    EXPECT_TRUE(store.getBool("first_story_completed", false));
    // The hint was shown in "tiny", so it was the tutorial story.
    EXPECT_EQ(completionCalls(),
              (std::vector<std::string>{"storyCompleted", "Story Completed", "missionCompleted",
                                        "tutorialStoryCompletion", "StoryCompleted"}));
    EXPECT_EQ(effects("\\\"isTutorial\\\": true}").size(), 2u); // started and completed
    EXPECT_EQ(store.getString("tut_story", "x"), "");

    for (int i = 0; i < 5; ++i) {
        tapChat();
        advance(0.3);
    }
    EXPECT_EQ(theEndLines(), 1);
    EXPECT_EQ(effects("VL_BreakMessage").size(), 3u); // two announcements and THE END
    advance(3);
    EXPECT_EQ(completionCalls().size(), 5u);
}

TEST_F(EndingTest, SecondReadingEndsTheSameWaySilently) {
    auto& store = engine::Settings::instance();
    store.setBool("tiny_completed", true);
    store.setBool("play-tut-shown", true);
    readTinyToTheEnd();
    tapChat();
    EXPECT_EQ(theEndLines(), 1);
    EXPECT_TRUE(completionCalls().empty());
    EXPECT_FALSE(store.getBool("first_story_completed", false));
}

TEST_F(EndingTest, HandOverFadesToTheEndScreenThreeSecondsAfterTheEnd) {
    auto endScene = engine::Scene::create();
    testNavigator->end = endScene;
    engine::Director::instance().setSceneChangeObserver(
        [&](const engine::SceneChange& change) { changes.push_back(change); });
    readTinyToTheEnd();
    auto& store = engine::Settings::instance();
    store.setInt("tiny_share_status", 2);
    store.setInt("tiny_share_node_index", 4);
    changes.clear();
    tapChat();
    advance(2.95);
    EXPECT_TRUE(changes.empty());
    advance(0.1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(testNavigator->endRequests, std::vector<std::string>{"tiny"});
    EXPECT_EQ(changes[0].scene, endScene);
    EXPECT_EQ(changes[0].transition, "fade");
    EXPECT_DOUBLE_EQ(changes[0].duration, 0.25);
    EXPECT_EQ(store.getInt("tiny_share_status", 0), 1);
    EXPECT_EQ(store.getInt("tiny_share_node_index", -1), 0);
}

TEST_F(EndingTest, TheEndIsSavedAndCountedLikeAnyRevealedNode) {
    readTinyToTheEnd();
    int taps = VelGame::getInstance()->getTotalTaps();
    tapChat();
    advance(0.5);
    EXPECT_EQ(VelGame::getInstance()->getTotalTaps(), taps + 1);
    EXPECT_EQ(engine::Settings::instance().getInt("tiny_progress", 0), 100);
}

TEST_F(EndingTest, AnEmptyBranchEndsTheStoryWhenChosen) {
    open("tiny");
    for (int i = 0; i < 6; ++i) {
        tapAndWait();
    }
    advance(1.5);
    tapAt(centreOf(*reader->inspect().choicePanel->children().back()));
    EXPECT_TRUE(reader->inspect().ending);
    EXPECT_EQ(theEndLines(), 1);
    EXPECT_TRUE(engine::Settings::instance().getBool("tiny_completed", false));
}

TEST_F(EndingTest, LeavingDuringTheEndingThenFinishingAnotherStory) {
    readTinyToTheEnd();
    tapChat();
    advance(1);
    open("lantern_path"); // replaces the ending reader; its timer goes with it
    EXPECT_FALSE(reader->inspect().ending);
    EXPECT_TRUE(engine::Settings::instance().getBool("tiny_completed", false));
}

TEST_F(EndingTest, BrokenNodesAreSkippedAndAMissingBranchRecordsNoCompletion) {
    open("broken");
    tapAndWait();
    EXPECT_EQ(reader->getNodeIndex(), 0);
    // Nodes 1 to 4 have no type, a seventh character, no object, a missing picture.
    tapAndWait();
    EXPECT_EQ(reader->getNodeIndex(), 4);
    tapAndWait();
    EXPECT_EQ(reader->getNodeIndex(), 5);
    ASSERT_EQ(reader->getChatWidgets().size(), 2u);
    float gap = 40;
    engine::Node& first = *reader->getChatWidgets()[0];
    engine::Node& second = *reader->getChatWidgets()[1];
    EXPECT_FLOAT_EQ(first.worldBoundingBox().origin.y - second.worldBoundingBox().origin.y,
                    second.contentSize().height + gap);
    EXPECT_FLOAT_EQ(reader->inspect().columnHeight,
                    first.contentSize().height + second.contentSize().height + 2 * gap);

    tapAndWait(); // the prompt, whose files do not exist
    ASSERT_TRUE(reader->inspect().choicePanel);
    tapAt(centreOf(*reader->inspect().choicePanel->children().front()));
    EXPECT_TRUE(reader->inspect().ending);
    EXPECT_EQ(reader->inspect().scriptFile, "story.json");
    EXPECT_FALSE(reader->inspect().storyReadable);
    EXPECT_FALSE(engine::Settings::instance().getBool("broken_completed", false));
    EXPECT_FALSE(engine::Settings::instance().getBool("first_story_completed", false));
    EXPECT_TRUE(completionCalls().empty());

    // The closing line saved the node before the choice, so the reopened story
    // asks again instead of counting the unread branch as read.
    advance(1);
    settle();
    open("broken");
    advance(0.2);
    EXPECT_EQ(reader->getNodeIndex(), 5);
    tapAndWait();
    EXPECT_TRUE(reader->inspect().choicePanel);
    EXPECT_FALSE(reader->inspect().ending);
    EXPECT_FALSE(engine::Settings::instance().getBool("broken_completed", false));
}

TEST_F(EndingTest, AnUnparsableScriptShowsTheEndButRecordsNoCompletion) {
    open("badjson");
    EXPECT_EQ(reader->getScript().nodeCount(), 0);
    tapChat();
    EXPECT_TRUE(reader->inspect().ending);
    EXPECT_EQ(theEndLines(), 1);
    advance(4);
    EXPECT_FALSE(engine::Settings::instance().getBool("badjson_completed", false));
    EXPECT_TRUE(completionCalls().empty());
}

TEST_F(EndingTest, ATextSizeSwitchDuringTheEndingKeepsTheGuard) {
    // The rebuild from the save file runs inside the ending: afterwards taps
    // still reach the guard and add no second ending.
    readTinyToTheEnd();
    tapChat();
    ASSERT_TRUE(reader->inspect().ending);
    tapAt(centreOf(*reader->inspect().textSizeButton));
    advance(0.5);
    for (int i = 0; i < 3; ++i) {
        tapChat();
        advance(0.3);
    }
    EXPECT_TRUE(reader->inspect().ending);
    EXPECT_EQ(theEndLines(), 0) << "the rebuilt chat holds the saved nodes only";
    EXPECT_EQ(effects("storyCompleted").size(), 1u);
}

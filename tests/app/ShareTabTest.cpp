// The share prompt in the reader: when it is offered (the percentage rule, not
// halved, and the first text node from there), which edge it takes, the two taps
// that open it and share once, a tap elsewhere, reopening, and a new reading.
#include "ReactionTestSupport.h"

#include "src/reader/ShareTab.h"

class ShareTabTest : public ReactionReaderTest {
protected:
    void SetUp() override {
        ReactionReaderTest::SetUp();
        // Ten nodes: an announcement, then text bubbles, left (2) and right (1) in turn.
        std::string plain = R"([{"type":"announcement","message":"Day one"})";
        for (int i = 1; i < 10; ++i) {
            plain += "," + textNode(i % 2 == 0 ? 1 : 2, 100 + i, "Line " + std::to_string(i));
        }
        writeStory("share_plain", plain + "]");
        // Ten nodes ending in a choice, with a bubble of another type at node 5.
        std::string branching = "[";
        for (int i = 0; i < 9; ++i) {
            branching +=
                (i ? "," : "") + textNode(i == 7 ? 2 : 1, 200 + i, "Text " + std::to_string(i),
                                          i == 5 ? "narration" : "text");
        }
        writeStory("share_choice", branching + R"(,{"type":"choice","choicetextA":"A",)" +
                                       R"("choicefileA":"a.json","choicetextB":"B",)" +
                                       R"("choicefileB":"b.json"}])");
        engine::Settings::instance().setString("storyPageUrl", "https://pages.test");
        engine::Settings::instance().setString("reactionServiceUrl", "http://127.0.0.1:1");
    }
    // Reveals nodes up to `index` one by one, each with its 0.4 s reveal.
    void revealTo(int index) {
        while (reader->getNodeIndex() < index) {
            reader->next();
            advance(0.5);
        }
    }
    // The y in the chat content of the middle of a view.
    float middleInContent(const engine::Node& view) const {
        engine::Vec2 world = view.convertToWorldSpace({0, view.contentSize().height / 2});
        return reader->inspect().chatScrollView->innerContainer()->convertToNodeSpace(world).y;
    }
    // The middle of the part of the tab that is on screen.
    engine::Vec2 tabPoint() const {
        engine::Rect box = reader->inspect().shareTab->worldBoundingBox();
        float left = std::max(box.origin.x, 0.f);
        float right = std::min(box.origin.x + box.size.width, 800.f);
        return {(left + right) / 2, box.origin.y + box.size.height / 2};
    }
    int shares() const { return static_cast<int>(effects("\"call\":\"share\"").size()); }
    int played(const std::string& sound) const {
        return static_cast<int>(effects("\"path\":\"" + sound + "\"").size());
    }
};

// The file ends in a choice, so the stored progress is halved; the prompt's
// percentage is not: at "shareStoryPer" 50 it comes at node 6 (60 %), the first
// text node from node 5 (50 %, a narration bubble) on.
TEST_F(ShareTabTest, OfferedAtTheFirstTextNodeFromThePercentageNotHalved) {
    ASSERT_TRUE(open("share_choice"));
    revealTo(5);
    EXPECT_FALSE(reader->inspect().shareTab);
    EXPECT_EQ(reader->inspect().shareStatus, 1);
    revealTo(6);
    ASSERT_TRUE(reader->inspect().shareTab);
    EXPECT_EQ(reader->inspect().shareStatus, 2);
    EXPECT_EQ(reader->inspect().shareNodeIndex, 6);
    auto& store = engine::Settings::instance();
    EXPECT_EQ(store.getInt("share_choice_share_status", 0), 2);
    EXPECT_EQ(store.getInt("share_choice_share_node_index", 0), 6);
    EXPECT_EQ(store.getInt("share_choice_progress", 0), 30);
    EXPECT_FALSE(reader->inspect().shareTabOpen);
    auto* label = dynamic_cast<VelLabel*>(reader->inspect().shareTab->children().front().get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->string(), "SHARE THIS STORY!");
    EXPECT_FLOAT_EQ(label->fontSize(), 29);
}

TEST_F(ShareTabTest, TheEdgeFollowsTheBubblesSide) {
    struct Case {
        int percent;
        std::size_t bubble; // also the node index: node 0 is the announcement
        const char* frame;
        float x;
        engine::Vec2 anchor;
    };
    const Case cases[] = {
        {0, 1, "share_right.png", 710, {0, 0.5f}}, // first text node, a left bubble
        {20, 2, "share_left.png", 90, {1, 0.5f}},  // a main-character bubble
        {71, 8, "share_left.png", 90, {1, 0.5f}},  // the last two nodes count as 100 %
        {100, 8, "share_left.png", 90, {1, 0.5f}},
    };
    for (const Case& c : cases) {
        engine::Settings::instance().setInt("shareStoryPer", c.percent);
        engine::Settings::instance().remove("share_plain_share_status");
        settle(); // the last reading's save is written before it is removed
        std::filesystem::remove(dataDir / "save" / "share_plain.plist");
        ASSERT_TRUE(open("share_plain"));
        revealTo(static_cast<int>(c.bubble) - 1);
        EXPECT_FALSE(reader->inspect().shareTab) << c.percent;
        revealTo(static_cast<int>(c.bubble));
        auto* tab = dynamic_cast<engine::ImageView*>(reader->inspect().shareTab);
        ASSERT_TRUE(tab) << c.percent;
        EXPECT_EQ(reader->inspect().shareNodeIndex, static_cast<int>(c.bubble));
        EXPECT_EQ(tab->imageName(), c.frame) << c.percent;
        EXPECT_FLOAT_EQ(tab->positionX(), c.x) << c.percent;
        EXPECT_EQ(tab->anchorPoint(), c.anchor) << c.percent;
        EXPECT_NEAR(tab->positionY(), middleInContent(*widget(c.bubble)), 0.01) << c.percent;
        auto* label = tab->children().front().get();
        EXPECT_FLOAT_EQ(label->positionX(), tab->contentSize().width * (c.x == 90 ? 0.45f : 0.55f));
    }
}

TEST_F(ShareTabTest, TwoTapsSlideOutAndBackAndShareOnce) {
    engine::Settings::instance().setInt("shareStoryPer", 20);
    ASSERT_TRUE(open("share_plain"));
    revealTo(2);
    engine::Node* tab = reader->inspect().shareTab;
    ASSERT_TRUE(tab);
    tapAt(tabPoint());
    EXPECT_TRUE(reader->inspect().shareTabOpen);
    EXPECT_EQ(played(ShareTab::OPEN_SOUND), 1);
    advance(0.2);
    EXPECT_FLOAT_EQ(tab->positionX(), 390);
    EXPECT_EQ(reader->getNodeIndex(), 2);

    tapAt(tabPoint());
    EXPECT_FALSE(reader->inspect().shareTabOpen);
    EXPECT_EQ(played(ShareTab::CLOSE_SOUND), 1);
    EXPECT_EQ(shares(), 0); // the link goes out when the tab is back
    advance(0.2);
    EXPECT_FLOAT_EQ(tab->positionX(), 90);
    ASSERT_EQ(shares(), 1);
    EXPECT_NE(effects("\"call\":\"share\"")
                  .front()
                  .find(R"("args":["https://pages.test/stories/share_plain/"])"),
              std::string::npos)
        << effects("\"call\":\"share\"").front();
    EXPECT_EQ(reader->getNodeIndex(), 2);

    // The tab rides up with its bubble as messages arrive.
    revealTo(4);
    EXPECT_NEAR(tab->positionY(), middleInContent(*widget(2)), 0.01);
    advance(1);
    EXPECT_EQ(shares(), 1);
}

TEST_F(ShareTabTest, ATapElsewhereClosesItWithoutSharingOrAdvancing) {
    engine::Settings::instance().setInt("shareStoryPer", 0);
    ASSERT_TRUE(open("share_plain"));
    revealTo(1);
    engine::Node* tab = reader->inspect().shareTab;
    ASSERT_TRUE(tab);
    tapAt(tabPoint());
    advance(1);
    EXPECT_FLOAT_EQ(tab->positionX(), 410);
    tapChat();
    EXPECT_FALSE(reader->inspect().shareTabOpen);
    EXPECT_EQ(played(ShareTab::CLOSE_SOUND), 1);
    advance(0.2);
    EXPECT_FLOAT_EQ(tab->positionX(), 710);
    EXPECT_EQ(reader->getNodeIndex(), 1);
    EXPECT_EQ(shares(), 0);
    tapChat();
    EXPECT_EQ(reader->getNodeIndex(), 2);
}

TEST_F(ShareTabTest, ReopeningShowsItClosedBesideTheSameBubble) {
    engine::Settings::instance().setInt("shareStoryPer", 20);
    ASSERT_TRUE(open("share_plain"));
    revealTo(5);
    tapAt(tabPoint());
    advance(0.5);
    ASSERT_TRUE(reader->inspect().shareTabOpen);
    settle();

    ASSERT_TRUE(open("share_plain"));
    advance(0.2);
    ASSERT_EQ(reader->getChatWidgets().size(), 6u);
    auto* tab = dynamic_cast<engine::ImageView*>(reader->inspect().shareTab);
    ASSERT_TRUE(tab);
    EXPECT_FALSE(reader->inspect().shareTabOpen);
    EXPECT_EQ(tab->imageName(), "share_left.png");
    EXPECT_FLOAT_EQ(tab->positionX(), 90);
    EXPECT_NEAR(tab->positionY(), middleInContent(*widget(2)), 0.01);
    // A text-size switch rebuilds the chat and puts the tab back once.
    reader->restoreChats();
    settle();
    advance(0.2);
    ASSERT_TRUE(reader->inspect().shareTab);
    EXPECT_NEAR(reader->inspect().shareTab->positionY(), middleInContent(*widget(2)), 0.01);
    int tabs = 0;
    for (const auto& child : reader->inspect().chatScrollView->innerContainer()->children()) {
        tabs += child.get() == reader->inspect().shareTab ||
                dynamic_cast<engine::ImageView*>(child.get()) != nullptr;
    }
    EXPECT_EQ(tabs, 1);
}

TEST_F(ShareTabTest, AFinishedStoryOffersItAnew) {
    engine::Settings::instance().setInt("shareStoryPer", 0);
    ASSERT_TRUE(open("share_plain"));
    revealTo(9);
    ASSERT_EQ(reader->inspect().shareNodeIndex, 1);
    reader->next(); // the ending
    advance(3.5);   // and its hand-over
    EXPECT_EQ(engine::Settings::instance().getInt("share_plain_share_status", 0), 1);
    // Starting over removes the save file; the new reading offers the prompt again.
    settle();
    std::filesystem::remove(dataDir / "save" / "share_plain.plist");
    ASSERT_TRUE(open("share_plain"));
    EXPECT_FALSE(reader->inspect().shareTab);
    revealTo(3);
    ASSERT_TRUE(reader->inspect().shareTab);
    EXPECT_EQ(reader->inspect().shareNodeIndex, 1);
}

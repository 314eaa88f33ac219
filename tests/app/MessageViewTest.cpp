// Message views: bubble geometry and colours by character, wrap widths by index
// parity, the column's baseline and steps, announcements, pictures, and restore
// mode placing everything at once without sounds or waits.
#include "ReaderTestSupport.h"

#include "src/widgets/EmojiLabel.h"
#include "src/widgets/VelLabel.h"

class MessageViewTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        chat = open("tiny");
        ASSERT_TRUE(chat);
    }
    float baseline() const { return 0.275f * chat->inspect().chatViewHeight; }
    // The y of a view in the scroll content (what a flat column would hold).
    float contentY(const engine::Node& view) const {
        return chat->inspect()
            .chatScrollView->innerContainer()
            ->convertToNodeSpace(view.convertToWorldSpace({0, 0}))
            .y;
    }
    template <class T> static T* childOf(engine::Node& node) {
        for (const auto& child : node.children()) {
            if (auto* found = dynamic_cast<T*>(child.get())) {
                return found;
            }
        }
        return nullptr;
    }
    ChatScene* chat = nullptr;
};

TEST_F(MessageViewTest, MainCharacterBubbleStandsRightInBlue) {
    tapChat();
    auto* bubble = dynamic_cast<engine::ImageView*>(chat->getChatWidgets().at(0).get());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->tag(), 1);
    EXPECT_EQ(bubble->imageName(), "bubble.png");
    EXPECT_EQ(bubble->color(), ChatScene::BUBBLE_COLORS[1]);
    EXPECT_EQ(ChatScene::BUBBLE_COLORS[1], engine::Color3B(36, 131, 248));
    EXPECT_EQ(bubble->anchorPoint(), engine::Vec2(1, 0));
    // The bubble is anchored at its right edge, so it grows to the left and this edge stays at 780
    // whatever the text's width.
    EXPECT_FLOAT_EQ(bubble->boundingBox().origin.x + bubble->boundingBox().size.width, 780);
    // "Hi" is narrower than 50 units: the minimum width.
    EXPECT_FLOAT_EQ(bubble->contentSize().width, 120);

    auto* text = childOf<EmojiLabel>(*bubble);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textColor(), engine::Color4B(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(text->fontSize(), 28);
    EXPECT_FLOAT_EQ(text->maxLineWidth(), 500); // node 0: even
    EXPECT_FLOAT_EQ(bubble->contentSize().height, text->contentSize().height + 50);
    EXPECT_EQ(text->position(),
              engine::Vec2(bubble->contentSize().width / 2, bubble->contentSize().height / 2));

    auto* tail = childOf<engine::Sprite>(*bubble);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->imageName(), "bubble_arrow.png");
    EXPECT_TRUE(tail->isFlippedX());
    // The tail sits 18.5 from the right edge, at 101.5 for the minimum width, mirroring the 18.5
    // from the left used for other characters.
    EXPECT_EQ(tail->position(), engine::Vec2(120 - 18.5f, 23.5f));
    EXPECT_EQ(tail->color(), ChatScene::BUBBLE_COLORS[1]);

    auto* name = childOf<VelLabel>(*bubble);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->string(), "Sam");
    EXPECT_FLOAT_EQ(name->fontSize(), 22);
    EXPECT_EQ(name->anchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(name->position(), engine::Vec2(120 - 35, -15));
    EXPECT_EQ(name->textColor(), engine::Color4B(136, 174, 194, 255));
    EXPECT_EQ(effects("VL_MainMessage").size(), 1u);
}

TEST_F(MessageViewTest, OtherCharactersStandLeftAndCharacterTwoIsWhiteWithDarkText) {
    // The first message has to finish before the second tap, or the tap might not bring in node 1.
    tapAndWait();
    tapChat();
    auto* bubble = dynamic_cast<engine::ImageView*>(chat->getChatWidgets().at(1).get());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->color(), engine::Color3B(255, 255, 255));
    // The left margin of 20 matches the main character's right edge at 780: both lie 380 from the
    // centre at 400.
    EXPECT_FLOAT_EQ(bubble->boundingBox().origin.x, 20);
    auto* text = childOf<EmojiLabel>(*bubble);
    EXPECT_EQ(text->textColor(), engine::Color4B(50, 50, 50, 255));
    EXPECT_FLOAT_EQ(text->maxLineWidth(), 570); // node 1: odd
    auto* tail = childOf<engine::Sprite>(*bubble);
    EXPECT_FALSE(tail->isFlippedX());
    EXPECT_EQ(tail->position(), engine::Vec2(18.5f, 23.5f));
    EXPECT_EQ(childOf<VelLabel>(*bubble)->position(), engine::Vec2(35, -15));
    EXPECT_EQ(effects("VL_OtherMessage").size(), 1u);
}

TEST_F(MessageViewTest, ColumnStacksFromTheBaselineAndTheRevealWaits) {
    tapChat();
    engine::Node& first = *chat->getChatWidgets().at(0);
    float step1 = first.contentSize().height + 40;
    EXPECT_FLOAT_EQ(contentY(first), baseline());
    EXPECT_FALSE(first.isVisible());
    advance(0.35);
    EXPECT_FALSE(first.isVisible());
    advance(0.1);
    EXPECT_TRUE(first.isVisible());
    EXPECT_FLOAT_EQ(chat->inspect().chatScrollView->innerContainerSize().height,
                    std::max(baseline() + step1 + 200, chat->inspect().chatViewHeight));
    advance(0.3);
    tapChat();
    engine::Node& second = *chat->getChatWidgets().at(1);
    float step2 = second.contentSize().height + 40;
    // Mid-slide the new view already stands at the baseline; the old one is moving.
    advance(0.1);
    EXPECT_FLOAT_EQ(contentY(second), baseline());
    EXPECT_GT(contentY(first), baseline());
    EXPECT_LT(contentY(first), baseline() + step2);
    advance(0.15);
    EXPECT_FLOAT_EQ(contentY(first), baseline() + step2);
    EXPECT_FLOAT_EQ(contentY(second), baseline());
    EXPECT_FLOAT_EQ(chat->inspect().columnHeight, step1 + step2);
}

TEST_F(MessageViewTest, AnnouncementsPicturesAndOtherTypes) {
    for (int i = 0; i < 5; ++i) {
        tapAndWait();
    }
    auto* announcement = dynamic_cast<EmojiLabel*>(chat->getChatWidgets().at(2).get());
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->name(), "announcement");
    EXPECT_EQ(announcement->string(), "Later that night");
    EXPECT_FLOAT_EQ(announcement->fontSize(), 56);
    EXPECT_EQ(announcement->anchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(announcement->positionX(), 400);
    EXPECT_EQ(effects("VL_BreakMessage").size(), 1u);

    engine::Node& picture = *chat->getChatWidgets().at(3);
    // A picture carries -1 where a bubble carries its character number.
    EXPECT_EQ(picture.tag(), -1);
    EXPECT_EQ(picture.anchorPoint(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(picture.positionX(), 30);
    EXPECT_TRUE(picture.cascadeOpacityEnabled());
    auto* disc = childOf<engine::Sprite>(picture);
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->sourceName().find("pic.png") != std::string::npos, true) << disc->sourceName();
    EXPECT_FLOAT_EQ(disc->scale(), 0.75f);
    // The size follows the mask and not the picture file: 480 * 0.75 = 360.
    EXPECT_FLOAT_EQ(picture.contentSize().width, 480 * 0.75f); // the mask's size
    EXPECT_EQ(childOf<VelLabel>(picture)->position(), engine::Vec2(35, -17));

    // "narration" is shown as a bubble, tagged with the leading digits of "12abc".
    auto* narration = dynamic_cast<engine::ImageView*>(chat->getChatWidgets().at(4).get());
    ASSERT_TRUE(narration);
    // The tag keeps the full number 12, while the colour expected is the table's entry 4.
    EXPECT_EQ(narration->tag(), 12);
    EXPECT_EQ(narration->color(), ChatScene::BUBBLE_COLORS[4]);
}

TEST_F(MessageViewTest, WideAnnouncementsShrinkToSevenHundredTwenty) {
    auto wide =
        chat->createAnnouncementWidget("An announcement far wider than the whole screen is");
    EXPECT_FLOAT_EQ(wide->boundingBox().size.width, 720);
    // Shrinking must keep the label centred: half of 720 is 360, so the box starts at 40 and its
    // middle is at 400.
    EXPECT_FLOAT_EQ(wide->boundingBox().origin.x + 360, 400);
    auto narrow = chat->createAnnouncementWidget("Short");
    // Scaling works only downwards; a short text is not enlarged to fill the width.
    EXPECT_FLOAT_EQ(narrow->scale(), 1);
}

TEST_F(MessageViewTest, RestoreModePlacesEverythingAtOnceSilently) {
    int sounds = soundCount();
    for (int i = 0; i <= 5; ++i) {
        chat->addMessageView(i, true);
    }
    EXPECT_EQ(soundCount(), sounds);
    EXPECT_TRUE(chat->inspect().tapReady);
    EXPECT_EQ(chat->inspect().choicePanel, nullptr);
    ASSERT_EQ(chat->getChatWidgets().size(), 5u);
    float expected = baseline();
    for (int i = 4; i >= 0; --i) {
        engine::Node& view = *chat->getChatWidgets()[static_cast<std::size_t>(i)];
        EXPECT_TRUE(view.isVisible());
        EXPECT_FLOAT_EQ(contentY(view), expected) << i;
        expected += view.contentSize().height + 40;
    }
    EXPECT_FLOAT_EQ(chat->inspect().chatScrollView->innerContainerSize().height,
                    baseline() + chat->inspect().columnHeight + 200);
}

TEST_F(MessageViewTest, LargeTextUsesLargerSizesAndGaps) {
    engine::Settings::instance().setBool("large-text", true);
    chat = open("tiny");
    tapChat();
    engine::Node& bubble = *chat->getChatWidgets().at(0);
    EXPECT_FLOAT_EQ(childOf<EmojiLabel>(bubble)->fontSize(), 35);
    EXPECT_FLOAT_EQ(childOf<VelLabel>(bubble)->fontSize(), 24);
    EXPECT_FLOAT_EQ(chat->inspect().columnHeight, bubble.contentSize().height + 50);
}

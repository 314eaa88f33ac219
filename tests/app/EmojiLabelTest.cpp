// Emoji label: markup replaced by placeholders counted in characters, the
// placeholders hidden at once and covered by pictures half a second later.
#include "ReaderTestSupport.h"

#include "src/widgets/EmojiLabel.h"

#include <map>

// The fixture keeps the scene in a member because the tests hold only a raw pointer to the label,
// which stays valid through the scene's child list.
class EmojiLabelTest : public ReaderTest {
protected:
    // On stage, so that its timer runs.
    EmojiLabel* make(const std::string& text, float size = 28) {
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        auto label = EmojiLabel::create(text, size, {255, 255, 255, 255});
        scene->addChild(label);
        return label.get();
    }
    // Collects the emoji sprites among the label's children by the folder prefix of their image
    // name; other children are passed over. The result keeps child order, which lets the tests
    // match placed[0] with the first mark.
    static std::vector<engine::Sprite*> pictures(EmojiLabel& label) {
        std::vector<engine::Sprite*> found;
        for (const auto& child : label.children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (sprite && sprite->imageName().rfind("emoji_64/", 0) == 0) {
                found.push_back(sprite);
            }
        }
        return found;
    }
    engine::Ref<engine::Scene> scene;
};

// Each closed pair of braces becomes one W, and the map key is its index in the rendered text. In
// the accented case ten characters precede {fire}, so the key is 10, although they take 15 bytes
// in UTF-8. An empty name still gets a placeholder; an opening brace without an end stays as text.
TEST_F(EmojiLabelTest, MarkupBecomesPlaceholdersAtCharacterIndices) {
    struct Case {
        std::string text;
        std::string rendered;
        std::map<int, std::string> positions;
    };
    for (const Case& c : std::vector<Case>{
             {"plain text", "plain text", {}},
             {"{ghost}", "W", {{0, "ghost"}}},
             {"Hi {a}{b}!", "Hi WW!", {{3, "a"}, {4, "b"}}},
             {"caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D {fire}",
              "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D W",
              {{10, "fire"}}},
             {"empty {} mark", "empty W mark", {{6, ""}}},
             {"open { without end {x", "open { without end {x", {}},
             {"{a} then { open", "W then { open", {{0, "a"}}},
         }) {
        auto label = EmojiLabel::create(c.text, 28, {255, 255, 255, 255});
        EXPECT_EQ(label->string(), c.rendered) << c.text;
        EXPECT_EQ(label->picturePositions(), c.positions) << c.text;
    }
}

TEST_F(EmojiLabelTest, PlaceholdersHideAtOnceAndPicturesCoverThemLater) {
    EmojiLabel* label = make("caf\xC3\xA9 {fire}{ghost}");
    // The four letters of the first word and the blank take indices 0 to 4, so the two marks sit
    // at 5 and 6. Index 3 is the two-byte letter and must stay visible, which a byte count would
    // get wrong.
    EXPECT_FALSE(label->letterAt(5)->isVisible());
    EXPECT_FALSE(label->letterAt(6)->isVisible());
    EXPECT_TRUE(label->letterAt(3)->isVisible());
    // The steps of 0.45 and 0.1 seconds enclose the half-second delay: nothing yet at 0.45, both
    // pictures at 0.55.
    advance(0.45);
    EXPECT_TRUE(pictures(*label).empty());
    advance(0.1);
    auto placed = pictures(*label);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->imageName(), "emoji_64/fire.png");
    EXPECT_EQ(placed[0]->position(), label->letterAt(5)->position());
    EXPECT_EQ(placed[1]->position(), label->letterAt(6)->position());
    // With the default size of 28 this is about 0.436.
    EXPECT_FLOAT_EQ(placed[0]->scale(), 0.42f * 28 / 27);
    EXPECT_TRUE(label->cascadeOpacityEnabled());
}

TEST_F(EmojiLabelTest, PicturesFollowTheWrappedLayout) {
    EmojiLabel* label = make("a long line of words that wraps {moon} here");
    // The width changes after creation but before the pictures are due, so they must be placed by
    // the wrapped layout and not by letter positions remembered from creation.
    label->setMaxLineWidth(150);
    advance(0.6);
    auto placed = pictures(*label);
    ASSERT_EQ(placed.size(), 1u);
    int index = label->picturePositions().begin()->first;
    EXPECT_EQ(placed[0]->position(), label->letterAt(index)->position());
    // Without a second line the position check above would prove nothing about wrapping.
    EXPECT_GT(label->lineCount(), 1);
}

TEST_F(EmojiLabelTest, MissingPicturesLeaveTheirGap) {
    EmojiLabel* label = make("{no_such_emoji} and {fire}");
    advance(0.6);
    auto placed = pictures(*label);
    // The unknown name adds no sprite and does not stop the later mark from getting its own.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->imageName(), "emoji_64/fire.png");
    EXPECT_FALSE(label->letterAt(0)->isVisible());
}

TEST_F(EmojiLabelTest, APictureInRightToLeftTextSitsOnItsOwnPlaceholder) {
    // "shalom {fire} olam": the picture stands between the two Hebrew words,
    // which read from the right; the letter indices stay in logical order.
    EmojiLabel* label =
        make("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d {fire} \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d");
    // Four letters and a blank come before the mark, hence index 5; the second word starts at 7.
    // The x positions must fall as these indices rise.
    EXPECT_EQ(label->picturePositions(), (std::map<int, std::string>{{5, "fire"}}));
    EXPECT_EQ(label->direction(), engine::TextDirection::RightToLeft);
    EXPECT_GT(label->letterAt(0)->positionX(), label->letterAt(5)->positionX());
    EXPECT_GT(label->letterAt(5)->positionX(), label->letterAt(7)->positionX());
    EXPECT_FALSE(label->letterAt(5)->isVisible());
    advance(0.6);
    auto placed = pictures(*label);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->position(), label->letterAt(5)->position());
}

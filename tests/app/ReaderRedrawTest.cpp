// The reader's frames redrawn in part: while a tap's new message slides the
// chat up, only the chat's own area is redrawn (the bars and the rest of the
// screen stay as they are), and every frame equals one drawn whole.
#include "ReaderTestSupport.h"

#include "engine/render/Renderer.h"
#include "engine/ui/ScrollView.h"

namespace {

constexpr int W = 800, HP = 1280;

class ReaderRedrawTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        reference.setRecording(false);
    }

    // Draws with both renderers and says whether the frames are equal.
    bool drawBoth() {
        for (engine::Renderer* renderer : {&damaged, &reference}) {
            renderer->beginFrame(W, HP, engine::Color4B(0, 0, 0, 255));
            engine::Director::instance().drawFrame(*renderer);
        }
        return damaged.frameBuffer().pixels() == reference.frameBuffer().pixels();
    }

    engine::Renderer damaged, reference;
};

TEST_F(ReaderRedrawTest, ATapsShiftRedrawsTheChatNotTheScreen) {
    ChatScene* chat = open("tiny");
    ASSERT_TRUE(chat);
    tapAndWait();
    tapAndWait();
    ASSERT_TRUE(drawBoth());
    ASSERT_TRUE(drawBoth());

    // The chat's area in frame pixels (y down; one design unit a pixel here).
    engine::Rect box = chat->inspect().chatScrollView->worldBoundingBox();
    engine::IntRect chatArea{static_cast<int>(std::floor(box.minX())) - 2,
                             HP - static_cast<int>(std::ceil(box.maxY())) - 2,
                             static_cast<int>(std::ceil(box.size.width)) + 4,
                             static_cast<int>(std::ceil(box.size.height)) + 4};
    ASSERT_LT(int64_t{chatArea.width} * chatArea.height, int64_t{W} * HP);

    std::size_t before = chat->getChatWidgets().size();
    tapChat();
    ASSERT_GT(chat->getChatWidgets().size(), before);
    int partial = 0;
    for (int i = 0; i < 14; ++i) { // the 0.2 s slide and a little after
        ASSERT_TRUE(drawBoth()) << "frame " << i;
        frame();
        if (damaged.lastFrameWasWhole()) {
            continue;
        }
        ++partial;
        int64_t redrawn = 0;
        for (const engine::IntRect& r : damaged.lastDamage()) {
            redrawn += int64_t{r.width} * r.height;
            EXPECT_EQ(r.intersection(chatArea), r)
                << "frame " << i << ": redrew " << r.x << "," << r.y << " " << r.width << "x"
                << r.height << " outside the chat";
        }
        // The moving views, a small part of the chat's area.
        EXPECT_LT(redrawn, int64_t{chatArea.width} * chatArea.height / 4) << "frame " << i;
    }
    EXPECT_GE(partial, 10);
}

} // namespace

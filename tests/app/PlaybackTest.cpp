// Playback: the timed gates after messages, announcements and the prompt, drags
// that must not advance, automatic play pacing, the two-answer prompt, and taps,
// long presses and drags on bubbles told apart.
#include "ReaderTestSupport.h"

#include <atomic>
#include <thread>

class PlaybackTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        chat = open("tiny");
        ASSERT_TRUE(chat);
    }
    engine::Button* answer(int which) {
        return dynamic_cast<engine::Button*>(
            chat->inspect().choicePanel->children().at(static_cast<std::size_t>(which)).get());
    }
    ChatScene* chat = nullptr;
};

TEST_F(PlaybackTest, TapsWaitOutTheBlockAfterEachKindOfNode) {
    tapChat();
    EXPECT_EQ(chat->getNodeIndex(), 0);
    EXPECT_FALSE(chat->inspect().tapReady);
    advance(0.55);
    tapChat(); // within 0.6 s of the message
    EXPECT_EQ(chat->getNodeIndex(), 0);
    advance(0.1);
    tapChat();
    EXPECT_EQ(chat->getNodeIndex(), 1);
    advance(0.7);
    tapChat(); // the announcement blocks for 1.75 s
    EXPECT_EQ(chat->getNodeIndex(), 2);
    advance(1.0);
    tapChat();
    EXPECT_EQ(chat->getNodeIndex(), 2);
    advance(0.8);
    tapChat();
    EXPECT_EQ(chat->getNodeIndex(), 3);
}

TEST_F(PlaybackTest, DragsOfTheChatRevealNothing) {
    chat->inspect().chatScrollView->setInnerContainerSize({800, 4000});
    engine::Vec2 start = emptyChat();
    // Scrolled by 10 units or more.
    events().dispatchTouchBegan(start);
    events().dispatchTouchMoved(start - engine::Vec2(0, 6));
    events().dispatchTouchMoved(start - engine::Vec2(0, 12));
    events().dispatchTouchEnded(start - engine::Vec2(0, 12));
    frame();
    EXPECT_EQ(chat->getNodeIndex(), -1);
    advance(2);
    // Eight small moves that end where they began.
    events().dispatchTouchBegan(start);
    for (int i = 0; i < 8; ++i) {
        events().dispatchTouchMoved(start + engine::Vec2(i % 2 ? 1.f : -1.f, 0));
    }
    events().dispatchTouchEnded(start);
    frame();
    EXPECT_EQ(chat->getNodeIndex(), -1);
    tapChat();
    EXPECT_EQ(chat->getNodeIndex(), 0);
}

TEST_F(PlaybackTest, FirstTapHidesTheTutorialHintForGood) {
    ASSERT_TRUE(chat->inspect().tutorialHint);
    tapChat();
    EXPECT_EQ(chat->inspect().tutorialHint, nullptr);
    EXPECT_TRUE(engine::Settings::instance().getBool("play-tut-shown", false));
}

TEST_F(PlaybackTest, AutomaticPlayIsPacedByTheRevealedNode) {
    tapAt(centreOf(*chat->inspect().autoPlayButton));
    EXPECT_TRUE(chat->isAutoPlaying());
    EXPECT_EQ(chat->inspect().autoPlayButton->imageName(), "pause.png");
    EXPECT_EQ(chat->getNodeIndex(), 0); // at once
    EXPECT_EQ(effects("autoPlayToggle").size(), 1u);
    EXPECT_EQ(chat->inspect().tutorialHint, nullptr);

    // After the switch the first interval comes alone; later ones add 0.25 s.
    // Node 0 "Hi" (2 bytes): 1.5 s. Node 1, 52 bytes: 2.75 + 0.25. Node 2 is an
    // announcement: 2.0 + 0.25. Node 3 is a picture: 2.0 + 0.25.
    struct Step {
        double wait;
        int expected;
    };
    for (Step step : {Step{1.45, 0}, Step{0.1, 1}, Step{2.9, 1}, Step{0.15, 2}, Step{2.1, 2},
                      Step{0.1, 3}, Step{2.1, 3}, Step{0.15, 4}}) {
        advance(step.wait);
        EXPECT_EQ(chat->getNodeIndex(), step.expected) << step.wait;
    }
    // Node 4 is a "narration" node: 2.0 + 0.25 to the choice, which stops play.
    advance(2.3);
    EXPECT_TRUE(chat->inspect().choicePanel);
    EXPECT_FALSE(chat->isAutoPlaying());
    EXPECT_EQ(chat->inspect().autoPlayButton->imageName(), "play.png");
}

TEST_F(PlaybackTest, PacingIntervalsByLength) {
    struct Case {
        const char* type;
        std::size_t bytes;
        double interval;
    };
    for (Case c :
         {Case{"text", 0, 1.5}, Case{"text", 10, 1.5}, Case{"text", 11, 2.0}, Case{"text", 50, 2.0},
          Case{"text", 51, 2.75}, Case{"text", 100, 2.75}, Case{"text", 101, 3.5},
          Case{"text", 120, 3.5}, Case{"image", 3, 2.0}, Case{"narration", 200, 2.0}}) {
        EXPECT_DOUBLE_EQ(ChatScene::autoChatInterval(c.type, c.bytes), c.interval)
            << c.type << " " << c.bytes;
    }
}

TEST_F(PlaybackTest, TapsAreRefusedDuringAutomaticPlayAndLeavingStopsIt) {
    tapAt(centreOf(*chat->inspect().autoPlayButton));
    advance(0.7);
    tapChat();
    EXPECT_EQ(chat->getNodeIndex(), 0);
    tapAt(centreOf(*chat->getChatWidgets().at(0)));
    EXPECT_EQ(chat->getNodeIndex(), 0);
    // Leaving the scene pauses play; nothing fires afterwards.
    engine::Ref<ChatScene> kept = reader;
    engine::Director::instance().replaceScene(engine::Scene::create());
    frame();
    EXPECT_FALSE(kept->isAutoPlaying());
    EXPECT_EQ(kept->getNodeIndex(), 0);
}

class ChoiceTimingTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            tapAndWait();
        }
        tapChat(); // the prompt is created in this frame
    }
};

TEST_F(ChoiceTimingTest, VisibleAfterPointFourAnswerableAfterOnePointFour) {
    engine::Sprite* panel = chat->inspect().choicePanel;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->opacity(), 0);
    EXPECT_EQ(panel->position(), engine::Vec2(400, 150));
    advance(0.4);
    EXPECT_EQ(panel->opacity(), 254);
    advance(0.6); // 1.0 s: visible, not answerable
    tapAt(centreOf(*answer(0)));
    EXPECT_EQ(chat->inspect().scriptFile, "story.json");
    EXPECT_EQ(chat->inspect().choicePanel, panel);
    advance(0.5); // 1.5 s
    EXPECT_EQ(panel->opacity(), 255);
    tapAt(centreOf(*answer(0)));
    EXPECT_EQ(chat->inspect().scriptFile, "a.json");
    EXPECT_EQ(chat->inspect().choicePanel, nullptr);
    // The branch's first node, an announcement, comes at once and blocks 1.75 s.
    EXPECT_EQ(chat->getNodeIndex(), 0);
    advance(1.0);
    tapChat();
    EXPECT_EQ(chat->getNodeIndex(), 0);
    advance(0.8);
    tapChat();
    EXPECT_EQ(chat->getNodeIndex(), 1);
}

TEST_F(ChoiceTimingTest, AnswersAreLaidOutBesideThePanelAndShareOneSize) {
    engine::Sprite* panel = chat->inspect().choicePanel;
    engine::Button* a = answer(0);
    engine::Button* b = answer(1);
    EXPECT_EQ(a->name(), "a.json");
    EXPECT_EQ(b->name(), "empty.json");
    EXPECT_EQ(a->titleText(), "Go");
    EXPECT_EQ(a->anchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(a->position(), engine::Vec2(60, panel->contentSize().height / 2));
    EXPECT_EQ(b->anchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(b->position().x, panel->contentSize().width - 60);
    EXPECT_FLOAT_EQ(a->titleFontSize(), 50);
    EXPECT_FLOAT_EQ(b->titleFontSize(), 50);
}

TEST_F(ChoiceTimingTest, BubbleTapsAndTheSwitchDoNothingWhileThePromptIsShown) {
    advance(2);
    tapAt(centreOf(*chat->getChatWidgets().front()));
    tapAt(centreOf(*chat->inspect().autoPlayButton));
    advance(4);
    EXPECT_EQ(chat->getNodeIndex(), 5);
    EXPECT_FALSE(chat->isAutoPlaying());
    EXPECT_FALSE(chat->inspect().ending);
}

TEST_F(PlaybackTest, WideAnswersShrinkTogetherToFit) {
    chat->showChoice("An answer far too long to fit", "x.json", "Short", "y.json");
    engine::Button* a = answer(0);
    engine::Button* b = answer(1);
    EXPECT_FLOAT_EQ(a->titleFontSize(), b->titleFontSize());
    EXPECT_LT(a->titleFontSize(), 50);
    EXPECT_NEAR(a->titleLabel()->contentSize().width, 280, 8);
}

// Bubbles: the rows of the truth table above imageViewTouchEvent.
TEST_F(PlaybackTest, BubbleTapAdvancesWithoutWaitingForTheBlock) {
    tapAndWait();
    tapChat();
    ASSERT_EQ(chat->getNodeIndex(), 1);
    advance(0.45); // revealed, tap block still running
    ASSERT_FALSE(chat->inspect().tapReady);
    tapAt(centreOf(*chat->getChatWidgets().back()));
    EXPECT_EQ(chat->getNodeIndex(), 2);
}

TEST_F(PlaybackTest, LongPressOnABubbleIsNotATap) {
    tapAndWait();
    engine::Vec2 bubble = centreOf(*chat->getChatWidgets().front());
    events().dispatchTouchBegan(bubble);
    advance(0.9); // the hold timer used the press
    events().dispatchTouchEnded(bubble);
    frame();
    EXPECT_EQ(chat->getNodeIndex(), 0);
    // A shorter press is a tap.
    events().dispatchTouchBegan(bubble);
    advance(0.5);
    events().dispatchTouchEnded(bubble);
    frame();
    EXPECT_EQ(chat->getNodeIndex(), 1);
}

TEST_F(PlaybackTest, DragStartingOnABubbleIsNotATap) {
    tapAndWait();
    chat->inspect().chatScrollView->setInnerContainerSize({800, 4000});
    engine::Vec2 bubble = centreOf(*chat->getChatWidgets().front());
    events().dispatchTouchBegan(bubble);
    events().dispatchTouchMoved(bubble - engine::Vec2(0, 4));
    events().dispatchTouchMoved(bubble - engine::Vec2(0, 30));
    events().dispatchTouchEnded(bubble - engine::Vec2(0, 30));
    frame();
    advance(1);
    EXPECT_EQ(chat->getNodeIndex(), 0);
}

TEST_F(PlaybackTest, AutomaticPlayAddsNothingWhileTheChatIsRebuilt) {
    tapAt(centreOf(*chat->inspect().autoPlayButton));
    advance(0.5); // revealed and saved
    settle();
    // A slow disk: the save-file check of the text-size switch waits behind a job
    // that holds the worker until automatic play's next step has come due.
    std::atomic<bool> release{false};
    engine::FileWorker::instance().run(
        [&release] {
            while (!release) {
                std::this_thread::yield();
            }
        },
        {});
    tapAt(centreOf(*chat->inspect().textSizeButton));
    advance(1.5);
    EXPECT_EQ(chat->getNodeIndex(), 0);
    release = true;
    settle();
    advance(0.2);
    ASSERT_EQ(chat->getChatWidgets().size(), 1u);
    EXPECT_EQ(chat->getChatWidgets()[0]->tag(), 1);
}

TEST_F(PlaybackTest, InputWhileTheChatIsRebuiltIsActedOnOnceItIsBack) {
    tapAndWait();
    tapAndWait();
    settle(); // saved at node 1
    struct Case {
        const char* what;
        bool play;
    };
    for (Case c : {Case{"tap", false}, Case{"play", true}}) {
        // The save-file check of the text-size switch is held up behind a slow
        // job, as the first check of a reader just entered always is.
        std::atomic<bool> release{false};
        engine::FileWorker::instance().run(
            [&release] {
                while (!release) {
                    std::this_thread::yield();
                }
            },
            {});
        int before = chat->getNodeIndex();
        tapAt(centreOf(*chat->inspect().textSizeButton));
        if (c.play) {
            tapAt(centreOf(*chat->inspect().autoPlayButton));
        } else {
            tapChat();
        }
        advance(0.5);
        EXPECT_TRUE(chat->getChatWidgets().empty()) << c.what;
        EXPECT_EQ(chat->getNodeIndex(), before) << c.what;
        release = true;
        settle();
        EXPECT_EQ(chat->getNodeIndex(), before + 1) << c.what;
        EXPECT_EQ(chat->isAutoPlaying(), c.play) << c.what;
        if (c.play) {
            tapAt(centreOf(*chat->inspect().autoPlayButton)); // pause
        }
        advance(2);
        EXPECT_EQ(chat->getChatWidgets().size(), std::size_t(before + 2)) << c.what;
        // Held once only: the next tap reads the next node.
        tapChat();
        EXPECT_EQ(chat->getNodeIndex(), before + 2) << c.what;
        advance(2);
        settle();
    }
}

TEST_F(PlaybackTest, TheAnnouncementBlockEndsBetween1_74And1_76Seconds) {
    // Taps without the frame tapChat steps after them, so the clock runs only here.
    auto tapNow = [this] {
        events().dispatchTouchBegan(emptyChat());
        events().dispatchTouchEnded(emptyChat());
    };
    auto wait = [](int hundredths) {
        for (int i = 0; i < hundredths; ++i) {
            engine::Director::instance().stepFrame(0.01);
        }
    };
    tapNow();
    wait(70);
    tapNow();
    wait(70);
    tapNow(); // node 2 is the announcement
    ASSERT_EQ(chat->getNodeIndex(), 2);
    wait(174);
    tapNow();
    EXPECT_EQ(chat->getNodeIndex(), 2) << "still blocked at 1.74 s";
    wait(2);
    tapNow();
    EXPECT_EQ(chat->getNodeIndex(), 3) << "taken at 1.76 s";
}

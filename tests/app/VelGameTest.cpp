// Core singleton: the coalesced flush on the virtual clock, counters, sounds and
// the event broadcast.
#include "CoreTestSupport.h"

#include "engine/events/CustomEventListener.h"

// Drives the singleton through its public calls and watches the results in the settings, the
// effects log and the count of flushes. Time moves only when a test calls advance(), so the
// two-second delay can be checked to a fraction of a second. Settings changes and taps schedule a
// flush, further changes join the one already pending, and destroying the instance cancels it.
class VelGameTest : public CoreTest {
protected:
    // Fetches the instance on each call, because some tests destroy it midway and a stored
    // reference would dangle.
    VelGame& game() { return *VelGame::getInstance(); }
};

TEST_F(VelGameTest, ABurstOfChangesFlushesOnceTwoSecondsAfterTheFirst) {
    game().init(0, 4, 1.0f, false);
    // The changes fall at 0.0 to 0.9 s and the loop ends at 1.0 s. If each change restarted the
    // delay, the flush would come at 2.9 s instead of 2.0 s.
    for (int i = 0; i < 10; ++i) {
        game().setSoundEnabled(i % 2 == 0);
        advance(0.1);
    }
    EXPECT_EQ(flushes, 0);
    advance(0.95); // 1.95 s after the first change
    EXPECT_EQ(flushes, 0);
    advance(0.05);
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(game().isFlushPending());
    advance(5);
    // The flush is a single shot: with nothing changed, five more seconds bring no other.
    EXPECT_EQ(flushes, 1);

    // A change after the flush schedules a new one, again 2 s later.
    game().updateTap(-1);
    advance(1.9);
    EXPECT_EQ(flushes, 1);
    advance(0.1);
    EXPECT_EQ(flushes, 2);
}

TEST_F(VelGameTest, InitReadsTheSwitchesAndCountsLaunches) {
    // The stored values must be in place before init, which reads them.
    engine::Settings::instance().setBool("sound", false);
    engine::Settings::instance().setInt("totalTaps", 7);
    EXPECT_TRUE(game().init(5, 3, 0.9f, true));
    EXPECT_FALSE(game().isSoundEnabled());
    EXPECT_EQ(game().getTotalTaps(), 7);
    EXPECT_EQ(game().getOS(), 5);
    EXPECT_EQ(game().getScreenType(), 3);
    EXPECT_FLOAT_EQ(game().getScale(), 0.9f);
    EXPECT_TRUE(game().isHD());
    EXPECT_EQ(engine::Settings::instance().getInt("sessionCount", 0), 1);
    EXPECT_EQ(flushes, 0) << "the launch count waits for the next scheduled flush";

    // Stands in for a restart of the app: the instance goes but the settings stay, so the second
    // init counts on from 1 to 2.
    VelGame::destroyInstance();
    VelGame::getInstance()->init(5, 3, 0.9f, true);
    EXPECT_EQ(VelGame::getInstance()->getSessionCount(), 2);
    EXPECT_EQ(engine::Settings::instance().getInt("sessionCount", 0), 2);
}

TEST_F(VelGameTest, TapMilestonesFireOnceEach) {
    // Starts at 48 so that 103 taps end at 151 and pass 50, 100 and 150 once each.
    engine::Settings::instance().setInt("totalTaps", 48);
    game().init(0, 4, 1.0f, false);
    for (int i = 0; i < 103; ++i) {
        game().updateTap(-1);
    }
    EXPECT_EQ(game().getTotalTaps(), 151);
    EXPECT_EQ(engine::Settings::instance().getInt("totalTaps", 0), 151);
    // The total of three rules out repeats and events for the taps in between.
    EXPECT_EQ(effects("trackEventDDNA").size(), 3u);
    EXPECT_EQ(effects("\"first50Taps\",\"\"").size(), 1u);
    EXPECT_EQ(effects("\"first100Taps\",\"\"").size(), 1u);
    EXPECT_EQ(effects("\"first150Taps\",\"\"").size(), 1u);
}

TEST_F(VelGameTest, SoundsFollowTheSwitch) {
    game().init(0, 4, 1.0f, false);
    game().pauseSound(-1);
    EXPECT_TRUE(effects("\"stop\"").empty()) << "nothing to stop right after start-up";

    int id = game().playSound("sounds/VL_GenericClick.mp3");
    EXPECT_EQ(game().getLastSoundId(), id);
    EXPECT_EQ(effects("\"play\"").size(), 1u);

    game().setSoundEnabled(false);
    EXPECT_EQ(game().playSound("sounds/VL_GenericClick.mp3"), -1);
    // The failed play returns -1 to its caller only. The last id still names the earlier sound, so
    // pauseSound(-1) can act on it and then sets it to -1.
    EXPECT_EQ(game().getLastSoundId(), id) << "a muted play keeps the last id";
    EXPECT_EQ(effects("\"play\"").size(), 1u);
    EXPECT_FALSE(engine::Settings::instance().getBool("sound", true));

    game().pauseSound(-1);
    EXPECT_EQ(game().getLastSoundId(), -1);
}

TEST_F(VelGameTest, CustomEventsCarryTheNameDuringDispatch) {
    std::vector<std::string> heard;
    auto& events = engine::Director::instance().eventDispatcher();
    events.addListener(engine::CustomEventListener::create(
                           "game_event",
                           [&](const engine::CustomEvent& event) {
                               // Copies the text out, as the pointer is only relied on during the
                               // dispatch.
                               heard.push_back(*static_cast<const std::string*>(event.userData));
                               // Sends the nested event on the first call only. Without the check
                               // the listener would trigger itself without end.
                               if (heard.size() == 1) {
                                   game().sendCustomEvent("EVENT_NESTED");
                               }
                           }),
                       1);
    game().sendCustomEvent("EVENT_HELP_DIALOG");
    EXPECT_EQ(heard, (std::vector<std::string>{"EVENT_HELP_DIALOG", "EVENT_NESTED"}));
}

TEST_F(VelGameTest, PopulateTagsReadsTheStoryList) {
    engine::FileSystem::instance().setSearchPaths({VELMORA_TEST_FIXTURES "/app/content"});
    game().populateTags();
    // A story skipped for its id keeps its place in the colour order.
    EXPECT_EQ(game().tagNames, (std::vector<std::string>{"Drama", "Horror", "Bad", "drama"}));
    EXPECT_EQ(game().tagColors.at("Bad"), TAG_COLORS[2]);
    // "drama" differs from "Drama" by case, so it takes slot 3 of its own, after Bad in slot 2.
    EXPECT_EQ(game().tagColors.at("drama"), TAG_COLORS[3]);
}

TEST_F(VelGameTest, APendingFlushDiesWithTheSingleton) {
    game().init(0, 4, 1.0f, false);
    game().setSoundEnabled(false);
    VelGame::destroyInstance();
    // Goes past the two-second delay, so a callback that outlived the instance would have run by
    // now.
    advance(3);
    EXPECT_EQ(flushes, 0);
}

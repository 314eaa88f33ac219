// The reader's playback state on its own, without a scene: sequences of events
// and the state, the tap gate and the held input they leave.
#include "src/reader/Playback.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using E = PlaybackEvent;
using S = PlaybackState;

// Feeds the events in order to a fresh Playback and returns it by value, so a test can query the
// result directly or keep it and apply more events.
Playback after(std::initializer_list<PlaybackEvent> events) {
    Playback playback;
    for (PlaybackEvent event : events) {
        playback.apply(event);
    }
    return playback;
}

} // namespace

// Each row gives a sequence, the state it ends in and two separate answers about taps. tapReady is
// false only in the rows that end in Waiting, while acceptsTap also depends on the state:
// AutoPlaying, Choosing and Restoring refuse a tap although the gate is open. For example,
// PlayStarted, WaitStarted, PlayStopped ends in Waiting with both false, because stopping play
// does not cut the wait short.
TEST(PlaybackState, EventSequencesLeaveTheStateAndTheTapGate) {
    struct Case {
        const char* what;
        std::vector<PlaybackEvent> events;
        PlaybackState state;
        bool tapReady;
        bool acceptsTap;
    };
    const Case cases[] = {
        {"fresh reader", {}, S::Ready, true, true},
        {"wait after a message", {E::WaitStarted}, S::Waiting, false, false},
        {"wait over", {E::WaitStarted, E::WaitOver}, S::Ready, true, true},
        {"automatic play refuses taps", {E::PlayStarted}, S::AutoPlaying, true, false},
        {"a wait outlives automatic play",
         {E::PlayStarted, E::WaitStarted, E::PlayStopped},
         S::Waiting,
         false,
         false},
        {"the prompt ends automatic play",
         {E::PlayStarted, E::ChoiceShown},
         S::Choosing,
         true,
         false},
        {"stopping play keeps the prompt",
         {E::PlayStarted, E::ChoiceShown, E::PlayStopped},
         S::Choosing,
         true,
         false},
        {"play cannot start under the prompt",
         {E::ChoiceShown, E::PlayStarted},
         S::Choosing,
         true,
         false},
        {"answered", {E::ChoiceShown, E::ChoiceGone}, S::Ready, true, true},
        {"the ending ignores play and prompts",
         {E::EndingStarted, E::PlayStarted, E::ChoiceShown},
         S::Ending,
         true,
         true},
        {"the ending ends automatic play",
         {E::PlayStarted, E::EndingStarted},
         S::Ending,
         true,
         true},
        {"handed over", {E::EndingStarted, E::HandedOver}, S::Ready, true, true},
        {"a hand-over outside the ending changes nothing",
         {E::PlayStarted, E::HandedOver},
         S::AutoPlaying,
         true,
         false},
        {"a rebuild shows over everything",
         {E::PlayStarted, E::RestoreStarted},
         S::Restoring,
         true,
         false},
        {"the ending survives a rebuild",
         {E::EndingStarted, E::RestoreStarted, E::RestoreAnswered},
         S::Ending,
         true,
         true},
        {"a rebuild while choosing takes the prompt",
         {E::ChoiceShown, E::RestoreStarted, E::ChoiceGone, E::RestoreAnswered},
         S::Ready,
         true,
         true},
        {"automatic play survives a rebuild",
         {E::PlayStarted, E::RestoreStarted, E::RestoreAnswered},
         S::AutoPlaying,
         true,
         false},
    };
    for (const Case& c : cases) {
        // A new object for each row, so no row depends on what an earlier one left behind.
        Playback playback;
        for (PlaybackEvent event : c.events) {
            playback.apply(event);
        }
        EXPECT_EQ(playback.state(), c.state) << c.what;
        EXPECT_EQ(playback.tapReady(), c.tapReady) << c.what;
        EXPECT_EQ(playback.acceptsTap(), c.acceptsTap) << c.what;
        // This needs no column of its own: in these rows the ending counts as started exactly when
        // the final state is Ending. The row that rebuilds during the ending is checked only after
        // RestoreAnswered.
        EXPECT_EQ(playback.endingStarted(), c.state == S::Ending) << c.what;
    }
}

TEST(PlaybackState, InputIsHeldOnlyDuringARebuildAndTakenOnce) {
    // Without a RestoreStarted before them, these events leave nothing held.
    EXPECT_FALSE(after({E::TapWhileRestoring}).tapHeld());
    EXPECT_FALSE(after({E::PlayWhileRestoring}).playHeld());

    // A tap and a press of play are held side by side; neither replaces the other.
    Playback held = after({E::RestoreStarted, E::TapWhileRestoring, E::PlayWhileRestoring});
    EXPECT_TRUE(held.tapHeld());
    EXPECT_TRUE(held.playHeld());
    // A second press of play takes the first back; a second tap is still one tap.
    held.apply(E::PlayWhileRestoring);
    held.apply(E::TapWhileRestoring);
    EXPECT_FALSE(held.playHeld());
    EXPECT_TRUE(held.tapHeld());

    held.apply(E::RestoreAnswered);
    EXPECT_TRUE(held.tapHeld()); // kept until the rebuilt chat takes it
    // Only the tap is left to clear here, since the second press had already taken play back.
    held.apply(E::HeldInputTaken);
    EXPECT_FALSE(held.tapHeld());
    EXPECT_FALSE(held.playHeld());
}

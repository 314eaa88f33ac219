// The reader's playback state, apart from any node: what the reader is doing
// (its mode), whether a timed wait holds taps back, and whether the chat is being
// rebuilt from the save file, with the input held meanwhile. ChatScene feeds it
// events and reads from it tapReady, autoPlaying and the ending guard.
#pragma once

#include <cstdint>

enum class PlaybackState : uint8_t {
    Ready,       // taps advance
    Waiting,     // a timed wait after a message ("delay-tap")
    AutoPlaying, // automatic play paces the story
    Choosing,    // the two-answer prompt is shown
    Ending,      // "THE END" shown, the end screen is due
    Restoring,   // the chat is being rebuilt from the save file
};

enum class PlaybackEvent : uint8_t {
    WaitStarted,
    WaitOver,
    PlayStarted,
    PlayStopped,
    ChoiceShown,
    ChoiceGone,
    EndingStarted,
    HandedOver,
    RestoreStarted,
    RestoreAnswered,
    TapWhileRestoring,
    PlayWhileRestoring,
    HeldInputTaken,
};

class Playback {
public:
    // The mode is one of these at a time; the wait and the rebuild come on top.
    enum class Mode : uint8_t { Reading, AutoPlaying, Choosing, Ending };

    // The single state shown for the whole: a rebuild over anything, then the mode,
    // and reading split by the wait.
    PlaybackState state() const;
    void apply(PlaybackEvent event);

    Mode mode() const { return mode_; }
    bool tapReady() const { return !waiting_; }
    bool autoPlaying() const { return mode_ == Mode::AutoPlaying; }
    bool choosing() const { return mode_ == Mode::Choosing; }
    bool endingStarted() const { return mode_ == Mode::Ending; }
    bool restoring() const { return restoring_; }
    // A tap on the chat advances: no wait, no prompt, no automatic play (the
    // ending takes taps, and its guard makes them no-ops).
    bool acceptsTap() const { return tapReady() && !choosing() && !autoPlaying(); }
    // Input that came during a rebuild, to act on once it is answered.
    bool tapHeld() const { return tapHeld_; }
    bool playHeld() const { return playHeld_; }

private:
    Mode mode_ = Mode::Reading;
    bool waiting_ = false;
    bool restoring_ = false;
    bool tapHeld_ = false;
    bool playHeld_ = false;
};

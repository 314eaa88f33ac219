// The playback transition function.
#include "src/reader/Playback.h"

PlaybackState Playback::state() const {
    if (restoring_) {
        return PlaybackState::Restoring;
    }
    switch (mode_) {
    case Mode::AutoPlaying:
        return PlaybackState::AutoPlaying;
    case Mode::Choosing:
        return PlaybackState::Choosing;
    case Mode::Ending:
        return PlaybackState::Ending;
    case Mode::Reading:
        break;
    }
    return waiting_ ? PlaybackState::Waiting : PlaybackState::Ready;
}

// Each event, the mode it applies in, and what it changes (mode, wait = the
// "delay-tap" timer runs, rebuild = the save-file check is unanswered, held = a
// tap or a play press that came during it):
//
//   event               | mode before          | mode after  | wait / rebuild / held
//   --------------------+----------------------+-------------+------------------------
//   WaitStarted         | any                  | unchanged   | wait on
//   WaitOver            | any                  | unchanged   | wait off
//   PlayStarted         | Reading              | AutoPlaying |
//   PlayStarted         | other                | unchanged   |
//   PlayStopped         | AutoPlaying          | Reading     |
//   PlayStopped         | other                | unchanged   |
//   ChoiceShown         | Reading, AutoPlaying | Choosing    |
//   ChoiceShown         | Choosing, Ending     | unchanged   |
//   ChoiceGone          | Choosing             | Reading     |
//   ChoiceGone          | other                | unchanged   |
//   EndingStarted       | any                  | Ending      |
//   HandedOver          | Ending               | Reading     |
//   HandedOver          | other                | unchanged   |
//   RestoreStarted      | any                  | unchanged   | rebuild on
//   RestoreAnswered     | any                  | unchanged   | rebuild off
//   TapWhileRestoring   | any, rebuild on      | unchanged   | tap held
//   PlayWhileRestoring  | any, rebuild on      | unchanged   | play held toggles
//   HeldInputTaken      | any                  | unchanged   | nothing held
//
// The mode keeps through a rebuild: a text-size switch during automatic play or
// the ending rebuilds the chat and carries on as it was. The prompt goes with
// the column it stood in, so a rebuild while choosing sends ChoiceGone.
void Playback::apply(PlaybackEvent event) {
    switch (event) {
    case PlaybackEvent::WaitStarted:
        waiting_ = true;
        break;
    case PlaybackEvent::WaitOver:
        waiting_ = false;
        break;
    case PlaybackEvent::PlayStarted:
        if (mode_ == Mode::Reading) {
            mode_ = Mode::AutoPlaying;
        }
        break;
    case PlaybackEvent::PlayStopped:
        if (mode_ == Mode::AutoPlaying) {
            mode_ = Mode::Reading;
        }
        break;
    case PlaybackEvent::ChoiceShown:
        if (mode_ == Mode::Reading || mode_ == Mode::AutoPlaying) {
            mode_ = Mode::Choosing;
        }
        break;
    case PlaybackEvent::ChoiceGone:
        if (mode_ == Mode::Choosing) {
            mode_ = Mode::Reading;
        }
        break;
    case PlaybackEvent::EndingStarted:
        mode_ = Mode::Ending;
        break;
    case PlaybackEvent::HandedOver:
        if (mode_ == Mode::Ending) {
            mode_ = Mode::Reading;
        }
        break;
    case PlaybackEvent::RestoreStarted:
        restoring_ = true;
        break;
    case PlaybackEvent::RestoreAnswered:
        restoring_ = false;
        break;
    case PlaybackEvent::TapWhileRestoring:
        tapHeld_ = restoring_ || tapHeld_;
        break;
    case PlaybackEvent::PlayWhileRestoring:
        if (restoring_) {
            playHeld_ = !playHeld_;
        }
        break;
    case PlaybackEvent::HeldInputTaken:
        tapHeld_ = false;
        playHeld_ = false;
        break;
    }
}

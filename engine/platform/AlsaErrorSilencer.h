// Keeps libasound's own error printer off standard error. Without a sound card,
// SDL's ALSA driver makes the library print a dozen "ALSA lib ..." lines while it
// looks for a device; the mixer backend says once, in its own line, that there is
// no sound.
#pragma once

namespace engine {

// Call before the sound device is opened. Safe to call again, and a no-op where
// libasound is not installed.
void silenceAlsaErrors();

} // namespace engine

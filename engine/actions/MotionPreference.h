// The reader's wish for less motion (the phone's "remove animations", the
// desktop's --reduced-motion): slides and fades made after it is set take no
// time, and scene fades become plain swaps. Timed waits, pops and everything
// else keep their timing.
#pragma once

namespace engine {

void setReducedMotion(bool reduced);
bool reducedMotion();

// The duration a slide or fade of `seconds` runs for.
inline double motionSeconds(double seconds) {
    return reducedMotion() ? 0 : seconds;
}

} // namespace engine

#include "engine/actions/MotionPreference.h"

namespace engine {

namespace {
// Main thread only, like every action.
bool reduced = false;
} // namespace

void setReducedMotion(bool value) {
    reduced = value;
}

bool reducedMotion() {
    return reduced;
}

} // namespace engine

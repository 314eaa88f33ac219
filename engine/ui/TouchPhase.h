// The phases a widget's touch callback reports, in the order a press runs.
#pragma once

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

} // namespace engine

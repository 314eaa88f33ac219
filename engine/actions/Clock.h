// Virtual time in seconds. Only the director advances it, one frame at a time,
// so tests and the headless driver run "0.6 seconds later" without sleeping.
#pragma once

namespace engine {

class Clock {
public:
    double now() const { return now_; }
    void advance(double seconds) {
        if (seconds > 0) {
            now_ += seconds;
        }
    }

    // Time comparisons allow for the rounding of summed frame steps, so a 0.6 s
    // timer fires on frame 36 at 1/60 s rather than one frame late.
    static constexpr double EPSILON = 1e-6;

private:
    double now_ = 0;
};

} // namespace engine

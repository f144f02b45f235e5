/*
 * Fits a number of frames to a duration from measured frame times. Start or Restart latches the
 * counter, MeasureElapsedMs and StopFrame each store the time since that latch, and
 * FramesForDuration divides the duration by their sum plus the timer interval.
 */
#include "slideshow/src/timing.h"

#include "platform/services.h"

namespace slideshow {

void CAnimationTimingTransition::Reset() {
    stepMs_ = 0;
    paintMs_ = 0;
    durationMs_ = 0;
}

void CAnimationTimingTransition::Start() {
    measured_ = false;
    Restart();
}

void CAnimationTimingTransition::Restart() {
    frequency_ = services_.Time().PerformanceFrequency();
    start_ = services_.Time().PerformanceCounter();
}

double CAnimationTimingTransition::ElapsedMs() const {
    // Until the first Start or Restart the frequency is 0, so this avoids a division by zero.
    if (frequency_ <= 0) return 0;
    return double(services_.Time().PerformanceCounter() - start_) / double(frequency_) * 1000.0;
}

void CAnimationTimingTransition::MeasureElapsedMs() {
    stepMs_ = ElapsedMs();
}

void CAnimationTimingTransition::StopFrame() {
    paintMs_ = ElapsedMs();
    measured_ = true;
}

void CAnimationTimingTransition::ScaleToFrames(int n) {
    paintMs_ = n * paintMs_ + double(kIntervalMs) * (n - 1);
}

// With a duration of 900, a paint time of 20 and a step time of 10, t is 30, the divisor 10 + 30 +
// 5 = 45 and the result 20 frames.
int CAnimationTimingTransition::FramesForDuration() {
    const double t = paintMs_ + stepMs_;
    const double divisor = kIntervalMs + t + (t < 40 ? 5 : 0);
    return divisor > 0 ? static_cast<int>(durationMs_ / divisor) : 0;
}

}  // namespace slideshow

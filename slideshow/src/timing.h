#pragma once
// The timing object that fits a transition's number of frames to its duration, measured on the
// platform's performance counter.
#include <cstdint>

namespace platform {
class Services;
}

namespace slideshow {

class IAnimationTiming {
  public:
    virtual ~IAnimationTiming() = default;
    virtual void Reset() = 0;             // step time, paint time and duration to 0
    virtual void Start() = 0;             // clears the measured flag and starts measuring
    virtual void MeasureElapsedMs() = 0;  // step time since the start
    virtual int IsMeasured() = 0;
    virtual void Restart() = 0;             // starts measuring again, the flag stays
    virtual void StopFrame() = 0;           // paint time since the start; sets the flag
    virtual void ScaleToFrames(int n) = 0;  // paint time of n pieces painted per frame
    virtual void SetDuration(int ms) = 0;
    virtual int FramesForDuration() = 0;
    virtual int GetTimerIntervalMs() = 0;  // 10
};

class CAnimationTimingTransition final : public IAnimationTiming {
  public:
    // Measures on the clock of `services`.
    explicit CAnimationTimingTransition(platform::Services& services) : services_(services) {}
    void Reset() override;
    void Start() override;
    void MeasureElapsedMs() override;
    int IsMeasured() override { return measured_ ? 1 : 0; }
    void Restart() override;
    void StopFrame() override;
    void ScaleToFrames(int n) override;
    void SetDuration(int ms) override { durationMs_ = ms; }
    int FramesForDuration() override;
    int GetTimerIntervalMs() override { return kIntervalMs; }

    double StepMs() const { return stepMs_; }
    double PaintMs() const { return paintMs_; }

  private:
    static constexpr int kIntervalMs = 10;
    double ElapsedMs() const;

    platform::Services& services_;
    int64_t frequency_ = 0;
    int64_t start_ = 0;
    double stepMs_ = 0;
    double paintMs_ = 0;
    int durationMs_ = 0;
    bool measured_ = false;
};

}  // namespace slideshow

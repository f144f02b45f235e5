#pragma once
// Clock service: wall time as a file time, the local calendar time, the millisecond tick count and the
// high-resolution performance counter. Tests put a FakeClock in its place (see platform/services.h).
#include <cstdint>
#include <optional>

namespace platform {

// 100-nanosecond intervals since 1601-01-01 00:00 UTC: the 64-bit time stamp the system stores and
// compares.
using FileTime = uint64_t;

// Ticks between 1601-01-01 and the Unix epoch.
constexpr FileTime kUnixEpochFileTime = 116444736000000000ULL;
constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;

// A calendar date and time, broken down the way the system's date patterns read it.
struct CalendarTime {
    int year = 1601;
    int month = 1;      // 1..12
    int dayOfWeek = 1;  // 0 Sunday .. 6 Saturday; derived, ignored when converting to a file time
    int day = 1;        // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

// Calendar conversions of a file time (proleptic Gregorian, no leap seconds).
CalendarTime FileTimeToCalendar(FileTime time);
// Empty when a field is out of range or the date lies before 1601 or beyond year 30827.
std::optional<FileTime> CalendarToFileTime(const CalendarTime& time);
FileTime UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds = 0);

class Clock {
  public:
    virtual ~Clock() = default;
    // Current wall time, UTC.
    virtual FileTime Now() const = 0;
    // Current wall time in the local time zone.
    virtual CalendarTime LocalNow() const = 0;
    // Milliseconds since an arbitrary start; wraps after about 49.7 days like the system's tick count.
    virtual uint32_t TickCount() const = 0;
    // A monotonic counter and its counts per second.
    virtual int64_t PerformanceCounter() const = 0;
    virtual int64_t PerformanceFrequency() const = 0;
};

// The operating system's clocks.
class SystemClock final : public Clock {
  public:
    FileTime Now() const override;
    CalendarTime LocalNow() const override;
    uint32_t TickCount() const override;
    int64_t PerformanceCounter() const override;
    int64_t PerformanceFrequency() const override;
};

// A clock that stands still until told to move. Wall time, tick count and counter advance together;
// setting the wall time leaves the monotonic clocks alone, as a real clock change does.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(FileTime start = kUnixEpochFileTime) : now_(start) {}

    void SetNow(FileTime utc) { now_ = utc; }
    // Local time = UTC + this offset.
    void SetUtcOffsetMinutes(int minutes) { offsetMinutes_ = minutes; }
    void AdvanceMilliseconds(int64_t ms) { AdvanceTicks(ms * 10000); }
    // In 100-ns units, the counter's own resolution.
    void AdvanceTicks(int64_t ticks);

    FileTime Now() const override { return now_; }
    CalendarTime LocalNow() const override;
    uint32_t TickCount() const override { return static_cast<uint32_t>(elapsed_ / 10000); }
    int64_t PerformanceCounter() const override { return elapsed_; }
    int64_t PerformanceFrequency() const override { return static_cast<int64_t>(kFileTimeTicksPerSecond); }

  private:
    FileTime now_;
    int64_t elapsed_ = 0;  // 100-ns units since construction
    int offsetMinutes_ = 0;
};

}  // namespace platform

#include "platform/clock.h"

#include <time.h>

namespace platform {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kTicksPerDay = kSecondsPerDay * static_cast<int64_t>(kFileTimeTicksPerSecond);
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 134774;

// Days since 1970-01-01 of a proleptic Gregorian date, and back, counted in 400-year eras that start
// on 1 March so that the leap day falls at the end of a year.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

CalendarTime FromUnixSeconds(int64_t seconds, int milliseconds) {
    int64_t days = seconds / kSecondsPerDay;
    int64_t rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    CalendarTime t;
    int64_t y;
    CivilFromDays(days, y, t.month, t.day);
    t.year = static_cast<int>(y);
    t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    t.milliseconds = milliseconds;
    return t;
}

timespec Read(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return ts;
}

}  // namespace

CalendarTime FileTimeToCalendar(FileTime time) {
    const int64_t ticksOfDay = static_cast<int64_t>(time % kTicksPerDay);
    const int64_t days = static_cast<int64_t>(time / kTicksPerDay) - kEpochDays;
    const int ms = static_cast<int>(ticksOfDay / 10000 % 1000);
    return FromUnixSeconds(days * kSecondsPerDay + ticksOfDay / static_cast<int64_t>(kFileTimeTicksPerSecond),
                           ms);
}

std::optional<FileTime> CalendarToFileTime(const CalendarTime& t) {
    if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
        t.second < 0 || t.second > 59 || t.milliseconds < 0 || t.milliseconds > 999)
        return std::nullopt;
    const int64_t days = DaysFromCivil(t.year, t.month, t.day) + kEpochDays;
    const int64_t seconds = days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
    return static_cast<FileTime>(seconds) * kFileTimeTicksPerSecond +
           static_cast<FileTime>(t.milliseconds) * 10000;
}

FileTime UnixTimeToFileTime(int64_t seconds, uint32_t nanoseconds) {
    return static_cast<FileTime>(static_cast<int64_t>(kUnixEpochFileTime) +
                                 seconds * static_cast<int64_t>(kFileTimeTicksPerSecond) + nanoseconds / 100);
}

FileTime SystemClock::Now() const {
    const timespec ts = Read(CLOCK_REALTIME);
    return UnixTimeToFileTime(ts.tv_sec, static_cast<uint32_t>(ts.tv_nsec));
}

CalendarTime SystemClock::LocalNow() const {
    const timespec ts = Read(CLOCK_REALTIME);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // The zone's offset, applied to the UTC calendar, keeps one conversion routine for both clocks.
    return FromUnixSeconds(static_cast<int64_t>(ts.tv_sec) + local.tm_gmtoff,
                           static_cast<int>(ts.tv_nsec / 1000000));
}

uint32_t SystemClock::TickCount() const {
    const timespec ts = Read(CLOCK_MONOTONIC);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

int64_t SystemClock::PerformanceCounter() const {
    const timespec ts = Read(CLOCK_MONOTONIC);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t SystemClock::PerformanceFrequency() const {
    return 1000000000;
}

void FakeClock::AdvanceTicks(int64_t ticks) {
    elapsed_ += ticks;
    now_ = static_cast<FileTime>(static_cast<int64_t>(now_) + ticks);
}

CalendarTime FakeClock::LocalNow() const {
    const int64_t shifted = static_cast<int64_t>(now_) + static_cast<int64_t>(offsetMinutes_) * 600000000;
    return FileTimeToCalendar(static_cast<FileTime>(shifted < 0 ? 0 : shifted));
}

}  // namespace platform

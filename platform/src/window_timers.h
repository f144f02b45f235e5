#pragma once
// Private: the numbered timers of a window, run by the toolkit or, in tests, on a fake clock.
#include <QBasicTimer>
#include <QObject>
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/clock.h"
#include "types/wintypes.h"

namespace platform::detail {

struct WindowTimer {
    UINT period = 0;
    QBasicTimer timer;
    int64_t due = 0;    // on the fake clock
    uint64_t order = 0;  // setting order: equal due times fire in it
};

class WindowTimers {
  public:
    using Map = std::map<UINT, WindowTimer>;

    // Starts (or restarts) a timer; with a clock it is only marked due, else the receiver gets it.
    UINT Set(UINT id, UINT periodMs, FakeClock* clock, QObject* receiver) {
        WindowTimer& t = timers_[id];
        t.period = std::max<UINT>(periodMs, 1);
        t.order = ++order_;
        if (clock)
            t.due = static_cast<int64_t>(clock->TickCount()) + t.period;
        else if (receiver)
            t.timer.start(static_cast<int>(t.period), receiver);
        return id;
    }
    void Kill(UINT id) {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second.timer.stop();
        timers_.erase(it);
    }
    bool Has(UINT id) const { return timers_.count(id) != 0; }
    UINT Period(UINT id) const {
        auto it = timers_.find(id);
        return it == timers_.end() ? 0 : it->second.period;
    }
    void StopAll() {
        for (auto& [id, t] : timers_) t.timer.stop();
    }
    void Clear() {
        StopAll();
        timers_.clear();
    }
    // Stops the toolkit's timers and marks each due one period from the clock's now.
    void MoveToClock(FakeClock& clock) {
        for (auto& [id, t] : timers_) {
            t.timer.stop();
            t.due = static_cast<int64_t>(clock.TickCount()) + t.period;
        }
    }
    // The timer due first (ties in setting order); end() when there is none.
    Map::iterator NextDue() {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (next == timers_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order))
                next = it;
        return next;
    }
    // Fires, on the fake clock, each timer falling due within ms in due order, then moves the clock
    // to the end. deliver(id) returns false once the window is gone (deleted or destroyed); the
    // loop then touches nothing more of it, since these timers may have died with it.
    template <class Deliver>
    void RunOnClock(FakeClock& clock, int ms, Deliver&& deliver) {
        const int64_t end = static_cast<int64_t>(clock.TickCount()) + ms;
        for (;;) {
            auto next = NextDue();
            if (next == timers_.end() || next->second.due > end) break;
            const int64_t now = clock.TickCount();
            if (next->second.due > now) clock.AdvanceMilliseconds(next->second.due - now);
            const UINT id = next->first;
            const uint64_t order = next->second.order;
            next->second.due += next->second.period;
            if (!deliver(id)) break;
            auto again = timers_.find(id);
            if (again != timers_.end() && again->second.order == order) Requeue(again->second);
        }
        const int64_t now = clock.TickCount();
        if (end > now) clock.AdvanceMilliseconds(end - now);
    }
    // Puts a timer that fired last among equals, as if it had just been set.
    void Requeue(WindowTimer& t) { t.order = ++order_; }
    // The window's number of the toolkit timer that fired.
    std::optional<UINT> IdOf(int toolkitId) const {
        for (const auto& [id, t] : timers_)
            if (t.timer.timerId() == toolkitId) return id;
        return std::nullopt;
    }
    Map::iterator end() { return timers_.end(); }
    Map::iterator find(UINT id) { return timers_.find(id); }

  private:
    Map timers_;
    uint64_t order_ = 0;
};

}  // namespace platform::detail

// The timers a backend keeps: one entry per (window, id), each with its interval and the time its
// next tick falls due. The backends differ in how they deliver ticks (the headless one runs a
// virtual clock tick by tick, a display backend posts the ticks that passed); both choose the
// next tick the same way: the earliest due time first, ties in the order the timers were set.
#pragma once

#include <optional>
#include <vector>

#include "platform/controls/messages.h"

namespace kyt {

class TTimerList {
 public:
  struct TTimer {
    HWND Wnd;
    UINT_PTR Id;
    UINT Interval;
    UInt64 Due;  // clock time of the next tick, in milliseconds
    UInt64 Seq;  // order in which the timers were set
  };

  // Sets the timer (Wnd, Id), replacing one with the same window and id: its first tick falls
  // due at Now + Interval.
  void Start(HWND Wnd, UINT_PTR Id, UINT Interval, UInt64 Now);
  void Stop(HWND Wnd, UINT_PTR Id);
  // Removes every timer of the window (when the window goes).
  void StopWindow(HWND Wnd);
  // The timer whose tick falls due first at or before Until (ties: the one set first); null
  // when none is due. The pointer stays valid until the list changes.
  TTimer* NextDue(UInt64 Until);
  // The earliest due time of all timers; empty when there is no timer.
  std::optional<UInt64> EarliestDue() const;
  std::size_t Count() const { return FTimers.size(); }

 private:
  std::vector<TTimer> FTimers;
  UInt64 FSeq = 0;
};

}  // namespace kyt

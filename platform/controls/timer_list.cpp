// The backends' timer list.
#include "platform/controls/timer_list.h"

#include <algorithm>

namespace kyt {

// Timers sit unsorted in one vector that every lookup scans in full; NextDue changes nothing, so
// the same timer comes back until its Due moves on or it is removed.
void TTimerList::Start(HWND Wnd, UINT_PTR Id, UINT Interval, UInt64 Now) {
  // Setting a timer again also gives it a new Seq, so it falls behind others due at the same time.
  Stop(Wnd, Id);
  FTimers.push_back({Wnd, Id, Interval, Now + Interval, FSeq++});
}

void TTimerList::Stop(HWND Wnd, UINT_PTR Id) {
  std::erase_if(FTimers, [&](const TTimer& t) { return t.Wnd == Wnd && t.Id == Id; });
}

void TTimerList::StopWindow(HWND Wnd) {
  std::erase_if(FTimers, [Wnd](const TTimer& t) { return t.Wnd == Wnd; });
}

TTimerList::TTimer* TTimerList::NextDue(UInt64 Until) {
  TTimer* next = nullptr;
  for (TTimer& t : FTimers) {
    if (t.Due > Until) continue;
    // Dues 50, 40, 40 with Seqs 0, 2, 1 give the last.
    if (next == nullptr || t.Due < next->Due || (t.Due == next->Due && t.Seq < next->Seq))
      next = &t;
  }
  return next;
}

std::optional<UInt64> TTimerList::EarliestDue() const {
  // front() needs a non-empty vector.
  if (FTimers.empty()) return std::nullopt;
  UInt64 due = FTimers.front().Due;
  for (const TTimer& t : FTimers) due = std::min(due, t.Due);
  return due;
}

}  // namespace kyt

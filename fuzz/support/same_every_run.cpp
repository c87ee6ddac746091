// Linked into every fuzz target: what a target does must depend on its input alone, since
// libFuzzer chooses the next inputs by what the code did with the earlier ones. So the clock
// that the library reads (Now, Date, Randomize) stands still at one moment: a file header that
// carries the date, or "today" in a calendar, is the same on every run.
#include "platform/rtl/clock_detail.h"
#include "platform/rtl/datetime.h"

namespace {

const bool ClockStopped = [] {
  kyt::detail::FixClock(kyt::EncodeDate(2026, 6, 15) + kyt::EncodeTime(10, 30, 0, 0));
  return true;
}();

}  // namespace

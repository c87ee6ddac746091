// The clock that Now, Date, Time and Randomize read, stopped for programs that must do the same
// on every run whenever they run: the fuzz targets, which replay and mutate their inputs by what
// the code did with the earlier ones.
#pragma once

#include "platform/rtl/datetime.h"

namespace kyt::detail {

// Stops the clock at When; UnfixClock lets it run with the system clock again.
void FixClock(TDateTime When);
void UnfixClock();
// The fixed time, or false when the clock runs.
bool FixedClock(TDateTime& When);

}  // namespace kyt::detail

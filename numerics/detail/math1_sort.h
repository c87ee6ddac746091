// The comb sort of SortArray without its progress steps, for the array routines, which must
// not touch the progress hooks.
#pragma once

#include <span>

#include "platform/rtl/types.h"

namespace kyt::detail {

// Sorts Data exactly as SortArray does, but neither changes ProcStat nor calls
// MathFeedBackProc.
void SortArrayWithoutProgress(std::span<Integer> Data, Boolean Ascending);
void SortArrayWithoutProgress(std::span<Double> Data, Boolean Ascending);

}  // namespace kyt::detail

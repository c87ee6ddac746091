// Running a routine once per kernel variant that the machine supports (see
// platform/rtl/kernels.h), and comparing Doubles bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/rtl/kernels.h"

namespace kyt::test {

// The feature sets that select the variants of a kernel, baseline first: cfNone, then each of
// Levels that the machine has all of. Run the routine under a TKernelFeatureLimit of each.
inline std::vector<kernels::TCpuFeatures> KernelLevels(
    std::initializer_list<kernels::TCpuFeatures> Levels) {
  std::vector<kernels::TCpuFeatures> v{kernels::cfNone};
  for (kernels::TCpuFeatures l : Levels)
    if ((l & ~kernels::MachineFeatures()) == 0) v.push_back(l);
  return v;
}

// The levels of the floating-point kernels: baseline, AVX2, AVX-512.
inline std::vector<kernels::TCpuFeatures> VectorLevels() {
  return KernelLevels({kernels::cfAVX2, kernels::cfAVX2 | kernels::cfAVX512});
}

// Runs Body once under each of Levels (a TKernelFeatureLimit), tracing the variant's name.
template <class F>
void ForEachKernelLevel(const std::vector<kernels::TCpuFeatures>& Levels, F&& Body) {
  for (kernels::TCpuFeatures Level : Levels) {
    SCOPED_TRACE(kernels::FeatureNames(Level));
    kernels::TKernelFeatureLimit Limit(Level);
    Body();
  }
}

// Same bits, or both NaN: a NaN's sign and payload depend on which operand the compiler puts
// first in an addition, which no variant promises.
inline bool SameDouble(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace kyt::test

// The processors a benchmark program runs on, for the rows that run on several threads.
//
// Threaded rows run on the processors the program was given (its affinity, which taskset or a
// container's cpuset narrows): they never widen it. Their names say how many processors they
// ran on, so that a row that asks for more threads than there are processors reads as what it
// measured ("8 threads on 1 cpu").
#pragma once

#include <algorithm>
#include <string>

#include "platform/sys/threads.h"

namespace kyt::bench {

// The processors of the program's affinity, as the suite's thread pools see them (CPUCount).
inline Integer ProgramCpus() {
  return CPUCount();
}

// "1 thread", or "<Threads> threads on <n> cpus" with n the processors that many threads can
// run on at once: one each at most, and no more than the program has.
inline std::string ThreadsOnCpus(Integer Threads) {
  if (Threads <= 1) return "1 thread";
  const Integer n = std::min(Threads, ProgramCpus());
  return std::to_string(Threads) + " threads on " + std::to_string(n) + (n == 1 ? " cpu" : " cpus");
}

}  // namespace kyt::bench

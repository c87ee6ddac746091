// Root unit of the suite: the shared types, the base exception EKYTError and the process-wide
// progress and abort hooks.
//
// Progress protocol followed by long routines: once per pass of the main loop a routine adds
// 1 to ProcStat and, when MathFeedBackProc is assigned, calls it with the new value; a routine
// that can be stopped then reads AbortMathProc and stops when it is true (some routines clear
// it when they start). The foundation itself only clears ProcStat at load.
#pragma once

#include <atomic>

#include "platform/classes/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

namespace kyt {

// Base exception of the whole suite: a message text and nothing more.
KYT_DECLARE_EXCEPTION(EKYTError, Exception);

// Plain procedure that receives the progress counter.
using FeedBackProcType = void (*)(Double StateCnt);

extern std::atomic<Double> ProcStat;       // progress counter, 0 after load
extern std::atomic<Double> LastProcStat;   // for the application; no routine of the suite uses it
extern std::atomic<bool> AbortMathProc;    // set by the application to stop a running routine
extern std::atomic<FeedBackProcType> MathFeedBackProc;  // null after load

// One progress step of the protocol: ProcStat += 1 and the feedback call when one is assigned.
void StepProcStat();

}  // namespace kyt

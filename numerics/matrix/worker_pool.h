// The pool of column workers shared by the matrix operations that run on threads (the squaring
// of TMatrix and the layer reductions of TMat4D): one worker per job (a result column), at most
// a fixed number alive at a time, the jobs handed out in ascending order as workers finish,
// while the calling thread reports progress. The workers run on the process's worker pool
// (TThread::StartInPool), so a job costs a hand-over to a waiting thread, not a new thread. The
// calling thread sleeps between its passes until a worker finishes or PoolWakeInterval has
// passed; it never spins.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/sys/threads.h"

namespace kyt::detail {

// A new, suspended worker for one job (never null); the pool sets its finish signal and starts
// it.
using TMakeWorker = std::function<TThreadPtr<>(Integer Job)>;
// Runs on the calling thread once per pass; true stops the pool.
using TPoolPass = std::function<bool()>;

// The longest sleep of the calling thread between two passes.
inline constexpr std::chrono::milliseconds PoolWakeInterval{10};

// The workers a call that asks for NThreads hands its work to: NThreads, but at least 1 and at
// most CPUCount, the processors the process may run on and so the threads of the worker pool.
// Workers beyond them would only wait in the pool's queue, and work cut for them would run one
// piece after another on the threads there are, slower than cut for those threads.
inline Integer RunnableWorkers(Integer NThreads) {
  return std::clamp(NThreads, 1, CPUCount());
}

// Runs the jobs First .. Last:
// 1. Makes workers for the first min(Slots, Last - First + 1) jobs (Slots below 1 counts as 1),
//    then starts them in job order on the worker pool.
// 2. A pass: OnPass(); when it returns true the loop ends at once. Otherwise, for each slot in
//    turn, a finished worker is freed and replaced by a started worker for the next job while
//    jobs are left.
// 3. Passes repeat until a pass finds every worker finished and no job left.
// 4. Every worker is freed (freeing waits for a worker that still runs), so no worker of the
//    call is alive when it returns.
// Errors: an exception of MakeWorker, of a start or of OnPass ends the handing out; every
// worker is waited for and freed, and then that exception is raised. Otherwise, when workers
// raised, the error of the lowest job is raised after every worker has been freed (the other
// jobs have all run to their end). Result: true when every job was handed out, false when
// OnPass stopped the pool. First > Last runs nothing and gives true.
bool RunWorkerPool(Integer First, Integer Last, Integer Slots, const TMakeWorker& MakeWorker,
                   const TPoolPass& OnPass);

}  // namespace kyt::detail

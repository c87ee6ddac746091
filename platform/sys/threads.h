// Threads of the run-time layer: TThread, the critical section, a wake-up signal between
// threads, and the number of processors.
//
// TThread is a worker object: its creator makes it (always suspended), fills its fields,
// starts it, waits for it and frees it; the worker never frees itself. The work is the
// overridden Execute, which runs once on a thread of its own. An exception that escapes
// Execute is caught on the worker's thread and kept in FatalException, so that the thread
// that waits for the worker can raise it again once it has stopped every worker it started
// (a worker never takes the process down and never loses an error). A thread that waits for
// workers sleeps on a TWakeSignal (woken when a worker finishes) or a short timeout; nothing
// here spins.
//
// A worker may instead run on the process's worker pool (StartInPool): threads created on first
// use, as many as CPUCount, kept between jobs and shared by every caller, so that a job costs
// a hand-over instead of a thread's creation. Such a worker is seen by its creator exactly as
// a started one (Finished, WaitFor, FatalException, the finish signal, ActiveCount).
//
// Ownership and lifetime: free a worker through TThreadPtr (or WaitFor before deleting it).
// Freeing waits for Execute to end; deleting a running worker without waiting first would
// destroy the derived part while Execute still runs on it. A worker never frees itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/classes/classes.h"
#include "platform/rtl/exceptions.h"

namespace kyt {

// Raised when a thread cannot be started: "Thread creation error: <reason>", or
// "Cannot call Start on a running or terminated thread" for a second Start.
KYT_DECLARE_EXCEPTION(EThread, Exception);

// ---- processors ------------------------------------------------------------------------------
// The number of logical processors this process may run on (its processor affinity, which
// containers and taskset narrow), at least 1. While CPUCountOverride is above 0, that value
// instead: tests and applications can pin the processor count that the suite's thread pools
// see. Process-wide, not guarded by a lock beyond its atomicity.
extern std::atomic<Integer> CPUCountOverride;
Integer CPUCount();

// ---- critical section ------------------------------------------------------------------------
// Mutual exclusion between threads. As the framework's critical section, the thread that holds
// it may enter it again (each Enter needs its Leave). Also a standard Lockable (lock, unlock,
// try_lock), so std::lock_guard and std::unique_lock take it.
class TCriticalSection {
 public:
  TCriticalSection() = default;
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;

  void Enter() { FMutex.lock(); }
  void Leave() { FMutex.unlock(); }
  // Enters when no other thread holds the section; false (and not entered) otherwise.
  bool TryEnter() { return FMutex.try_lock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }

  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

 private:
  std::recursive_mutex FMutex;
};

// ---- wake-up signal --------------------------------------------------------------------------
// Wakes one waiting thread when another has something for it. Notify records a wake-up; Wait
// returns as soon as a wake-up has been recorded since the previous Wait returned (true), or
// when Timeout has passed without one (false). A wake-up recorded while nobody waits is kept
// for the next Wait, so none is lost.
class TWakeSignal {
 public:
  TWakeSignal() = default;
  TWakeSignal(const TWakeSignal&) = delete;
  TWakeSignal& operator=(const TWakeSignal&) = delete;

  void Notify();
  bool Wait(std::chrono::milliseconds Timeout);

 private:
  std::mutex FLock;
  std::condition_variable FCond;
  bool FPending = false;
};

// ---- threads ---------------------------------------------------------------------------------
class TThread : public TObject {
 public:
  KYT_CLASSNAME(TThread)
  // A suspended worker: nothing runs until Start.
  TThread();
  // Waits for Execute to end when the worker was started (see the header's note on freeing).
  ~TThread() override;

  // Runs Execute on a new thread. EThread when the worker was started before or the system
  // cannot create a thread.
  void Start();
  // Runs Execute on a thread of the process's worker pool; it waits in the pool's queue while
  // every pool thread is busy. Called on a pool thread itself, it starts a thread of the
  // worker's own instead (Start), so that a job that waits for jobs of its own never waits for
  // the pool thread it occupies. EThread as Start, and when the pool has no thread and none
  // can be created.
  void StartInPool();
  // Sets the Terminated mark (a request to stop, or the worker's own "done" mark: the worker
  // may call it on itself). Written with release and read with acquire semantics.
  void Terminate() noexcept { FTerminated.store(true, std::memory_order_release); }
  bool Terminated() const noexcept { return FTerminated.load(std::memory_order_acquire); }
  // True once Execute has returned or raised (every write of Execute is then visible to the
  // thread that reads true). Set by the thread itself after Execute, so a worker that fails
  // counts as finished too.
  bool Finished() const noexcept { return FFinished.load(std::memory_order_acquire); }
  // Blocks until Execute has ended and the thread is gone; returns at once for a worker that
  // was never started or was waited for before. Call it from the creator's thread only (from
  // the worker's own thread: EThread "A thread cannot wait for itself").
  void WaitFor();
  // The exception that ended Execute, null when Execute returned normally (or has not ended).
  // Read it after Finished or WaitFor.
  std::exception_ptr FatalException() const noexcept {
    return Finished() ? FFatalException : nullptr;
  }
  // A signal to notify when Execute has ended (after Finished is set). Set it before Start;
  // the signal must outlive the thread.
  void SetFinishSignal(TWakeSignal* Signal) noexcept { FFinishSignal = Signal; }

  // The number of workers of the process that were started and not yet waited for (joined).
  static Integer ActiveCount() noexcept;
  // The number of threads of the process's worker pool (0 before its first use).
  static Integer PoolThreadCount() noexcept;

 protected:
  // The work; runs once on the worker's own thread.
  virtual void Execute() = 0;

 private:
  friend class TWorkerPool;
  void Run() noexcept;
  void Waited() noexcept;

  std::thread FThread;
  // Set by StartInPool until WaitFor has seen the pool finish with the worker; FPoolDone is
  // written and read under the pool's lock only (the pool's last touch of the worker).
  bool FInPool = false;
  bool FPoolDone = false;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::exception_ptr FFatalException;
  TWakeSignal* FFinishSignal = nullptr;
};

// Frees a worker the safe way: waits for it, then deletes it.
struct TThreadFree {
  void operator()(TThread* Thread) const noexcept {
    if (Thread == nullptr) return;
    Thread->WaitFor();
    delete Thread;
  }
};
template <class T = TThread>
using TThreadPtr = std::unique_ptr<T, TThreadFree>;

}  // namespace kyt

/*
 * Exercises worker threads and their synchronisation helpers with real threads. A typical case
 * wraps a lambda in a worker, starts it, and calls WaitFor before reading what the lambda wrote.
 * Results travel through locals captured by reference, so these are declared before the worker and
 * outlive it, since freeing a running worker waits for it. Loops that poll an atomic flag or
 * counter hold a worker or the test at a known point, so that checks on a running worker don't
 * depend on luck.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "platform/sys/threads.h"
#include "tests/support/kyt_test.h"
#include "tests/support/lambda_thread.h"

namespace kyt {
namespace {

using namespace std::chrono_literals;
using test::MakeLambdaThread;
using test::TLambdaThread;

TEST(Threads, WorkerRunsOnlyAfterStartAndOnce) {
  std::atomic<int> Runs{0};
  // Not atomic, so it may be read only after WaitFor, which orders the worker's write before the
  // read.
  std::thread::id Worker;
  // Later counts are compared with this baseline rather than with zero, so workers alive elsewhere
  // in the process don't matter.
  const Integer Active = TThread::ActiveCount();
  auto t = MakeLambdaThread([&](TLambdaThread&) {
    Worker = std::this_thread::get_id();
    ++Runs;
  });
  EXPECT_FALSE(t->Finished());
  EXPECT_EQ(TThread::ActiveCount(), Active);
  t->WaitFor();  // a suspended worker: returns at once, nothing ran
  EXPECT_EQ(Runs.load(), 0);
  t->Start();
  t->WaitFor();
  EXPECT_EQ(Runs.load(), 1);
  EXPECT_TRUE(t->Finished());
  EXPECT_NE(Worker, std::this_thread::get_id());
  EXPECT_EQ(t->FatalException(), nullptr);
  EXPECT_EQ(TThread::ActiveCount(), Active);
  t->WaitFor();  // waiting again is harmless
  KYT_EXPECT_RAISES(t->Start(), EThread, "Cannot call Start on a running or terminated thread");
  EXPECT_EQ(Runs.load(), 1);
}

TEST(Threads, SecondStartOfARunningWorkerIsRefused) {
  std::atomic<bool> Go{false};
  auto t = MakeLambdaThread([&](TLambdaThread&) {
    while (!Go.load()) std::this_thread::sleep_for(1ms);
  });
  t->Start();
  KYT_EXPECT_RAISES(t->Start(), EThread, "Cannot call Start on a running or terminated thread");
  // Must come before the end of the scope: freeing t waits for the worker, which would otherwise
  // loop forever.
  Go = true;
}

TEST(Threads, ExceptionOfExecuteIsKeptForTheWaitingThread) {
  auto t = MakeLambdaThread([](TLambdaThread&) { throw EMathError(u"worker failed"); });
  t->Start();
  t->WaitFor();
  EXPECT_TRUE(t->Finished());
  ASSERT_NE(t->FatalException(), nullptr);
  KYT_EXPECT_RAISES(std::rethrow_exception(t->FatalException()), EMathError, "worker failed");
}

TEST(Threads, TerminateIsAMarkTheWorkerReads) {
  std::atomic<int> Rounds{0};
  auto t = MakeLambdaThread([&](TLambdaThread& Self) {
    while (!Self.Terminated()) {
      ++Rounds;
      std::this_thread::sleep_for(1ms);
    }
  });
  EXPECT_FALSE(t->Terminated());
  t->Start();
  while (Rounds.load() == 0) std::this_thread::sleep_for(1ms);
  // The loop above has already seen one round. Terminating earlier could let the worker find the
  // mark at its first check and finish with Rounds still 0.
  t->Terminate();
  t->WaitFor();
  EXPECT_TRUE(t->Terminated());
  EXPECT_TRUE(t->Finished());
}

TEST(Threads, FreeingWaitsForARunningWorker) {
  std::atomic<bool> Done{false};
  const Integer Active = TThread::ActiveCount();
  {
    auto t = MakeLambdaThread([&](TLambdaThread&) {
      std::this_thread::sleep_for(20ms);
      Done = true;
    });
    t->Start();
    // The count drops when a worker finishes, not when it is freed, so this check relies on the 20
    // ms sleep still running.
    EXPECT_EQ(TThread::ActiveCount(), Active + 1);
  }  // freed here, while it most likely still sleeps
  EXPECT_TRUE(Done.load());
  EXPECT_EQ(TThread::ActiveCount(), Active);
}

TEST(Threads, WorkerCannotWaitForItself) {
  std::exception_ptr Seen;
  auto t = MakeLambdaThread([&](TLambdaThread& Self) {
    try {
      Self.WaitFor();
    } catch (...) {
      Seen = std::current_exception();
    }
  });
  t->Start();
  t->WaitFor();
  // Stops the test here on null, because rethrowing a null exception_ptr is undefined.
  ASSERT_NE(Seen, nullptr);
  KYT_EXPECT_RAISES(std::rethrow_exception(Seen), EThread, "A thread cannot wait for itself");
}

TEST(Threads, FinishSignalWakesTheWaitingThread) {
  TWakeSignal Signal;
  std::atomic<bool> Go{false};
  auto t = MakeLambdaThread([&](TLambdaThread&) {
    while (!Go.load()) std::this_thread::sleep_for(1ms);
  });
  t->SetFinishSignal(&Signal);
  t->Start();
  EXPECT_FALSE(Signal.Wait(1ms));  // still running: the wait times out
  Go = true;
  // The worker notifies after Finished is set, so one generous wait sees it finished.
  EXPECT_TRUE(Signal.Wait(60s));
  EXPECT_TRUE(t->Finished());
}

TEST(Threads, WakeSignalKeepsAWakeUpGivenBeforeTheWait) {
  TWakeSignal Signal;
  EXPECT_FALSE(Signal.Wait(0ms));
  Signal.Notify();
  Signal.Notify();  // wake-ups do not pile up: one Wait consumes them
  EXPECT_TRUE(Signal.Wait(0ms));
  EXPECT_FALSE(Signal.Wait(0ms));
}

TEST(Threads, CriticalSectionExcludesOtherThreads) {
  TCriticalSection Cs;
  long Counter = 0;  // guarded by Cs only: a missing lock is a data race
  constexpr int kThreads = 4, kRounds = 20000;
  std::vector<TThreadPtr<TLambdaThread>> Workers;
  for (int i = 0; i < kThreads; ++i)
    Workers.push_back(MakeLambdaThread([&](TLambdaThread&) {
      for (int r = 0; r < kRounds; ++r) {
        Cs.Enter();
        ++Counter;
        Cs.Leave();
      }
    }));
  for (auto& w : Workers) w->Start();
  for (auto& w : Workers) w->WaitFor();
  // 4 workers times 20000 rounds gives 80000; a lost increment would leave less.
  EXPECT_EQ(Counter, long{kThreads} * kRounds);
}

TEST(Threads, CriticalSectionIsReentrantForItsHolder) {
  TCriticalSection Cs;
  Cs.Enter();
  EXPECT_TRUE(Cs.TryEnter());  // the holder enters again
  // -1 means the worker never stored a result, which keeps that case apart from 0, a refused
  // entry.
  std::atomic<int> Other{-1};
  auto t = MakeLambdaThread([&](TLambdaThread&) {
    const bool Got = Cs.TryEnter();
    if (Got) Cs.Leave();
    Other = Got ? 1 : 0;
  });
  t->Start();
  t->WaitFor();
  EXPECT_EQ(Other.load(), 0);  // another thread is kept out
  // Enter and the successful TryEnter made two holds, so two leaves are needed before another
  // thread can get in.
  Cs.Leave();
  Cs.Release();  // Acquire / Release are Enter / Leave
  {
    std::lock_guard<TCriticalSection> Guard(Cs);  // a standard Lockable
  }
  auto u = MakeLambdaThread([&](TLambdaThread&) {
    const bool Got = Cs.TryEnter();
    if (Got) Cs.Leave();
    Other = Got ? 1 : 0;
  });
  u->Start();
  u->WaitFor();
  EXPECT_EQ(Other.load(), 1);  // left as often as entered: free again
}

TEST(Threads, CPUCountAndItsOverride) {
  const Integer Machine = CPUCount();
  EXPECT_GE(Machine, 1);
  // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
  EXPECT_LE(Machine, static_cast<Integer>(std::max(1u, std::thread::hardware_concurrency())));
  {
    const test::ScopedValue Pin(CPUCountOverride, 13);
    EXPECT_EQ(CPUCount(), 13);
  }
  EXPECT_EQ(CPUCount(), Machine);
}

}  // namespace
}  // namespace kyt

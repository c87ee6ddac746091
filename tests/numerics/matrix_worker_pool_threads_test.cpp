/*
 * Runs a worker pool over small ranges of job numbers and checks which jobs ran, how many workers
 * overlapped, which error reaches the caller and that the count of active threads returns to its
 * starting value. Each test hands the pool a maker, which turns a job number into a thread, and a
 * pass callback, which runs on the calling thread and ends the run by returning true. Workers
 * record their jobs under a mutex, and the tests read the records once the pool call has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "numerics/matrix/worker_pool.h"
#include "tests/support/kyt_test.h"
#include "tests/support/lambda_thread.h"

namespace kyt {
namespace {

using namespace std::chrono_literals;
using detail::RunWorkerPool;
using test::TLambdaThread;

// Counts the jobs run and the most workers running at once.
struct TJobLog {
  std::mutex Lock;
  std::vector<Integer> Jobs;
  std::atomic<int> Running{0};
  std::atomic<int> MostRunning{0};

  // The thread bodies hold a pointer to this log, so it must outlive every worker made here.
  detail::TMakeWorker Maker(std::chrono::milliseconds Work = 0ms) {
    return [this, Work](Integer Job) -> TThreadPtr<> {
      return test::MakeLambdaThread([this, Job, Work](TLambdaThread& Self) {
        const int Now = ++Running;
        // Raises the maximum without a lock: a failed exchange reloads Most, and the loop ends
        // once the stored value is at least Now.
        int Most = MostRunning.load();
        while (Now > Most && !MostRunning.compare_exchange_weak(Most, Now)) {
        }
        std::this_thread::sleep_for(Work);
        {
          std::lock_guard<std::mutex> Guard(Lock);
          Jobs.push_back(Job);
        }
        --Running;
        Self.Terminate();
      });
    };
  }
  // Sorted because workers finish in no fixed order.
  std::vector<Integer> SortedJobs() {
    std::lock_guard<std::mutex> Guard(Lock);
    std::vector<Integer> v = Jobs;
    std::sort(v.begin(), v.end());
    return v;
  }
};

std::vector<Integer> Range(Integer First, Integer Last) {
  std::vector<Integer> v;
  for (Integer j = First; j <= Last; ++j) v.push_back(j);
  return v;
}

TEST(WorkerPool, EveryJobRunsOnceWithAtMostSlotsWorkers) {
  struct Case {
    Integer First, Last, Slots;
    int MostWorkers;  // the pool never holds more
  };
  // MostWorkers is the smaller of slots and jobs, with 0 slots taken as 1: 1..2 with 8 slots gives
  // 2, 1..6 with 0 slots gives 1.
  const std::vector<Case> Cases = {
      {1, 10, 3, 3}, {1, 2, 8, 2}, {5, 5, 4, 1}, {1, 6, 0, 1}, {-2, 3, 2, 2}, {1, 40, 8, 8},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.First << ".." << c.Last << " slots " << c.Slots);
    TJobLog Log;
    const Integer Active = TThread::ActiveCount();
    int Passes = 0;
    std::thread::id PassThread;
    EXPECT_TRUE(RunWorkerPool(c.First, c.Last, c.Slots, Log.Maker(1ms), [&] {
      ++Passes;
      PassThread = std::this_thread::get_id();
      return false;
    }));
    EXPECT_EQ(Log.SortedJobs(), Range(c.First, c.Last));
    // Only an upper bound, since scheduling may keep workers from overlapping.
    EXPECT_LE(Log.MostRunning.load(), c.MostWorkers);
    EXPECT_GE(Passes, 1);
    EXPECT_EQ(PassThread, std::this_thread::get_id());
    EXPECT_EQ(TThread::ActiveCount(), Active);  // no worker outlives the call
  }
}

TEST(WorkerPool, NoJobsRunNothing) {
  TJobLog Log;
  int Passes = 0;
  // First lies above Last, so the range is empty; the call still returns true because no pass
  // asked to stop.
  EXPECT_TRUE(RunWorkerPool(3, 2, 4, Log.Maker(), [&] { return ++Passes, false; }));
  EXPECT_TRUE(Log.SortedJobs().empty());
  EXPECT_EQ(Passes, 0);
}

TEST(WorkerPool, StopEndsHandingOutAndLeavesNoWorkerAlive) {
  TJobLog Log;
  const Integer Active = TThread::ActiveCount();
  EXPECT_FALSE(RunWorkerPool(1, 20, 3, Log.Maker(5ms), [] { return true; }));
  // The first three workers were started before the first pass; they complete, no other starts.
  EXPECT_EQ(Log.SortedJobs(), Range(1, 3));
  EXPECT_EQ(TThread::ActiveCount(), Active);
}

TEST(WorkerPool, WorkerErrorIsRaisedAfterAllJobsRan) {
  struct Case {
    std::vector<Integer> Failing;
    const char* Message;  // that of the lowest failing job
  };
  // {5, 2} lists the higher job first, so the expected "job 2" shows that the job number decides,
  // not the list order.
  const std::vector<Case> Cases = {
      {{3}, "job 3"}, {{5, 2}, "job 2"}, {{1, 6}, "job 1"}, {{6}, "job 6"}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Message);
    std::mutex Lock;
    std::vector<Integer> Ran;
    const Integer Active = TThread::ActiveCount();
    auto Maker = [&](Integer Job) -> TThreadPtr<> {
      // Job is captured by value because the maker's parameter is gone by the time the thread
      // runs.
      return test::MakeLambdaThread([&, Job](TLambdaThread&) {
        {
          std::lock_guard<std::mutex> Guard(Lock);
          Ran.push_back(Job);
        }
        // The job is recorded before the throw, so failing jobs also appear in Ran.
        if (std::find(c.Failing.begin(), c.Failing.end(), Job) != c.Failing.end())
          throw EMathError(u"job " + IntToStr(Job));
      });
    };
    KYT_EXPECT_RAISES(RunWorkerPool(1, 6, 2, Maker, [] { return false; }), EMathError, c.Message);
    std::sort(Ran.begin(), Ran.end());
    EXPECT_EQ(Ran, Range(1, 6));  // a failing worker counts as done; the others still run
    EXPECT_EQ(TThread::ActiveCount(), Active);
  }
}

TEST(WorkerPool, ErrorOfThePassWaitsForTheWorkers) {
  TJobLog Log;
  const Integer Active = TThread::ActiveCount();
  int Passes = 0;
  KYT_EXPECT_RAISES(RunWorkerPool(1, 9, 3, Log.Maker(2ms),
                                  [&]() -> bool {
                                    // Throws on the second pass, after one normal pass.
                                    if (++Passes == 2) throw EAbort(u"feedback failed");
                                    return false;
                                  }),
                    EAbort, "feedback failed");
  EXPECT_EQ(TThread::ActiveCount(), Active);
  EXPECT_EQ(Log.Running.load(), 0);
}

TEST(WorkerPool, ErrorOfMakingAWorkerStopsThePool) {
  TJobLog Log;
  const auto Base = Log.Maker(1ms);
  const Integer Active = TThread::ActiveCount();
  auto Maker = [&](Integer Job) -> TThreadPtr<> {
    // Thrown while making the worker, so job 4 never gets a thread.
    if (Job == 4) throw EOutOfMemory(u"no worker");
    return Base(Job);
  };
  KYT_EXPECT_RAISES(RunWorkerPool(1, 8, 2, Maker, [] { return false; }), EOutOfMemory, "no worker");
  // Jobs 1 to 3 were already handed out and complete; 5 to 8 never start.
  EXPECT_EQ(Log.SortedJobs(), Range(1, 3));
  EXPECT_EQ(TThread::ActiveCount(), Active);
}

TEST(WorkerPool, CallingThreadSleepsWhileWorkersRun) {
  // Two workers of 100 ms each: a caller that sleeps between passes (woken by a finishing
  // worker or every 10 ms) makes a few dozen passes at most; one that spins makes many
  // thousands.
  TJobLog Log;
  int Passes = 0;
  RunWorkerPool(1, 2, 2, Log.Maker(100ms), [&] { return ++Passes, false; });
  // 100 ms in waits of 10 ms is about 10 passes, plus wake-ups by finishing workers; 40 leaves
  // room.
  EXPECT_LE(Passes, 40);
}

}  // namespace
}  // namespace kyt

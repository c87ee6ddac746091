// The process's worker pool behind TThread::StartInPool (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <set>
#include <string>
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

// The thread ids that ran the jobs, gathered under a lock.
struct TThreadIds {
  std::mutex Lock;
  std::set<std::thread::id> Ids;
  void Add() {
    std::lock_guard<std::mutex> Guard(Lock);
    Ids.insert(std::this_thread::get_id());
  }
};

TEST(WorkerPoolThreads, PooledWorkerIsSeenAsAStartedOne) {
  std::atomic<int> Runs{0};
  std::thread::id Worker;
  const Integer Active = TThread::ActiveCount();
  auto t = MakeLambdaThread([&](TLambdaThread&) {
    Worker = std::this_thread::get_id();
    ++Runs;
  });
  t->StartInPool();
  t->WaitFor();
  EXPECT_EQ(Runs.load(), 1);
  EXPECT_TRUE(t->Finished());
  EXPECT_NE(Worker, std::this_thread::get_id());
  EXPECT_EQ(t->FatalException(), nullptr);
  EXPECT_EQ(TThread::ActiveCount(), Active);
  t->WaitFor();  // waiting again is harmless
  KYT_EXPECT_RAISES(t->StartInPool(), EThread,
                    "Cannot call Start on a running or terminated thread");
  KYT_EXPECT_RAISES(t->Start(), EThread, "Cannot call Start on a running or terminated thread");
  EXPECT_EQ(Runs.load(), 1);
  EXPECT_GE(TThread::PoolThreadCount(), 1);
  EXPECT_LE(TThread::PoolThreadCount(), std::max(CPUCount(), 8));
}

TEST(WorkerPoolThreads, SecondStartOfAQueuedOrRunningWorkerIsRefused) {
  std::atomic<bool> Go{false};
  const Integer Active = TThread::ActiveCount();
  {
    auto t = MakeLambdaThread([&](TLambdaThread&) {
      while (!Go.load()) std::this_thread::sleep_for(1ms);
    });
    t->StartInPool();
    EXPECT_EQ(TThread::ActiveCount(), Active + 1);
    KYT_EXPECT_RAISES(t->StartInPool(), EThread,
                      "Cannot call Start on a running or terminated thread");
    KYT_EXPECT_RAISES(t->Start(), EThread, "Cannot call Start on a running or terminated thread");
    Go = true;
  }  // freeing waits for the pool to be done with it
  EXPECT_EQ(TThread::ActiveCount(), Active);
}

// The jobs each thread has run so far (a thread of its own per job would count 1 every time).
thread_local int t_jobs_on_this_thread = 0;

TEST(WorkerPoolThreads, ThreadsAreKeptBetweenJobs) {
  // Rounds of jobs with at most four processors: the pool does not grow beyond four threads
  // (or what an earlier test with more processors left), and its threads serve job after job.
  const test::ScopedValue<std::atomic<Integer>> Pin(CPUCountOverride, 4);
  const Integer Before = TThread::PoolThreadCount();
  TThreadIds Seen;
  std::atomic<int> MostOnOneThread{0};
  for (int Round = 0; Round < 5; ++Round) {
    std::vector<TThreadPtr<TLambdaThread>> Jobs;
    for (int j = 0; j < 12; ++j)
      Jobs.push_back(MakeLambdaThread([&](TLambdaThread&) {
        Seen.Add();
        const int Now = ++t_jobs_on_this_thread;
        int Most = MostOnOneThread.load();
        while (Now > Most && !MostOnOneThread.compare_exchange_weak(Most, Now)) {
        }
        std::this_thread::sleep_for(1ms);
      }));
    for (auto& w : Jobs) w->StartInPool();
    for (auto& w : Jobs) w->WaitFor();
  }
  const auto Most = static_cast<std::size_t>(std::max<Integer>(Before, 4));
  EXPECT_LE(static_cast<std::size_t>(TThread::PoolThreadCount()), Most);
  EXPECT_LE(Seen.Ids.size(), Most);
  // 60 jobs on at most Most threads: some thread ran at least 60 / Most of them.
  EXPECT_GE(static_cast<std::size_t>(MostOnOneThread.load()), 60 / Most);
  EXPECT_EQ(Seen.Ids.count(std::this_thread::get_id()), 0u);
}

TEST(WorkerPoolThreads, JobsFinishingAtOnce) {
  // Every job waits for one release and then writes its own cell and finishes, so the pool's
  // threads end their jobs together; each result is there and each worker counts as finished.
  constexpr int kJobs = 32;
  std::atomic<bool> Go{false};
  std::vector<int> Results(kJobs, 0);  // each cell written by its job only
  std::vector<TThreadPtr<TLambdaThread>> Jobs;
  TWakeSignal Signal;
  for (int j = 0; j < kJobs; ++j) {
    Jobs.push_back(MakeLambdaThread([&, j](TLambdaThread& Self) {
      while (!Go.load(std::memory_order_acquire)) std::this_thread::yield();
      Results[static_cast<std::size_t>(j)] = j * j;
      Self.Terminate();
    }));
    Jobs.back()->SetFinishSignal(&Signal);
  }
  for (auto& w : Jobs) w->StartInPool();
  Go.store(true, std::memory_order_release);
  for (auto& w : Jobs) w->WaitFor();
  for (int j = 0; j < kJobs; ++j) {
    EXPECT_EQ(Results[static_cast<std::size_t>(j)], j * j);
    EXPECT_TRUE(Jobs[static_cast<std::size_t>(j)]->Finished());
    EXPECT_TRUE(Jobs[static_cast<std::size_t>(j)]->Terminated());
  }
  EXPECT_TRUE(Signal.Wait(0ms));
}

TEST(WorkerPoolThreads, ErrorsOfSeveralWorkersAreEachKept) {
  constexpr int kJobs = 16;
  std::vector<TThreadPtr<TLambdaThread>> Jobs;
  for (int j = 0; j < kJobs; ++j)
    Jobs.push_back(MakeLambdaThread([j](TLambdaThread&) {
      if (j % 3 == 0) throw EMathError(u"job " + IntToStr(j));
    }));
  for (auto& w : Jobs) w->StartInPool();
  for (auto& w : Jobs) w->WaitFor();
  for (int j = 0; j < kJobs; ++j) {
    SCOPED_TRACE(j);
    const std::exception_ptr e = Jobs[static_cast<std::size_t>(j)]->FatalException();
    if (j % 3 != 0) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    KYT_EXPECT_RAISES(std::rethrow_exception(e), EMathError, "job " + std::to_string(j));
  }
  // The threads that carried the errors take the next jobs.
  std::atomic<int> Runs{0};
  auto t = MakeLambdaThread([&](TLambdaThread&) { ++Runs; });
  t->StartInPool();
  t->WaitFor();
  EXPECT_EQ(Runs.load(), 1);
}

TEST(WorkerPoolThreads, StopRequestDuringAJob) {
  // A job that runs until asked to stop: Terminate from the creator while the job runs, then
  // the wait returns; the pool thread serves further jobs.
  std::atomic<int> Rounds{0};
  auto t = MakeLambdaThread([&](TLambdaThread& Self) {
    while (!Self.Terminated()) {
      ++Rounds;
      std::this_thread::sleep_for(1ms);
    }
  });
  t->StartInPool();
  while (Rounds.load() == 0) std::this_thread::sleep_for(1ms);
  t->Terminate();
  t->WaitFor();
  EXPECT_TRUE(t->Finished());
  std::atomic<int> Runs{0};
  auto u = MakeLambdaThread([&](TLambdaThread&) { ++Runs; });
  u->StartInPool();
  u->WaitFor();
  EXPECT_EQ(Runs.load(), 1);
}

TEST(WorkerPoolThreads, PoolUsedFromTwoThreads) {
  // Two threads hand jobs to the pool at the same time; each sees its own jobs done and its own
  // sums right.
  constexpr int kJobs = 40;
  auto User = [](long& Sum) {
    std::vector<long> Parts(kJobs, 0);
    std::vector<TThreadPtr<TLambdaThread>> Jobs;
    for (int j = 0; j < kJobs; ++j)
      Jobs.push_back(MakeLambdaThread([&Parts, j](TLambdaThread&) {
        long s = 0;
        for (int k = 0; k <= 1000 * j; ++k) s += k;
        Parts[static_cast<std::size_t>(j)] = s;
      }));
    for (auto& w : Jobs) w->StartInPool();
    for (auto& w : Jobs) w->WaitFor();
    Sum = 0;
    for (const long p : Parts) Sum += p;
  };
  long a = 0, b = 0;
  std::thread First(User, std::ref(a));
  std::thread Second(User, std::ref(b));
  First.join();
  Second.join();
  // Sum over j of (1000 j)(1000 j + 1) / 2: 500 (1000 * sum j^2 + sum j), j = 0 .. 39, with
  // sum j^2 = 39 * 40 * 79 / 6 = 20540 and sum j = 780.
  const long Want = 500L * (1000L * 20540L + 780L);
  EXPECT_EQ(a, Want);
  EXPECT_EQ(b, Want);
}

TEST(WorkerPoolThreads, JobThatWaitsForJobsOfItsOwnDoesNotBlockThePool) {
  // On a pool of one thread, a job that starts jobs and waits for them: they run on threads of
  // their own, so the job does not wait for the thread it occupies.
  const test::ScopedValue<std::atomic<Integer>> Pin(CPUCountOverride, 1);
  std::atomic<int> Inner{0};
  std::thread::id Outer;
  std::set<std::thread::id> InnerIds;
  std::mutex Lock;
  auto t = MakeLambdaThread([&](TLambdaThread&) {
    Outer = std::this_thread::get_id();
    std::vector<TThreadPtr<TLambdaThread>> Jobs;
    for (int j = 0; j < 3; ++j)
      Jobs.push_back(MakeLambdaThread([&](TLambdaThread&) {
        ++Inner;
        std::lock_guard<std::mutex> Guard(Lock);
        InnerIds.insert(std::this_thread::get_id());
      }));
    for (auto& w : Jobs) w->StartInPool();
    for (auto& w : Jobs) w->WaitFor();
  });
  t->StartInPool();
  t->WaitFor();
  EXPECT_EQ(t->FatalException(), nullptr);
  EXPECT_EQ(Inner.load(), 3);
  EXPECT_EQ(InnerIds.count(Outer), 0u);
}

}  // namespace
}  // namespace kyt

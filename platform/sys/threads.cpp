#include "platform/sys/threads.h"

#include <sched.h>

#include <algorithm>
#include <deque>
#include <system_error>

#include "platform/rtl/strings.h"

namespace kyt {

std::atomic<Integer> CPUCountOverride{0};

namespace {

std::atomic<Integer> g_active_threads{0};

// The worker whose Execute runs on this thread (null on other threads). WaitFor reads it to
// refuse waiting for itself without touching the std::thread, which its creator owns.
thread_local const TThread* t_current_worker = nullptr;
// True on the threads of the worker pool.
thread_local bool t_pool_thread = false;

Integer DetectCPUCount() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (sched_getaffinity(0, sizeof Set, &Set) == 0) {
    const int n = CPU_COUNT(&Set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<Integer>(n) : 1;
}

}  // namespace

Integer CPUCount() {
  const Integer Override = CPUCountOverride.load(std::memory_order_relaxed);
  if (Override > 0) return Override;
  // The affinity is read once: it does not change under a running program in practice, and
  // the pools ask for it on every call.
  static const Integer Detected = DetectCPUCount();
  return Detected;
}

// The process's worker pool: threads created as jobs need them, at most CPUCount (read at each
// hand-over, so a raised CPUCountOverride lets it grow), which wait for jobs between calls and
// live as long as the process. Jobs run in the order they were queued. The pool is made on
// first use and never freed: its threads are detached and still wait on its lock while the
// process ends.
class TWorkerPool {
 public:
  static TWorkerPool& Get() {
    static TWorkerPool* const Pool = new TWorkerPool;
    return *Pool;
  }

  void Submit(TThread* Worker) {
    std::unique_lock<std::mutex> Guard(FLock);
    FQueue.push_back(Worker);
    const auto Cap = static_cast<std::size_t>(std::max(CPUCount(), 1));
    if (FQueue.size() > FIdle && FThreads < Cap) {
      try {
        std::thread(&TWorkerPool::Serve, this).detach();
        ++FThreads;
        FThreadCount.store(static_cast<Integer>(FThreads), std::memory_order_relaxed);
      } catch (const std::system_error& e) {
        // The threads there are will take the job; with none it would wait for ever.
        if (FThreads == 0) {
          FQueue.pop_back();
          throw EThread(u"Thread creation error: " + Utf8ToString(e.what()));
        }
      }
    }
    Guard.unlock();
    FWork.notify_one();
  }

  // Blocks until the pool is done with Worker: after its Run, the pool touches it no more.
  void Wait(const TThread* Worker) {
    std::unique_lock<std::mutex> Guard(FLock);
    FDone.wait(Guard, [Worker] { return Worker->FPoolDone; });
  }

  Integer ThreadCount() const noexcept { return FThreadCount.load(std::memory_order_relaxed); }

 private:
  void Serve() noexcept {
    t_pool_thread = true;
    std::unique_lock<std::mutex> Guard(FLock);
    for (;;) {
      ++FIdle;
      FWork.wait(Guard, [this] { return !FQueue.empty(); });
      --FIdle;
      TThread* Worker = FQueue.front();
      FQueue.pop_front();
      Guard.unlock();
      Worker->Run();
      t_current_worker = nullptr;
      Guard.lock();
      Worker->FPoolDone = true;
      FDone.notify_all();
    }
  }

  std::mutex FLock;
  std::condition_variable FWork;  // a job was queued
  std::condition_variable FDone;  // a job has ended
  std::deque<TThread*> FQueue;
  std::size_t FThreads = 0, FIdle = 0;
  std::atomic<Integer> FThreadCount{0};
};

void TWakeSignal::Notify() {
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FPending = true;
  }
  FCond.notify_one();
}

bool TWakeSignal::Wait(std::chrono::milliseconds Timeout) {
  std::unique_lock<std::mutex> Guard(FLock);
  const bool Woken = FCond.wait_for(Guard, Timeout, [this] { return FPending; });
  FPending = false;
  return Woken;
}

TThread::TThread() = default;

TThread::~TThread() {
  if (FInPool) {
    TWorkerPool::Get().Wait(this);
    Waited();
    return;
  }
  if (!FThread.joinable()) return;
  FThread.join();
  Waited();
}

void TThread::Waited() noexcept {
  FInPool = false;
  g_active_threads.fetch_sub(1, std::memory_order_relaxed);
}

void TThread::StartInPool() {
  if (t_pool_thread) return Start();
  if (FThread.joinable() || FInPool || Finished())
    throw EThread(u"Cannot call Start on a running or terminated thread");
  g_active_threads.fetch_add(1, std::memory_order_relaxed);
  FInPool = true;
  try {
    TWorkerPool::Get().Submit(this);
  } catch (...) {
    Waited();
    throw;
  }
}

void TThread::Start() {
  if (FThread.joinable() || FInPool || Finished())
    throw EThread(u"Cannot call Start on a running or terminated thread");
  // Counted before the thread exists, so that its own Execute already sees itself counted.
  g_active_threads.fetch_add(1, std::memory_order_relaxed);
  try {
    FThread = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    g_active_threads.fetch_sub(1, std::memory_order_relaxed);
    throw EThread(u"Thread creation error: " + Utf8ToString(e.what()));
  }
}

void TThread::Run() noexcept {
  t_current_worker = this;
  try {
    Execute();
  } catch (...) {
    FFatalException = std::current_exception();
  }
  FFinished.store(true, std::memory_order_release);
  if (FFinishSignal != nullptr) FFinishSignal->Notify();
}

void TThread::WaitFor() {
  if (t_current_worker == this) throw EThread(u"A thread cannot wait for itself");
  if (FInPool) {
    TWorkerPool::Get().Wait(this);
    Waited();
    return;
  }
  if (!FThread.joinable()) return;
  FThread.join();
  Waited();
}

Integer TThread::ActiveCount() noexcept {
  return g_active_threads.load(std::memory_order_relaxed);
}

Integer TThread::PoolThreadCount() noexcept {
  return TWorkerPool::Get().ThreadCount();
}

}  // namespace kyt

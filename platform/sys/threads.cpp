#include "platform/sys/threads.h"

#include <sched.h>

#include <system_error>

#include "platform/rtl/strings.h"

namespace kyt {

std::atomic<Integer> CPUCountOverride{0};

namespace {

std::atomic<Integer> g_active_threads{0};

// The worker whose Execute runs on this thread (null on other threads). WaitFor reads it to
// refuse waiting for itself without touching the std::thread, which its creator owns.
thread_local const TThread* t_current_worker = nullptr;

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
  if (!FThread.joinable()) return;
  FThread.join();
  g_active_threads.fetch_sub(1, std::memory_order_relaxed);
}

void TThread::Start() {
  if (FThread.joinable() || Finished())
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
  if (!FThread.joinable()) return;
  FThread.join();
  g_active_threads.fetch_sub(1, std::memory_order_relaxed);
}

Integer TThread::ActiveCount() noexcept {
  return g_active_threads.load(std::memory_order_relaxed);
}

}  // namespace kyt

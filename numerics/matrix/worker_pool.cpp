#include "numerics/matrix/worker_pool.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace kyt::detail {

namespace {

// The slots of a pool and the first worker error seen, by job.
class TPool {
 public:
  explicit TPool(const TMakeWorker& MakeWorker) : FMakeWorker(MakeWorker) {}
  ~TPool() { Clear(); }

  std::size_t Size() const { return FSlots.size(); }
  bool Finished(std::size_t Slot) const { return FSlots[Slot].Worker->Finished(); }

  // A new slot holding a suspended worker for Job.
  void Add(Integer Job) {
    FSlots.push_back({nullptr, Job});
    Fill(FSlots.size() - 1, Job);
  }
  void Start(std::size_t Slot) { FSlots[Slot].Worker->StartInPool(); }
  // Frees the worker of Slot and puts a started worker for Job in its place.
  void Replace(std::size_t Slot, Integer Job) {
    Free(FSlots[Slot]);
    Fill(Slot, Job);
    Start(Slot);
  }
  // Frees every worker (waiting for those that run), keeping their errors.
  void Clear() {
    for (TSlot& s : FSlots) Free(s);
    FSlots.clear();
  }
  std::exception_ptr Error() const { return FError; }
  // Sleeps until a worker finishes or the wake interval has passed.
  void Sleep() { FSignal.Wait(PoolWakeInterval); }

 private:
  struct TSlot {
    TThreadPtr<> Worker;
    Integer Job;
  };

  void Fill(std::size_t Slot, Integer Job) {
    FSlots[Slot].Job = Job;
    FSlots[Slot].Worker = FMakeWorker(Job);
    FSlots[Slot].Worker->SetFinishSignal(&FSignal);
  }
  void Free(TSlot& s) {
    if (!s.Worker) return;
    s.Worker->WaitFor();
    if (std::exception_ptr e = s.Worker->FatalException(); e && (!FError || s.Job < FErrorJob)) {
      FError = e;
      FErrorJob = s.Job;
    }
    s.Worker.reset();
  }

  TWakeSignal FSignal;  // declared before the slots: it outlives every worker
  const TMakeWorker& FMakeWorker;
  std::vector<TSlot> FSlots;
  std::exception_ptr FError;
  Integer FErrorJob = 0;
};

}  // namespace

bool RunWorkerPool(Integer First, Integer Last, Integer Slots, const TMakeWorker& MakeWorker,
                   const TPoolPass& OnPass) {
  if (First > Last) return true;
  TPool Pool(MakeWorker);
  bool Stopped = false;
  try {
    const Integer n = std::min(std::max(Slots, 1), Last - First + 1);
    Integer Next = First;
    for (Integer i = 0; i < n; ++i) Pool.Add(Next++);
    for (std::size_t s = 0; s < Pool.Size(); ++s) Pool.Start(s);
    for (;;) {
      if (OnPass()) {
        Stopped = true;
        break;
      }
      // Done when a pass finds every worker finished and hands out nothing: a worker started
      // in this pass may finish at once, but the jobs after it are still to come.
      bool AllDone = true;
      for (std::size_t s = 0; s < Pool.Size(); ++s) {
        if (!Pool.Finished(s)) {
          AllDone = false;
        } else if (Next <= Last) {
          Pool.Replace(s, Next++);
          AllDone = false;
        }
      }
      if (AllDone) break;
      Pool.Sleep();
    }
  } catch (...) {
    Pool.Clear();
    throw;
  }
  Pool.Clear();
  if (std::exception_ptr e = Pool.Error()) std::rethrow_exception(e);
  return !Stopped;
}

}  // namespace kyt::detail

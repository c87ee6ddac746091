// The framework's shared state: weak references to controls, the handle table, timers, the
// queue, deferred painting and presentation, and releases.
#include <algorithm>
#include <cassert>

#include "platform/controls/framework_state.h"

namespace kyt::detail {

TFramework& TFramework::Get() {
  // Never destroyed: controls deleted by static destructors at exit still reach it.
  static TFramework* instance = new TFramework();
  return *instance;
}

TFramework::TFramework() : FUiThread(std::this_thread::get_id()) {}

void TFramework::CheckThread() const {
  assert(std::this_thread::get_id() == FUiThread &&
         "the control framework is used from a thread other than the user-interface thread");
}

// ---- weak references ------------------------------------------------------------------------

UInt64 TFramework::RegisterControl(TControl* C) {
  const UInt64 s = FNextSerial++;
  FControls.emplace(s, C);
  return s;
}

void TFramework::UnregisterControl(UInt64 Serial) {
  FControls.erase(Serial);
}

TControl* TFramework::ControlBySerial(UInt64 Serial) const {
  if (Serial == 0) return nullptr;
  auto it = FControls.find(Serial);
  return it == FControls.end() ? nullptr : it->second;
}

TDispatchGuard::TDispatchGuard(TControl& C) : FControl(C) {
  ++TControlAccess::DispatchDepth(C);
  TFramework::Get().Dispatching.push_back(TControlAccess::Serial(C));
}

TDispatchGuard::~TDispatchGuard() {
  --TControlAccess::DispatchDepth(FControl);
  TFramework::Get().Dispatching.pop_back();
}

TActingScope::TActingScope(UInt64 Entry) {
  TFramework::Get().Dispatching.push_back(Entry);
}

TActingScope::~TActingScope() {
  TFramework::Get().Dispatching.pop_back();
}

TForm* TFramework::ActingForm() const {
  for (auto it = Dispatching.rbegin(); it != Dispatching.rend() && *it != kNestedLoop; ++it) {
    TForm* f = GetParentForm(ControlBySerial(*it));
    if (f != nullptr && !TControlAccess::ShowsWithoutActivation(*f)) return f;
  }
  return ActiveForm();
}

// ---- backend ----------------------------------------------------------------------------------

TBackend& TFramework::Backend() {
  if (!FBackend) FBackend = std::make_unique<THeadlessBackend>();
  return *FBackend;
}

void TFramework::SetBackend(std::unique_ptr<TBackend> B) {
  CheckThread();
  if (!FWindows.empty()) {
    throw EInvalidOperation(u"Cannot change the backend while windows exist");
  }
  FBackend = std::move(B);
  // The new backend shows the cursor of the control under the pointer, whatever the old one
  // showed.
  FShownCursor = ~HCURSOR{0};
  UpdateCursor();
}

// ---- handle table -------------------------------------------------------------------------

HWND TFramework::NewWindow(TWindowKind Kind, HWND Parent, TWndMethod Proc, TWinControl* Control,
                           const TRect& Bounds) {
  CheckThread();
  // Handles count up and are never reused, so a stale handle never reaches a new window.
  const HWND h = FNextHandle++;
  TWindowEntry e;
  e.Kind = Kind;
  e.Parent = Parent;
  e.Proc = std::move(Proc);
  e.Control = Control;
  FWindows.emplace(h, std::move(e));
  try {
    Backend().CreateWindow(h, Kind, Parent, Bounds);
  } catch (...) {
    FWindows.erase(h);
    throw;
  }
  return h;
}

void TFramework::DeleteWindow(HWND Wnd) {
  CheckThread();
  auto it = FWindows.find(Wnd);
  if (it == FWindows.end()) return;
  for (auto t = FTimers.begin(); t != FTimers.end();) {
    if (t->first == Wnd) {
      Backend().StopTimer(t->first, t->second);
      t = FTimers.erase(t);
    } else {
      ++t;
    }
  }
  std::erase_if(FQueue, [&](const TQueueEntry& e) { return !e.IsInput && e.Wnd == Wnd; });
  std::erase(FPendingPresent, Wnd);
  FWindows.erase(it);
  Backend().DestroyWindow(Wnd);
}

TWindowEntry* TFramework::Window(HWND Wnd) {
  auto it = FWindows.find(Wnd);
  return it == FWindows.end() ? nullptr : &it->second;
}

bool TFramework::Deliver(HWND Wnd, TMessage& M) {
  TWindowEntry* e = Window(Wnd);
  if (e == nullptr) return false;
  if (e->Control != nullptr) {
    e->Control->Perform(M);
  } else if (e->Proc) {
    // A copy: the procedure may deallocate its own window while it runs.
    TWndMethod proc = e->Proc;
    if (TControl* c = ControlBySerial(e->ActsFor)) {
      TDispatchGuard guard(*c);
      proc(M);
    } else {
      proc(M);
    }
  }
  return true;
}

// ---- timers -----------------------------------------------------------------------------------

UINT_PTR TFramework::SetTimer(HWND Wnd, UINT_PTR Id, UINT Elapse) {
  CheckThread();
  if (Window(Wnd) == nullptr) return 0;
  const UINT interval = std::max(Elapse, USER_TIMER_MINIMUM);
  if (!Backend().StartTimer(Wnd, Id, interval)) return 0;
  const auto key = std::make_pair(Wnd, Id);
  if (std::find(FTimers.begin(), FTimers.end(), key) == FTimers.end()) FTimers.push_back(key);
  return Id != 0 ? Id : 1;
}

bool TFramework::KillTimer(HWND Wnd, UINT_PTR Id) {
  CheckThread();
  const auto key = std::make_pair(Wnd, Id);
  auto it = std::find(FTimers.begin(), FTimers.end(), key);
  if (it == FTimers.end()) return false;
  FTimers.erase(it);
  Backend().StopTimer(Wnd, Id);
  // Ticks already queued belong to the timer that was killed.
  std::erase_if(FQueue, [&](const TQueueEntry& e) {
    return !e.IsInput && e.Wnd == Wnd && e.Message.Msg == WM_TIMER && e.Message.WParam == Id;
  });
  return true;
}

bool TFramework::TimerExists(HWND Wnd, UINT_PTR Id) const {
  return std::find(FTimers.begin(), FTimers.end(), std::make_pair(Wnd, Id)) != FTimers.end();
}

// ---- queue ------------------------------------------------------------------------------------

void TFramework::Post(TQueueEntry E) {
  CheckThread();
  E.Time = static_cast<Cardinal>(Backend().Now());
  FQueue.push_back(std::move(E));
}

void TFramework::PostInput(const TInputEvent& Event) {
  TQueueEntry e;
  e.IsInput = true;
  e.Input = Event;
  Post(std::move(e));
}

void TFramework::DispatchEntry(TQueueEntry& E) {
  const Cardinal saved = FMessageTime;
  FMessageTime = E.Time;
  try {
    if (E.IsInput) {
      RouteInput(E.Input);
    } else if (E.Message.Msg != WM_TIMER || TimerExists(E.Wnd, E.Message.WParam)) {
      TWindowEntry* w = Window(E.Wnd);
      TControl* sender = w != nullptr ? w->Control : nullptr;
      try {
        Deliver(E.Wnd, E.Message);
      } catch (...) {
        Application().HandleException(sender);
      }
    }
  } catch (...) {
    FMessageTime = saved;
    throw;
  }
  FMessageTime = saved;
}

bool TFramework::ProcessRound() {
  CheckThread();
  Backend().PollEvents();
  // Only what is queued now: messages posted meanwhile wait for the next round.
  std::size_t n = FQueue.size();
  while (n-- > 0 && !FQueue.empty()) {
    TQueueEntry e = std::move(FQueue.front());
    FQueue.pop_front();
    DispatchEntry(e);
    RunReleases();
    PresentPending();
  }
  if (FInvalidCount > 0) PaintInvalid();
  RunReleases();
  PresentPending();
  UpdateCursor();
  return !FQueue.empty();
}

// ---- painting and presentation --------------------------------------------------------------

namespace {
void PaintTree(TWinControl& C) {
  if (!C.Visible()) return;
  if (TControlAccess::Invalid(C)) {
    try {
      TControlAccess::PaintHandler(C);
    } catch (...) {
      Application().HandleException(&C);
    }
  }
  // A copy: painting may change the child list.
  const std::vector<TControl*> kids = TControlAccess::Children(C);
  for (TControl* k : kids) {
    if (auto* w = dynamic_cast<TWinControl*>(k)) PaintTree(*w);
  }
}
}  // namespace

void TFramework::PaintInvalid() {
  FInvalidCount = 0;
  std::vector<TWinControl*> roots;
  for (auto& [h, e] : FWindows) {
    if (e.Control != nullptr && e.Kind == wkTopLevel) roots.push_back(e.Control);
  }
  // Parents before children, windows in the order their handles were made.
  std::sort(roots.begin(), roots.end(), [](TWinControl* a, TWinControl* b) {
    return TControlAccess::HandleOf(*a) < TControlAccess::HandleOf(*b);
  });
  std::vector<UInt64> serials;
  for (TWinControl* r : roots) serials.push_back(SerialOf(r));
  for (UInt64 s : serials) {
    if (auto* r = dynamic_cast<TWinControl*>(ControlBySerial(s))) PaintTree(*r);
  }
}

void TFramework::NotePresent(HWND Wnd) {
  if (Wnd != 0 &&
      std::find(FPendingPresent.begin(), FPendingPresent.end(), Wnd) == FPendingPresent.end())
    FPendingPresent.push_back(Wnd);
}

void TFramework::PresentPending() {
  auto pending = std::move(FPendingPresent);
  FPendingPresent.clear();
  for (HWND h : pending) {
    TWindowEntry* e = Window(h);
    if (e == nullptr || e->Control == nullptr) continue;
    if (TBitmap* s = TControlAccess::SurfaceIfAny(*e->Control)) {
      // The rectangle is the part of the window the surface holds.
      const TPoint o = TControlAccess::SurfaceOffset(*e->Control);
      Backend().Present(h, *s, {o.X, o.Y, o.X + s->Width(), o.Y + s->Height()});
    }
  }
}

// ---- releases ---------------------------------------------------------------------------------

void TFramework::QueueRelease(TControl* C) {
  const UInt64 s = SerialOf(C);
  if (std::find(FPendingReleases.begin(), FPendingReleases.end(), s) == FPendingReleases.end())
    FPendingReleases.push_back(s);
}

namespace {
// Whether a form that C owns (directly or through the components it owns) is shown modally: the
// code that called its ShowModal reads it, and what C owns, when it returns.
bool OwnsAModalForm(const TComponent& C) {
  for (Integer i = 0; i < C.ComponentCount(); ++i) {
    const TComponent* k = C.Components(i);
    if (auto* f = dynamic_cast<const TForm*>(k); f != nullptr && f->Modal()) return true;
    if (OwnsAModalForm(*k)) return true;
  }
  return false;
}

// Whether a message handler of the control or of one of its children is still running, or a
// ShowModal of the form or of a form it owns (a dialog of its own, the row editor of a list on
// it).
bool Busy(TControl& C) {
  if (TControlAccess::DispatchDepth(C) > 0) return true;
  if (auto* f = dynamic_cast<TForm*>(&C); f != nullptr && f->Modal()) return true;
  if (OwnsAModalForm(C)) return true;
  if (auto* w = dynamic_cast<TWinControl*>(&C)) {
    for (TControl* k : TControlAccess::Children(*w))
      if (Busy(*k)) return true;
  }
  return false;
}
}  // namespace

void TFramework::RunReleases() {
  if (FPendingReleases.empty()) return;
  std::vector<UInt64> keep;
  auto pending = std::move(FPendingReleases);
  FPendingReleases.clear();
  for (UInt64 s : pending) {
    TControl* c = ControlBySerial(s);
    if (c == nullptr) continue;
    if (Busy(*c)) {
      keep.push_back(s);
    } else {
      delete c;
    }
  }
  FPendingReleases.insert(FPendingReleases.end(), keep.begin(), keep.end());
}

}  // namespace kyt::detail

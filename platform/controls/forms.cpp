// TForm, TApplication and the form-related parts of the screen object.
#include "platform/controls/forms.h"

#include <algorithm>

#include "platform/controls/framework_state.h"
#include "platform/controls/responders.h"

namespace kyt {

using detail::TControlAccess;
using detail::TFramework;

namespace {
// Forms in the order they were created, for Screen().Forms.
std::vector<UInt64>& FormList() {
  static auto* list = new std::vector<UInt64>();
  return *list;
}

// Runs one of the form's own handlers as a message handler of the form: a menu it pops up
// belongs to the form, and a Release of the form waits for it.
template <class F>
void AsHandlerOf(TForm& Form, F&& Handler) {
  detail::TDispatchGuard guard(Form);
  Handler();
}

// Counts a loop that waits for input for its lifetime.
class TWaitingLoop {
 public:
  explicit TWaitingLoop(Integer& Count) : FCount(Count) { ++FCount; }
  ~TWaitingLoop() { --FCount; }
  TWaitingLoop(const TWaitingLoop&) = delete;
  TWaitingLoop& operator=(const TWaitingLoop&) = delete;

 private:
  Integer& FCount;
};
}  // namespace

// ---- TForm --------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clBtnFace;
  FControlStyle.Include(csAcceptsControls);
  SetBorderStyle(bsSizeable);
  SetBounds(0, 0, 320, 240);
  const UInt64 me = TFramework::SerialOf(this);
  FormList().push_back(me);
  if (Application().MainForm() == nullptr) Application().FMainFormSerial = me;
}

TForm::~TForm() {
  TFramework& fw = TFramework::Get();
  const bool wasActive = Active();
  const UInt64 me = TFramework::SerialOf(this);
  // A ShowModal running for the form ends, and the forms behind it take input again.
  if (FModalRun != nullptr) {
    FModalRun->Freed = true;
    FModalRun->Result = FModalResult;
  }
  std::erase(fw.ModalStack, me);
  detail::InDestructor([&] {
    detail::CloseMenusOfForm(*this);
    if (TWinControl* f = fw.FocusedControl(); f != nullptr && ContainsControl(f))
      fw.SetFocusedControl(nullptr);
    // The main form's window goes as when it is closed: the loops waiting for input end. With
    // none waiting there is nothing to end, and a Terminate kept for later would stop every
    // form the program shows next (a later modal form would take no key).
    if (FVisible && Application().MainForm() == this && Application().FWaitingLoops > 0)
      Application().Terminate();
  });
  fw.RemoveForm(this);
  std::erase(FormList(), me);
  if (wasActive) {
    // The form shown frontmost after this one takes over.
    detail::InDestructor([&] {
      for (auto it = fw.FormOrder.rbegin(); it != fw.FormOrder.rend(); ++it) {
        if (auto* f = dynamic_cast<TForm*>(fw.ControlBySerial(*it)); f != nullptr && f->Visible()) {
          f->Activate();
          break;
        }
      }
    });
  }
}

void TForm::TextChanged() {
  if (HandleAllocated()) TFramework::Get().Backend().SetWindowCaption(Handle(), Caption());
}

void TForm::CreateWnd() {
  TCustomControl::CreateWnd();
  TFramework::Get().Backend().SetWindowCaption(Handle(), Caption());
}

void TForm::SetShowsWithoutActivation(bool Value) {
  FShowsWithoutActivation = Value;
  if (Value && Application().MainForm() == this) Application().FMainFormSerial = 0;
}

void TForm::AdjustClientRect(TRect&) const {
  // The window frame lies outside the form's rectangle: the client area is all of it.
}

TWinControl* TForm::ActiveControl() const {
  auto* c = dynamic_cast<TWinControl*>(TFramework::Get().ControlBySerial(FActiveSerial));
  return c != nullptr && GetParentForm(c) == this ? c : nullptr;
}

bool TForm::Active() const {
  return TFramework::Get().ActiveForm() == this;
}

void TForm::SetActiveControl(TWinControl* Control) {
  if (Control != nullptr &&
      (Control == this || GetParentForm(Control) != this || !Control->CanFocus()))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  TFramework& fw = TFramework::Get();
  if (ActiveControl() != Control) FActiveSerial = TFramework::SerialOf(Control);
  if (Active()) fw.SetFocusedControl(Control != nullptr ? Control : this);
  UpdateEntered();
}

void TForm::UpdateEntered(const TWinControl* Keep) {
  TFramework& fw = TFramework::Get();
  const UInt64 keep = TFramework::SerialOf(Keep);
  // One step a round, recorded before its handler runs: a handler that moves the focus on is
  // followed from where it left the chain.
  for (;;) {
    auto* cur = dynamic_cast<TWinControl*>(fw.ControlBySerial(FEnteredSerial));
    if (cur == nullptr || GetParentForm(cur) != this) {
      cur = nullptr;
      FEnteredSerial = 0;
    }
    TWinControl* target = ActiveControl();
    if (cur == target) return;
    if (cur != nullptr && (target == nullptr || !cur->ContainsControl(target))) {
      if (target == nullptr) {
        // The focus is on the form for the moment: what still contains Keep stays entered.
        auto* k = dynamic_cast<TWinControl*>(fw.ControlBySerial(keep));
        if (k != nullptr && cur->ContainsControl(k)) return;
      }
      TWinControl* up = cur->Parent();
      FEnteredSerial = up == this ? 0 : TFramework::SerialOf(up);
      if (!TControlAccess::Destroying(*cur)) cur->Perform(CM_EXIT);
      continue;
    }
    if (target == nullptr) return;
    // The next control down the target's chain below the innermost entered one.
    TWinControl* next = target;
    const TWinControl* above = cur != nullptr ? cur : this;
    while (next->Parent() != above) next = next->Parent();
    FEnteredSerial = TFramework::SerialOf(next);
    next->Perform(CM_ENTER);
  }
}

void TForm::ForgetEnteredInside(const TWinControl* W) {
  auto* cur = dynamic_cast<TWinControl*>(TFramework::Get().ControlBySerial(FEnteredSerial));
  if (cur == nullptr || !W->ContainsControl(cur)) return;
  TWinControl* up = W->Parent();
  FEnteredSerial = up == nullptr || up == this ? 0 : TFramework::SerialOf(up);
}

void TForm::Defocus(TWinControl* W) {
  TFramework& fw = TFramework::Get();
  TWinControl* ac = ActiveControl();
  if (ac != nullptr && W->ContainsControl(ac)) {
    FActiveSerial = 0;
    if (Active()) fw.SetFocusedControl(this);
  } else if (TWinControl* f = fw.FocusedControl(); f != nullptr && W->ContainsControl(f)) {
    fw.SetFocusedControl(Active() ? this : nullptr);
  }
  // W and the entered controls inside it are left; its parents wait for the focus to move on
  // (a control that hides its own child editor and takes the focus back stays entered). While
  // the focus moves to another control, that move updates them after WM_SETFOCUS.
  auto* entered = dynamic_cast<TWinControl*>(fw.ControlBySerial(FEnteredSerial));
  if (ActiveControl() == nullptr && entered != nullptr && W->ContainsControl(entered))
    UpdateEntered(W->Parent());
}

void TForm::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop)) next->SetFocus();
}

void TForm::SelectFirst() {
  TWinControl* first = FindNextControl(nullptr, true, true);
  if (first == nullptr) first = FindNextControl(nullptr, true, false);
  if (first != nullptr) SetActiveControl(first);
}

void TForm::Activate() {
  TFramework& fw = TFramework::Get();
  fw.SetActiveForm(this);
  fw.BringFormToFront(this);
  TWinControl* ac = ActiveControl();
  if (ac == nullptr || !ac->CanFocus()) {
    FActiveSerial = 0;
    SelectFirst();
    ac = ActiveControl();
  }
  fw.SetFocusedControl(ac != nullptr ? ac : this);
}

void TForm::PlaceOnScreen() {
  const Integer sw = Screen().Width(), sh = Screen().Height();
  auto centreOn = [this](const TRect& r) {
    SetBounds(r.Left + (r.Width() - Width()) / 2, r.Top + (r.Height() - Height()) / 2, Width(),
              Height());
  };
  TForm* on = nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      centreOn({0, 0, sw, sh});
      return;
    case poOwnerFormCenter:
      on = dynamic_cast<TForm*>(Owner());
      [[fallthrough]];
    case poMainFormCenter:
      if (on == nullptr) on = Application().MainForm();
      if (on == this || on == nullptr) {
        centreOn({0, 0, sw, sh});
      } else {
        // Centred on a form near the screen's edge, the form is moved back onto the screen
        // (its top-left corner first, where the caption is, when it is larger than the screen).
        centreOn(on->BoundsRect());
        SetBounds(std::max<Integer>(std::min(Left(), sw - Width()), 0),
                  std::max<Integer>(std::min(Top(), sh - Height()), 0), Width(), Height());
      }
      return;
    default:
      return;
  }
}

void TForm::SetVisible(bool Value) {
  if (Value == Visible()) return;
  TFramework& fw = TFramework::Get();
  if (Value) {
    PlaceOnScreen();
    FVisible = true;
    CreateHandleRecursive();
    if (OnShow) AsHandlerOf(*this, [this] { OnShow(this); });
    if (!FVisible) return;  // hidden again by OnShow
    fw.Backend().ShowWindow(Handle(), true);
    if (FShowsWithoutActivation) {
      fw.BringFormToFront(this);
    } else {
      // The form covers (or, modal, disables) the others: their open menus would keep the keys.
      detail::CloseMenusBehindForm(*this);
      Activate();
    }
  } else {
    detail::CloseMenusOfForm(*this);
    if (OnHide) AsHandlerOf(*this, [this] { OnHide(this); });
    const bool wasActive = Active();
    if (TWinControl* f = fw.FocusedControl(); f != nullptr && (f == this || ContainsControl(f)))
      fw.SetFocusedControl(nullptr);
    if (TControl* cap = fw.CaptureControl(); cap != nullptr && ContainsControl(cap))
      fw.SetCaptureControl(nullptr);
    FVisible = false;
    if (HandleAllocated()) fw.Backend().ShowWindow(Handle(), false);
    if (wasActive) {
      fw.SetActiveForm(nullptr);
      for (auto it = fw.FormOrder.rbegin(); it != fw.FormOrder.rend(); ++it) {
        auto* f = dynamic_cast<TForm*>(fw.ControlBySerial(*it));
        if (f != nullptr && f != this && f->Visible()) {
          f->Activate();
          break;
        }
      }
    }
  }
}

TModalResult TForm::ShowModal() {
  if (Visible() || FModal) throw EInvalidOperation(u"Cannot make a visible window modal");
  TFramework& fw = TFramework::Get();
  fw.CheckThread();
  const UInt64 me = TFramework::SerialOf(this);
  FModal = true;
  FModalResult = mrNone;
  fw.ModalStack.push_back(me);
  // The form may go while it is shown (a timer deletes it): nothing of it is touched after. A
  // Release waits until ShowModal has returned (see Busy in framework.cpp).
  TModalRun run;
  FModalRun = &run;
  auto finish = [&] {
    std::erase(fw.ModalStack, me);
    if (run.Freed) return;
    FModalRun = nullptr;
    FModal = false;
    SetVisible(false);
  };
  TCloseAction action = caHide;
  try {
    SetVisible(true);
    // What runs while the form waits is no part of the handler that called ShowModal.
    detail::TActingScope loop(TFramework::kNestedLoop);
    TWaitingLoop waiting(Application().FWaitingLoops);
    if (TModalResponder responder = ModalResponder()) {
      responder(*this);
      Application().ProcessMessages();
    } else if (fw.Backend().Interactive()) {
      // A form hidden, released or deleted is done with, and so is every form of an
      // application that terminates.
      Application().ProcessMessagesUntil(
          [&] { return run.Freed || FModalResult != mrNone || LoopForControlEnds(*this); });
    }
    if (run.Freed) {
      finish();
      return run.Result != mrNone ? run.Result : mrCancel;
    }
    if (FModalResult == mrNone) FModalResult = mrCancel;
    if (OnClose) AsHandlerOf(*this, [&] { OnClose(this, action); });
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (action == caFree) Release();
  return FModalResult;
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) AsHandlerOf(*this, [&] { OnCloseQuery(this, canClose); });
  return canClose;
}

void TForm::Close() {
  if (FModal) {
    if (CloseQuery()) CancelModal();
    return;
  }
  if (!CloseQuery()) return;
  DoClose(false);
}

void TForm::CloseWithoutWindow() {
  if (!Visible()) return;
  if (FModal) {
    CancelModal();
    return;
  }
  DoClose(true);
}

void TForm::CancelModal() {
  FModalResult = mrCancel;
  // A menu open on the form would hold its loop.
  detail::CloseMenusOfForm(*this);
}

void TForm::DoClose(bool WindowLost) {
  TCloseAction action = caHide;
  if (OnClose) AsHandlerOf(*this, [&] { OnClose(this, action); });
  if (action == caNone && !WindowLost) return;
  const bool main = Application().MainForm() == this;
  if (action == caFree) {
    Release();
  } else {
    Hide();
  }
  if (main) Application().Terminate();
}

// ---- TApplication -------------------------------------------------------------------------

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

TApplication& Application() {
  // Never destroyed, like the framework's state it drives.
  static TApplication* app = new TApplication();
  return *app;
}

TForm* TApplication::MainForm() const {
  return dynamic_cast<TForm*>(TFramework::Get().ControlBySerial(FMainFormSerial));
}

namespace {
[[noreturn]] void LoopLimitReached(Integer Limit) {
  throw EMessageLoopLimit(u"Message loop did not end within " + IntToStr(Limit) + u" iterations");
}
}  // namespace

void TApplication::ProcessMessages() {
  TFramework& fw = TFramework::Get();
  // What the loop handles is no part of the handler that runs it.
  detail::TActingScope loop(TFramework::kNestedLoop);
  Integer rounds = 0;
  while (fw.ProcessRound()) {
    if (++rounds >= FLoopLimit) LoopLimitReached(FLoopLimit);
  }
}

void TApplication::ProcessMessagesUntil(const std::function<bool()>& Done) {
  TFramework& fw = TFramework::Get();
  detail::TActingScope loop(TFramework::kNestedLoop);
  TWaitingLoop waiting(FWaitingLoops);
  // Only rounds that no person drives count towards the limit: a user may take as long as
  // they like to finish what the loop waits for.
  Integer rounds = 0;
  for (;;) {
    ProcessMessages();
    if (Done()) return;
    if (fw.Backend().Interactive() && fw.Backend().WaitEvents()) continue;
    if (rounds == FLoopLimit) LoopLimitReached(FLoopLimit);
    ++rounds;
    if (TLoopResponder responder = LoopResponder()) responder(rounds);
  }
}

void TApplication::Terminate() {
  FTerminated = true;
  detail::CloseAllMenus();
}

void TApplication::Run() {
  TFramework& fw = TFramework::Get();
  TWaitingLoop waiting(FWaitingLoops);
  do {
    ProcessMessages();
  } while (!FTerminated && fw.Backend().WaitEvents());
  FTerminated = false;
}

bool LoopForControlEnds(const TControl& Control) {
  // A control left without a form (its form deleted) is seen by nobody either.
  if (Application().Terminated() || GetParentForm(&Control) == nullptr || !Control.Showing())
    return true;
  const TFramework& fw = TFramework::Get();
  for (const TControl* c = &Control; c != nullptr; c = c->Parent())
    if (fw.ReleasePending(TFramework::SerialOf(c))) return true;
  return false;
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const EAbort&) {
    // The silent exception: it only stops what was running.
  } catch (const Exception& e) {
    if (OnException) {
      OnException(Sender, e);
    } else {
      FExceptionLog.push_back(e.Message());
    }
  } catch (const std::exception& e) {
    if (OnException) {
      OnException(Sender, e);
    } else {
      FExceptionLog.push_back(Utf8ToString(e.what()));
    }
  } catch (...) {
    if (OnException) {
      OnException(Sender, Exception(u"Unknown exception"));
    } else {
      FExceptionLog.push_back(u"Unknown exception");
    }
  }
}

}  // namespace kyt

// ---- the screen's forms -----------------------------------------------------------------------

namespace kyt {

TForm* TScreen::ActiveForm() const {
  return TFramework::Get().ActiveForm();
}

TWinControl* TScreen::ActiveControl() const {
  return TFramework::Get().FocusedControl();
}

Integer TScreen::FormCount() const {
  return static_cast<Integer>(FormList().size());
}

TForm* TScreen::Forms(Integer Index) const {
  auto& list = FormList();
  if (Index < 0 || Index >= static_cast<Integer>(list.size())) {
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  }
  return dynamic_cast<TForm*>(
      TFramework::Get().ControlBySerial(list[static_cast<std::size_t>(Index)]));
}

}  // namespace kyt

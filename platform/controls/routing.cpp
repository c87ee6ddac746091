// Input routing: pointer events to the control under the pointer (or holding the capture),
// with enter, leave and double clicks; key events to the focused control. Also the focus,
// the order of forms and the cursor shown.
#include <algorithm>
#include <cstdlib>

#include "platform/controls/framework_state.h"
#include "platform/controls/menus.h"

namespace kyt::detail {

namespace {

// Double clicks: a second press of the same button on the same control within this time and
// this distance of the first.
constexpr Cardinal kDoubleClickTime = 500;
constexpr Integer kDoubleClickDistance = 2;

// Per mouse button: its virtual key and its button-down message (up and double click follow
// at +1 and +2).
struct TButtonInfo {
  Word Key;
  UINT Down;
};
constexpr TButtonInfo kButtons[] = {
    {VK_LBUTTON, WM_LBUTTONDOWN}, {VK_RBUTTON, WM_RBUTTONDOWN}, {VK_MBUTTON, WM_MBUTTONDOWN}};

bool Inside(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Where a form's client area lies on the screen (inside a window manager's frame).
TRect ScreenRect(const TForm& F) {
  const TPoint o = F.ClientOrigin();
  return {o.X, o.Y, o.X + F.Width(), o.Y + F.Height()};
}

// The deepest control at a client point of W (W itself when no child is there, or when the
// point lies in W's non-client parts); disabled controls count only with AllowDisabled.
TControl* DeepestAt(TWinControl& W, TPoint P, bool AllowDisabled = false) {
  if (!Inside(W.ClientRect(), P)) return &W;
  TControl* c = W.ControlAtPos(P, AllowDisabled, true);
  if (c == nullptr) return &W;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    const TPoint o = w->ClientOffset();
    return DeepestAt(*w, {P.X - c->Left() - o.X, P.Y - c->Top() - o.Y}, AllowDisabled);
  }
  return c;
}

// Sets a framework field (a serial or a handle) for the lifetime of the object and puts the
// former value back, also when a handler raises.
class TScopedField {
 public:
  TScopedField(UInt64& Field, UInt64 Value) : FField(Field), FSaved(Field) { Field = Value; }
  ~TScopedField() { FField = FSaved; }
  TScopedField(const TScopedField&) = delete;
  TScopedField& operator=(const TScopedField&) = delete;

 private:
  UInt64& FField;
  UInt64 FSaved;
};

// Whether F is a modal form that is done (it has its result, or it or the application goes)
// while its loop has not yet returned: the pointer and the keys that follow change nothing in
// it (Enter on OK after the program cancelled the form, say). What opens in front of it
// meanwhile (a menu its OnClose pops up) takes them as usual.
bool ModalFormDone(const TForm* F) {
  return F != nullptr && F->Modal() && (F->ModalResult() != mrNone || LoopForControlEnds(*F));
}

// The top-level window a control lies in (0 when it has none).
HWND TopLevelWindowOf(TControl* C) {
  while (C != nullptr && C->Parent() != nullptr) C = C->Parent();
  auto* w = dynamic_cast<TWinControl*>(C);
  return w != nullptr && w->HandleAllocated() ? w->Handle() : 0;
}

}  // namespace

void TFramework::SendTo(TControl* C, UINT Msg, WPARAM W, LPARAM L, TMessage* Out) {
  if (C == nullptr) return;
  TMessage m{Msg, W, L, 0};
  try {
    C->Perform(m);
  } catch (...) {
    Application().HandleException(C);
  }
  if (Out != nullptr) *Out = m;
}

void TFramework::RouteInput(const TInputEvent& E) {
  // The characters of a key-down follow it at once, as the keyboard sends them: anything else
  // that comes ends the key-down's claim on them.
  if (E.Kind != ikChar) FCharClaim = {};
  if (E.Kind == ikKeyDown || E.Kind == ikKeyUp || E.Kind == ikChar) {
    RouteKey(E);
  } else if (E.Kind >= ikCloseRequest) {
    RouteWindowEvent(E);
  } else {
    RouteMouse(E);
  }
}

void TFramework::RouteWindowEvent(const TInputEvent& E) {
  if (E.Kind == ikPointerLeft) {
    UpdateMouseControl(nullptr);
    HintPointerAt(nullptr);
    return;
  }
  if (E.Kind == ikDeactivate) {
    // Another program took the keyboard: drop-down windows and menus close, as on a press
    // outside them, and the form whose window lost the keyboard is active no more. Its
    // focused control loses the focus (the caret goes) and stays its active control, which
    // gets the focus back when the form is activated again (by a click or by the window
    // system). A form activated meanwhile (by a click into it) stays active.
    HintCancel();
    const std::vector<UInt64> order = FormOrder;
    for (UInt64 s : order) {
      auto* f = dynamic_cast<TForm*>(ControlBySerial(s));
      if (f != nullptr && f->Visible() && TControlAccess::ShowsWithoutActivation(*f))
        SendTo(f, CM_CANCELPOPUP, 0, MakeLParam(FCursorPos.X, FCursorPos.Y));
    }
    TWindowEntry* w = Window(E.Wnd);
    TForm* active = ActiveForm();
    if (w != nullptr && active != nullptr && w->Control == active) {
      FActiveForm = 0;
      SetFocusedControl(nullptr);
    }
    return;
  }
  TWindowEntry* w = Window(E.Wnd);
  TWinControl* c = w != nullptr ? w->Control : nullptr;
  if (c == nullptr) return;
  auto* f = dynamic_cast<TForm*>(c);
  try {
    switch (E.Kind) {
      case ikCloseRequest:
        // A form disabled by a modal one refuses, as it refuses input: the modal form comes
        // forward instead.
        if (f != nullptr && !FormAcceptsInput(f)) {
          BringModalFormToFront();
        } else if (f != nullptr) {
          f->Close();
        }
        break;
      case ikWindowMoved: {
        w->FrameOffset = E.FrameOffset;
        {
          TScopedField moved(FUserMoved, E.Wnd);
          c->SetBounds(E.Bounds.Left, E.Bounds.Top, E.Bounds.Width(), E.Bounds.Height());
        }
        // A size the control refused or altered: the window takes the control's size.
        if (c->Width() != E.Bounds.Width() || c->Height() != E.Bounds.Height())
          Backend().MoveWindow(E.Wnd, WindowRectInParent(*c));
        break;
      }
      case ikWindowDestroyed:
        if (f == nullptr) {
          c->Hide();
        } else if (TControlAccess::ShowsWithoutActivation(*f)) {
          if (f->Visible()) SendTo(f, CM_CANCELPOPUP, 1, MakeLParam(FCursorPos.X, FCursorPos.Y));
          if (f->Visible()) f->Hide();
        } else {
          TControlAccess::CloseWithoutWindow(*f);
        }
        break;
      case ikActivate:
        if (f == nullptr || !f->Visible() || !f->Enabled() || f->Active() ||
            TControlAccess::ShowsWithoutActivation(*f))
          break;
        if (!FormAcceptsInput(f)) {
          BringModalFormToFront();
        } else {
          // The window system made this choice: the backend is not told it back.
          TScopedField activation(FBackendActivation, SerialOf(f));
          TControlAccess::ActivateForm(*f);
        }
        break;
      default:
        break;
    }
  } catch (...) {
    Application().HandleException(c);
  }
}

Word TFramework::MouseKeys() const {
  Word k = 0;
  if (FKeys[VK_LBUTTON]) k |= MK_LBUTTON;
  if (FKeys[VK_RBUTTON]) k |= MK_RBUTTON;
  if (FKeys[VK_MBUTTON]) k |= MK_MBUTTON;
  if (FKeys[VK_SHIFT]) k |= MK_SHIFT;
  if (FKeys[VK_CONTROL]) k |= MK_CONTROL;
  return k;
}

TForm* TFramework::FormAt(TPoint P) const {
  for (auto it = FormOrder.rbegin(); it != FormOrder.rend(); ++it) {
    auto* f = dynamic_cast<TForm*>(ControlBySerial(*it));
    if (f != nullptr && f->Visible() && Inside(ScreenRect(*f), P)) return f;
  }
  return nullptr;
}

bool TFramework::FormAcceptsInput(const TForm* F) const {
  if (ModalStack.empty()) return true;
  if (F == nullptr) return false;
  // The top modal form and the forms shown in front of it.
  const UInt64 top = ModalStack.back();
  auto m = std::find(FormOrder.begin(), FormOrder.end(), top);
  auto f = std::find(FormOrder.begin(), FormOrder.end(), SerialOf(F));
  return f != FormOrder.end() && (m == FormOrder.end() || f >= m);
}

void TFramework::UpdateMouseControl(TControl* Hit) {
  const UInt64 s = SerialOf(Hit);
  if (s == FMouseControl) return;
  TControl* old = MouseControl();
  FMouseControl = s;
  if (old != nullptr) SendTo(old, CM_MOUSELEAVE, 0, 0);
  if (TControl* now = ControlBySerial(s)) SendTo(now, CM_MOUSEENTER, 0, 0);
}

void TFramework::RouteMouse(const TInputEvent& E) {
  const TPoint p = E.ScreenPos;
  FCursorPos = p;
  const TButtonInfo& info = kButtons[E.Button];
  const Word button = info.Key;
  if (E.Kind == ikMouseDown) FKeys[button] = 1;
  if (E.Kind == ikMouseUp) FKeys[button] = 0;

  // A press outside a shown drop-down form closes it before the press goes anywhere.
  if (E.Kind == ikMouseDown) {
    const std::vector<UInt64> order = FormOrder;
    for (UInt64 s : order) {
      auto* f = dynamic_cast<TForm*>(ControlBySerial(s));
      if (f != nullptr && f->Visible() && TControlAccess::ShowsWithoutActivation(*f) &&
          !Inside(ScreenRect(*f), p))
        SendTo(f, CM_CANCELPOPUP, 0, MakeLParam(p.X, p.Y));
    }
  }
  TForm* form = FormAt(p);
  TControl* hit = nullptr;
  if (form != nullptr && form->Enabled() && FormAcceptsInput(form) && !ModalFormDone(form))
    hit = DeepestAt(*form, form->ScreenToClient(p));
  // A press on a form that a modal form disables brings the modal form forward (with the
  // keyboard, which another program may have had), as a close request for it does.
  if (E.Kind == ikMouseDown && form != nullptr && !FormAcceptsInput(form)) BringModalFormToFront();
  UpdateMouseControl(hit);
  if (E.Kind == ikMouseMove) {
    HintPointerAt(MouseControl());
  } else {
    HintCancel();
  }
  TControl* target = CaptureControl();
  // A capture left in a form that a modal form disables ends: the pointer goes by position.
  if (target != nullptr && !FormAcceptsInput(GetParentForm(target))) {
    SetCaptureControl(nullptr);
    target = nullptr;
  }
  if (target == nullptr) target = ControlBySerial(SerialOf(hit));
  // A move over a disabled control that asks for moves goes to it instead of its parent.
  if (E.Kind == ikMouseMove && CaptureControl() == nullptr && hit != nullptr) {
    TControl* under = DeepestAt(*form, form->ScreenToClient(p), true);
    if (under != hit && under->ControlStyle().Contains(csMouseMovesWhenDisabled)) target = under;
  }
  const bool buttonsUp = !FKeys[VK_LBUTTON] && !FKeys[VK_RBUTTON] && !FKeys[VK_MBUTTON];
  if (target == nullptr) {
    if (buttonsUp) SetCaptureControl(nullptr);
    return;
  }
  const UInt64 serial = SerialOf(target);
  const TPoint c = target->ScreenToClient(p);
  const LPARAM pos = MakeLParam(c.X, c.Y);
  switch (E.Kind) {
    case ikMouseMove:
      SendTo(target, WM_MOUSEMOVE, MouseKeys(), pos);
      break;
    case ikMouseDown: {
      TForm* f = GetParentForm(target);
      if (f != nullptr && !f->Active() && f->Visible() &&
          !TControlAccess::ShowsWithoutActivation(*f))
        TControlAccess::ActivateForm(*f);
      target = ControlBySerial(serial);
      if (target == nullptr) break;
      const bool dbl = FLastPress.Target == serial && FLastPress.Button == E.Button &&
                       FMessageTime - FLastPress.Time <= kDoubleClickTime &&
                       std::abs(p.X - FLastPress.Pos.X) <= kDoubleClickDistance &&
                       std::abs(p.Y - FLastPress.Pos.Y) <= kDoubleClickDistance &&
                       target->ControlStyle().Contains(csDoubleClicks);
      if (dbl) {
        FLastPress.Target = 0;
      } else {
        FLastPress.Target = serial;
        FLastPress.Button = E.Button;
        FLastPress.Time = FMessageTime;
        FLastPress.Pos = p;
      }
      SendTo(target, info.Down + (dbl ? 2 : 0), MouseKeys(), pos);
      break;
    }
    case ikMouseUp: {
      // The capture and the pointer grab end before the control hears of the release: the
      // click may run code of the program (a modal form's loop, say), whose input must go by
      // position.
      TScopedField ending(FCaptureEnding, buttonsUp ? FCapture : 0);
      if (buttonsUp) SetCaptureControl(nullptr);
      SendTo(target, info.Down + 1, MouseKeys(), pos);
      // A right-button release asks for the context menu at the pointer.
      if (E.Button == mbRight)
        SendTo(ControlBySerial(serial), WM_CONTEXTMENU, 0, MakeLParam(p.X, p.Y));
      break;
    }
    case ikMouseWheel: {
      const WPARAM w = MouseKeys() | (static_cast<WPARAM>(static_cast<Word>(E.WheelDelta)) << 16);
      SendTo(target, WM_MOUSEWHEEL, w, MakeLParam(p.X, p.Y));
      break;
    }
    default:
      break;
  }
}

namespace {
// Keys that send no character of their own.
bool IsModifierKey(Word Vk) {
  return Vk == VK_SHIFT || Vk == VK_CONTROL || Vk == VK_MENU || Vk == VK_CAPITAL;
}
}  // namespace

TWinControl* TFramework::KeyTarget() const {
  if (auto* grab = dynamic_cast<TWinControl*>(KeyGrab())) return grab;
  if (TWinControl* f = FocusedControl()) return f;
  return ActiveForm();
}

void TFramework::RouteKey(const TInputEvent& E) {
  const Word vk = static_cast<Word>(E.Key & 0xFF);
  bool wasDown = false;
  if (E.Kind == ikKeyDown) {
    wasDown = FKeys[vk] != 0;
    FKeys[vk] = 1;
  } else if (E.Kind == ikKeyUp) {
    FKeys[vk] = 0;
  }
  if (E.Kind == ikKeyDown) HintCancel();
  TWinControl* target = KeyTarget();
  if (target != nullptr &&
      (!FormAcceptsInput(GetParentForm(target)) || ModalFormDone(GetParentForm(target))))
    target = nullptr;
  const UInt64 serial = SerialOf(target);
  // A character that a key-down sent goes to the window that key-down went to, and only while
  // the keys still go there: not into a form that the key-down's handler showed, nor to a
  // control it moved the focus to, nor anywhere once the key-down was taken whole. (Handlers
  // of the key-down that run a message loop meet its character in that loop.)
  UInt64 keyDown = 0;
  if (E.Kind == ikKeyDown && !IsModifierKey(vk)) {
    keyDown = ++FKeyDownCount;
    FCharClaim = {keyDown, serial};
  } else if (E.Kind == ikChar && FCharClaim.KeyDown != 0) {
    if (FCharClaim.Owner == 0 || FCharClaim.Owner != serial) return;
  }
  if (target == nullptr) return;
  // The key-down was taken whole: its characters go nowhere (unless a later key-down has
  // claimed them meanwhile, in a loop that its handler ran).
  auto taken = [&] {
    if (keyDown != 0 && FCharClaim.KeyDown == keyDown) FCharClaim.Owner = 0;
  };
  LPARAM data = 1;  // repeat count
  if (FKeys[VK_MENU]) data |= LPARAM{1} << 29;
  if (E.Kind == ikKeyDown && wasDown) data |= LPARAM{1} << 30;
  if (E.Kind == ikKeyUp) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  switch (E.Kind) {
    case ikKeyDown: {
      TMessage cn;
      SendTo(target, CN_KEYDOWN, vk, data, &cn);
      // A key the control or the dialog handling took produces no character.
      if (cn.Result != 0) {
        taken();
        break;
      }
      TMessage kd;
      SendTo(ControlBySerial(serial), WM_KEYDOWN, vk, data, &kd);
      // A control that took the key whole (an open drop-down's Enter) answers with a Result:
      // the key's character is not sent either.
      if (kd.Result != 0) taken();
      // The Menu key, and Shift+F10 without Ctrl and Alt, that the control left alone ask for
      // its context menu from the keyboard: the point (-1, -1), which the control places.
      const bool menuKey = vk == VK_APPS || (vk == VK_F10 && FKeys[VK_SHIFT] &&
                                             !FKeys[VK_CONTROL] && !FKeys[VK_MENU]);
      if (menuKey && kd.WParam != 0)
        SendTo(ControlBySerial(serial), WM_CONTEXTMENU, 0, MakeLParam(-1, -1));
      // Alt with a letter or digit that the control left alone: the accelerators of the
      // captions of its form (an open menu has the keys before: it holds the key grab).
      const bool accel = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
      if (accel && kd.Result == 0 && kd.WParam != 0 && FKeys[VK_MENU] && !FKeys[VK_CONTROL] &&
          KeyGrab() == nullptr) {
        TMessage dc{};
        if (TControl* c = ControlBySerial(serial))
          SendTo(GetParentForm(c), CM_DIALOGCHAR, vk, data, &dc);
        if (dc.Result != 0) taken();
      }
      break;
    }
    case ikKeyUp: {
      TMessage cn;
      SendTo(target, CN_KEYUP, vk, data, &cn);
      if (cn.Result == 0) SendTo(ControlBySerial(serial), WM_KEYUP, vk, data);
      break;
    }
    case ikChar:
      // A character typed with Alt held (without Ctrl: Ctrl+Alt is AltGr's text) is a
      // shortcut, not text: an accelerator that matched took it above; otherwise it reaches no
      // control, as the desktop's text fields ignore Alt+letter. An open menu (holding the
      // keys) still hears it: there the letter picks an item.
      if (FKeys[VK_MENU] && !FKeys[VK_CONTROL] && KeyGrab() == nullptr) break;
      SendTo(target, WM_CHAR, E.CharCode, 1);
      break;
    default:
      break;
  }
}

void TFramework::SetCaptureControl(TControl* C) {
  const UInt64 s = SerialOf(C);
  if (s == FCapture) return;
  FCapture = s;
  if (C != nullptr) {
    Backend().SetCapture(TopLevelWindowOf(C));
  } else {
    Backend().ReleaseCapture();
  }
}

void TFramework::ResetInput() {
  std::fill(std::begin(FKeys), std::end(FKeys), Byte{0});
  FCharClaim = {};
  FLastPress.Target = 0;
  SetCaptureControl(nullptr);
}

void TFramework::UpdateCursor() {
  TCursor cr = Screen().Cursor();
  if (cr == crDefault) {
    for (TControl* c = MouseControl(); c != nullptr; c = c->Parent()) {
      if (c->Cursor() != crDefault) {
        cr = c->Cursor();
        break;
      }
    }
  }
  const HCURSOR h = Screen().Cursors(cr);
  if (h != FShownCursor) {
    FShownCursor = h;
    Backend().SetCursor(h);
  }
}

// ---- focus and forms --------------------------------------------------------------------------

TWinControl* TFramework::FocusedControl() const {
  return dynamic_cast<TWinControl*>(ControlBySerial(FFocus));
}

void TFramework::SetFocusedControl(TWinControl* C) {
  TWinControl* old = FocusedControl();
  if (old == C) return;
  FFocus = SerialOf(C);
  const HWND oldWnd = old != nullptr && old->HandleAllocated() ? old->Handle() : 0;
  const HWND newWnd = C != nullptr ? C->Handle() : 0;
  if (old != nullptr) SendTo(old, WM_KILLFOCUS, newWnd, 0);
  if (C != nullptr && FocusedControl() == C) SendTo(C, WM_SETFOCUS, oldWnd, 0);
}

void TFramework::DropFocusOfDying(TWinControl* W) {
  TForm* form = GetParentForm(W);
  if (form == nullptr || form == W) return;
  if (TWinControl* a = form->ActiveControl(); a != nullptr && W->ContainsControl(a))
    TControlAccess::SetActiveSerial(*form, 0);
  TControlAccess::ForgetEnteredInside(*form, W);
  TWinControl* f = FocusedControl();
  if (f == nullptr || !W->ContainsControl(f)) return;
  FFocus = 0;
  if (form->Active()) SetFocusedControl(form);
}

TForm* TFramework::ActiveForm() const {
  auto* f = dynamic_cast<TForm*>(ControlBySerial(FActiveForm));
  return f != nullptr && f->Visible() ? f : nullptr;
}

void TFramework::SetActiveForm(TForm* F) {
  const UInt64 s = SerialOf(F);
  if (s == FActiveForm) return;
  FActiveForm = s;
  if (F != nullptr && s != FBackendActivation && F->HandleAllocated())
    Backend().ActivateWindow(F->Handle(), false);
}

void TFramework::BringModalFormToFront() {
  auto* m = ModalStack.empty() ? nullptr : dynamic_cast<TForm*>(ControlBySerial(ModalStack.back()));
  if (m == nullptr || !m->Visible()) return;
  if (m->Active()) {
    BringFormToFront(m);
  } else {
    TControlAccess::ActivateForm(*m);
  }
  Backend().ActivateWindow(m->Handle(), true);
}

void TFramework::BringFormToFront(TForm* F) {
  const UInt64 s = SerialOf(F);
  std::erase(FormOrder, s);
  FormOrder.push_back(s);
}

void TFramework::RemoveForm(TForm* F) {
  const UInt64 s = SerialOf(F);
  std::erase(FormOrder, s);
  std::erase(ModalStack, s);
  if (FActiveForm == s) FActiveForm = 0;
}

void TFramework::ControlDestroyed(TControl* C) {
  const UInt64 s = SerialOf(C);
  if (FCapture == s) SetCaptureControl(nullptr);
  if (FMouseControl == s) FMouseControl = 0;
  if (FFocus == s) FFocus = 0;
  if (FLastPress.Target == s) FLastPress.Target = 0;
  std::erase(FPendingReleases, s);
}

}  // namespace kyt::detail

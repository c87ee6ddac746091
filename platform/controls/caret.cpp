// The application's caret.
#include "platform/controls/caret.h"

#include <algorithm>
#include <memory>

#include "platform/controls/framework_state.h"

namespace kyt {

using detail::TControlAccess;
using detail::TFramework;

namespace {

struct TCaretState {
  HWND Owner = 0;
  Integer Width = 1, Height = 1;
  TPoint Pos;
  Integer HideLevel = 1;  // ShowCaret calls still needed before the caret shows
  bool Phase = true;      // in the visible half of the blink
  bool Drawn = false;     // inverted on the owner's surface at this moment
  UINT Blink = 500;
  UINT Interval = 500;  // the interval the timer runs with
  std::unique_ptr<TAllocatedHWnd> Timer;
};

TCaretState& Caret() {
  // Never destroyed, like the framework's state: windows deleted at exit still reach it.
  static auto* c = new TCaretState();
  return *c;
}

TWinControl* OwnerControl(HWND Wnd) {
  detail::TWindowEntry* e = TFramework::Get().Window(Wnd);
  return e != nullptr ? e->Control : nullptr;
}

// Inverts the caret's pixels on the owner's surface (the caret's rectangle within the client
// area), which draws it or takes it off again.
void Invert() {
  TCaretState& c = Caret();
  c.Drawn = !c.Drawn;
  TWinControl* w = OwnerControl(c.Owner);
  TBitmap* s = w != nullptr ? TControlAccess::SurfaceIfAny(*w) : nullptr;
  if (s == nullptr) return;
  // Window coordinates first, then the surface's, which may hold only part of the window.
  const TRect area = w->ClientArea();
  const TPoint held = TControlAccess::SurfaceOffset(*w);
  const Integer x0 = std::max({area.Left + c.Pos.X, area.Left, held.X}) - held.X;
  const Integer y0 = std::max({area.Top + c.Pos.Y, area.Top, held.Y}) - held.Y;
  const Integer x1 =
      std::min({area.Left + c.Pos.X + c.Width, area.Right, held.X + s->Width()}) - held.X;
  const Integer y1 =
      std::min({area.Top + c.Pos.Y + c.Height, area.Bottom, held.Y + s->Height()}) - held.Y;
  if (x1 <= x0 || y1 <= y0) return;
  for (Integer y = y0; y < y1; ++y) {
    Byte* row = s->ScanLine(y);
    for (Integer x = x0; x < x1; ++x) {
      Byte* p = row + static_cast<std::size_t>(x) * 4;
      p[0] ^= 0xFF;
      p[1] ^= 0xFF;
      p[2] ^= 0xFF;
    }
  }
  TFramework::Get().NotePresent(c.Owner);
}

// Draws or removes the caret so that the surface shows what the state says.
void Sync() {
  const TCaretState& c = Caret();
  const bool show = c.Owner != 0 && c.HideLevel == 0 && c.Phase;
  if (show != c.Drawn) Invert();
}

void StartTimer() {
  TCaretState& c = Caret();
  c.Interval = c.Blink;
  if (c.Timer) SetTimer(c.Timer->Handle(), 1, c.Interval);
}

void Tick() {
  TCaretState& c = Caret();
  c.Phase = !c.Phase;
  Sync();
  if (c.Interval != c.Blink) StartTimer();
}

// Starts the blink over in its visible half.
void RestartBlink() {
  Caret().Phase = true;
  StartTimer();
}

}  // namespace

bool CreateCaret(HWND Wnd, Integer Width, Integer Height) {
  TWinControl* w = OwnerControl(Wnd);
  if (w == nullptr) return false;
  DestroyCaret();
  TCaretState& c = Caret();
  if (Height <= 0) {
    TCanvas measure;
    measure.Font().Assign(&w->Font());
    Height = measure.TextHeight(u"X");
  }
  c.Owner = Wnd;
  c.Width = std::max(Width, 1);
  c.Height = Height;
  c.Pos = {0, 0};
  c.HideLevel = 1;
  c.Phase = true;
  c.Drawn = false;
  c.Timer = std::make_unique<TAllocatedHWnd>([](TMessage& M) {
    if (M.Msg == WM_TIMER) Tick();
  });
  StartTimer();
  return true;
}

bool DestroyCaret() {
  TCaretState& c = Caret();
  if (c.Owner == 0) return false;
  if (c.Drawn) Invert();
  c.Owner = 0;
  c.Drawn = false;
  c.Timer.reset();
  return true;
}

bool ShowCaret(HWND Wnd) {
  TCaretState& c = Caret();
  if (c.Owner == 0 || c.Owner != Wnd) return false;
  if (c.HideLevel > 0 && --c.HideLevel == 0) RestartBlink();
  Sync();
  return true;
}

bool HideCaret(HWND Wnd) {
  TCaretState& c = Caret();
  if (c.Owner == 0 || c.Owner != Wnd) return false;
  ++c.HideLevel;
  Sync();
  return true;
}

bool SetCaretPos(Integer X, Integer Y) {
  TCaretState& c = Caret();
  if (c.Owner == 0) return false;
  if (c.Drawn) Invert();
  c.Pos = {X, Y};
  RestartBlink();
  Sync();
  return true;
}

bool GetCaretPos(TPoint& Pos) {
  const TCaretState& c = Caret();
  if (c.Owner == 0) return false;
  Pos = c.Pos;
  return true;
}

HWND CaretOwner() {
  return Caret().Owner;
}

bool CaretDrawn() {
  return Caret().Drawn;
}

UINT GetCaretBlinkTime() {
  return Caret().Blink;
}

bool SetCaretBlinkTime(UINT Ms) {
  Caret().Blink = std::max(Ms, USER_TIMER_MINIMUM);
  return true;
}

// ---- the framework's hooks ------------------------------------------------------------------

void detail::CaretBeforePaint(HWND Wnd) {
  if (Caret().Owner == Wnd && Caret().Drawn) Invert();
}

void detail::CaretAfterPaint(HWND Wnd) {
  if (Caret().Owner == Wnd) Sync();
}

void detail::CaretSurfaceReset(HWND Wnd) {
  if (Caret().Owner == Wnd) Caret().Drawn = false;
}

void detail::CaretWindowDestroyed(HWND Wnd) {
  TCaretState& c = Caret();
  if (c.Owner != Wnd) return;
  c.Drawn = false;
  DestroyCaret();
}

}  // namespace kyt

// The backend installation and the headless backend: virtual desktop, virtual clock,
// readable surfaces and input injection.
#include "platform/controls/backend.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/framework_state.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {

using detail::TControlAccess;
using detail::TFramework;

TBackend& Backend() {
  return TFramework::Get().Backend();
}

void SetBackend(std::unique_ptr<TBackend> NewBackend) {
  TFramework::Get().SetBackend(std::move(NewBackend));
}

void PostInputEvent(const TInputEvent& Event) {
  TFramework::Get().PostInput(Event);
}

// The installed backend is checked by its real type, so a caller gets either a usable reference or
// EInvalidOperation, never a null to test for.
THeadlessBackend& HeadlessBackend() {
  auto* h = dynamic_cast<THeadlessBackend*>(&Backend());
  if (h == nullptr) throw EInvalidOperation(u"The installed backend is not headless");
  return *h;
}

THeadlessBackend::THeadlessBackend() = default;
THeadlessBackend::~THeadlessBackend() = default;

// ---- windows ----------------------------------------------------------------------------------

std::vector<THeadlessBackend::TWindow>::const_iterator THeadlessBackend::FindWindow(
    HWND Wnd) const {
  return std::find_if(FWindows.begin(), FWindows.end(),
                      [Wnd](const TWindow& w) { return w.Wnd == Wnd; });
}

// The record starts hidden and without a caption. The owner handle and the bounds are not kept,
// since sizes are later taken from the controls.
void THeadlessBackend::CreateWindow(HWND Wnd, TWindowKind Kind, HWND, const TRect&) {
  FWindows.push_back({Wnd, Kind, false, {}});
}

// Everything that names the window goes with it: its timers, and the capture, activation and raise
// marks, so that none of them reports a handle that is gone. 0 stands for no window.
void THeadlessBackend::DestroyWindow(HWND Wnd) {
  std::erase_if(FWindows, [Wnd](const TWindow& w) { return w.Wnd == Wnd; });
  FTimers.StopWindow(Wnd);
  if (FCaptureWnd == Wnd) FCaptureWnd = 0;
  if (FActivatedWnd == Wnd) FActivatedWnd = 0;
  if (FRaisedWnd == Wnd) FRaisedWnd = 0;
}

void THeadlessBackend::MoveWindow(HWND, const TRect&) {}

void THeadlessBackend::ShowWindow(HWND Wnd, bool Visible) {
  auto it = FindWindow(Wnd);
  // FindWindow is const and yields a const_iterator, so the write goes through its index. An
  // unknown window is ignored.
  if (it != FWindows.end())
    FWindows[static_cast<std::size_t>(it - FWindows.begin())].Shown = Visible;
}

void THeadlessBackend::SetWindowCaption(HWND Wnd, const String& Caption) {
  auto it = FindWindow(Wnd);
  if (it != FWindows.end())
    FWindows[static_cast<std::size_t>(it - FWindows.begin())].Caption = Caption;
}

bool THeadlessBackend::WindowShown(HWND Wnd) const {
  auto it = FindWindow(Wnd);
  return it != FWindows.end() && it->Shown;
}

const String& THeadlessBackend::WindowCaption(HWND Wnd) const {
  // The empty text needs static storage because the result is a reference. For a known window the
  // reference points into FWindows, so copy it before windows are created or destroyed.
  static const String none;
  auto it = FindWindow(Wnd);
  return it != FWindows.end() ? it->Caption : none;
}

// Only the window and the rectangle are logged; the pixels stay in the control's surface, where
// SurfaceOf reads them.
void THeadlessBackend::Present(HWND Wnd, const TBitmap&, const TRect& Rect) {
  FPresentLog.push_back({Wnd, Rect});
}

void THeadlessBackend::SetCapture(HWND Wnd) {
  FCaptureWnd = Wnd;
}

void THeadlessBackend::ReleaseCapture() {
  FCaptureWnd = 0;
}

void THeadlessBackend::ActivateWindow(HWND Wnd, bool Raise) {
  FActivatedWnd = Wnd;
  // Without Raise the window raised last keeps its mark, so FActivatedWnd and FRaisedWnd can
  // differ.
  if (Raise) FRaisedWnd = Wnd;
}

void THeadlessBackend::SetCursor(HCURSOR Cursor) {
  FCursor = Cursor;
}

void THeadlessBackend::Beep(UINT Type) {
  FBeepLog.push_back(Type);
}

// ---- clock and timers ------------------------------------------------------------------------

bool THeadlessBackend::StartTimer(HWND Wnd, UINT_PTR Id, UINT Interval) {
  if (FRefuseTimers) return false;
  FTimers.Start(Wnd, Id, Interval, FNow);
  return true;
}

void THeadlessBackend::StopTimer(HWND Wnd, UINT_PTR Id) {
  FTimers.Stop(Wnd, Id);
}

void THeadlessBackend::PollEvents() {}

// Runs the ticks one at a time in order of time. With Until at 35, a timer due at 10 with an
// interval of 10 ticks at 10, 20 and 30 and is left due at 40.
void THeadlessBackend::FireDueTimers(UInt64 Until) {
  for (;;) {
    // The earliest tick due by Until; ties in the order the timers were set.
    TTimerList::TTimer* next = FTimers.NextDue(Until);
    if (next == nullptr) return;
    // The clock stands at the tick's own time while its handler runs, but never goes back for a
    // tick that is overdue.
    FNow = std::max(FNow, next->Due);
    // The next tick is set before the handler runs, so a handler that restarts or kills the timer
    // has the last word. The pointer must not be used after ProcessMessages, which may change the
    // list.
    next->Due += next->Interval;
    const HWND wnd = next->Wnd;
    const UINT_PTR id = next->Id;
    // The handler may set, kill or add timers: the list is searched afresh for each tick.
    PostMessage(wnd, WM_TIMER, id, 0);
    Application().ProcessMessages();
  }
}

void THeadlessBackend::AdvanceTime(Cardinal Ms) {
  TFramework::Get().CheckThread();
  // The target is fixed first because FireDueTimers moves FNow. With Ms 0 the ticks already due
  // still fire.
  const UInt64 until = FNow + Ms;
  FireDueTimers(until);
  // A handler may advance the clock itself. From 100, AdvanceTime(50) aims at 150; if a handler at
  // 120 advances by 100, the clock is at 220 and stays there.
  FNow = std::max(FNow, until);
  Application().ProcessMessages();
}

// ---- surfaces ---------------------------------------------------------------------------------

const TBitmap& THeadlessBackend::SurfaceOf(TControl& Control) {
  // A windowed control has a surface of its own. Other controls share the surface of the nearest
  // windowed parent, and one without a parent gets a private surface.
  if (auto* w = dynamic_cast<TWinControl*>(&Control)) {
    w->HandleNeeded();
    // A window partly out of view keeps only its visible part; a reader of its pixels gets
    // the whole window, painted now.
    const TBitmap* s = TControlAccess::SurfaceIfAny(*w);
    // A size that differs from the control's means that only a part is held. The whole surface
    // must be asked for before the painting, or the painting would fill the part alone.
    if (s->Width() != w->Width() || s->Height() != w->Height()) {
      TControlAccess::KeepWholeSurface(*w);
      TFramework::Get().PaintInvalid();
      TFramework::Get().PresentPending();
    }
    // The surface is fetched again, as the painting may have put another bitmap in place of the
    // one in s.
    return *TControlAccess::SurfaceIfAny(*w);
  }
  // The result is the parent's whole surface, so the reader has to add the control's position
  // within it.
  if (TWinControl* p = Control.Parent()) return SurfaceOf(*p);
  return TControlAccess::PrivateSurface(static_cast<TGraphicControl&>(Control));
}

namespace {
// Copies W's surface to Dest at Offset within Clip, then its visible windowed children.
void Compose(TBitmap& Dest, const TWinControl& W, TPoint Offset, const TRect& Clip) {
  // Parents are copied before their children, so that a child covers what lies under it. A window
  // without a surface is left out together with its children.
  const TBitmap* s = TControlAccess::SurfaceIfAny(W);
  if (s == nullptr) return;
  // The surface holds the part of the window from its offset on.
  const TPoint held = TControlAccess::SurfaceOffset(W);
  // With Offset (10, 20) and a held part starting at (0, 30), row 0 of the surface lands on row 50
  // of Dest.
  const TPoint at{Offset.X + held.X, Offset.Y + held.Y};
  const TRect area = IntersectRect(Clip, {at.X, at.Y, at.X + s->Width(), at.Y + s->Height()});
  // Nothing visible here means nothing visible of the children either, as they are clipped to this
  // area. The test also keeps a negative width out of the unsigned byte count below.
  if (area.Right <= area.Left || area.Bottom <= area.Top) return;
  const std::size_t bytes = static_cast<std::size_t>(area.Right - area.Left) * 4;
  for (Integer y = area.Top; y < area.Bottom; ++y) {
    // Dest and the surface have different origins. With at.X -5 and area.Left 0, the copy starts
    // at column 5 of the surface, byte 20, and at column 0 of Dest.
    std::memcpy(Dest.ScanLine(y) + static_cast<std::size_t>(area.Left) * 4,
                s->ScanLine(y - at.Y) + static_cast<std::size_t>(area.Left - at.X) * 4, bytes);
  }
  // Child windows lie in the client area.
  const TRect client = W.ClientArea();
  // The clip only narrows on the way down, so a grandchild cannot draw outside any of its
  // ancestors.
  const TRect inner = IntersectRect(area, {Offset.X + client.Left, Offset.Y + client.Top,
                                           Offset.X + client.Right, Offset.Y + client.Bottom});
  for (TControl* c : TControlAccess::Children(W)) {
    auto* w = dynamic_cast<TWinControl*>(c);
    // Controls without a window are skipped because their pixels are already part of this window's
    // surface.
    if (w == nullptr || !w->Visible()) continue;
    Compose(Dest, *w, {Offset.X + client.Left + w->Left(), Offset.Y + client.Top + w->Top()},
            inner);
  }
}

// Handles are made for hidden children too; Compose leaves those out later.
void CreateHandles(TWinControl& W) {
  W.HandleNeeded();
  for (TControl* c : TControlAccess::Children(W))
    if (auto* w = dynamic_cast<TWinControl*>(c)) CreateHandles(*w);
}
}  // namespace

std::unique_ptr<TBitmap> THeadlessBackend::CaptureForm(TForm& Form) {
  // The order matters: handles first, so that each window can have a surface, then painting and
  // presenting, and only then the copy.
  CreateHandles(Form);
  TFramework& fw = TFramework::Get();
  fw.PaintInvalid();
  fw.PresentPending();
  auto out = std::make_unique<TBitmap>(Form.Width(), Form.Height());
  ComposeWindow(Form, *out, {0, 0, Form.Width(), Form.Height()});
  return out;
}

// ---- what backends ask of windows ------------------------------------------------------------

void ComposeWindow(const TWinControl& W, TBitmap& Dest, const TRect& Clip) {
  // Limiting the clip to the bitmap keeps the row copies in Compose inside its memory, whatever
  // Clip the caller passes.
  const TRect clip = IntersectRect(Clip, {0, 0, Dest.Width(), Dest.Height()});
  Compose(Dest, W, {0, 0}, clip);
}

TWinControl& TopLevelControl(TWinControl& W) {
  TWinControl* t = &W;
  while (t->Parent() != nullptr) t = t->Parent();
  return *t;
}

// The top-level window's own position is not added, so the result is relative to that window. A
// control at Left 10 in a panel at Left 20, with client areas starting at 2 in the panel and 4 in
// the form, gives X = 2 + 10 + 4 + 20 = 36.
TPoint SurfaceOrigin(const TWinControl& W) {
  // The same walk as Compose: a child's surface lies at its position in its parent's client
  // area.
  TPoint p{0, 0};
  for (const TWinControl* c = &W; c->Parent() != nullptr; c = c->Parent()) {
    const TRect client = c->Parent()->ClientArea();
    p.X += client.Left + c->Left();
    p.Y += client.Top + c->Top();
  }
  return p;
}

TWinControl* WindowControl(HWND Wnd) {
  detail::TWindowEntry* e = TFramework::Get().Window(Wnd);
  return e != nullptr ? e->Control : nullptr;
}

TWindowTraits WindowTraits(HWND Wnd) {
  TWindowTraits t;
  TWinControl* c = WindowControl(Wnd);
  // An unknown handle yields the default traits, and a control that is no form yields only its
  // class name.
  if (c == nullptr) return t;
  t.ClassName = c->ClassName();
  auto* f = dynamic_cast<TForm*>(c);
  if (f == nullptr) return t;
  t.Form = true;
  t.Popup = TControlAccess::ShowsWithoutActivation(*f);
  t.Modal = f->Modal();
  // The two traits are independent: bsDialog and bsToolWindow set both, bsSingle only fixes the
  // size, and bsSizeToolWin only drops the minimize and maximize buttons.
  t.FixedSize = f->BorderStyle() == bsDialog || f->BorderStyle() == bsSingle ||
                f->BorderStyle() == bsToolWindow;
  t.NoMinMax = f->BorderStyle() == bsDialog || f->BorderStyle() == bsToolWindow ||
               f->BorderStyle() == bsSizeToolWin;
  if (t.Modal || t.Popup) {
    TForm* owner = dynamic_cast<TForm*>(f->Owner());
    // A form owned by something other than a form, or by itself, falls back on the main form. A
    // form is never reported as its own owner, and an owner without a handle leaves t.Owner at its
    // default.
    if (owner == nullptr || owner == f) owner = Application().MainForm();
    if (owner != nullptr && owner != f && owner->HandleAllocated()) t.Owner = owner->Handle();
  }
  return t;
}

}  // namespace kyt

// ---- the desktop as the backend reports it ---------------------------------------------------

namespace kyt {

Integer TScreen::PixelsPerInch() const {
  return Backend().PixelsPerInch();
}

Integer TScreen::Width() const {
  return Backend().ScreenWidth();
}

Integer TScreen::Height() const {
  return Backend().ScreenHeight();
}

// ---- input injection --------------------------------------------------------------------------

TPoint THeadlessBackend::ScreenPointOf(TControl& Control, Integer X, Integer Y) const {
  return Control.ClientToScreen({X, Y});
}

// The messages are processed before the return, so a caller can check the effect of the event at
// once.
void THeadlessBackend::Inject(const TInputEvent& Event) {
  PostInputEvent(Event);
  Application().ProcessMessages();
}

void THeadlessBackend::Pointer(TInputKind Kind, TPoint ScreenPos, TMouseButton Button,
                               Integer Delta) {
  // Anything but a move happens where the pointer is: it moves there first.
  if (Kind == ikMouseMove) {
    FCursorPos = ScreenPos;
  } else if (ScreenPos != FCursorPos) {
    // The inner call sets FCursorPos, so this goes one level deep. A click at (30, 40) with the
    // pointer at (0, 0) thus sends a move, a press and a release.
    Pointer(ikMouseMove, ScreenPos, mbLeft, 0);
  }
  TInputEvent e;
  e.Kind = Kind;
  e.ScreenPos = ScreenPos;
  e.Button = Button;
  e.WheelDelta = Delta;
  Inject(e);
}

void THeadlessBackend::MouseMove(TControl& Control, Integer X, Integer Y) {
  MouseMove(ScreenPointOf(Control, X, Y));
}

void THeadlessBackend::MouseMove(TPoint ScreenPos) {
  Pointer(ikMouseMove, ScreenPos, mbLeft, 0);
}

void THeadlessBackend::MouseDown(TControl& Control, TMouseButton Button, Integer X, Integer Y) {
  MouseDown(Button, ScreenPointOf(Control, X, Y));
}

void THeadlessBackend::MouseDown(TMouseButton Button, TPoint ScreenPos) {
  Pointer(ikMouseDown, ScreenPos, Button, 0);
}

void THeadlessBackend::MouseUp(TControl& Control, TMouseButton Button, Integer X, Integer Y) {
  MouseUp(Button, ScreenPointOf(Control, X, Y));
}

void THeadlessBackend::MouseUp(TMouseButton Button, TPoint ScreenPos) {
  Pointer(ikMouseUp, ScreenPos, Button, 0);
}

void THeadlessBackend::Click(TControl& Control, Integer X, Integer Y, TMouseButton Button) {
  // The point is converted once, so the release comes at the same screen position even if the
  // press moves the control.
  Click(ScreenPointOf(Control, X, Y), Button);
}

void THeadlessBackend::Click(TPoint ScreenPos, TMouseButton Button) {
  MouseDown(Button, ScreenPos);
  MouseUp(Button, ScreenPos);
}

void THeadlessBackend::DoubleClick(TControl& Control, Integer X, Integer Y) {
  DoubleClick(ScreenPointOf(Control, X, Y));
}

// No event kind of its own is sent: it is two full clicks at one point, without advancing the
// virtual clock between them.
void THeadlessBackend::DoubleClick(TPoint ScreenPos) {
  Click(ScreenPos);
  Click(ScreenPos);
}

void THeadlessBackend::MouseWheel(TControl& Control, Integer Delta, Integer X, Integer Y) {
  MouseWheel(Delta, ScreenPointOf(Control, X, Y));
}

void THeadlessBackend::MouseWheel(Integer Delta, TPoint ScreenPos) {
  Pointer(ikMouseWheel, ScreenPos, mbLeft, Delta);
}

void THeadlessBackend::KeyEvent(TInputKind Kind, Word Key, Char C) {
  TInputEvent e;
  e.Kind = Kind;
  e.Key = Key;
  e.CharCode = C;
  Inject(e);
}

void THeadlessBackend::Hold(Word Key) {
  // A key held down and pressed again is listed once, so a single KeyUp removes it.
  if (std::find(FHeldKeys.begin(), FHeldKeys.end(), Key) == FHeldKeys.end())
    FHeldKeys.push_back(Key);
}

void THeadlessBackend::KeyDown(Word Key) {
  Hold(Key);
  KeyEvent(ikKeyDown, Key, 0);
}

void THeadlessBackend::KeyUp(Word Key) {
  // The key leaves the list first, so handlers of the key-up already find it released.
  std::erase(FHeldKeys, Key);
  KeyEvent(ikKeyUp, Key, 0);
}

void THeadlessBackend::Character(Char C) {
  KeyEvent(ikChar, 0, C);
}

void THeadlessBackend::KeyDown(Word Key, Char Sent) {
  Hold(Key);
  TInputEvent down;
  down.Kind = ikKeyDown;
  down.Key = Key;
  // Posted without processing, so that the character is already queued behind the key when the
  // handlers run.
  PostInputEvent(down);
  TInputEvent c;
  c.Kind = ikChar;
  c.CharCode = Sent;
  Inject(c);
}

void THeadlessBackend::PressKey(Word Key, TShiftState Shift, Char Sent) {
  static constexpr std::pair<TShiftStateFlag, Word> kModifiers[] = {
      {ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}};
  std::vector<Word> pressed;
  for (auto [flag, vk] : kModifiers) {
    // Modifiers the caller already holds are neither pressed again nor released at the end. With
    // Ctrl held, a Shift state of Ctrl and Shift presses and releases only Shift.
    if (Shift.Contains(flag) &&
        std::find(FHeldKeys.begin(), FHeldKeys.end(), vk) == FHeldKeys.end()) {
      KeyDown(vk);
      pressed.push_back(vk);
    }
  }
  if (Sent != 0) {
    KeyDown(Key, Sent);
  } else {
    KeyDown(Key);
  }
  KeyUp(Key);
  // The modifiers come up in reverse order, after the key itself, so that the key's release still
  // happens under them.
  for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) KeyUp(*it);
}

namespace {
// The key of a character on a US keyboard and whether Shift is needed; Key 0 for none.
struct TKeyOfChar {
  Word Key = 0;
  bool Shift = false;
  Char CharCode = 0;
};

TKeyOfChar KeyOfChar(Char C) {
  // Virtual key codes of letters and digits equal the ASCII capitals and digits, so both 'a' and
  // 'A' give key 'A' and differ only in Shift.
  if (C >= u'a' && C <= u'z') return {static_cast<Word>(C - u'a' + u'A'), false, C};
  if (C >= u'A' && C <= u'Z') return {static_cast<Word>(C), true, C};
  if (C >= u'0' && C <= u'9') return {static_cast<Word>(C), false, C};
  static constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";
  // The position in the string is the digit: '@' at index 2 gives key '2' with Shift. Stopping at
  // 10 leaves out the terminating zero.
  for (int d = 0; d < 10; ++d)
    if (C == kShiftedDigits[d]) return {static_cast<Word>(u'0' + d), true, C};
  struct TPunct {
    Char Plain, Shifted;
    Word Key;
  };
  static constexpr TPunct kPunct[] = {
      {u'-', u'_', VK_OEM_MINUS},  {u'=', u'+', VK_OEM_PLUS}, {u',', u'<', VK_OEM_COMMA},
      {u'.', u'>', VK_OEM_PERIOD}, {u'/', u'?', VK_OEM_2},    {u';', u':', VK_OEM_1},
      {u'\'', u'"', VK_OEM_7},     {u'[', u'{', VK_OEM_4},    {u']', u'}', VK_OEM_6},
      {u'\\', u'|', VK_OEM_5},     {u'`', u'~', VK_OEM_3}};
  for (const TPunct& p : kPunct) {
    if (C == p.Plain) return {p.Key, false, C};
    if (C == p.Shifted) return {p.Key, true, C};
  }
  switch (C) {
    case u' ':
      return {VK_SPACE, false, C};
    case u'\r':
    case u'\n':
      // A line feed is sent as a carriage return, as the Enter key does. CR LF in a text therefore
      // presses Enter twice.
      return {VK_RETURN, false, u'\r'};
    case u'\t':
      return {VK_TAB, false, u'\t'};
    case u'\b':
      return {VK_BACK, false, u'\b'};
    default:
      return {0, false, C};
  }
}
}  // namespace

void THeadlessBackend::TypeText(const String& Text) {
  for (Char c : Text) {
    const TKeyOfChar k = KeyOfChar(c);
    if (k.Key == 0) {
      // A character without a key here, such as an accented letter, arrives as a character event
      // alone, with no key down or up.
      Character(c);
      continue;
    }
    // Shift goes down and up around each character that needs it, unless the caller holds it. The
    // character sent comes from the text, so 'a' stays 'a' under a held Shift.
    const bool pressShift =
        k.Shift && std::find(FHeldKeys.begin(), FHeldKeys.end(), VK_SHIFT) == FHeldKeys.end();
    if (pressShift) KeyDown(VK_SHIFT);
    KeyDown(k.Key, k.CharCode);
    KeyUp(k.Key);
    if (pressShift) KeyUp(VK_SHIFT);
  }
}

void THeadlessBackend::ResetInput() {
  // The held keys are forgotten without key-up events. FCursorPos and the virtual clock are not
  // reset here.
  FHeldKeys.clear();
  TFramework::Get().ResetInput();
}

}  // namespace kyt

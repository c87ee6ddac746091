// The window-system backend: the only way the controls reach a display, and the way input and
// timer ticks reach the controls.
//
// The framework keeps every window's pixels in a surface of its own (a 32-bit TBitmap of the
// client size) and tells the backend about windows by their handles: top-level windows
// (forms and windowed controls without a parent), child windows (placed in their parent's
// client area) and hidden windows (messages and timers only). The backend shows top-level
// windows, presents rectangles of surfaces, grabs the pointer, sets the cursor, beeps, keeps
// the clock and the timers, and posts what happens (pointer and key events, timer ticks) into
// the framework's queue with PostInputEvent and PostMessage. The framework itself routes
// input to controls: it finds the control under the pointer, keeps the mouse capture, sends
// enter and leave, detects double clicks and sends keys to the focused control.
//
// A backend that shows windows on a real display composes each top-level window's picture from
// the surfaces with ComposeWindow (as the headless CaptureForm does) and reports what the user
// does to the windows themselves (close, move, activation) as window events.
//
// THeadlessBackend, the default, needs no display: a virtual desktop of 1920 x 1080 pixels at
// 96 pixels per inch, a virtual clock that tests advance, readable surfaces, and an input
// injection API that feeds the same path real input takes.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls/messages.h"
#include "platform/controls/timer_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/screen.h"

namespace kyt {

class TControl;
class TForm;

enum TWindowKind : std::uint8_t { wkTopLevel, wkChild, wkHidden };

// An input event as a backend delivers it.
enum TInputKind : std::uint8_t {
  ikMouseMove,
  ikMouseDown,
  ikMouseUp,
  ikMouseWheel,
  ikKeyDown,
  ikKeyUp,
  ikChar,
  // Window events, for the form of window Wnd: the user asked to close it (TForm::Close), moved
  // or resized it to Bounds (applied without telling the backend back), activated it, or
  // activated another program's window (Wnd's form, when it is the active one, is active no
  // more: no form of the program has the keyboard until one is activated again); and the
  // pointer left every window of the program. A form disabled by a modal form refuses to close
  // or be activated: the modal form comes to the front instead. Last, another program destroyed
  // the window: its form is closed without asking OnCloseQuery (a modal form's loop ends with
  // mrCancel, a drop-down or menu closes as on a press outside it), and the backend shows it
  // in a new window when it is shown again.
  ikCloseRequest,
  ikWindowMoved,
  ikActivate,
  ikDeactivate,
  ikPointerLeft,
  ikWindowDestroyed
};
struct TInputEvent {
  TInputKind Kind = ikMouseMove;
  HWND Wnd = 0;                  // window events
  TRect Bounds;                  // ikWindowMoved: the new screen rectangle
  TPoint FrameOffset;            // ikWindowMoved: the client area's place in it (see below)
  TPoint ScreenPos;              // pointer events: the pointer's screen position
  TMouseButton Button = mbLeft;  // ikMouseDown, ikMouseUp
  Integer WheelDelta = 0;        // ikMouseWheel: WHEEL_DELTA per notch, + away from the user
  Word Key = 0;                  // ikKeyDown, ikKeyUp: virtual key
  // ikChar. A key's characters are posted right after its key-down, before anything else:
  // they belong to the window that key-down went to (controls.h, Keyboard).
  Char CharCode = 0;
};

class TBackend {
 public:
  virtual ~TBackend() = default;

  // ---- windows (Bounds: screen coordinates for top-level windows; for child windows the
  // parent window's coordinates, that is the parent's client coordinates moved by the parent's
  // ClientOffset (its border and bars lie before its client area); empty for hidden ones) ----
  // A top-level window's Bounds has the size of its client area; its Left and Top are those of
  // the frame a window manager puts around it (where the client area lies without one), as
  // desktop toolkits place windows. The backend reports with ikWindowMoved where the client
  // area lies from that corner (FrameOffset: the frame's left border and title bar; (0, 0)
  // without a frame), which the controls' screen coordinates take into account.
  virtual void CreateWindow(HWND Wnd, TWindowKind Kind, HWND Parent, const TRect& Bounds) = 0;
  virtual void DestroyWindow(HWND Wnd) = 0;
  virtual void MoveWindow(HWND Wnd, const TRect& Bounds) = 0;
  virtual void ShowWindow(HWND Wnd, bool Visible) = 0;
  virtual void SetWindowCaption(HWND Wnd, const String& Caption) = 0;
  // Shows Rect (client coordinates) of a window's surface.
  virtual void Present(HWND Wnd, const TBitmap& Surface, const TRect& Rect) = 0;

  // ---- pointer, cursor, sound ----
  // Pointer events go to the framework even outside the window while captured.
  virtual void SetCapture(HWND Wnd) = 0;
  virtual void ReleaseCapture() = 0;
  // The cursor to show (a handle of Screen().Cursors).
  virtual void SetCursor(HCURSOR Cursor) = 0;
  virtual void Beep(UINT Type) = 0;

  // ---- activation ----
  // The framework activated the form of top-level window Wnd on its own (a form shown, a press
  // in it, SetFocus), not at an ikActivate of the backend: the window takes the keyboard focus
  // (once it is shown), and with Raise also comes to the front of the windows (a modal form
  // brought forward when its disabled owner was asked for).
  virtual void ActivateWindow(HWND Wnd, bool Raise) = 0;

  // ---- clock and timers ----
  // Milliseconds since an arbitrary start.
  virtual UInt64 Now() = 0;
  // Starts (or restarts) a periodic timer whose ticks the backend posts as WM_TIMER to Wnd
  // with WParam = Id; false when it cannot.
  virtual bool StartTimer(HWND Wnd, UINT_PTR Id, UINT Interval) = 0;
  virtual void StopTimer(HWND Wnd, UINT_PTR Id) = 0;

  // ---- event delivery ----
  // Posts whatever has arrived, without waiting.
  virtual void PollEvents() = 0;
  // Waits until something arrives and posts it; false when nothing ever can (the headless
  // backend), which ends Application().Run.
  virtual bool WaitEvents() = 0;
  // Whether a user sits in front of it (modal forms, popup menus and nested loops then wait
  // for input instead of asking the responders).
  virtual bool Interactive() const = 0;

  // ---- the desktop (Screen() reports these) ----
  virtual Integer ScreenWidth() const { return 1920; }
  virtual Integer ScreenHeight() const { return 1080; }
  virtual Integer PixelsPerInch() const { return 96; }
};

// ---- for backends: what the framework knows of a window ----
class TWinControl;
// The control whose window Wnd is (nullptr for hidden windows and unknown handles).
TWinControl* WindowControl(HWND Wnd);
// How a top-level window wants to be treated by a window manager.
struct TWindowTraits {
  bool Form = false;       // a form (otherwise a parentless windowed control)
  bool Popup = false;      // drop-down list, menu or hint: no frame, no activation
  bool Modal = false;      // shown by ShowModal
  bool FixedSize = false;  // bsDialog, bsSingle, bsToolWindow: the user cannot resize it
  bool NoMinMax = false;   // bsDialog and the tool windows: no minimise and maximise boxes
  HWND Owner = 0;          // the window it belongs to (modal forms and popups), 0 for none
  String ClassName;        // the control's class name
};
TWindowTraits WindowTraits(HWND Wnd);
// Composes W's surface with the surfaces of its visible windowed descendants, each at its
// place and clipped to its parent's client area, into Dest (W's surface at (0, 0)); only the
// pixels within Clip are written. What a screen shows of W's window.
void ComposeWindow(const TWinControl& W, TBitmap& Dest, const TRect& Clip);
// The top-level control W lies in, and where W's surface lies in that control's surface.
TWinControl& TopLevelControl(TWinControl& W);
TPoint SurfaceOrigin(const TWinControl& W);
// The hint window shown now (nullptr when none). A hint shows after the pointer rests
// HintPause (500) ms of the backend's clock on a control with ShowHint and a Hint, and goes
// after HintHidePause (2500) ms, or when the pointer leaves the control, a button is pressed or
// a key goes down.
TForm* HintWindow();
inline constexpr Cardinal HintPause = 500;
inline constexpr Cardinal HintHidePause = 2500;

// The installed backend (a THeadlessBackend unless another was installed).
TBackend& Backend();
// Installs a backend; EInvalidOperation "Cannot change the backend while windows exist" when
// a window exists.
void SetBackend(std::unique_ptr<TBackend> NewBackend);
// Queues an input event (for backends; the framework routes it when it processes messages).
void PostInputEvent(const TInputEvent& Event);

// The headless backend.
class THeadlessBackend : public TBackend {
 public:
  THeadlessBackend();
  ~THeadlessBackend() override;

  void CreateWindow(HWND Wnd, TWindowKind Kind, HWND Parent, const TRect& Bounds) override;
  void DestroyWindow(HWND Wnd) override;
  void MoveWindow(HWND Wnd, const TRect& Bounds) override;
  void ShowWindow(HWND Wnd, bool Visible) override;
  void SetWindowCaption(HWND Wnd, const String& Caption) override;
  void Present(HWND Wnd, const TBitmap& Surface, const TRect& Rect) override;
  void SetCapture(HWND Wnd) override;
  void ReleaseCapture() override;
  void SetCursor(HCURSOR Cursor) override;
  void Beep(UINT Type) override;
  void ActivateWindow(HWND Wnd, bool Raise) override;
  UInt64 Now() override { return FNow; }
  bool StartTimer(HWND Wnd, UINT_PTR Id, UINT Interval) override;
  void StopTimer(HWND Wnd, UINT_PTR Id) override;
  void PollEvents() override;
  bool WaitEvents() override { return false; }
  bool Interactive() const override { return false; }

  // ---- the virtual clock ----
  // Moves the clock forward by Ms, firing every timer tick that falls due on the way in time
  // order (ticks due at the same moment in the order their timers were set); each tick is
  // posted as WM_TIMER and the queue processed at that moment, so a tick's handler sees the
  // clock at its own time. Then the queue is processed once more at the end time.
  void AdvanceTime(Cardinal Ms);
  // Makes every SetTimer fail (for the "no timer available" paths) or work again.
  void SetRefuseTimers(bool Value) { FRefuseTimers = Value; }
  bool RefuseTimers() const { return FRefuseTimers; }
  // Number of running timers (of all windows).
  Integer TimerCount() const { return static_cast<Integer>(FTimers.Count()); }

  // ---- what the windows show ----
  // The surface a control draws on: a windowed control's own surface (its handle is created
  // when needed); for a graphic control its parent's surface (its private surface while it
  // has no parent).
  const TBitmap& SurfaceOf(TControl& Control);
  // A form with all its visible windowed descendants composed at their places (each clipped
  // to its parent's client area): what a screen would show of the form's client area.
  std::unique_ptr<TBitmap> CaptureForm(TForm& Form);
  // Presented rectangles in order (handle and client rectangle), and their removal.
  struct TPresentRecord {
    HWND Wnd;
    TRect Rect;
  };
  const std::vector<TPresentRecord>& PresentLog() const { return FPresentLog; }
  void ClearPresentLog() { FPresentLog.clear(); }
  // MessageBeep calls in order.
  const std::vector<UINT>& BeepLog() const { return FBeepLog; }
  void ClearBeepLog() { FBeepLog.clear(); }
  // The cursor last set, the window holding the pointer grab (0: none), the windows last given
  // the focus and last brought to the front by ActivateWindow (0: none yet), and whether a
  // window exists and is shown.
  HCURSOR Cursor() const { return FCursor; }
  HWND CaptureWindow() const { return FCaptureWnd; }
  HWND ActivatedWindow() const { return FActivatedWnd; }
  HWND RaisedWindow() const { return FRaisedWnd; }
  Integer WindowCount() const { return static_cast<Integer>(FWindows.size()); }
  bool WindowShown(HWND Wnd) const;
  const String& WindowCaption(HWND Wnd) const;

  // ---- input injection ----
  // Each call posts the events a real pointer or keyboard would cause and processes the queue
  // before it returns. Positions are given in a control's client coordinates or in screen
  // coordinates (TPoint overloads). A press or release first moves the pointer to its
  // position (one move event when the pointer is elsewhere). Two presses of the same button
  // on the same control within 500 ms of the clock and 2 pixels make a double click: advance
  // the clock between clicks that should stay single.
  void MouseMove(TControl& Control, Integer X, Integer Y);
  void MouseMove(TPoint ScreenPos);
  void MouseDown(TControl& Control, TMouseButton Button, Integer X, Integer Y);
  void MouseDown(TMouseButton Button, TPoint ScreenPos);
  void MouseUp(TControl& Control, TMouseButton Button, Integer X, Integer Y);
  void MouseUp(TMouseButton Button, TPoint ScreenPos);
  // Press and release at one place.
  void Click(TControl& Control, Integer X, Integer Y, TMouseButton Button = mbLeft);
  void Click(TPoint ScreenPos, TMouseButton Button = mbLeft);
  // Two clicks at one place and one moment (the second press arrives as a double click).
  void DoubleClick(TControl& Control, Integer X, Integer Y);
  void DoubleClick(TPoint ScreenPos);
  // Turns the wheel by Delta (WHEEL_DELTA per notch, + away from the user) with the pointer
  // at the position.
  void MouseWheel(TControl& Control, Integer Delta, Integer X, Integer Y);
  void MouseWheel(Integer Delta, TPoint ScreenPos);
  TPoint CursorPos() const { return FCursorPos; }

  // A key goes down or up (VK_SHIFT, VK_CONTROL and VK_MENU hold their state for later keys
  // and mouse events until released); a character arrives (as typed text does after its key
  // went down).
  void KeyDown(Word Key);
  void KeyUp(Word Key);
  void Character(Char C);
  // A key goes down sending character Sent, both posted before the queue is processed, as a
  // keyboard delivers them: a handler of the key-down that runs a message loop (ShowModal,
  // say) finds the character waiting in that loop.
  void KeyDown(Word Key, Char Sent);
  // Down and up of one key with the given modifiers held around it (pressed before, released
  // after, those already down are left alone); with Sent (not 0) the key-down sends that
  // character as KeyDown(Key, Sent) does.
  void PressKey(Word Key, TShiftState Shift = {}, Char Sent = 0);
  // Types the text on a US keyboard: each character as key down with its character (as
  // KeyDown(Key, Sent)) and key up, with Shift held for capitals and shifted symbols; "\r" or
  // "\n" is Enter, "\t" Tab and "\b" Backspace. Characters without a key arrive as characters
  // only.
  void TypeText(const String& Text);

  // Releases held buttons and keys without any event and forgets the last press (so that a
  // test starts from a quiet keyboard and mouse).
  void ResetInput();

 private:
  struct TWindow {
    HWND Wnd;
    TWindowKind Kind;
    bool Shown = false;
    String Caption;
  };
  TPoint ScreenPointOf(TControl& Control, Integer X, Integer Y) const;
  void Inject(const TInputEvent& Event);
  void Pointer(TInputKind Kind, TPoint ScreenPos, TMouseButton Button, Integer Delta);
  void KeyEvent(TInputKind Kind, Word Key, Char C);
  void Hold(Word Key);
  std::vector<TWindow>::const_iterator FindWindow(HWND Wnd) const;
  void FireDueTimers(UInt64 Until);

  UInt64 FNow = 0;
  bool FRefuseTimers = false;
  TTimerList FTimers;
  std::vector<TWindow> FWindows;
  std::vector<TPresentRecord> FPresentLog;
  std::vector<UINT> FBeepLog;
  HCURSOR FCursor = 0;
  HWND FCaptureWnd = 0;
  HWND FActivatedWnd = 0;
  HWND FRaisedWnd = 0;
  TPoint FCursorPos{-1, -1};
  std::vector<Word> FHeldKeys;
};

// The installed backend as THeadlessBackend; EInvalidOperation "The installed backend is not
// headless" for another one.
THeadlessBackend& HeadlessBackend();

}  // namespace kyt

// Internal: the state of the control framework that its source files share (handle table,
// queue, timers, input state, focus, releases), and the framework's access to the protected
// members of controls. Not for use outside platform/controls.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/controls/backend.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

namespace kyt::detail {

// The framework's door into protected members of controls.
struct TControlAccess {
  static void WndProc(TControl& C, TMessage& M) { C.WndProc(M); }
  static UInt64 Serial(const TControl& C) { return C.FSerial; }
  static Integer& DispatchDepth(TControl& C) { return C.FDispatchDepth; }
  static bool& Clicked(TControl& C) { return C.FClicked; }
  static HWND HandleOf(const TWinControl& C) { return C.FHandle; }
  static bool Invalid(const TWinControl& C) { return C.FInvalid; }
  static void PaintHandler(TWinControl& C) { C.PaintHandler(); }
  static TBitmap* SurfaceIfAny(const TWinControl& C) { return C.FSurface.get(); }
  // Where the surface's pixel (0, 0) lies in the window.
  static TPoint SurfaceOffset(const TWinControl& C) { return C.FSurfaceRect.TopLeft(); }
  // Makes the surface hold the whole window from now on (for readers of all its pixels).
  static void KeepWholeSurface(TWinControl& C) {
    C.FWholeSurface = true;
    C.PlaceSurfaces();
  }
  static TBitmap& PrivateSurface(TGraphicControl& C);
  static const std::vector<TControl*>& Children(const TWinControl& C) { return C.FControls; }
  // The previewing form's key handlers; true when the key was set to 0.
  static bool FormKey(TForm& F, Word& Key, TShiftState Shift, bool Up) {
    Up ? F.KeyUp(Key, Shift) : F.KeyDown(Key, Shift);
    return Key == 0;
  }
  static bool FormKeyPress(TForm& F, Char& Key) {
    F.KeyPress(Key);
    return Key == 0;
  }
  static TCanvas& SurfaceCanvas(TWinControl& C) { return C.SurfaceCanvas(); }
  static void ActivateForm(TForm& F) { F.Activate(); }
  static void CloseWithoutWindow(TForm& F) { F.CloseWithoutWindow(); }
  static bool ShowsWithoutActivation(const TForm& F) { return F.FShowsWithoutActivation; }
  static void Defocus(TForm& F, TWinControl* W) { F.Defocus(W); }
  static void SetActiveSerial(TForm& F, UInt64 S) { F.FActiveSerial = S; }
  static UInt64 ActiveSerial(const TForm& F) { return F.FActiveSerial; }
  static void ForgetEnteredInside(TForm& F, const TWinControl* W) { F.ForgetEnteredInside(W); }
  static bool Destroying(const TWinControl& W) { return W.FDestroying; }
  static UInt64& DropDownOpener(TDropDownForm& F) { return F.FOpener; }
};

// Whether a drop-down window shown under C is open (dropdown.cpp): C's keys are then the
// list's, and its form's KeyPreview hears none of them.
bool ListOpenFor(const TWinControl& C);

// A window's rectangle in its parent's window (the parent's client offset included), or on
// the screen for a window without a parent: what the backend is told.
TRect WindowRectInParent(const TWinControl& W);

// The caret's part in painting and in the life of windows (caret.cpp): it is taken off the
// surface before the owner repaints and put back after; a resized surface has lost it; a
// destroyed window loses it.
void CaretBeforePaint(HWND Wnd);
void CaretAfterPaint(HWND Wnd);
void CaretSurfaceReset(HWND Wnd);
void CaretWindowDestroyed(HWND Wnd);

// The popup menus' part in the life of forms (menus.cpp): the open menus that belong to F (F
// or a component on it owns the menu, the control it popped up for lies on F, or F was the
// acting form when it popped up: a control of F or the program opened it with Popup) close
// without a choice when F closes, hides or goes; menus of other forms stay open. When the
// application terminates, every open menu closes so.
void CloseMenusOfForm(const TForm& F);
// F is shown in front of the other forms (or made modal): the open menus that do not belong to
// F close without a choice, so that the keys go to F.
void CloseMenusBehindForm(const TForm& F);
void CloseAllMenus();

// Counts a control as being in a message handler for the guard's lifetime, so that a Release
// waits for it, and keeps it on the framework's stack of handlers running (Dispatching). A
// form's own handlers (OnShow, OnHide, OnClose, OnCloseQuery) run under a guard of the form.
class TDispatchGuard {
 public:
  explicit TDispatchGuard(TControl& C);
  ~TDispatchGuard();
  TDispatchGuard(const TDispatchGuard&) = delete;
  TDispatchGuard& operator=(const TDispatchGuard&) = delete;

 private:
  TControl& FControl;
};

// Puts an entry on the framework's stack of handlers running (Dispatching) for its lifetime,
// without counting a handler of the control: the form a chosen menu item's OnClick acts for, or
// TFramework::kNestedLoop.
class TActingScope {
 public:
  explicit TActingScope(UInt64 Entry);
  ~TActingScope();
  TActingScope(const TActingScope&) = delete;
  TActingScope& operator=(const TActingScope&) = delete;
};

// Runs F inside a destructor: an exception raised by a handler that F calls (an OnExit, an
// OnResize of a sibling laid out again ...) goes to the application's exception handling
// instead of leaving the destructor.
template <class F>
void InDestructor(F&& Fn) noexcept {
  try {
    Fn();
  } catch (...) {
    try {
      Application().HandleException(nullptr);
    } catch (...) {
      // A handler that rethrows cannot be obeyed here.
    }
  }
}

struct TWindowEntry {
  TWindowKind Kind = wkHidden;
  HWND Parent = 0;
  TWndMethod Proc;                 // hidden windows
  UInt64 ActsFor = 0;              // hidden windows: the control they run for, by serial
  TWinControl* Control = nullptr;  // windows of controls
  TPoint FrameOffset;              // top-level windows: the client area from the frame's corner
};

// An entry of the queue: a message for a window, or an input event.
struct TQueueEntry {
  bool IsInput = false;
  HWND Wnd = 0;
  TMessage Message;
  TInputEvent Input;
  Cardinal Time = 0;
};

class TFramework {
 public:
  // The one instance (never destroyed, so that controls deleted at program exit still find
  // it).
  static TFramework& Get();

  // ---- threads ----
  void CheckThread() const;

  // ---- controls by weak reference ----
  UInt64 RegisterControl(TControl* C);
  void UnregisterControl(UInt64 Serial);
  TControl* ControlBySerial(UInt64 Serial) const;
  static UInt64 SerialOf(const TControl* C) { return C ? TControlAccess::Serial(*C) : 0; }

  // ---- backend ----
  TBackend& Backend();
  void SetBackend(std::unique_ptr<TBackend> B);

  // ---- handle table ----
  HWND NewWindow(TWindowKind Kind, HWND Parent, TWndMethod Proc, TWinControl* Control,
                 const TRect& Bounds);
  // Kills the window's timers, drops its queued messages, forgets the handle.
  void DeleteWindow(HWND Wnd);
  TWindowEntry* Window(HWND Wnd);
  std::size_t WindowCount() const { return FWindows.size(); }
  // Delivers a message to a window's procedure (hidden window or control); false for an
  // unknown handle.
  bool Deliver(HWND Wnd, TMessage& M);

  // ---- timers ----
  UINT_PTR SetTimer(HWND Wnd, UINT_PTR Id, UINT Elapse);
  bool KillTimer(HWND Wnd, UINT_PTR Id);
  bool TimerExists(HWND Wnd, UINT_PTR Id) const;

  // ---- queue ----
  void Post(TQueueEntry E);
  void PostInput(const TInputEvent& E);
  // Handles one round: what the backend has, the queue as it stood, painting, releases.
  // True when messages are still queued (posted during the round).
  bool ProcessRound();
  Cardinal MessageTime() const { return FMessageTime; }

  // ---- painting and presentation ----
  void NoteInvalid() { ++FInvalidCount; }
  void PaintInvalid();
  void NotePresent(HWND Wnd);
  void PresentPending();

  // ---- releases ----
  void QueueRelease(TControl* C);
  void RunReleases();
  bool ReleasePending(UInt64 Serial) const {
    return std::find(FPendingReleases.begin(), FPendingReleases.end(), Serial) !=
           FPendingReleases.end();
  }

  // ---- input routing ----
  void RouteInput(const TInputEvent& E);
  TControl* CaptureControl() const { return ControlBySerial(FCapture); }
  void SetCaptureControl(TControl* C);
  // While a button release that ended a mouse capture is delivered: the control that held it
  // (the release is still its own though the capture is gone); nullptr otherwise.
  TControl* CaptureEnding() const { return ControlBySerial(FCaptureEnding); }
  TControl* MouseControl() const { return ControlBySerial(FMouseControl); }
  bool KeyDown(Word VirtKey) const { return FKeys[VirtKey & 0xFF] != 0; }
  Word MouseKeys() const;
  TPoint CursorPos() const { return FCursorPos; }
  void ResetInput();
  void UpdateCursor();

  // ---- focus and forms ----
  TWinControl* FocusedControl() const;
  // Moves the actual focus (WM_KILLFOCUS / WM_SETFOCUS).
  void SetFocusedControl(TWinControl* C);
  // W is being deleted: when it holds the focus or its form's active control (itself or a
  // child), the form takes them over (the form gets WM_SETFOCUS when it is active); W gets no
  // message.
  void DropFocusOfDying(TWinControl* W);
  // Forms in z-order (front last), the modal stack.
  std::vector<UInt64> FormOrder;
  std::vector<UInt64> ModalStack;
  TForm* ActiveForm() const;
  // Makes F the active form; the backend is told unless F is the form its own ikActivate is
  // activating.
  void SetActiveForm(TForm* F);
  // Whether input, activation and focus may reach F: no modal form is shown, or F is the top
  // modal form or a form shown in front of it.
  bool FormAcceptsInput(const TForm* F) const;
  // What a request for a form that a modal form disables gives instead: the top modal form
  // comes to the front and is activated.
  void BringModalFormToFront();
  void BringFormToFront(TForm* F);
  void RemoveForm(TForm* F);

  // The controls whose message handlers run now, by weak reference, the innermost last. A
  // nested message loop puts kNestedLoop on it while it runs: what it handles (a timer's tick,
  // the person's input) is no part of the handlers that run around the loop.
  std::vector<UInt64> Dispatching;
  static constexpr UInt64 kNestedLoop = ~UInt64{0};
  // The form that what runs now acts for: that of the innermost control whose handler runs
  // inside the innermost nested loop (a drop-down or menu window passes it on to the control
  // under it), else the active form.
  TForm* ActingForm() const;

  // Called by ~TControl: capture, pointer, focus, double-click memory.
  void ControlDestroyed(TControl* C);

  // The window whose bounds the user is changing now (its new bounds are not sent back).
  HWND UserMovedWindow() const { return FUserMoved; }
  // Keys go to this control instead of the focused one while it is set (an open menu window).
  void SetKeyGrab(TControl* C) { FKeyGrab = SerialOf(C); }
  TControl* KeyGrab() const { return ControlBySerial(FKeyGrab); }

  // ---- hints (hints.cpp) ----
  // The pointer is over Hit now (after enter and leave were sent); a press or a key hides the
  // hint.
  void HintPointerAt(TControl* Hit);
  void HintCancel();
  TForm* HintWindow() const;

 private:
  TFramework();
  void DispatchEntry(TQueueEntry& E);
  void RouteMouse(const TInputEvent& E);
  void RouteKey(const TInputEvent& E);
  // The control keys go to now: the key grab, else the focused control, else the active form.
  TWinControl* KeyTarget() const;
  void RouteWindowEvent(const TInputEvent& E);
  void UpdateMouseControl(TControl* Hit);
  TForm* FormAt(TPoint ScreenPos) const;
  void SendTo(TControl* C, UINT Msg, WPARAM W, LPARAM L, TMessage* Out = nullptr);

  std::thread::id FUiThread;
  UInt64 FNextSerial = 1;
  std::unordered_map<UInt64, TControl*> FControls;
  std::unique_ptr<TBackend> FBackend;
  HWND FNextHandle = 1;
  std::unordered_map<HWND, TWindowEntry> FWindows;
  std::vector<std::pair<HWND, UINT_PTR>> FTimers;
  std::deque<TQueueEntry> FQueue;
  Cardinal FMessageTime = 0;
  Integer FInvalidCount = 0;
  std::vector<HWND> FPendingPresent;
  std::vector<UInt64> FPendingReleases;

  // input state
  UInt64 FCapture = 0;
  UInt64 FCaptureEnding = 0;
  UInt64 FMouseControl = 0;
  UInt64 FFocus = 0;
  UInt64 FActiveForm = 0;
  UInt64 FBackendActivation = 0;  // the form an ikActivate is activating
  TPoint FCursorPos{-1, -1};
  Byte FKeys[256] = {};
  // The characters a key-down sends belong to the window the key-down went to: the key-down
  // that may still send them (its number; 0 when none may) and that window (0 when they go
  // nowhere: the key-down was taken, or went to no window). Any other input ends the claim.
  struct {
    UInt64 KeyDown = 0;
    UInt64 Owner = 0;
  } FCharClaim;
  UInt64 FKeyDownCount = 0;
  struct {
    UInt64 Target = 0;
    TMouseButton Button = mbLeft;
    Cardinal Time = 0;
    TPoint Pos;
  } FLastPress;
  HCURSOR FShownCursor = 0;
  HWND FUserMoved = 0;
  UInt64 FKeyGrab = 0;
  // hints
  UInt64 FHintControl = 0;  // the control the pointer rests on
  UInt64 FHintWindow = 0;   // the hint window shown
  HWND FHintTimerWnd = 0;   // hidden window of the hint timers, while one runs
  bool FHintDone = false;   // the hint of FHintControl was shown or cancelled
  void HintTimer(TMessage& M);
  void StopHintTimer();
  void StartHintTimer(UINT Ms);
};

}  // namespace kyt::detail

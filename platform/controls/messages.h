// Window messages of the control framework: handles, message numbers, the message record and
// its typed views, virtual-key codes, key and button flags, and the window functions that
// hidden windows and timers use.
//
// Handles are numbers from the framework's handle table, never pointers; 0 is no window. A
// message sent or posted to a handle that no longer exists is dropped (SendMessage gives 0).
// The queue, the timers and the handle table belong to the user-interface thread: calling
// these functions from another thread is a programming error, caught by an assertion in
// debug builds.
//
// Timers are periodic until killed; an interval below USER_TIMER_MINIMUM (10 ms) runs at
// 10 ms. Every tick arrives as WM_TIMER (WParam = the timer's identifier) through the window
// procedure. Time is the backend's clock in milliseconds (a virtual clock under the headless
// backend, see backend.h); GetTickCount and GetMessageTime read it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/sets.h"
#include "platform/rtl/types.h"

namespace kyt {

using HWND = std::uintptr_t;
using UINT = Cardinal;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

// ---- message numbers -----------------------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_SIZE = 0x0005;  // WParam SIZE_RESTORED, LParam MakeLParam(width, height)
inline constexpr UINT WM_SETFOCUS = 0x0007;     // WParam: the window that lost the focus
inline constexpr UINT WM_KILLFOCUS = 0x0008;    // WParam: the window that gets the focus
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;   // WParam 0 next / 1 previous control
inline constexpr UINT WM_CONTEXTMENU = 0x007B;  // LParam: screen position, (-1, -1) from keys
inline constexpr UINT WM_GETDLGCODE = 0x0087;   // Result: DLGC_ flags
inline constexpr UINT WM_KEYDOWN = 0x0100;      // WParam virtual key, LParam key data
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;   // WParam the character
inline constexpr UINT WM_TIMER = 0x0113;  // WParam the timer's identifier
// Scroll bar input (see TWMScroll): WParam the SB_ code in its low word and, for SB_THUMBTRACK
// and SB_THUMBPOSITION, the 32-bit thumb position in bits 16 to 47; LParam 0 for the window's
// own bars.
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;  // WParam MK_ flags, LParam client position
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// WParam: MK_ flags in the low word, the signed wheel delta in the high word; LParam: screen
// position.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Whether Msg is a pointer move or a button message (WM_MOUSEMOVE .. WM_MBUTTONDBLCLK).
constexpr bool IsMouseMessage(UINT Msg) {
  return Msg >= WM_MOUSEMOVE && Msg <= WM_MBUTTONDBLCLK;
}
inline constexpr UINT WM_USER = 0x0400;

// Messages of the control framework itself (no window-system meaning).
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ENTER = CM_BASE + 1;       // the focus came into the control or a child
inline constexpr UINT CM_EXIT = CM_BASE + 2;        // the focus left it and all its children
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 3;  // the pointer moved onto the control
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 4;  // the pointer left it
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 5;  // after Enabled changed
// Free for controls that announce something to their siblings; by convention WParam carries a
// group number and LParam the sending control.
inline constexpr UINT CM_BUTTONPRESSED = CM_BASE + 6;
// Sent to a shown drop-down form (see TForm::SetShowsWithoutActivation) when a mouse press
// falls outside it, before the press is routed; LParam: the press's screen point. WParam 1:
// another program destroyed the form's window, which closes it wherever the pointer is.
inline constexpr UINT CM_CANCELPOPUP = CM_BASE + 7;
// Enter or Escape that the focused control does not want (its WM_GETDLGCODE answer lacks
// DLGC_WANTALLKEYS): its form passes it to every control (WParam the key, LParam the key
// data) until one sets Result to non-zero (a default or cancel button); such a key goes no
// further.
inline constexpr UINT CM_DIALOGKEY = CM_BASE + 8;
// Alt with a letter or digit that the focused control left alone: its form passes the
// character (WParam, upper case) to every control, children included, until one whose caption
// has it as its accelerator ("&M") acts and sets Result to non-zero (a button clicks, a label
// focuses its FocusControl); the key's character goes no further then.
inline constexpr UINT CM_DIALOGCHAR = CM_BASE + 9;

// Notifications a control receives before the plain message of the same number (CN_BASE +
// message): a key reaches the focused control as CN_KEYDOWN first; when that leaves Result at
// 0, WM_KEYDOWN follows (and KeyDown with it).
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;

inline constexpr WPARAM SIZE_RESTORED = 0;

// ---- scroll bars ----------------------------------------------------------------------------
// The bars of a window (SB_BOTH: both at once).
inline constexpr Integer SB_HORZ = 0;
inline constexpr Integer SB_VERT = 1;
inline constexpr Integer SB_BOTH = 3;
// What the user did to a scroll bar (WM_HSCROLL, WM_VSCROLL): a line or a page towards the
// start or the end (an arrow, the track beside the thumb), the thumb dragged (every move) and
// released, the start or the end, and the end of the input (after every release).
inline constexpr Word SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1,
                      SB_PAGEUP = 2, SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3,
                      SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
                      SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;

// ---- WM_GETDLGCODE answers ------------------------------------------------------------------
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// ---- key and button flags of mouse messages -------------------------------------------------
inline constexpr Word MK_LBUTTON = 0x0001;
inline constexpr Word MK_RBUTTON = 0x0002;
inline constexpr Word MK_SHIFT = 0x0004;
inline constexpr Word MK_CONTROL = 0x0008;
inline constexpr Word MK_MBUTTON = 0x0010;

// One notch of the mouse wheel.
inline constexpr Integer WHEEL_DELTA = 120;

// ---- virtual-key codes ----------------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A' = 65, '0' = 48).
inline constexpr Word VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08,
                      VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                      VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B,
                      VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
                      VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
                      VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61,
                      VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63, VK_NUMPAD4 = 0x64, VK_NUMPAD5 = 0x65,
                      VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67, VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69,
                      VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
                      VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72,
                      VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77,
                      VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B, VK_OEM_1 = 0xBA,
                      VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
                      VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
                      VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_APPS = 0x5D;

// ---- mouse buttons and shift state ----------------------------------------------------------
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateFlag, 8>;

// The shift state of mouse-message key flags (MK_), with Alt from the keyboard state.
TShiftState KeysToShiftState(Word Keys);
// The shift state of a key message's key data (bit 29 = Alt) with Shift and Ctrl from the
// keyboard state.
TShiftState KeyDataToShiftState(LPARAM KeyData);
// Whether Key is the accelerator of Caption: the character after its first single '&' ("&&"
// stands for '&' itself), compared without regard to the case of A-Z.
bool IsAccel(Char Key, const String& Caption);

// ---- results of modal dialogs and message boxes ---------------------------------------------
using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// ---- the message record and its typed views -------------------------------------------------
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Packs two 16-bit values (the low and the high word) into an LPARAM, as mouse positions and
// sizes travel; LoWord / HiWord take them apart again (as unsigned 16-bit values).
constexpr LPARAM MakeLParam(Integer Lo, Integer Hi) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(Hi & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(Lo & 0xFFFF));
}
constexpr Word LoWord(std::uintptr_t V) {
  return static_cast<Word>(V & 0xFFFF);
}
constexpr Word HiWord(std::uintptr_t V) {
  return static_cast<Word>((V >> 16) & 0xFFFF);
}

// A view of a TMessage through the fields of one kind of message. Views read and write the
// message they were made from.
class TMessageView {
 public:
  explicit TMessageView(TMessage& M) : FMessage(M) {}
  UINT Msg() const { return FMessage.Msg; }
  LRESULT Result() const { return FMessage.Result; }
  void SetResult(LRESULT Value) { FMessage.Result = Value; }
  TMessage& Message() const { return FMessage; }

 private:
  TMessage& FMessage;
};

// Mouse messages (WM_MOUSEMOVE, button down, up and double click): key flags and the position
// in the receiving control's client coordinates (signed 16 bits each).
class TWMMouse : public TMessageView {
 public:
  using TMessageView::TMessageView;
  Word Keys() const { return LoWord(Message().WParam); }
  SmallInt XPos() const { return static_cast<SmallInt>(LoWord(Message().LParam)); }
  SmallInt YPos() const { return static_cast<SmallInt>(HiWord(Message().LParam)); }
  TPoint Pos() const { return {XPos(), YPos()}; }
};

// WM_MOUSEWHEEL: key flags, the signed delta (WHEEL_DELTA per notch, positive away from the
// user) and the pointer's screen position.
class TWMMouseWheel : public TMessageView {
 public:
  using TMessageView::TMessageView;
  Word Keys() const { return LoWord(Message().WParam); }
  SmallInt WheelDelta() const { return static_cast<SmallInt>(HiWord(Message().WParam)); }
  SmallInt XPos() const { return static_cast<SmallInt>(LoWord(Message().LParam)); }
  SmallInt YPos() const { return static_cast<SmallInt>(HiWord(Message().LParam)); }
  TPoint Pos() const { return {XPos(), YPos()}; }
};

// Key messages (WM_KEYDOWN, WM_KEYUP, WM_CHAR, CN_KEYDOWN, CN_KEYUP): the virtual key (the
// character for WM_CHAR) and the key data. Setting CharCode to 0 stops the key.
class TWMKey : public TMessageView {
 public:
  using TMessageView::TMessageView;
  Word CharCode() const { return static_cast<Word>(Message().WParam); }
  void SetCharCode(Word Value) { Message().WParam = Value; }
  LPARAM KeyData() const { return Message().LParam; }
};

// WM_TIMER: the timer's identifier.
class TWMTimer : public TMessageView {
 public:
  using TMessageView::TMessageView;
  UINT_PTR TimerID() const { return Message().WParam; }
};

// WM_SIZE: the new client size.
class TWMSize : public TMessageView {
 public:
  using TMessageView::TMessageView;
  WPARAM SizeType() const { return Message().WParam; }
  Integer Width() const { return LoWord(Message().LParam); }
  Integer Height() const { return HiWord(Message().LParam); }
};

// WM_HSCROLL and WM_VSCROLL: the SB_ code and, for the thumb codes, the position.
class TWMScroll : public TMessageView {
 public:
  using TMessageView::TMessageView;
  Word ScrollCode() const { return LoWord(Message().WParam); }
  Integer Pos() const {
    return static_cast<Integer>(static_cast<std::uint32_t>(Message().WParam >> 16));
  }
};
// The WParam of a scroll message.
static_assert(sizeof(WPARAM) >= 8, "scroll messages carry a 32-bit position above the code");
constexpr WPARAM MakeScrollWParam(Word Code, Integer Pos = 0) {
  return static_cast<WPARAM>(Code) | (static_cast<WPARAM>(static_cast<std::uint32_t>(Pos)) << 16);
}

// ---- window functions -----------------------------------------------------------------------

// A window procedure: handles the message and sets its Result.
using TWndMethod = std::function<void(TMessage& Message)>;

class TControl;

// Creates a hidden window whose procedure is Method and returns its handle. Hidden windows
// receive messages and timers only. With For, the control that keeps the window (for a timer of
// its own), what Method runs counts as a message handler of that control while the control
// exists: a popup menu it opens belongs to the control's form, and a Release of the control
// waits for it.
HWND AllocateHWnd(TWndMethod Method, TControl* For = nullptr);
// Destroys a hidden window: its timers are killed and the messages queued for it dropped.
// Unknown handles are ignored.
void DeallocateHWnd(HWND Wnd);

// Holds a hidden window for the lifetime of an object (releases it in its destructor, so a
// constructor that raises later leaves no window behind).
class TAllocatedHWnd {
 public:
  TAllocatedHWnd() = default;
  explicit TAllocatedHWnd(TWndMethod Method, TControl* For = nullptr)
      : FHandle(AllocateHWnd(std::move(Method), For)) {}
  ~TAllocatedHWnd() { DeallocateHWnd(FHandle); }
  TAllocatedHWnd(const TAllocatedHWnd&) = delete;
  TAllocatedHWnd& operator=(const TAllocatedHWnd&) = delete;
  HWND Handle() const { return FHandle; }

 private:
  HWND FHandle = 0;
};

inline constexpr UINT USER_TIMER_MINIMUM = 10;

// Starts (or restarts with the new interval) timer IDEvent of window Wnd. Returns IDEvent (1
// for identifier 0) or 0 when no timer can be had: an unknown window, or a backend that
// refuses (the headless backend can be told to refuse every timer).
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse);
// Stops a timer and drops its ticks still queued; false when there was no such timer.
bool KillTimer(HWND Wnd, UINT_PTR IDEvent);

// The default handling of a message: does nothing and gives 0.
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Calls the window's procedure at once and returns the message's Result (0 for an unknown
// window). An exception raised by the procedure goes to Application().HandleException.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Queues the message for the window; it is delivered by the next ProcessMessages. False for
// an unknown window.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Whether the handle names a window that exists.
bool IsWindow(HWND Wnd);

// Milliseconds of the backend's clock (wraps after 2^32 ms).
Cardinal GetTickCount();
// The clock time at which the message being handled was queued.
Cardinal GetMessageTime();

// Sounds a beep of the given kind (0xFFFFFFFF or 0xFFFF: the simple beep); the headless
// backend records it in its beep log. Always true.
bool MessageBeep(UINT Type);

// State of a key from the messages handled so far: bit 15 set (a negative value) while the
// key is down. VK_LBUTTON, VK_RBUTTON and VK_MBUTTON give the mouse buttons.
SmallInt GetKeyState(Integer VirtKey);

}  // namespace kyt

// Internal to the X11 backend: its state, shared by x11backend.cpp and x11clipboard.cpp.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/controls/backend.h"
#include "platform/graphics/clipboard.h"
#include "platform/x11/x11backend.h"

namespace kyt {
class TCursorImage;
}

namespace kyt::detail {

class TX11Impl : public TClipboardProvider {
 public:
  explicit TX11Impl(const String& DisplayName);
  ~TX11Impl() override;

  // One top-level window.
  struct TWin {
    HWND Wnd = 0;
    xcb_window_t Id = 0;
    TRect Bounds;           // as last asked or reported: the frame's corner, the client's size
    TPoint Frame;           // the client area from the frame's corner, as last reported
    bool Mapped = false;    // shown by the framework
    bool Viewable = false;  // mapped on the server (MapNotify came)
    bool Popup = false;     // override-redirect
    bool Hint = false;
    bool Menu = false;
    bool FixedSize = false;
    String Caption;
    bool Captioned = false;            // a caption was set
    std::unique_ptr<TBitmap> Picture;  // the composed picture the server is sent
  };
  // An INCR transfer to another client: the data goes in chunks, each after the requestor
  // deleted the property holding the one before.
  struct TOutgoing {
    xcb_window_t Requestor;
    xcb_atom_t Property;
    xcb_atom_t Type;
    std::string Data;
    std::size_t Offset = 0;
  };

  enum TAtomIndex : std::size_t {
    aWmProtocols,
    aWmDeleteWindow,
    aNetWmName,
    aUtf8String,
    aWmWindowType,
    aTypeNormal,
    aTypeDialog,
    aTypePopupMenu,
    aTypeDropdownMenu,
    aTypeTooltip,
    aClipboard,
    aTargets,
    aText,
    aIncr,
    aImagePng,
    aSelectionProperty,
    aWmState,
    aWmStateModal,
    aMotifWmHints,
    aNetFrameExtents,
    aCompoundText,
    kAtomCount
  };
  xcb_atom_t Atom(TAtomIndex I) const { return FAtoms[I]; }

  // windows
  TWin* Find(HWND Wnd);
  TWin* FindX(xcb_window_t W);
  void CreateWindow(HWND Wnd, TWindowKind Kind, const TRect& Bounds);
  // Creates W's X window (not shown) at W's bounds, with its caption when it has one.
  void MakeXWindow(TWin& W);
  // Another program destroyed W's X window: a new one takes its place and the framework hears
  // of it (ikWindowDestroyed).
  void WindowGone(TWin& W);
  void DestroyWindow(HWND Wnd);
  void MoveWindow(HWND Wnd, const TRect& Bounds);
  void ShowWindow(HWND Wnd, bool Visible);
  void SetCaption(HWND Wnd, const String& Caption);
  void WriteCaption(TWin& W);
  void Present(HWND Wnd, const TRect& Rect);
  void PutPicture(TWin& W, const TRect& Rect);
  void SetNormalHints(TWin& W);
  static std::string ProgramName();

  // pointer, cursor, focus
  void SetCapture(HWND Wnd);
  void ReleaseCapture();
  void UpdateGrab();
  void SetCursor(HCURSOR Handle);
  xcb_cursor_t CursorOf(HCURSOR Handle);
  xcb_cursor_t MakeCursor(const TCursorImage& Image);
  xcb_cursor_t MakeInvisibleCursor();
  xcb_pixmap_t MakeBitmap(Integer W, Integer H, const std::function<bool(Integer, Integer)>& Bit);
  void ActivateWindow(HWND Wnd, bool Raise);
  void ApplyActivation();

  // clock, timers, events
  UInt64 Now() const;
  bool StartTimer(HWND Wnd, UINT_PTR Id, UINT Interval);
  void StopTimer(HWND Wnd, UINT_PTR Id);
  void PostDueTimers();
  Integer MsToNextTimer() const;
  void Poll();
  bool Wait(Integer TimeoutMs);
  xcb_generic_event_t* NextEvent();
  void Handle(xcb_generic_event_t* E);
  void HandleKey(const xcb_key_press_event_t& K, bool Down);
  void HandleConfigure(const xcb_configure_notify_event_t& C);
  // Tells the framework where W lies when that is not where it was asked to be: its client
  // area at Client (screen) with the given size, in a window manager's frame whose left border
  // and title bar _NET_FRAME_EXTENTS gives.
  void ReportPlace(TWin& W, TPoint Client, Integer Width, Integer Height);
  TPoint FrameExtents(const TWin& W);
  // Where window W's corner lies on the screen (Else when the server cannot tell).
  TPoint OnScreen(xcb_window_t W, TPoint Else);
  void SyncModifiers(std::uint16_t State);
  void NoteModifierKey(Word Vk, bool Down);
  static TShiftState ShiftOfState(std::uint16_t State);
  void PostPointer(TInputKind Kind, std::int16_t RootX, std::int16_t RootY, std::uint16_t State,
                   TMouseButton Button, Integer Delta);
  void PostWindowEvent(TInputKind Kind, HWND Wnd, const TRect& Bounds);
  [[noreturn]] static void RaiseError(const xcb_generic_error_t& E);
  void CheckConnection();
  void Flush();
  void ReadDpi();

  // clipboard (x11clipboard.cpp)
  void Announce() override;
  bool ForeignOwner() override;
  bool ReadText(String& Text) override;
  bool ReadPng(TBytes& Data) override;
  void HandleSelectionRequest(const xcb_selection_request_event_t& R);
  void HandleClipboardProperty(const xcb_property_notify_event_t& P);
  // Asks the owner for Target and reads the answer (INCR too); false without one in time.
  bool Convert(xcb_atom_t Target, std::string& Data, xcb_atom_t& Type);
  // Waits for an event that Match accepts (the others wait in FPending), at most until the
  // deadline; nullptr when none came. The caller frees the event.
  xcb_generic_event_t* WaitFor(const std::function<bool(xcb_generic_event_t*)>& Match,
                               std::chrono::steady_clock::time_point Deadline);
  bool AnswerRequest(const xcb_selection_request_event_t& R, xcb_atom_t Property);

  xcb_connection_t* FConn = nullptr;
  xcb_screen_t* FScreen = nullptr;
  xcb_window_t FRoot = 0;
  xcb_visualid_t FVisual = 0;
  std::uint8_t FDepth = 24;
  bool FMsbFirst = false;
  std::size_t FMaxRequestBytes = 262144;
  xcb_gcontext_t FGc = 0;
  xcb_window_t FClipWindow = 0;
  xcb_atom_t FAtoms[kAtomCount] = {};
  Integer FDpi = 96;

  std::uint8_t FXkbEventBase = 0;  // the keyboard extension's first event code
  xkb_context* FXkbContext = nullptr;
  xkb_keymap* FXkbKeymap = nullptr;
  xkb_state* FXkbState = nullptr;
  xkb_mod_index_t FModIndex[8] = {};
  bool FModDown[3] = {};  // Shift, Ctrl, Alt as the framework was told
  TPoint FPointer;        // the pointer's place last posted
  bool FPointerKnown = false;

  std::unordered_map<HWND, TWin> FWindows;
  std::unordered_set<xcb_window_t> FGoneIds;  // X windows that another program destroyed
  HWND FCaptureWnd = 0;
  xcb_window_t FGrabbed = 0;
  HWND FFocusedWnd = 0;   // the window the server's focus is in, as its events told
  HWND FActivateWnd = 0;  // the window the program activated, until it takes the focus
  bool FRaise = false;    // ... and comes to the front
  // The program's last request that moved the focus: its sequence number (0: none yet) and the
  // window it gave the focus to.
  unsigned int FFocusRequest = 0;
  HWND FFocusRequestWnd = 0;
  xcb_timestamp_t FLastTime = XCB_CURRENT_TIME;
  std::map<HCURSOR, xcb_cursor_t> FCursors;
  xcb_font_t FCursorFont = 0;
  xcb_cursor_t FCursor = 0;

  std::chrono::steady_clock::time_point FStart;
  TTimerList FTimers;
  std::deque<xcb_generic_event_t*> FPending;

  bool FOwnClipboard = false;
  std::vector<TOutgoing> FOutgoing;

 private:
  void Setup(int ScreenNumber);
  void SetupKeyboard();
  void LoadKeymap();
  void Teardown();
};

}  // namespace kyt::detail

// The X11 display backend: the controls in real windows on an X server (or XWayland), through
// xcb, with keys and text from the server's keymap through xkbcommon.
//
// Only top-level windows (forms, parentless windowed controls, drop-down lists, menus and
// hints) become X windows; child windows stay surfaces of the framework. The backend keeps each
// top-level window's picture, composed from the framework's surfaces by ComposeWindow, sends
// the presented rectangles with PutImage (in pieces below the server's request size) and
// answers Expose from the kept picture without repainting controls.
//
// - Visual: the screen's root visual must be TrueColor of depth 24 or 32 with the masks
//   $FF0000, $FF00 and $FF (32 bits per pixel); another is refused with EX11Error naming it.
// - Window manager: the caption as _NET_WM_NAME (UTF-8) and WM_NAME, WM_CLASS, WM_DELETE_WINDOW
//   (which closes the form through TForm::Close), WM_NORMAL_HINTS with the position and, for
//   bsDialog, bsSingle and bsToolWindow, a fixed size; WM_TRANSIENT_FOR and
//   _NET_WM_WINDOW_TYPE for modal forms and popups; drop-downs, menus and hints are
//   override-redirect. The backend gives the input focus to the window of a form the program
//   activates (a window manager's own activation is followed, never answered), and raises a
//   modal form brought forward. Moves, resizes, activation and closing by the user reach the
//   framework as window events. A window's position is that of its frame's corner (the window
//   manager places the frame there, by the default north-west gravity), and the client area
//   lies inside by the frame's left border and title bar (_NET_FRAME_EXTENTS), as the backend
//   reports to the framework; without a window manager both are the client area's corner.
// - Input: keys become virtual keys by a table (letters, digits, F-keys, navigation, the keypad
//   following NumLock, the US OEM keys) and their text (ikChar, UTF-16) comes from the keymap;
//   Shift, Ctrl and Alt (Mod1) are taken from each event's state. Control characters other than
//   Enter, Tab, Backspace and Escape produce no character (Ctrl+C is a key, as the headless
//   backend types it). Buttons 1, 2, 3 are left, middle, right; 4 and 5 a wheel notch of
//   +120 / -120. The pointer is grabbed while a control has the capture and while a drop-down
//   or menu is open. Double clicks are the framework's, timed by this backend's clock.
// - Cursors: the predefined ones from the X cursor font; loaded cursors (CursorImage) as two
//   1-bit pixmaps, black where the picture is dark, white elsewhere, shown where the AND mask
//   is clear; each made once per handle.
// - Clipboard: the backend installs itself as the clipboard provider (TClipboardProvider) of
//   the CLIPBOARD selection while it exists (the one before it comes back after it). Owning it, it
//   answers TARGETS, UTF8_STRING, STRING (Latin-1, '?' for other characters), TEXT (as UTF-8) and
//   image/png for a bitmap, data above 256 KiB by INCR; reading from another owner waits at most
//   one second for each answer (INCR accepted). Data put on the clipboard is gone when the program
//   ends (no clipboard manager is asked).
// - Clock and waiting: a steady millisecond clock; WaitEvents sleeps in poll() on the
//   connection until input arrives or the next timer falls due; due ticks are posted in time
//   order, one per timer at most (a late timer does not catch up).
// - Resolution: Xft.dpi from the root window's RESOURCE_MANAGER (read again when it changes),
//   else from the screen's size in millimetres, reported by Screen().PixelsPerInch. Controls
//   are not scaled: their geometry is fixed in pixels.
// - Errors: an X error becomes EX11Error "X error <code> (<name>) in request <major>.<minor>"
//   raised from PollEvents or WaitEvents; a lost connection raises EX11Error "Connection to
//   the X server lost" there. Nothing ends the process. A top-level window that another
//   program destroys is no error: its form hears of it (ikWindowDestroyed, which closes it), a
//   new X window takes its place for when it is shown again, and the errors of requests that
//   were on their way to the destroyed one are dropped. MessageBeep rings the server's bell.
//
// Used from the user-interface thread only, like the whole framework.
#pragma once

#include <memory>

#include "platform/controls/backend.h"
#include "platform/graphics/clipboard.h"

namespace kyt {

namespace detail {
class TX11Impl;
}

KYT_DECLARE_EXCEPTION(EX11Error, Exception);

class TX11Backend : public TBackend {
 public:
  // Connects to DisplayName (empty: the DISPLAY environment variable). EX11Error
  // "Cannot open display <name>" when no server answers there, or when the screen's visual
  // cannot be used.
  explicit TX11Backend(const String& DisplayName = {});
  ~TX11Backend() override;
  TX11Backend(const TX11Backend&) = delete;
  TX11Backend& operator=(const TX11Backend&) = delete;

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
  UInt64 Now() override;
  bool StartTimer(HWND Wnd, UINT_PTR Id, UINT Interval) override;
  void StopTimer(HWND Wnd, UINT_PTR Id) override;
  void PollEvents() override;
  bool WaitEvents() override;
  bool Interactive() const override { return true; }
  Integer ScreenWidth() const override;
  Integer ScreenHeight() const override;
  Integer PixelsPerInch() const override;

  // The X window of a top-level window (0 for other handles), and the X cursor last shown
  // (for tests and tools that look at the server).
  std::uint32_t XWindow(HWND Wnd) const;
  std::uint32_t XCursor() const;
  // Waits at most TimeoutMs for input or a timer and posts what came; false when nothing came.
  bool WaitEventsFor(Integer TimeoutMs);

 private:
  std::unique_ptr<detail::TX11Impl> FImpl;
  TClipboardProvider* FPreviousProvider;
};

// Installs a TX11Backend on the display named by DISPLAY; false (with the reason in Reason,
// when given) when it cannot be opened or used. Windows must not exist yet (SetBackend).
bool InstallX11Backend(String* Reason = nullptr);

}  // namespace kyt

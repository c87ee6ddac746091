// The caret: the blinking mark that shows where typed text goes. There is one caret per
// application, owned by one window at a time.
//
// CreateCaret gives the caret to a window (taking it from any window that had it) as a block of
// Width x Height pixels (Width 0: 1 pixel, Height 0: the height of the owner's font), hidden;
// each ShowCaret undoes one HideCaret and the caret shows once the hides are undone (a fresh
// caret counts as hidden once). While shown it blinks: it is drawn by inverting the pixels
// under it on the owner's surface (client coordinates, clipped to the client area), and a
// timer of a hidden window of its own toggles it every GetCaretBlinkTime ms (500 unless set) on
// the backend's clock. SetCaretPos moves it and draws it at once (the blink starts over). The
// framework takes it off the surface while the owner repaints and puts it back afterwards; a
// control that draws on its canvas outside its paint handler hides the caret around that.
// DestroyCaret removes it (and its timer); destroying the owner's window destroys it too.
//
// The functions return false (and do nothing) for a window that does not exist or, except for
// CreateCaret, that does not own the caret; SetCaretPos, GetCaretPos and DestroyCaret act on
// the caret whichever window owns it.
#pragma once

#include "platform/controls/messages.h"

namespace kyt {

bool CreateCaret(HWND Wnd, Integer Width, Integer Height);
bool DestroyCaret();
bool ShowCaret(HWND Wnd);
bool HideCaret(HWND Wnd);
bool SetCaretPos(Integer X, Integer Y);
bool GetCaretPos(TPoint& Pos);
// The owner of the caret (0 when there is none) and whether the caret is drawn at this moment
// (shown and in the visible half of its blink).
HWND CaretOwner();
bool CaretDrawn();
UINT GetCaretBlinkTime();
// Sets the blink interval (at least 10 ms); a running caret takes it at its next blink.
bool SetCaretBlinkTime(UINT Ms);

}  // namespace kyt

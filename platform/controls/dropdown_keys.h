// What the controls that open a drop-down window (combo box, date picker) share.
#pragma once

#include <functional>

#include "platform/controls/stdctrls.h"

namespace kyt::detail {

// The keys of a control that opens a drop-down window Form (nullptr before it first opened):
// F4, Alt+Down and Alt+Up call Open when it is closed and close it taking the list's item when
// it is open; while it is open Enter takes the item, Escape closes it without a choice and the
// list's movement keys move its selection. True when the key belonged to the drop-down (a key
// taken is set to 0; every key counts as the drop-down's while it is open).
inline bool DropDownKey(TDropDownForm* Form, Word& Key, TShiftState Shift,
                        const std::function<void()>& Open) {
  const bool open = Form != nullptr && Form->Dropped();
  if (Key == VK_F4 || (Shift.Contains(ssAlt) && (Key == VK_DOWN || Key == VK_UP))) {
    if (open) {
      Form->CloseUp(true);
    } else {
      Open();
    }
    Key = 0;
    return true;
  }
  if (!open) return false;
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    Form->CloseUp(Key == VK_RETURN);
    Key = 0;
  } else if (Form->ListKeyDown(Key)) {
    Key = 0;
  }
  return true;
}

// WM_KEYDOWN of a control with a drop-down window: Base handles the message (KeyDown); a key
// that found the drop-down open and was taken (Enter and Escape close it, the list's keys move
// its selection) is the drop-down's alone, so the character it sends (Enter's #13, Escape's
// #27) goes neither to OnKeyPress nor to the form's dialog handling; so does the key of an open
// drop-down whose handlers raised (an OnChange of the item taken).
template <class TBase>
void DropDownKeyMessage(TMessage& Message, bool Open, TBase&& Base) {
  try {
    Base(Message);
  } catch (...) {
    if (Open) Message.Result = 1;
    throw;
  }
  if (Open && Message.WParam == 0) Message.Result = 1;
}

// Whether the mouse press that has just closed Form fell into Area (client coordinates of
// Control), so that Control does not open the list again on that press.
inline bool ClosedByPressIn(TDropDownForm& Form, const TControl& Control, const TRect& Area) {
  if (!Form.ClosedByPress()) return false;
  const TPoint p = Control.ScreenToClient(Form.CancelPoint());
  return p.X >= Area.Left && p.X < Area.Right && p.Y >= Area.Top && p.Y < Area.Bottom;
}

}  // namespace kyt::detail

// The screen object: installed fonts, the display resolution and the cursor table.
//
// The desktop's size and resolution come from the installed window-system backend
// (platform/controls/backend.h): 1920 by 1080 at 96 pixels per inch without a display. Fonts lists
// the families fontconfig knows plus the Windows names the drawing layer maps onto them ("MS Sans
// Serif", "Arial", "Tahoma", "Segoe UI", "Courier New", "Times New Roman"), sorted ignoring case.
// Cursors is a table from cursor number to handle, holding the predefined cursors (crDefault ..
// crSizeAll) and any an application adds; a number without an entry gives the default cursor's
// handle. Cursor, when not crDefault, overrides the cursors of the controls (the backend shows it).
//
// The form list, the active form and the focused control come from the control framework
// (platform/controls/forms.h), which defines those members.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "platform/rtl/types.h"

namespace kyt {

class TForm;
class TWinControl;

using TCursor = SmallInt;
using HCURSOR = std::uintptr_t;

inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                         crSize = -22, crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8,
                         crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
                         crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                         crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                         crHandPoint = -21, crSizeAll = -22;

class TScreen {
 public:
  TScreen();
  const std::vector<String>& Fonts();
  Integer PixelsPerInch() const;
  Integer Width() const;
  Integer Height() const;
  HCURSOR Cursors(Integer Index) const;
  // Stores Handle for Index; a zero handle removes the entry (predefined ones stay).
  void SetCursors(Integer Index, HCURSOR Handle);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }

  // The form that receives keys (nullptr when no form is shown) and its focused control.
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  // Every existing form, in the order of creation; EListError outside 0 .. FormCount - 1.
  Integer FormCount() const;
  TForm* Forms(Integer Index) const;

 private:
  mutable std::mutex FLock;
  std::vector<String> FFonts;
  bool FFontsRead = false;
  std::map<Integer, HCURSOR> FCursors;
  TCursor FCursor = crDefault;
};

// The process-wide screen object.
TScreen& Screen();

}  // namespace kyt

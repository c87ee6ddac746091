// The keys an open drop-down list takes, as a table for the tests of every control that opens
// one (the combo boxes, the date picker, the report list's row editor): what each does to the
// open list, and a player that sends a key as the keyboard does.
#pragma once

#include <vector>

#include "platform/controls/backend.h"

namespace kyt::testing_util {

// What a key does to the open list: it stays open (the highlight moved), closes taking the
// highlighted row, or closes without a choice.
enum TDropDownEffect { deStays, deTakes, deDrops };

struct TDropDownKeyCase {
  const char* Name;
  Word Key;
  TShiftState Shift;
  Char Sent;  // the character the keyboard sends after the key-down (0: none)
  TDropDownEffect Effect;
  // The highlighted row afterwards when the list stays open, in a list of the five items red,
  // green, blue, grey, black and in the month list of March 2024 (31 days), each opened on
  // row 2 and moved one down (to row 3) before the key; -1: not checked.
  Integer ItemRow, DayRow;
  bool Typed;  // a typed character: an edit field takes it, not the list
};

// Page Up and Page Down move by a page of the list; the rows they reach are the list box's
// affair, so only the list staying open and nothing chosen are checked for them. After grey
// the next item beginning with g, around the end, is green; no item begins with 1, and the
// month list takes neither (a digit would set the picker's day were the list closed).
inline const TDropDownKeyCase kDropDownKeys[] = {
    {"Enter", VK_RETURN, {}, u'\r', deTakes, -1, -1, false},
    {"Escape", VK_ESCAPE, {}, Char{27}, deDrops, -1, -1, false},
    {"F4", VK_F4, {}, 0, deTakes, -1, -1, false},
    {"Alt+Down", VK_DOWN, {ssAlt}, 0, deTakes, -1, -1, false},
    {"Alt+Up", VK_UP, {ssAlt}, 0, deTakes, -1, -1, false},
    {"Up", VK_UP, {}, 0, deStays, 2, 2, false},
    {"Down", VK_DOWN, {}, 0, deStays, 4, 4, false},
    {"Home", VK_HOME, {}, 0, deStays, 0, 0, false},
    {"End", VK_END, {}, 0, deStays, 4, 30, false},
    {"Page Up", VK_PRIOR, {}, 0, deStays, -1, -1, false},
    {"Page Down", VK_NEXT, {}, 0, deStays, -1, -1, false},
    {"g", 'G', {}, u'g', deStays, 1, 3, true},
    {"1", '1', {}, u'1', deStays, 3, 3, true},
};

// A key as the keyboard sends it: the modifiers, the key-down, its character, the releases.
inline void SendDropDownKey(const TDropDownKeyCase& K) {
  THeadlessBackend& b = HeadlessBackend();
  if (K.Shift.Contains(ssAlt)) b.KeyDown(VK_MENU);
  b.KeyDown(K.Key);
  if (K.Sent != 0) b.Character(K.Sent);
  b.KeyUp(K.Key);
  if (K.Shift.Contains(ssAlt)) b.KeyUp(VK_MENU);
}

}  // namespace kyt::testing_util

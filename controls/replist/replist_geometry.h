// Geometry of the report list view and its row editor: pure functions from sizes, settings and
// text widths to heights, colour bands, shortened texts, line segments and editor layouts.
// Not part of the unit's interface.
#pragma once

#include <functional>
#include <vector>

#include "controls/KYT_replist.h"

namespace kyt::detail {

// A line from (X1, Y1) to (X2, Y2); Light selects the white pen of an edge or arrow (else grey).
struct TLineSeg {
  Integer X1, Y1, X2, Y2;
  bool Light = false;
  friend bool operator==(const TLineSeg&, const TLineSeg&) = default;
};

// A header height kept within 8 .. 127.
Integer ClampHeaderHeight(Integer Value);
// Heights of grid rows 0 and 1 for the visible headers.
void HeaderRowHeights(bool CommonVisible, bool ColumnsVisible, Integer CommonHeight,
                      Integer ColumnsHeight, Integer DefaultHeight, Integer& Row0, Integer& Row1);
// Whether the data row with 0-based index Index lies in a shaded band of Pattern rows (the
// first band is shaded; Pattern <= 0: no bands).
bool RowBandShaded(Integer Index, Integer Pattern);

// A text shortened to fit Avail pixels when its measured width Tw exceeds them (and Tw > 0):
// w := Round(Length * Avail / Tw - Minus), at least 1 (and at most Length); the first w
// characters and "...", or with FromRight the first character, "..." and the last w.
String ShortenedText(const String& Text, Integer Avail, Integer Tw, Double Minus, bool FromRight);

// The lines of a check mark in a cell whose rectangle starts at (L, T): a radio dot or a tick.
std::vector<TLineSeg> CheckMarkLines(TCheckMode Mode, Integer L, Integer T);
// The sort arrow centred at (X, Y): upward for ascending, downward otherwise.
std::vector<TLineSeg> SortArrowLines(bool Ascending, Integer X, Integer Y);

// The parts of a column format string as the row editor reads them.
struct TEditorFormat {
  Char Kind = u's';           // first character of the type token ('s' when there is none)
  bool ReadOnly = false;      // the type token began with '#'
  String TypeToken;           // without the '#'
  Integer Width = 200;        // the width group; 200 when missing or below 1
  String Default;             // what follows the width group
  Integer DropDownCount = 0;  // c and l: the number after ':' (0: none given)
  String DateFormat;          // d: the type token without the 'd'
};
TEditorFormat ParseEditorFormat(const String& Format);

// Rectangles of the row editor (see the unit header): the label and editor of column c
// (1-based) and, for a form of its own, the two buttons and the form's client size.
struct TRowEditorLayout {
  Integer LabelWidth = 0;  // LW
  Integer MaxWidth = 0;    // MW
  Integer Offset = 0;      // OFF: 45 for a form of its own, 0 for a supplied one
  Integer PL = 0, PT = 0;
  TRect LabelRect(Integer c, Integer LabelHeight) const;
  TPoint EditorPos(Integer c) const;
  TRect OKButton() const;
  TRect CancelButton() const;
  Integer FormWidth() const;
  Integer FormHeight(Integer NrOfColumns) const;
};

}  // namespace kyt::detail

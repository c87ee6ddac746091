// TMarkSel: the 52 data-point marks of DrawMarkOnCanvas (0 .. 51) in a grid, for the user to
// pick one (for example the mark of a chart's data series). The mark nearest to the mouse is
// highlighted as the mouse moves; a click selects the nearest mark and reports it through
// OnMarkClick, a double click through OnMarkDblClick. Marks 1 .. 51 can be hidden; the visible
// marks close up in the grid. Mark 0 is always visible.
//
// Grid: cells of dx = (Width - 4) div NrOfColumns by dy = (Height - 4) div NrOfRows pixels;
// the k-th visible mark (k from 0) sits at (dx div 2 + dx (k mod NrOfColumns), dy div 2 + dy
// (k div NrOfColumns)) and is drawn centred 2 pixels right and below that point. Marks beyond
// the last row lie below the control and are not seen (they can still be the nearest mark).
// The nearest mark to a point is the visible mark of the smallest squared distance to its grid
// position; a tie goes to the lower number.
//
// Colours: enabled, ColorBackGnd, ColorMarks and the selection ColorSelFG on ColorSelBG;
// disabled, clSilver, clGray and clGray on $DEDEDE. The mouse highlight is ColorHiLiteSymbol on
// ColorHiLiteBG in either state. With ShowZeroAsCross, mark 0 is drawn as a cross over the
// first cell.
//
// Keys: the selector is a tab stop. The arrows move the highlight from mark to visible mark
// (Left and Right by one, Up and Down by a row), Home and End to the first and last; Space
// selects the highlighted mark as a click on it does (OnMarkClick), Enter as a double click
// (OnMarkDblClick); the events get the mark's grid position. While focused the selector shows
// a focus frame inside its border and the highlight on the mark the keys act on. A click
// focuses it.
//
// Decided here: the grid positions are computed from the current size and settings whenever
// they are needed (by Paint, the highlight and the nearest-mark search), so they are never
// stale; and the cell that loses the highlight is drawn back in the colours of the current
// state (grey ones while disabled), so that it matches the rest of the picture.
#pragma once

#include <array>

#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

using TMarkClickEvent = std::function<void(TObject* Sender, Integer X, Integer Y, Integer Mark)>;

inline constexpr Integer MarkSelNumMarks = 52;

// The grid of a mark selector: cell size and the grid position of each visible mark (hidden
// marks keep (0, 0) and are flagged in Visible).
struct TMarkSelGrid {
  Integer dx = 0, dy = 0;
  std::array<TPoint, MarkSelNumMarks> Pos{};
  std::array<bool, MarkSelNumMarks> Visible{};
};
TMarkSelGrid MarkSelLayout(Integer Width, Integer Height, Integer NrCols, Integer NrRows,
                           const std::array<bool, MarkSelNumMarks>& Visible);
// The visible mark nearest to (X, Y) (mark 0 when none is nearer than 1e10 squared pixels).
Integer MarkSelNearest(const TMarkSelGrid& Grid, Integer X, Integer Y);

class TMarkSel : public TCustomControl {
 public:
  KYT_CLASSNAME(TMarkSel)
  // 236 x 178, 8 columns by 6 rows, all marks visible, nothing selected.
  explicit TMarkSel(TComponent* AOwner = nullptr);

  // 1 .. 51; other values are ignored. Painted at once.
  Integer NrOfColumns() const { return FNrCols; }
  void SetNrOfColumns(Integer Value);
  Integer NrOfRows() const { return FNrRows; }
  void SetNrOfRows(Integer Value);
  // The selected mark, -1 for none; other values are ignored.
  Integer Selected() const { return FSelected; }
  void SetSelected(Integer Value);
  TColor ColorBackGnd() const { return FColorBG; }
  void SetColorBackGnd(TColor Value);
  TColor ColorMarks() const { return FColorFG; }
  void SetColorMarks(TColor Value);
  TColor ColorSelFG() const { return FColorSelFG; }
  void SetColorSelFG(TColor Value);
  TColor ColorSelBG() const { return FColorSelBG; }
  void SetColorSelBG(TColor Value);
  TColor ColorHiLiteBG() const { return FColorHiLite; }
  void SetColorHiLiteBG(TColor Value);
  TColor ColorHiLiteSymbol() const { return FColorHiSymb; }
  void SetColorHiLiteSymbol(TColor Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  bool ShowZeroAsCross() const { return FZeroAsCross; }
  void SetShowZeroAsCross(bool Value);
  // Stores, passes the value on to the control's enabling and invalidates.
  void SetEnabled(bool Value) override;

  // Reading: ix below 0 reads mark 0, above 51 mark 0's visibility. Writing: marks 1 .. 51
  // only; painted at once.
  bool MarkVisible(Integer ix) const;
  void SetMarkVisible(Integer ix, bool Value);
  // Marks 1 .. 51 all shown or all hidden; painted at once.
  void ShowAllMarks();
  void HideAllMarks();

  // The grid of the current size and settings.
  TMarkSelGrid Grid() const;
  // The mark highlighted last (0 at first).
  Integer LastHiLite() const { return FLastHiLite; }

  void Paint() override;

  TMarkClickEvent OnMarkClick;
  TMarkClickEvent OnMarkDblClick;
  TNotifyEvent OnPaint;

 protected:
  void WndProc(TMessage& Message) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  template <class T>
  void StoreAndPaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Paint();
  }
  // Background, marks, selection foreground and background of the current state.
  struct TStateColors {
    TColor Back, Marks, SelFG, SelBG;
  };
  TStateColors StateColors() const;
  // Draws mark i at its grid position in the pen colour (the cross for mark 0 when asked).
  void DrawMark(TCanvas& C, const TMarkSelGrid& G, Integer i) const;
  // Draws the highlight of mark i on the control's canvas and remembers it.
  void HiLite(const TMarkSelGrid& G, Integer i);
  // Draws the cell of the highlighted mark back as Paint drew it.
  void RestoreCell(const TMarkSelGrid& G, Integer i);
  void MarkClicked(TMessage& Message, const TMarkClickEvent& Event);
  // Selects Mark, runs Event with (X, Y) and shows the selection and the highlight on it.
  void ChooseMark(Integer Mark, Integer X, Integer Y, const TMarkClickEvent& Event);

  std::array<bool, MarkSelNumMarks> FMarkVis;
  TColor FColorBG = clBtnFace;
  TColor FColorFG = clBlack;
  TColor FColorSelFG = clNavy;
  TColor FColorSelBG = clWhite;
  Integer FSelected = -1;
  TFrameStyle FFrameStyle = fsEngraved;
  Integer FLastHiLite = 0;
  TColor FColorHiLite = clRed;
  TColor FColorHiSymb = clWhite;
  Integer FNrCols = 8, FNrRows = 6;
  bool FEnabled = true;
  bool FZeroAsCross = true;
};

}  // namespace kyt

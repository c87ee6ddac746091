// TNTabEd: drawing of the cells, the empty message and the cell cursor; column widths and row
// heights from the texts.
#include <algorithm>

#include "controls/KYT_ntabed.h"
#include "controls/ntabed/ntabed_detail.h"
#include "core/KYT_stringl.h"
#include "platform/graphics/edges.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

constexpr TColor kCommentBack = 0x808000;
constexpr TColor kCommentText = 0xFFFFFF;

String AnsiText(const TDTNameStr& s) {
  return AnsiToString(s.View());
}

}  // namespace

// The text of a data cell as drawn (also the text Copy writes for a nominal or ordinal cell's
// identifier is not used: Copy writes numbers).
String TNTabEd::CellText(Integer c, Integer r) const {
  // State bit 2 is tested before bit 1, so a cell carrying both is drawn blank and not as "-nan-".
  const Byte s = Data->CellState(c, r);
  if ((s & 2) != 0) return String();
  if ((s & 1) != 0) return u"-nan-";
  const TMScaleType t = Data->MScaleType(c);
  if (t == stNominal || t == stOrdinal) {
    const detail::TShownWhole v = ntabed::NominalIndex(Data->Elem(c, r));
    // The 0..MaxNominalIx check comes before the cast to Integer and the name lookup, so a
    // negative or larger whole number never reaches NominalID and takes the fallback below.
    if (v.Shown && v.Whole >= 0 && v.Whole <= MaxNominalIx) {
      const TNominalIDStr id = Data->NominalID(c, static_cast<Integer>(v.Whole));
      if (id.Length() > 0) return AnsiText(TDTNameStr(id.View()));
    }
    // Reached when the value has no usable name: the scale type's name, a colon and the number, so
    // 7 ends in ":7". A value that is not shown as a whole number contributes its own text
    // instead.
    return String(MScaleTypeNames[t]) + u":" + (v.Shown ? IntToStr(v.Whole) : v.Text);
  }
  return FormatData(Data->Elem(c, r), FNumWidth, DecPOf(c));
}

// Data cells are drawn first and return; what follows handles headings, attributes and the corner.
// ACol and ARow count grid cells, c and r count table columns and rows: with FColOffset 1, grid
// column 2 is table column 1. In the heading branches c or r can be below 1, so each is used only
// after its grid position has been tested.
void TNTabEd::DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) {
  TCanvas& cv = Canvas();
  const Integer c = ACol - FColOffset;
  const Integer r = ARow - FRowOffset;
  if (ACol > FColOffset && ARow > FRowOffset) {
    const Byte s = Data->CellState(c, r);
    String text = CellText(c, r);
    const bool selected = AState.Contains(gdSelected);
    TColor fg;
    TFontStyles style = cv.Font().Style();
    // Bits 64 and 128 are two independent marks, and 192 means both are set. A mark's text colour
    // wins over the selection's, while the selection background further down still applies to a
    // marked cell.
    switch (s & 192) {
      case 64:
        fg = FColorMarkedA;
        break;
      case 128:
        fg = FColorMarkedB;
        break;
      case 192:
        fg = FColorMarkedBoth;
        break;
      default:
        fg = selected ? FColorRngSelFG : FColorNormal;
        break;
    }
    if ((s & 192) != 0 && FBoldMarks) style.Include(fsBold);
    TColor bg = cv.Brush().Color();
    if (selected) bg = FColorRngSelBG;
    // The handler has to run before the three setters below, which hand the colours and the style
    // to the canvas.
    if (OnBeforeRenderCell) OnBeforeRenderCell(this, c, r, text, fg, bg, style);
    cv.Brush().SetColor(bg);
    cv.Font().SetStyle(style);
    cv.Font().SetColor(fg);
    cv.TextRect(ARect, ARect.Left + 2, ARect.Top + 1, text);
    return;
  }
  TRect rc = ARect;
  // Headings lose one pixel on each side, the top left cell keeps its full rectangle. A zero
  // height or width is left alone, since shrinking it would turn the rectangle inside out.
  if (ACol != 0 || ARow != 0) {
    if (rc.Height() > 0) {
      ++rc.Top;
      --rc.Bottom;
    }
    if (rc.Width() > 0) {
      ++rc.Left;
      --rc.Right;
    }
  }
  const TGridRect sel = Selection();
  // heading() may leave bold on the canvas, so the branches that call it put this style back after
  // drawing.
  const TFontStyles plain = Font().Style();
  // The heading colour rule: the current column's (row's) heading in ColorSelected.
  auto heading = [&](bool Current) {
    if (Current) {
      cv.Font().SetColor(FColorSelected);
      if (FBoldSelHeads) {
        TFontStyles st = plain;
        st.Include(fsBold);
        cv.Font().SetStyle(st);
      }
    } else {
      cv.Font().SetColor(FColorNormal);
    }
  };
  if (ARow > FRowOffset) {
    rc.Right -= 2;
    // The selection is in grid coordinates, so it is compared with ARow and not with r.
    heading(ARow == sel.Top);
    if (ACol == 0)
      cv.TextRect(rc, rc.Left + 2, rc.Top, AnsiText(Data->RowName(r)));
    else if (ACol == 1 && FColOffset == 1)
      cv.TextRect(rc, rc.Left + 2, rc.Top + 1, strff(Data->RowAttrib(r), 1, 0));
    cv.Font().SetStyle(plain);
  } else if (ARow == 1 && FRowOffset == 1) {
    rc.Right -= 2;
    if (ACol > FColOffset) {
      heading(ACol == sel.Left);
      cv.TextRect(rc, rc.Left + 2, rc.Top + 1, strff(Data->ColAttrib(c), 1, 0));
      cv.Font().SetStyle(plain);
    } else if (ACol == 0) {
      cv.TextRect(rc, rc.Left + 2, rc.Top + 1, u"Attribute");
    }
  } else if (ARow == 0) {
    if (ACol > FColOffset) {
      heading(ACol == sel.Left);
      rc.Right -= 2;
      cv.TextRect(rc, rc.Left + 2, rc.Top + 1, AnsiText(Data->ColName(c)));
      cv.Font().SetStyle(plain);
    } else if (ACol == 1 && FColOffset == 1) {
      cv.TextRect(rc, rc.Left + 2, rc.Top + 1, u"Attrib");
    } else if (ACol == 0) {
      if (FCommentMMActive) {
        cv.Brush().SetColor(kCommentBack);
        cv.Font().SetColor(kCommentText);
        cv.TextRect(rc, rc.Left + 2, rc.Top + 1, u"Comment:");
      } else {
        // Colours and text offset match DisplayCellCursor, which draws this same cell outside
        // Paint; change both together.
        cv.Font().SetColor(FColorNormal);
        cv.Brush().SetColor(clWindow);
        cv.TextRect(rc, rc.Left + 3, rc.Top + 2,
                    FShowCellCursor ? CellCursorText(sel.Left, sel.Top) : String());
      }
    }
  }
}

void TNTabEd::Paint() {
  if (Suppressed()) return;
  TCustomGrid::Paint();
  TCanvas& cv = Canvas();
  if (NrOfRows() < 1) {
    // Pen and brush both take the control's colour, so the rectangle covers the grid just painted
    // without leaving an outline.
    cv.Pen().SetColor(Color());
    cv.Brush().SetColor(Color());
    cv.Brush().SetStyle(bsSolid);
    cv.Rectangle(0, 0, Width(), Height());
    if (!FEmptyMsg.empty()) {
      cv.Font().SetColor(FColorEmptyMsg);
      // This one height is used for each line of the message.
      const Integer h = cv.TextHeight(FEmptyMsg);
      TOpenStringArray lines;
      // Each "|" starts a new line. Lines are numbered from 1 for the vertical position but stored
      // from 0.
      const Integer n = Tokenize(FEmptyMsg, u"|", lines);
      for (Integer i = 1; i <= n; ++i) {
        const String& line = lines[static_cast<std::size_t>(i - 1)];
        cv.TextOut((Width() - cv.TextWidth(line)) / 2, ntabed::EmptyMessageLineY(Height(), h, n, i),
                   line);
      }
    }
  }
  // A heading the keys made current shows the focus frame, as a data cell does.
  const bool heading = (Col() < FixedCols()) != (Row() < FixedRows()) || (Col() == 0 && Row() == 0);
  // The inequality above is an exclusive or: with two fixed columns, column 1 of row 0 is fixed
  // both ways and gets no frame, while the cell at 0, 0 is admitted separately.
  if (heading && Focused() && NrOfRows() >= 1) DrawFocusRect(cv, CellRect(Col(), Row()));
  if (FOptRowHeight) {
    // The call also sets the attribute row's height when that row exists. The comparison below
    // keeps an unchanged default height from being set again at each paint.
    const Integer h = AutoRowHeight(-1, 2);
    if (h != TCustomGrid::DefaultRowHeight()) TCustomGrid::SetDefaultRowHeight(h);
  }
}

void TNTabEd::DisplayCellCursor(Integer ACol, Integer ARow) {
  if (!FShowCellCursor) return;
  TCanvas& cv = Canvas();
  const TRect rc = CellRect(0, 0);
  cv.Font().SetColor(FColorNormal);
  cv.Brush().SetColor(clWindow);
  cv.Brush().SetStyle(bsSolid);
  // Clears a bold style that drawing a heading may have left on the canvas.
  cv.Font().SetStyle({});
  cv.TextRect(rc, rc.Left + 3, rc.Top + 2, CellCursorText(ACol, ARow));
}

String TNTabEd::CellCursorText(Integer ACol, Integer ARow) const {
  // A heading or attribute has no table column (row): that side of the ":" stays empty, and
  // the top left cell shows nothing.
  const Integer c = ACol - FColOffset, r = ARow - FRowOffset;
  if (c < 1 && r < 1) return String();
  // With both offsets 1, grid column 3 and row 5 give "2:4", and the heading in column 3, row 0
  // gives "2:".
  return (c >= 1 ? IntToStr(c) : String()) + u":" + (r >= 1 ? IntToStr(r) : String());
}

// RowNr above 0 is a table row, 0 the heading row, and a negative number the attribute row if
// there is one. The height is returned even when no row was set.
Integer TNTabEd::AutoRowHeight(Integer RowNr, Integer Addon) {
  TCanvas& cv = Canvas();
  // A fixed sample with tall and deep characters is measured, so the result depends on the font
  // and not on the cells. A text height of 13 with Addon 2 gives 17.
  const Integer h = std::max(cv.TextHeight(u"9GMgÜ$§[{|") + Addon + 2, 8);
  if (RowNr > 0) {
    if (RowNr <= NrOfRows()) TCustomGrid::SetRowHeights(RowNr + FRowOffset, h);
  } else if (RowNr == 0) {
    TCustomGrid::SetRowHeights(0, h);
  } else if (FRowOffset == 1) {
    TCustomGrid::SetRowHeights(1, h);
  }
  return h;
}

// ColNr -1 is the attribute column, 0 the row names, and 1 upwards the table columns.
Integer TNTabEd::AutoColWidth(Integer ColNr, bool IncludeHeader, Integer Addon) {
  TCanvas& cv = Canvas();
  Integer w = 0;
  if (ColNr == -1) {
    w = cv.TextWidth(IncludeHeader ? u"Attrib" : u"255");
  } else if (ColNr == 0) {
    // The corner cell of this column shows the cursor as column:row, so the width starts from a
    // sample of that form even when the row names are short.
    w = cv.TextWidth(u"999:9999");
    for (Integer r = 1; r <= NrOfRows(); ++r)
      w = std::max(w, cv.TextWidth(AnsiText(Data->RowName(r))));
  } else if (ColNr >= 1 && ColNr <= NrOfColumns()) {
    if (IncludeHeader) w = cv.TextWidth(AnsiText(Data->ColName(ColNr)));
    w = std::max(w, cv.TextWidth(IntToStr(Data->ColAttrib(ColNr))));
    for (Integer r = 1; r <= NrOfRows(); ++r)
      w = std::max(w, cv.TextWidth(FormatData(Data->Elem(ColNr, r), FNumWidth, DecPOf(ColNr))));
  }
  // A text 40 wide with Addon 0 gives 48. The floor of 4 takes effect only with an Addon below -4.
  w = std::max(w + Addon + 8, 4);
  SetColWidths(ColNr, w);
  return w;
}

}  // namespace kyt

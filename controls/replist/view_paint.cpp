// TReportListView: drawing of cells, headers, the empty message, the inter-row indicator and
// the focus frame, and the column widths measured the way the cells are drawn.
#include <algorithm>

#include "controls/replist/replist_detail.h"
#include "controls/replist/replist_geometry.h"
#include "controls/replist/view_private.h"
#include "platform/graphics/edges.h"

namespace kyt {

namespace {

// The lines of a text split at Sep (an empty text has one empty line).
std::vector<String> SplitLines(const String& Text, Char Sep) {
  // Each pass takes the text up to the next separator and goes on one character past it, so a
  // separator at the end gives a last empty line. The result holds at least one line.
  std::vector<String> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = Text.find(Sep, from);
    if (at == String::npos) {
      lines.push_back(Text.substr(from));
      return lines;
    }
    lines.push_back(Text.substr(from, at - from));
    from = at + 1;
  }
}

void Line(TCanvas& C, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

// Sets the pen colour and leaves it set. The callers draw a raised edge with two calls: white
// along the left and top, then grey along the bottom and right.
void Polyline3(TCanvas& C, TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3,
               Integer Y3) {
  C.Pen().SetColor(Color);
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
  C.LineTo(X3, Y3);
}

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kGrey = 0x808080;

}  // namespace

// The bound on RowCount() stops the loop when the grid has fewer rows than the header asks for.
// Paint uses the sum as the top of the empty message area and as the base of the inter-row line.
Integer TReportListView::HeaderRowsHeight() const {
  Integer hh = 0;
  for (Integer i = 0; i < CountHeadRows() && i < RowCount(); ++i) hh += RowHeights(i);
  return hh;
}

// Walks the columns from left to right and keeps the right edge of the last one with a visible
// width. The result is -1 when not even the first column shows, and DrawHeaderCell then falls back
// to the edge of its own cell.
Integer TReportListView::VisibleHeaderRight() const {
  Integer re = -1;
  auto take = [&](Integer g) {
    // With no data columns the bound is still 1, so grid column 0 can give the header its width.
    if (g >= std::max(NrOfColumns(), 1)) return false;
    const TRect r = CellRect(g, 0);
    if (r.Right <= r.Left) return false;
    re = r.Right;
    return true;
  };
  // Fixed columns stay in place while the others scroll, so they come first and the walk then
  // jumps to LeftCol(). A hidden fixed column ends the walk at once.
  for (Integer g = 0; g < FixedCols(); ++g)
    if (!take(g)) return re;
  for (Integer g = TCustomGrid::LeftCol(); g < ColCount(); ++g)
    if (!take(g)) break;
  return re;
}

void TReportListView::DrawCell(Integer ACol, Integer ARow, const TRect& ARect,
                               TGridDrawState AState) {
  Canvas().Font().Assign(&Font());
  // The insets of 4 on the left and 6 on the right are the same 4 and 6 subtracted when the
  // available text width is worked out.
  TRect text{ARect.Left + 4, ARect.Top + 2, ARect.Right - 6, ARect.Bottom};
  if (ARow >= CountHeadRows())
    DrawDataCell(ACol, ARow, ARect, text);
  else if (AState.Contains(gdFixed))
    DrawHeaderCell(ACol, ARow, ARect, text);
  // The cell routines take the text rectangle by reference, so the inherited drawing gets it
  // already moved right where a check box took the first 16 pixels.
  TCustomDrawGrid::DrawCell(ACol, ARow, text, AState);
}

// Settles text and colours first, lets the event handler change them, then shortens the text to
// fit, and only then paints background, text, check box and edge in that order.
void TReportListView::DrawDataCell(Integer ACol, Integer ARow, const TRect& ARect,
                                   TRect& TextRect) {
  TCanvas& c = Canvas();
  const Integer L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  TFontStyles styles = Font().Style();
  TRect back = ARect;
  // Where grid lines of a direction are off, the background covers one more pixel on that side.
  // Fixed cells keep their exact rectangle.
  if (ACol >= FixedCols() && ARow >= FixedRows()) {
    if (!Options().Contains(goVertLine)) ++back.Right;
    if (!Options().Contains(goHorzLine)) ++back.Bottom;
  }
  const Integer dc = ColumnOrder(ACol + 1), dr = DataRowOf(ARow);
  const bool inTable = InCols(dc) && InRows(dr);
  // The stored text is kept apart from the displayed one, because the test for an empty check box
  // further down must not depend on the mask or on what the handler wrote. Outside the table the
  // store is not read.
  const TStrArrayText stored = inTable ? FRLData->Strings->GetString(dc, dr) : TStrArrayText();
  String text = AnsiToString(stored.View());
  // The mask has a fixed length, so it does not show how long the stored text is. It is set before
  // the event, so the handler receives the asterisks.
  if (ColumnIsPwd(dc)) text = u"******";

  // Colours: band, then disabled row or selection and highlight.
  TColor font = FColorNormal;
  const TColor band =
      detail::RowBandShaded(ARow - CountHeadRows(), FRowColPattern) ? FRColorShaded : FRColorNormal;
  TColor brush = band, pen = band;
  const bool rowDisabled = RowBit(dr, detail::RowDisabledBit);
  // A disabled row of an enabled control takes the disabled colours; every other cell the
  // selection and highlight colours (so a disabled control keeps its selection backgrounds).
  if (FEnabled && rowDisabled) {
    brush = pen = FDisabledBkgdColor;
    font = FDisabledTextColor;
  } else {
    const bool colSel = ColumnSelected(dc), rowSel = RowSelected(dr);
    if (colSel && rowSel) {
      brush = pen = FSelBothColor;
      font = FSelBothTextColor;
    } else if (colSel) {
      brush = pen = FSelColColor;
      font = FSelColTextColor;
    } else if (rowSel) {
      brush = pen = FSelRowColor;
      font = FSelRowTextColor;
    }
    // A highlight overrides the selection colours, and a match on row or column is enough. Zero
    // means that nothing is highlighted.
    if ((FHiLgtRow != 0 && dr == FHiLgtRow) || (FHiLgtColumn != 0 && dc == FHiLgtColumn)) {
      brush = pen = FHiLgtColor;
      font = FHiLgtTextColor;
      if (FHiLgtBold) styles = TFontStyles{fsBold};
    }
  }
  const bool fixedCol = ACol < FixedCols();
  // The header colour replaces whatever background was chosen above, while the font colour chosen
  // there stays.
  if (fixedCol) brush = pen = FColHdColor;
  if (!FEnabled) font = clInactiveCaption;
  // Must come before the style is set and the text measured, since the handler may change both and
  // the shortening has to work on the final text in the final style.
  if (OnBeforeRenderCell) OnBeforeRenderCell(this, dc, dr, pen, brush, font, styles, text);
  c.Font().SetStyle(styles);
  c.Font().SetColor(font);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(brush);

  // Shortening: what the text needs beyond its first character against what the column has.
  const TCheckMode mode = ColumnCheckMode(dc);
  const Integer cbx = mode != cmNone ? 16 : 0;
  const Integer tw = c.TextWidth(text.empty() ? text : text.substr(1));
  // A column 60 wide leaves 60 + 1 - 4 - 6 = 51 pixels for text, or 35 when a check box takes 16.
  const Integer avail = ColWidths(dc) + 1 - 4 - 6 - cbx;
  if (avail < tw && tw > 0)
    text = detail::ShortenedText(text, avail, tw, 4.0, ColumnAlignment(dc) == taRightJustify);

  c.Pen().SetWidth(1);
  // The outline of the background is drawn in the fill colour, so that it does not show as a
  // frame. The cell's own pen colour follows afterwards.
  c.Pen().SetColor(brush);
  c.Rectangle(back);
  c.Pen().SetColor(pen);

  const bool italic = Font().Style().Contains(fsItalic);
  // Reads TextRect when called, not when defined, so a shift made for the check box moves the
  // aligned text too. Centred text 30 wide between 4 and 94 starts at 49 - 15 = 34.
  auto drawText = [&](const String& s) {
    const Integer w = c.TextWidth(s) + (italic ? 2 : 0);
    Integer x = TextRect.Left;
    switch (ColumnAlignment(dc)) {
      case taRightJustify:
        x = TextRect.Right - w;
        break;
      case taCenter:
        x = (TextRect.Left + TextRect.Right) / 2 - w / 2;
        break;
      default:
        break;
    }
    c.TextRect(TextRect, x, T + 1, s);
  };
  if (mode == cmNone) {
    drawText(text);
  } else if (stored.Length() > 1 || FShowEmptyCBx) {
    TextRect.Left += 16;
    // In a check column the first character is the mark and the rest is the label: "xAbc" gives a
    // checked box with "Abc", " Abc" an unchecked one. The mark has to be read before it is
    // erased.
    const bool checked = !text.empty() && text[0] != u' ';
    if (!text.empty()) text.erase(0, 1);
    drawText(text);
    // With FROCheckMarks set the box or circle is left out, but a check mark is still drawn.
    if (!FROCheckMarks) {
      c.Pen().SetColor(!FEnabled ? clInactiveCaption : rowDisabled ? pen : clBtnShadow);
      c.Brush().SetColor(brush);
      if (mode == cmRadio)
        c.Ellipse(L + 4, T + 4, L + 15, T + 15);
      else
        c.Rectangle(L + 4, T + 4, L + 15, T + 15);
    }
    if (checked) {
      c.Pen().SetColor(FEnabled ? font : clInactiveCaption);
      for (const detail::TLineSeg& s : detail::CheckMarkLines(mode, L, T))
        Line(c, s.X1, s.Y1, s.X2, s.Y2);
    }
  }
  if (fixedCol) {
    Polyline3(c, kWhite, L, B - 1, L, T, R, T);
    Polyline3(c, kGrey, L + 1, B - 1, R - 1, B - 1, R - 1, T);
  }
}

// Row 0 holds the common header when that is visible, and the column headers then move to row 1.
// Without it they take row 0.
void TReportListView::DrawHeaderCell(Integer ACol, Integer ARow, const TRect& ARect,
                                     TRect& TextRect) {
  TCanvas& c = Canvas();
  const Integer L = ARect.Left, T = ARect.Top, B = ARect.Bottom;
  Integer RE = VisibleHeaderRight();
  if (RE < 0) RE = ARect.Right;
  const bool italic = Font().Style().Contains(fsItalic);
  c.Brush().SetStyle(bsSolid);
  c.Pen().SetWidth(1);
  // Lines after the first are clipped to their own band of the header.
  auto band = [&](const TRect& Whole, Integer i, Integer h) {
    if (i == 1) return Whole;
    return TRect{Whole.Left, std::min(T + 2 + (i - 1) * h, B), Whole.Right,
                 std::min(T + 2 + i * h, B)};
  };

  if (FComHdVis && ARow == 0) {
    // The rectangle starts at 0 and runs to RE whichever cell is asked for, so drawing a single
    // cell paints the entire common header.
    const TRect whole{0, T, RE, B};
    c.Font().SetColor(FEnabled ? FComHdTxtColor : FDisabledTextColor);
    c.Brush().SetColor(FEnabled ? FComHdColor : FDisabledBkgdColor);
    c.FillRect(whole);
    const String& head = CommonHeader();
    const Integer h = c.TextHeight(head);
    const std::vector<String> lines = SplitLines(head, u'\n');
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const auto i = static_cast<Integer>(k + 1);
      const Integer tw = c.TextWidth(lines[k]);
      const Integer x = FHeaderAlignment == taLeftJustify    ? 4
                        : FHeaderAlignment == taRightJustify ? RE - tw - 6
                                                             : RE / 2 - tw / 2;
      c.TextRect(band(whole, i, h), x, T + 2 + (i - 1) * h, lines[k]);
    }
    Polyline3(c, kWhite, 0, B - 1, 0, T, RE, T);
    Polyline3(c, kGrey, 1, B - 1, RE - 1, B - 1, RE - 1, T);
    c.Pen().SetColor(kGrey);
    Line(c, RE - 1, B - 1, RE - 1, T);
    c.Pen().SetColor(clBlack);
    Line(c, RE, B - 1, RE, T - 1);
    return;
  }
  if (!FColHdVis || (ARow != 1 && !(ARow == 0 && !FComHdVis))) return;

  const Integer dc = ColumnOrder(ACol + 1);
  c.Font().SetColor(FEnabled ? FColHdTxtColor : FDisabledTextColor);
  c.Brush().SetColor(FEnabled ? FColHdColor : FDisabledBkgdColor);
  c.FillRect(ARect);
  const String name = AnsiToString(Header(dc).View());
  const Integer h = c.TextHeight(name);
  const bool sorted = InCols(dc) && dc == LastSortColumn();
  // The 13 pixels kept free for the sort arrow match those MaxColWidth adds when it makes room for
  // the mark.
  const Integer sm = sorted ? 13 : 0;
  const TAlignment align = ColumnAlignment(dc);
  const Integer width = TextRect.Right - TextRect.Left;
  Integer t = 0;
  const std::vector<String> lines = SplitLines(name, u'\n');
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto i = static_cast<Integer>(k + 1);
    String line = lines[k];
    Integer tw = c.TextWidth(line);
    const Integer avail = ColWidths(dc) + 1 - 4 - 6 - sm;
    // The shortened line is measured again because its position and that of the arrow depend on
    // the width really drawn.
    if (avail < tw && tw > 0) {
      line = detail::ShortenedText(line, avail, tw, 3.0, false);
      tw = c.TextWidth(line);
    }
    if (italic) tw += 2;
    const Integer x = align == taRightJustify ? TextRect.Right - tw
                      : align == taCenter     ? (TextRect.Left + TextRect.Right) / 2 - tw / 2
                                              : TextRect.Left;
    c.TextRect(band(ARect, i, h), x, T + 2 + (i - 1) * h, line);
    // Only the first line places the arrow. In a text area 90 wide with a line of 30, t is 40 for
    // left (after the text), 48 for right (before it) and 70 for centred alignment.
    if (i == 1)
      t = align == taLeftJustify    ? tw + 10
          : align == taRightJustify ? width - tw - 12
                                    : width / 2 + tw / 2 + 10;
  }
  if (sorted) {
    // Keeps the arrow inside a narrow column: at a width of 40, t is at most 28.
    t = std::min(t, ColWidths(dc) - 12);
    const Integer x = L + 4 + t, y = T + 2 + h / 2;
    for (const detail::TLineSeg& s : detail::SortArrowLines(LastSortOrder(), x, y)) {
      c.Pen().SetColor(s.Light ? kWhite : kGrey);
      Line(c, s.X1, s.Y1, s.X2, s.Y2);
    }
  }
  Polyline3(c, kWhite, L, B - 1, L, T, RE, T);
  Polyline3(c, kGrey, L + 1, B - 1, RE - 1, B - 1, RE - 1, T);
}

void TReportListView::Paint() {
  // TPaintPause sets this flag while several changes are made, so nothing is drawn from a
  // half-changed state.
  if (FSuppressPaint) return;
  TCustomDrawGrid::Paint();
  TCanvas& c = Canvas();
  // The grid draws its lines after the cells; the common header spans the columns, so it is
  // drawn once more over the lines that cross it.
  if (FComHdVis && RowCount() > 0) {
    // One visible cell is enough, as DrawHeaderCell paints the common header across its full
    // width. The font is assigned here because DrawCell, which normally does it, is bypassed.
    const Integer g = FixedCols() > 0 ? 0 : TCustomGrid::LeftCol();
    const TRect cell = CellRect(g, 0);
    if (cell.Bottom > cell.Top) {
      TRect text{cell.Left + 4, cell.Top + 2, cell.Right - 6, cell.Bottom};
      c.Font().Assign(&Font());
      DrawHeaderCell(g, 0, cell, text);
    }
  }
  const Integer hh = HeaderRowsHeight();
  if (NrOfRows() == 0 || NrOfColumns() == 0) {
    c.Pen().SetWidth(1);
    c.Pen().SetColor(Color());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.Rectangle(0, hh, Width(), Height());
    if (!FEmptyMsg.empty()) {
      c.Font().Assign(&Font());
      c.Font().SetColor(FColorEmptyMsg);
      c.Brush().SetStyle(bsClear);
      const std::vector<String> lines = SplitLines(FEmptyMsg, u'|');
      const Integer th = c.TextHeight(FEmptyMsg);
      // Centres the block of lines below the headers, two pixels high. With hh = 20, two lines of
      // 15 and a height of 200, y0 is -10 and the first line starts at -12 + 105 = 93.
      const Integer y0 = hh - static_cast<Integer>(lines.size()) * th;
      for (std::size_t k = 0; k < lines.size(); ++k)
        c.TextOut((Width() - c.TextWidth(lines[k])) / 2,
                  (y0 - 2) + (Height() - y0) / 2 + static_cast<Integer>(k) * th, lines[k]);
      c.Brush().SetStyle(bsSolid);
    }
  }
  const Integer p = FInterRowIndi;
  // Row NrOfRows() + 1 is allowed so that the line can stand below the last row. A position above
  // TopRow() is scrolled out and not drawn.
  if (p != 0 && p >= TopRow() && p <= NrOfRows() + 1) {
    // Each row counts one pixel more than its default height. With hh = 20, TopRow() = 3, p = 5
    // and a height of 17, y is 20 + 2 * 18 = 56.
    const Integer y = hh + (p - TopRow()) * (DefaultRowHeight() + 1);
    c.Pen().SetColor(FInterRowColor);
    c.Pen().SetWidth(FInterRowWidth);
    Line(c, 0, y, Width(), y);
    c.Pen().SetWidth(1);
  }
  if (FocusShown()) {
    const TRect r = FocusRowRect();
    if (r.Right > r.Left) DrawFocusRect(c, r);
  }
}

// A visible editor hides the frame. An editor that is hidden but still holds the focus counts as
// focus of the list.
bool TReportListView::FocusShown() const {
  const TInplaceEdit* editor = InplaceEditor();
  if (editor != nullptr && editor->Visible()) return false;
  return Focused() || (editor != nullptr && editor->Focused());
}

// Joins the visible cells of the row, from the first scrolled column to the last one showing. The
// result stays empty when the row is out of view, which Paint checks. std::clamp needs FixedRows()
// to be no greater than RowCount() - 1.
TRect TReportListView::FocusRowRect() const {
  // The grid's current row, taken into the data rows: a current cell left in the header (where
  // a new row count puts it) stands for the first data row, where the keys start.
  const Integer gr = std::clamp(Row(), FixedRows(), RowCount() - 1);
  TRect frame{0, 0, 0, 0};
  for (Integer g = TCustomGrid::LeftCol(); g < ColCount(); ++g) {
    const TRect r = CellRect(g, gr);
    if (r.Right <= r.Left || r.Bottom <= r.Top) break;
    if (frame.Right <= frame.Left) frame = r;
    frame.Right = r.Right;
  }
  return frame;
}

// ---- column widths ----------------------------------------------------------------------------

Integer TReportListView::DetermineMaxColWidth(Integer ColNr, Boolean IncludeHeader) {
  return MaxColWidth(ColNr, IncludeHeader, ColNr == LastSortColumn());
}

void TReportListView::FitColumnByUser(Integer ColNr) {
  // Room for the arrow is kept even in an unsorted column when sorting is enabled and the headers
  // show, so a later sort does not shorten the header text.
  const bool markRoom = ColNr == LastSortColumn() || (FSortEnabled && FColHdVis);
  SetColWidths(ColNr, std::max(MaxColWidth(ColNr, true, markRoom), 4));
}

Integer TReportListView::MaxColWidth(Integer ColNr, Boolean IncludeHeader, bool MarkRoom) {
  if (!InCols(ColNr)) return 10;
  TCanvas& c = Canvas();
  c.Font().Assign(&Font());
  const TFontStyles base = Font().Style();
  const Integer extra = ColumnCheckMode(ColNr) != cmNone ? 16 : 0;
  // Calls the render event as DrawDataCell does, because the handler may change text or style and
  // thus the width. The colours it sets here are dropped.
  auto measure = [&](Integer Row, String Text) {
    TFontStyles styles = base;
    if (OnBeforeRenderCell) {
      TColor pen = 0, brush = 0, font = 0;
      OnBeforeRenderCell(this, ColNr, Row, pen, brush, font, styles, Text);
    }
    c.Font().SetStyle(styles);
    return c.TextWidth(Text);
  };
  Integer m = 0;
  for (Integer r = 1; r <= NrOfRows(); ++r)
    m = std::max(m, measure(r, AnsiToString(FRLData->Strings->GetString(ColNr, r).View())) + extra);
  // The handler sees the header as row NrOfRows() + 1, one past the data, so it can tell it from a
  // data row.
  if (IncludeHeader)
    m = std::max(m,
                 measure(NrOfRows() + 1, AnsiToString(Header(ColNr).View())) + (MarkRoom ? 13 : 0));
  c.Font().SetStyle(base);
  // The 10 pixels are the insets 4 + 6. A widest text of 80 gives 90, which leaves 81 when drawn
  // and so is not shortened.
  return m + 10;
}

void TReportListView::AutoColWidth(Integer ColNr, Boolean IncludeHeader, Integer Addon) {
  SetColWidths(ColNr, std::max(DetermineMaxColWidth(ColNr, IncludeHeader) + Addon, 4));
}

void TReportListView::AutoColWidth(Integer ColNr, Boolean IncludeHeader, Integer Addon,
                                   Integer MaxWidth) {
  // MaxWidth is applied last and so wins over the minimum of 4.
  SetColWidths(ColNr,
               std::min(std::max(DetermineMaxColWidth(ColNr, IncludeHeader) + Addon, 4), MaxWidth));
}

void TReportListView::ExpandColWidth(Integer ColIx, Integer RightMargin) {
  if (!InCols(ColIx)) {
    ChangedSetup();
    return;
  }
  Integer w = ClientWidth() - RightMargin;
  for (Integer c = 1; c <= NrOfColumns(); ++c)
    if (c != ColIx) w -= ColWidths(c);
  // The column gets what the others leave, but at least 16. A client width of 400, a margin of 10
  // and other columns of 150 and 100 give 140.
  SetColWidths(ColIx, w > 15 ? w : 16);
}

void TReportListView::FitAllColWidths(Integer ExpandColumn, Boolean IncludeHeader, Integer Addon,
                                      Integer MaxWidth, Integer RightMargin) {
  // Holds painting back while the widths change one by one. At the end of the method the former
  // state returns, with a repaint if painting was on.
  TPaintPause pause(*this);
  for (Integer c = 1; c <= NrOfColumns(); ++c)
    if (c != ExpandColumn) AutoColWidth(c, IncludeHeader, Addon, MaxWidth);
  // Has to come last, since it subtracts the widths just set for the other columns. With an
  // ExpandColumn outside the table, every column is fitted and none expanded.
  ExpandColWidth(ExpandColumn, RightMargin);
}

}  // namespace kyt

/*
 * Lays out, draws and hit-tests a grid of marks, keeping the selection (FSelected) and the
 * highlight (FLastHiLite) as separate states. Paint draws the selection but not the highlight,
 * which HiLite adds directly on the control's canvas, so showing both takes Paint first and HiLite
 * after it. Mouse moves and navigation keys repair one cell with RestoreCell and highlight another
 * without a full repaint. Clicks, Space and Enter meet in ChooseMark, which selects, reports and
 * repaints.
 */
#include "controls/KYT_marksel.h"

#include "controls/detail/controls_common.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/edges.h"

namespace kyt {

namespace {
constexpr TColor kDisabledBG = clSilver, kDisabledFG = clGray, kDisabledSelBG = 0xDEDEDE;
}  // namespace

// NrCols and NrRows must not be 0, since both are divisors. With 236 x 178 and 8 x 6 cells, dx =
// 232 / 8 = 29 and dy = 174 / 6 = 29; the visible mark with k = 10 falls in column 2, row 1, at
// (14 + 58, 14 + 29) = (72, 43).
TMarkSelGrid MarkSelLayout(Integer Width, Integer Height, Integer NrCols, Integer NrRows,
                           const std::array<bool, MarkSelNumMarks>& Visible) {
  TMarkSelGrid g;
  g.dx = (Width - 4) / NrCols;
  g.dy = (Height - 4) / NrRows;
  g.Visible = Visible;
  // Forced on whatever the caller passes, so mark 0 takes k = 0, the first cell, where DrawMark
  // puts the cross.
  g.Visible[0] = true;
  Integer k = 0;
  for (Integer i = 0; i < MarkSelNumMarks; ++i) {
    if (!g.Visible[i]) continue;
    g.Pos[i] = {g.dx / 2 + g.dx * (k % NrCols), g.dy / 2 + g.dy * (k / NrCols)};
    ++k;
  }
  return g;
}

Integer MarkSelNearest(const TMarkSelGrid& Grid, Integer X, Integer Y) {
  Double best = 1e10;
  Integer mark = 0;
  for (Integer i = 0; i < MarkSelNumMarks; ++i) {
    if (!Grid.Visible[i]) continue;
    // In the default grid the point (30, 10) is 256 + 16 = 272 from mark 0 at (14, 14) and 169 +
    // 16 = 185 from mark 1 at (43, 14), so mark 1 is returned.
    const Double ddx = Double(X) - Grid.Pos[i].X, ddy = Double(Y) - Grid.Pos[i].Y;
    const Double d = ddx * ddx + ddy * ddy;
    if (d < best) {  // strictly smaller: the lower number wins a tie
      best = d;
      mark = i;
    }
  }
  return mark;
}

TMarkSel::TMarkSel(TComponent* AOwner) : TCustomControl(AOwner) {
  // The array has no initializer of its own, and element 0 is set nowhere else: the visibility
  // setters start at mark 1.
  FMarkVis.fill(true);
  SetTabStop(true);
  SetBounds(Left(), Top(), 236, 178);
  // The highlight follows the pointer in the disabled state too.
  TControlStyle style = ControlStyle();
  style.Include(csMouseMovesWhenDisabled);
  SetControlStyle(style);
}

void TMarkSel::SetNrOfColumns(Integer Value) {
  // The lower bound also keeps the divisor in MarkSelLayout from being 0.
  if (Value >= 1 && Value <= 51) StoreAndPaint(FNrCols, Value);
}
void TMarkSel::SetNrOfRows(Integer Value) {
  if (Value >= 1 && Value <= 51) StoreAndPaint(FNrRows, Value);
}
void TMarkSel::SetSelected(Integer Value) {
  if (Value >= -1 && Value <= 51) StoreAndPaint(FSelected, Value);
}
void TMarkSel::SetColorBackGnd(TColor Value) {
  StoreAndPaint(FColorBG, Value);
}
void TMarkSel::SetColorMarks(TColor Value) {
  StoreAndPaint(FColorFG, Value);
}
void TMarkSel::SetColorSelFG(TColor Value) {
  StoreAndPaint(FColorSelFG, Value);
}
void TMarkSel::SetColorSelBG(TColor Value) {
  StoreAndPaint(FColorSelBG, Value);
}
void TMarkSel::SetColorHiLiteBG(TColor Value) {
  StoreAndPaint(FColorHiLite, Value);
}
void TMarkSel::SetColorHiLiteSymbol(TColor Value) {
  StoreAndPaint(FColorHiSymb, Value);
}
void TMarkSel::SetFrameStyle(TFrameStyle Value) {
  StoreAndPaint(FFrameStyle, Value);
}

void TMarkSel::SetShowZeroAsCross(bool Value) {
  FZeroAsCross = Value;
  Invalidate();
}

void TMarkSel::SetEnabled(bool Value) {
  // StateColors reads this copy, so it is set before the base call: a repaint made during that
  // call already uses the new colours.
  FEnabled = Value;
  TCustomControl::SetEnabled(Value);
  Invalidate();
}

bool TMarkSel::MarkVisible(Integer ix) const {
  if (ix < 0 || ix >= MarkSelNumMarks) ix = 0;
  return FMarkVis[ix];
}

void TMarkSel::SetMarkVisible(Integer ix, bool Value) {
  if (ix < 1 || ix >= MarkSelNumMarks) return;
  FMarkVis[ix] = Value;
  Paint();
}

void TMarkSel::ShowAllMarks() {
  for (Integer i = 1; i < MarkSelNumMarks; ++i) FMarkVis[i] = true;
  Paint();
}

void TMarkSel::HideAllMarks() {
  for (Integer i = 1; i < MarkSelNumMarks; ++i) FMarkVis[i] = false;
  Paint();
}

TMarkSel::TStateColors TMarkSel::StateColors() const {
  if (FEnabled) return {FColorBG, FColorFG, FColorSelFG, FColorSelBG};
  return {kDisabledBG, kDisabledFG, kDisabledFG, kDisabledSelBG};
}

TMarkSelGrid TMarkSel::Grid() const {
  return MarkSelLayout(Width(), Height(), FNrCols, FNrRows, FMarkVis);
}

void TMarkSel::DrawMark(TCanvas& C, const TMarkSelGrid& G, Integer i) const {
  // The cross ignores G.Pos. LineTo leaves out its end point, so for 29 x 29 cells the strokes run
  // from (4, 4) to (29, 29) and from (4, 29) to (29, 4).
  if (i == 0 && FZeroAsCross) {
    C.MoveTo(4, 4);
    C.LineTo(G.dx + 1, G.dy + 1);
    C.MoveTo(4, G.dy);
    C.LineTo(G.dx + 1, 3);
    return;
  }
  DrawMarkOnCanvas(C, static_cast<Byte>(i), G.Pos[i].X + 2, G.Pos[i].Y + 2);
}

void TMarkSel::Paint() {
  const Integer W = Width(), H = Height();
  const auto [bg, fg, selFG, selBG] = StateColors();
  TCanvas& out = Canvas();
  out.SetCopyMode(cmSrcCopy);
  detail::TVisiblePicture picture(out, W, H);
  TCanvas& c = picture.Canvas();
  c.Pen().SetColor(bg);
  c.Brush().SetColor(bg);
  c.Rectangle(0, 0, W, H);
  c.Pen().SetColor(fg);
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  const TMarkSelGrid g = Grid();
  for (Integer i = 0; i < MarkSelNumMarks; ++i) {
    if (!g.Visible[i]) continue;
    const TPoint p = g.Pos[i];
    if (i == FSelected) {
      c.Pen().SetColor(selFG);
      c.Brush().SetColor(selBG);
      // With dx = 29 and p.X = 72 this spans x = 61 to 88, as Rectangle excludes its right edge.
      // RestoreCell uses the same formula and must stay in step.
      c.Rectangle(p.X + 3 - g.dx / 2, p.Y + 3 - g.dy / 2, p.X + 3 + g.dx / 2, p.Y + 3 + g.dy / 2);
    } else {
      // Set again for each mark, because a selected mark before it leaves the selection colours in
      // the canvas.
      c.Pen().SetColor(fg);
      c.Brush().SetColor(bg);
    }
    DrawMark(c, g, i);
  }
  DrawFrame(c, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, clSilver, clGray, clBlack, fg);
  if (Focused()) DrawFocusRect(c, {2, 2, W - 2, H - 2});
  // Shown before OnPaint runs, so that what a handler draws on the control's canvas lies over the
  // picture.
  picture.Show();
  if (OnPaint) OnPaint(this);
}

void TMarkSel::RestoreCell(const TMarkSelGrid& G, Integer i) {
  // The mark highlighted last may have been hidden since; its position is then (0, 0), and drawing
  // there would damage the first cell.
  if (i < 0 || i >= MarkSelNumMarks || !G.Visible[i]) return;
  TCanvas& c = Canvas();
  const TPoint p = G.Pos[i];
  const bool sel = i == FSelected;
  const auto [bg, fg, selFG, selBG] = StateColors();
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetColor(sel ? selFG : bg);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(sel ? selBG : bg);
  c.Rectangle(p.X + 3 - G.dx / 2, p.Y + 3 - G.dy / 2, p.X + 3 + G.dx / 2, p.Y + 3 + G.dy / 2);
  c.Pen().SetColor(sel ? selFG : fg);
  DrawMark(c, G, i);
}

void TMarkSel::HiLite(const TMarkSelGrid& G, Integer i) {
  TCanvas& c = Canvas();
  const TPoint p = G.Pos[i];
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetColor(FColorHiLite);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FColorHiLite);
  // One pixel smaller on each side than the cell in RestoreCell, so a selected cell keeps its
  // outline around the highlight and restoring covers the highlight completely.
  c.Rectangle(p.X + 4 - G.dx / 2, p.Y + 4 - G.dy / 2, p.X + 2 + G.dx / 2, p.Y + 2 + G.dy / 2);
  c.Pen().SetColor(FColorHiSymb);
  DrawMark(c, G, i);
  FLastHiLite = i;
}

void TMarkSel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TMarkSelGrid g = Grid();
  const Integer m = MarkSelNearest(g, X, Y);
  if (m == FLastHiLite) return;
  // Must precede HiLite, which overwrites FLastHiLite.
  RestoreCell(g, FLastHiLite);
  HiLite(g, m);
}

void TMarkSel::MarkClicked(TMessage& Message, const TMarkClickEvent& Event) {
  const TWMMouse m(Message);
  if (m.XPos() == -1 && m.YPos() == -1) return;
  ChooseMark(MarkSelNearest(Grid(), m.XPos(), m.YPos()), m.XPos(), m.YPos(), Event);
}

void TMarkSel::ChooseMark(Integer Mark, Integer X, Integer Y, const TMarkClickEvent& Event) {
  // Stored before the event so that the handler reads the new selection; written directly, so
  // choosing the selected mark again still reports and repaints.
  FSelected = Mark;
  if (Event) Event(this, X, Y, Mark);
  Paint();
  // The grid is computed anew because the handler may have changed the size, columns or
  // visibility.
  HiLite(Grid(), Mark);
}

void TMarkSel::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key of 0 was already consumed by the inherited handling.
  if (Key == 0 || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  const TMarkSelGrid g = Grid();
  // The visible marks in grid order and the highlighted one's place among them (mark 0, always
  // visible, when the highlighted mark was hidden since).
  const Integer cur = g.Visible[FLastHiLite] ? FLastHiLite : 0;
  std::array<Integer, MarkSelNumMarks> shown{};
  Integer n = 0, at = 0;
  for (Integer i = 0; i < MarkSelNumMarks; ++i) {
    if (!g.Visible[i]) continue;
    if (i == cur) at = n;
    shown[static_cast<std::size_t>(n++)] = i;
  }
  Int64 to = at;
  switch (Key) {
    case VK_SPACE:
    case VK_RETURN: {
      const TPoint p = g.Pos[cur];
      // Kept because Key is cleared, to mark it as handled, before the event is chosen.
      const Word key = Key;
      Key = 0;
      ChooseMark(cur, p.X, p.Y, key == VK_SPACE ? OnMarkClick : OnMarkDblClick);
      return;
    }
    default:
      if (!detail::ItemKeyTarget(Key, at, FNrCols, 0, 0, n - 1, to)) return;
  }
  Key = 0;
  // A step beyond the first or last visible mark stays where it is.
  if (to < 0 || to >= n) return;
  // When the highlighted mark was hidden, cur is 0 and the step counts from there.
  RestoreCell(g, cur);
  HiLite(g, shown[static_cast<std::size_t>(to)]);
}

void TMarkSel::WndProc(TMessage& Message) {
  // A true result ends the handling: neither the base class nor the cases below see the message.
  if (detail::PickerFocusMessage(*this, Message)) return;
  TCustomControl::WndProc(Message);
  switch (Message.Msg) {
    case WM_LBUTTONUP:
      MarkClicked(Message, OnMarkClick);
      break;
    case WM_LBUTTONDBLCLK:
      MarkClicked(Message, OnMarkDblClick);
      break;
    case WM_SETFOCUS:
      // The focus frame, and the highlight on the mark the keys start from.
      Paint();
      HiLite(Grid(), FLastHiLite);
      break;
    case WM_KILLFOCUS:
      Paint();
      break;
    default:
      break;
  }
}

}  // namespace kyt

/*
 * Paints the slide grid, turns mouse and key input into slide numbers, and keeps the selection as
 * bits counted from Min. Paint composes a whole picture off screen and PaintSlides fills it
 * through the event handlers. PaintSlides computes cell positions itself, while hit tests and
 * highlighting use the free geometry functions, so a change of layout has to be made in both. The
 * highlight is no part of Paint: it goes straight onto the control's canvas, so a repaint wipes it
 * until HiLite runs again. Painting also refreshes the column count that hit tests and key steps
 * rely on.
 */
#include "controls/KYT_Thumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "controls/detail/controls_common.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/edges.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

using I64 = std::int64_t;

// Pixel positions of slides far from the view are limited to +-2^30, which leaves room for
// adding cell sizes without leaving the Integer range.
constexpr I64 PixelLimit = I64(1) << 30;

// The limit has to be applied while the value still has 64 bits; after the cast an oversized
// position would already have changed.
Integer ClampPixel(I64 v) {
  return static_cast<Integer>(std::clamp(v, -PixelLimit, PixelLimit));
}

// Trunc of a scroll position, which always lies within Min .. Max.
I64 TruncPos(Double x) {
  // Casting a Double beyond the 64-bit range is undefined, so the value is first held within
  // 4.0e18, below 2^63. Infinities and NaN give 0.
  return std::isfinite(x) ? static_cast<I64>(std::clamp(std::trunc(x), -4.0e18, 4.0e18)) : 0;
}

}  // namespace

// Finds the column and the row separately, each as a candidate cell by division and then a check
// that the point lies inside that cell and not in the gap after it. With a pitch of 136 and a cell
// of 134, X = 150 gives b = 1, the cell spans 146 to 280, and the column is 2; X = 145 falls in
// the gap and gives 0.
Integer ThumbSlideIndex(const TThumbGeometry& G, Integer XPos, Integer YPos) {
  const I64 P = G.Pitch();
  const I64 cell = I64(G.SlideSize) + 2 * I64(G.SlideMargin);
  const I64 X = XPos, Y = YPos;
  I64 col = 0, row = 0;
  const I64 b = (X - 10) / P;
  if (P * b + 10 <= X && X <= P * b + 10 + cell) col = b + 1;
  // Columns past NumSlidesHoriz must be refused, since their number would otherwise be taken for a
  // slide of the next row.
  if (X < 10 || X > I64(G.Width) - 10 || col > G.NumSlidesHoriz) col = 0;
  // Pixels of the top row that are scrolled out. With FirstThumbIdx = 1.5 and a pitch of 136 this
  // is 68, so at Y = 100 and a distance of 2 the quotient e is 1, the cell starts at 80 and the
  // row is 2.
  const I64 o = static_cast<I64>(Round(Frac(G.FirstThumbIdx) * Double(P)));
  const I64 e = (Y - 10 + o - G.SlideDistance) / P;
  const I64 t = P * e + G.SlideDistance - o + 10;
  // Above the first cell the division truncates toward zero and still yields row 0, but then t is
  // greater than Y, so this check rejects the point.
  if (t <= Y && Y <= t + cell) row = e + 1;
  if (Y < 10 || Y > I64(G.Height) - 10) row = 0;
  if (col == 0 || row == 0) return 0;
  const I64 id = TruncPos(G.FirstThumbIdx) + I64(G.NumSlidesHoriz) * (row - 1) + col - 1;
  return id >= G.Min && id <= G.Max ? static_cast<Integer>(id) : 0;
}

// Inverse of ThumbSlideIndex for slides in view. With two slides per row, a pitch of 136, a
// distance of 2 and FirstThumbIdx = 1.5, slide 4 has d = 3, so column 1 and row 1, which gives X =
// 146 and Y = 136 + 2 - 68 + 10 = 80.
TPoint ThumbSlidePos(const TThumbGeometry& G, Integer SldNum) {
  const I64 P = G.Pitch();
  const I64 n = std::max(1, G.NumSlidesHoriz);
  const I64 d = I64(SldNum) - TruncPos(G.FirstThumbIdx);
  // Rows beyond 2^31 lie off any canvas; limiting them first keeps the product in 64 bits.
  const I64 rows = std::clamp(d / n, -(I64(1) << 31), I64(1) << 31);
  return {ClampPixel(P * (d % n) + 10),
          ClampPixel(P * rows + G.SlideDistance -
                     static_cast<I64>(Round(Frac(G.FirstThumbIdx) * Double(P))) + 10)};
}

// With two slides per row, x = 4 lies in the row starting at c = 3 and gives 3 + 1/2 = 3.5: slide
// 3 leads the top row, and half a row is scrolled out.
Double ThumbFirstIndex(const TThumbGeometry& G, Double x) {
  // NaN has to be replaced before the clamp, because every comparison with it is false and the
  // clamp would pass it through.
  if (std::isnan(x)) x = G.Min;
  // Max may be below Min, and std::clamp requires ordered bounds, hence the inner max.
  x = std::clamp(x, Double(G.Min), Double(std::max(G.Min, G.Max)));
  const I64 n = std::max(1, G.NumSlidesHoriz);
  const I64 c = n * (TruncPos(x - 1) / n) + 1;
  return Double(c) + (x - Double(c)) / Double(n);
}

TThumbnails::TThumbnails(TComponent* AOwner)
    : TCustomControl(AOwner), FSelectedSlide(std::make_unique<TBitFld>()) {
  SetBounds(Left(), Top(), 260, 400);
  SetTabStop(true);
}

TThumbnails::~TThumbnails() = default;

// Takes a snapshot of the fields, so the geometry functions can work without a control.
TThumbGeometry TThumbnails::Geometry() const {
  TThumbGeometry g;
  g.Width = Width();
  g.Height = Height();
  g.SlideSize = FThumbBaseSize;
  g.SlideDistance = FSLideDist;
  g.SlideMargin = FSlideMargin;
  g.NumSlidesHoriz = FNumSldX;
  g.FirstThumbIdx = FFirstThumbIx;
  g.Min = FMin;
  g.Max = FMax;
  return g;
}

// Bit 0 stands for Min. The difference is taken in 64 bits because Max - Min can exceed the
// Integer range; ix is left untouched when the result is false.
bool TThumbnails::SelectionBit(Integer sldnum, Integer& ix) const {
  if (sldnum < FMin || sldnum > FMax) return false;
  const I64 d = I64(sldnum) - FMin;
  if (d >= ThumbSelectableSlides) return false;
  ix = static_cast<Integer>(d);
  return true;
}

void TThumbnails::ResizeSelection() {
  const I64 n = I64(FMax) - FMin + 1;
  if (n < 0) return;  // Max below Min: no slide, the bit field stays as it is
  const auto size = static_cast<Integer>(std::min<I64>(n, ThumbSelectableSlides));
  // Slides cut off lose their selection: their bits stay in storage and would come back with a
  // larger Max. Bit `size` is the first one beyond the slides.
  for (Integer ix = size; ix <= FSelectedSlide->Size(); ++ix)
    if (FSelectedSlide->GetBit(ix)) FSelectedSlide->SetBit(ix, false);
  FSelectedSlide->SetSize(size);
}

// Bits are offsets from Min, so after a change the same bit would mean another slide; that is why
// the selection is dropped here, while SetMax keeps it for slides still in range.
void TThumbnails::SetFMin(Integer Value) {
  Value = std::max(Value, -std::numeric_limits<Integer>::max());
  if (Value == FMin) return;
  FMin = Value;
  ResizeSelection();
  FSelectedSlide->Clear();
  Paint();
}

void TThumbnails::SetMax(Integer Value) {
  Value = std::max(Value, 1);
  if (Value == FMax) return;
  FMax = Value;
  ResizeSelection();
  Paint();
}

void TThumbnails::SetSlideSize(Integer Value) {
  // The width wins over the lower limit of 50: in a control 30 pixels wide a request for 120
  // stores 30. Nested min and max are used because std::clamp would be undefined with Width below
  // 50.
  StoreAndPaint(FThumbBaseSize, std::min(std::max(Value, 50), Width()));
}
void TThumbnails::SetSlideDistance(Integer Value) {
  StoreAndPaint(FSLideDist, std::clamp(Value, 0, 100));
}
void TThumbnails::SetSlideMargin(Integer Value) {
  StoreAndPaint(FSlideMargin, std::clamp(Value, 0, 100));
}

void TThumbnails::SetSlideSelectMode(TSlideSelectMode Value) {
  if (Value == FSelectMode) return;
  FSelectMode = Value;
  FSelectedSlide->Clear();
  Paint();
}

void TThumbnails::SetFocusLinewidth(Integer Value) {
  StoreAndPaint(FHiliteThickness, std::clamp(Value, 0, 10));
}
void TThumbnails::SetColorBackGnd(TColor Value) {
  StoreAndPaint(FColorBG, Value);
}
void TThumbnails::SetColorCover(TColor Value) {
  StoreAndPaint(FColorCover, Value);
}
void TThumbnails::SetColorSelected(TColor Value) {
  StoreAndPaint(FColorSelected, Value);
}
void TThumbnails::SetColorFocus(TColor Value) {
  StoreAndPaint(FColorHilite, Value);
}
void TThumbnails::SetColorMark(TColor Value) {
  StoreAndPaint(FMarkColor, Value);
}
void TThumbnails::SetFrameStyle(TFrameStyle Value) {
  StoreAndPaint(FFrameStyle, Value);
}
void TThumbnails::SetOuterFrameStyle(TFrameStyle Value) {
  StoreAndPaint(FOuterFrameStyle, Value);
}
void TThumbnails::SetInnerFrameStyle(TFrameStyle Value) {
  StoreAndPaint(FInnerFrameStyle, Value);
}
void TThumbnails::SetAntiAlias(bool Value) {
  StoreAndPaint(FAntiAlias, Value);
}

void TThumbnails::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  // Only the two line colours follow the scheme; they are refreshed before the repaint.
  detail::SchemeLineColors(Value, FColGrayLine, FColWhiteLine);
  Paint();
}

bool TThumbnails::GetSelectedSlide(Integer sldnum) const {
  Integer ix = 0;
  return SelectionBit(sldnum, ix) && FSelectedSlide->GetBit(ix);
}

// Does not consult the select mode, which governs clicks only. The strip is repainted even when
// the number is ignored.
void TThumbnails::SetSelectedSlide(Integer sldnum, bool Value) {
  Integer ix = 0;
  if (SelectionBit(sldnum, ix)) FSelectedSlide->SetBit(ix, Value);
  Paint();
}

// Compares the normalized position, not the argument, so writing 4 twice with two slides per row
// gives 3.5 both times and repaints once.
void TThumbnails::SetFirstThumbIx(Double Value) {
  const Double v = ThumbFirstIndex(Geometry(), Value);
  if (v == FFirstThumbIx) return;
  FFirstThumbIx = v;
  Paint();
}

void TThumbnails::ResetAllSelections() {
  FSelectedSlide->Clear();
  Paint();
}

Integer TThumbnails::FirstSelectedSlide() const {
  // Turns a bit index back into a slide number, the reverse of SelectionBit.
  return FSelectedSlide->FirstTrueBit() + FMin;
}

Integer TThumbnails::NumSlidesSelected() const {
  return FSelectedSlide->CountTrueBits();
}

Integer TThumbnails::CalcSlideIndex(Integer XPos, Integer YPos) const {
  return ThumbSlideIndex(Geometry(), XPos, YPos);
}

void TThumbnails::CalcSlidePos(Integer SldNum, Integer& XPos, Integer& YPos) const {
  const TPoint p = ThumbSlidePos(Geometry(), SldNum);
  XPos = p.X;
  YPos = p.Y;
}

// Draws on the control's own canvas, not on the off-screen picture, so the outline shows at once.
// It lies 2 pixels inside the cell: for a cell at (10, 12) with default sizes the first rectangle
// runs from (12, 14) to (142, 144), and each further one lies a pixel deeper.
void TThumbnails::DrawFocus(Integer SldNum, TColor Color) {
  if (SldNum < FMin || SldNum > FMax) return;
  TCanvas& c = Canvas();
  const Integer W = Width(), H = Height();
  Integer X = 0, Y = 0;
  CalcSlidePos(SldNum, X, Y);
  const Integer left = X + 2, top = std::max(Y + 2, 2);
  const Integer right = X + 2 * FSlideMargin + FThumbBaseSize - 2;
  const Integer bottom = std::min(Y + 2 * FSlideMargin + FThumbBaseSize - 2, H - 3);
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetColor(Color);
  c.Pen().SetWidth(1);
  for (Integer k = 1; k <= FHiliteThickness; ++k)
    DrawRectangle(c, left + k - 1, top + k - 1, right - k + 1, bottom - k + 1);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FColorBG);
  // The outline of a partly scrolled slide may reach into the 10-pixel borders; filling them again
  // cuts it off there. The inset of 2 spares the control's frame.
  c.FillRect({2, 2, W - 2, 10});
  c.FillRect({2, H - 10, W - 2, H - 2});
}

void TThumbnails::HiLite(Integer SldNum) {
  DrawFocus(SldNum, FColorHilite);
}

// Removes the highlight by drawing the same outlines in the colour the cell is filled with, so the
// colour choice has to match the fill in PaintSlides.
void TThumbnails::ResetLastHiLite() {
  DrawFocus(FLastHiLite, GetSelectedSlide(FLastHiLite) ? FColorSelected : FColorCover);
}

void TThumbnails::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FHiliteThickness <= 0) return;
  const Integer id = CalcSlideIndex(X, Y);
  // Without this test every mouse movement inside one slide would redraw the outline and raise
  // OnFocusChange. Moving off a slide into a gap does count as a change, to 0.
  if (id == FLastHiLite) return;
  // The old outline has to go while FLastHiLite still names its slide.
  ResetLastHiLite();
  HiLite(id);
  FLastHiLite = id;
  if (OnFocusChange) OnFocusChange(this);
}

void TThumbnails::WMImageClick(TMessage& Message) {
  const TWMMouse m(Message);
  if (m.XPos() == -1 && m.YPos() == -1) return;
  ClickSlide(CalcSlideIndex(m.XPos(), m.YPos()), m.XPos(), m.YPos());
}

// In ssmSingle a click beside the slides clears the selection, whereas in ssmMultiple it changes
// nothing. The event comes last and in every mode, so its handler sees the new selection, with id
// 0 for a click beside the slides.
void TThumbnails::ClickSlide(Integer id, Integer X, Integer Y) {
  if (FSelectMode == ssmSingle) {
    FSelectedSlide->Clear();
    Integer ix = 0;
    if (id != 0 && SelectionBit(id, ix)) FSelectedSlide->SetBit(ix, true);
    FLastClickedSlide = id;
    Paint();
  } else if (FSelectMode == ssmMultiple) {
    Integer ix = 0;
    if (id != 0 && SelectionBit(id, ix)) {
      FSelectedSlide->ToggleBit(ix);
      Paint();
    }
  }
  if (OnImageClick) OnImageClick(this, X, Y, id);
}

void TThumbnails::WMImageDblClick(TMessage& Message) {
  const TWMMouse m(Message);
  if (OnImageDblClick)
    OnImageDblClick(this, m.XPos(), m.YPos(), CalcSlideIndex(m.XPos(), m.YPos()));
}

namespace {
// Rounds the quotient down (slide numbers may be negative).
I64 FloorDiv(I64 a, I64 b) {
  // FloorDiv(-1, 2) is -1, where plain division gives 0; without the correction, rows on both
  // sides of zero would fall together.
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}
}  // namespace

void TThumbnails::MoveHiLite(Integer SldNum) {
  // Rows start at slide 1 + k n (see ThumbFirstIndex). A slide whose cell reaches into the
  // bands at the top or bottom is scrolled to the top row, or to the lowest row that shows
  // whole.
  const I64 n = std::max(1, FNumSldX), P = Geometry().Pitch();
  const I64 cell = I64(FThumbBaseSize) + 2 * I64(FSlideMargin);
  const I64 rowStart = n * FloorDiv(I64(SldNum) - 1, n) + 1;
  const I64 top = n * FloorDiv(TruncPos(FFirstThumbIx) - 1, n) + 1;
  // Uses the layout formula of PaintSlides, but with rows rounded down, so a slide above the view
  // gets a y above it.
  const I64 y = (rowStart - top) / n * P + FSLideDist -
                static_cast<I64>(Round(Frac(FFirstThumbIx) * Double(P))) + 10;
  bool painted = false;
  if (y < 10 || y + cell > I64(Height()) - 10) {
    // Number of rows that fit whole above the target row. With two slides per row, height 400 and
    // a pitch of 136, slide 5 sits at y = 284 and ends at 418, past 390; lowest is (400 - 20 - 2 -
    // 134) / 136 = 1, so the strip scrolls to slide 3 and the row of slide 5 becomes the second.
    const I64 lowest = y < 10 ? 0 : std::max<I64>(0, (I64(Height()) - 20 - FSLideDist - cell) / P);
    const Double before = FFirstThumbIx;
    SetFirstThumbIx(Double(rowStart - lowest * n));
    // The position can stay the same after limiting to Min .. Max, and then no repaint happened.
    // The old highlight must be removed by hand in that case; a repaint has already wiped it.
    painted = FFirstThumbIx != before;
  }
  if (!painted) ResetLastHiLite();
  FLastHiLite = SldNum;
  HiLite(SldNum);
  if (OnFocusChange) OnFocusChange(this);
}

void TThumbnails::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The inherited handling runs first and may set Key to 0, which ends the processing here.
  if (Key == 0 || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || FMax < FMin) return;
  const I64 n = std::max(1, FNumSldX);
  // A page is at least one row, even when the control is lower than the pitch. Height 400 and
  // pitch 136 give 2 rows, so 4 slides with two per row.
  const I64 page = n * std::max<I64>(1, Height() / Geometry().Pitch());
  const bool none = FLastHiLite < FMin || FLastHiLite > FMax;
  const I64 cur = none ? std::clamp<I64>(TruncPos(FFirstThumbIx), FMin, FMax) : FLastHiLite;
  I64 to = cur;
  switch (Key) {
    case VK_SPACE:
    case VK_RETURN: {
      // Key is cleared before any handler is called and also when nothing is highlighted, so its
      // value is kept for the choice below.
      const Word key = Key;
      Key = 0;
      if (none) return;
      Integer x = 0, y = 0;
      CalcSlidePos(FLastHiLite, x, y);
      const Integer half = FThumbBaseSize / 2 + FSlideMargin;
      if (key == VK_SPACE) {
        ClickSlide(FLastHiLite, x + half, y + half);
      } else if (OnImageDblClick) {
        OnImageDblClick(this, x + half, y + half, FLastHiLite);
      }
      // The click or its handler may have repainted the strip and wiped the highlight, so it is
      // drawn again.
      if (FLastHiLite != 0) HiLite(FLastHiLite);
      return;
    }
    default:
      // A key that is no movement key leaves with Key unchanged, so it is not marked as used.
      if (!detail::ItemKeyTarget(Key, cur, n, page, FMin, FMax, to)) return;
  }
  Key = 0;
  // The first key shows where the keys start; later ones stop at Min and Max.
  if (none) to = cur;
  if (to < FMin || to > FMax) to = std::clamp<I64>(to, FMin, FMax);
  // At either end of the range the key is used up without a redraw or an OnFocusChange.
  if (to == FLastHiLite) return;
  MoveHiLite(static_cast<Integer>(to));
}

void TThumbnails::WndProc(TMessage& Message) {
  if (detail::PickerFocusMessage(*this, Message)) return;
  // Inherited handling comes before the click. Windows sends a second button-up after the
  // double-click message, so a double click raises OnImageClick, OnImageDblClick and OnImageClick
  // again.
  TCustomControl::WndProc(Message);
  switch (Message.Msg) {
    case WM_LBUTTONUP:
      WMImageClick(Message);
      break;
    case WM_LBUTTONDBLCLK:
      WMImageDblClick(Message);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus frame comes or goes; the highlight stays where it was.
      Paint();
      if (FLastHiLite != 0) HiLite(FLastHiLite);
      break;
    default:
      break;
  }
}

// Writes the fields directly instead of through the setters, so that the strip repaints once, at
// the end, with a consistent state. The selection bits of the source are not copied.
void TThumbnails::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TThumbnails*>(Source);
  if (s == nullptr) return TCustomControl::Assign(Source);
  if (s == this) return;
  FFrameStyle = s->FFrameStyle;
  FOuterFrameStyle = s->FOuterFrameStyle;
  FInnerFrameStyle = s->FInnerFrameStyle;
  FColorBG = s->FColorBG;
  FColBlackLine = s->FColBlackLine;
  FColGrayLine = s->FColGrayLine;
  FColWhiteLine = s->FColWhiteLine;
  FColorScheme = s->FColorScheme;
  FFirstThumbIx = s->FFirstThumbIx;
  // Has to come before FMin is overwritten, as the comparison needs the old value.
  if (FMin != s->FMin) FSelectedSlide->Clear();  // the bits would stand for other slides
  FMin = s->FMin;
  FMax = s->FMax;
  ResizeSelection();
  FNumSldX = s->FNumSldX;
  FNumSldY = s->FNumSldY;
  FThumbBaseSize = s->FThumbBaseSize;
  FSLideDist = s->FSLideDist;
  FSlideMargin = s->FSlideMargin;
  OnImageRequest = s->OnImageRequest;
  OnImageClick = s->OnImageClick;
  OnImageDblClick = s->OnImageDblClick;
  OnFocusChange = s->OnFocusChange;
  OnFirstImageRequest = s->OnFirstImageRequest;
  OnLastImageRequest = s->OnLastImageRequest;
  FAntiAlias = s->FAntiAlias;
  FColorCover = s->FColorCover;
  FColorSelected = s->FColorSelected;
  FColorHilite = s->FColorHilite;
  FLastHiLite = s->FLastHiLite;
  FHiliteThickness = s->FHiliteThickness;
  Paint();
}

void TThumbnails::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TThumbnails, TCustomControl>(this, Dest);
}

void TThumbnails::Paint() {
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  // A paint started from a handler of the running paint draws nothing; the running paint
  // clears the flag when it ends, also when a handler raises.
  if (FIsWorking) return;
  FIsWorking = true;
  struct TClearFlag {
    bool& Flag;
    ~TClearFlag() { Flag = false; }
  } clear{FIsWorking};

  const Integer W = Width(), H = Height();
  TBitmap bmp;
  detail::TVisiblePicture picture(Canvas(), W, H, &bmp);
  TCanvas& c = picture.Canvas();
  c.Font().Assign(&Font());
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FColorBG);
  c.FillRect({0, 0, W, H});
  PaintSlides(bmp);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FColorBG);
  // Slides scrolled partly out of view were drawn into the top and bottom borders; these bands
  // cover them. The frame and the focus rectangle follow, so that the bands do not cover them.
  c.FillRect({0, 0, W, 10});
  c.FillRect({0, H - 10, W, H});
  DrawFrame(c, FFrameStyle, 0, 0, W - 2, H - 2, clWhite, clSilver, clGray, clBlack, clBlack);
  if (Focused()) DrawFocusRect(c, {3, 3, W - 3, H - 3});
  Canvas().SetCopyMode(cmSrcCopy);
  picture.Show();
}

void TThumbnails::PaintSlides(TBitmap& Bmp) {
  TCanvas& c = Bmp.Canvas();
  const TRect visible = c.ClipRect();
  const Integer W = Width(), H = Height();
  const Integer P = Geometry().Pitch();
  const Integer S = FThumbBaseSize, M = FSlideMargin;
  auto ImgBuffer = std::make_unique<TBitmap>();

  // The last column needs no distance after it, hence the added FSLideDist; 20 is both side
  // borders. Width 300 with a pitch of 136 gives (300 + 2 - 20) / 136 = 2.
  const Integer nx = std::max(1, (W + FSLideDist - 20) / P);
  if (nx != FNumSldX) {
    FNumSldX = nx;
    // Row starts depend on the number of columns, so the scroll position is converted to the new
    // rows before any slide is placed.
    SetFirstThumbIx(FFirstThumbIx);  // its own repaint is a nested call and draws nothing
  }
  FNumSldY = H / P < 0 ? 1 : H / P + 1;

  if (OnFirstImageRequest) OnFirstImageRequest(this);
  // Columns are the outer loop, so requests arrive column by column: with two columns and three
  // rows from slide 1 the order is 1, 3, 5, 2, 4, 6. A handler must not expect ascending numbers.
  for (Integer i = 1; i <= FNumSldX; ++i)
    for (Integer j = 1; j <= FNumSldY; ++j) {
      const I64 slide = TruncPos(FFirstThumbIx) + I64(FNumSldX) * (j - 1) + i - 1;
      if (slide < FMin || slide > FMax) continue;
      const auto id = static_cast<Integer>(slide);
      const Integer x0 = (i - 1) * P + 10;
      const Integer y0 =
          (j - 1) * P + FSLideDist - static_cast<Integer>(Round(Frac(FFirstThumbIx) * P)) + 10;
      const Integer x1 = x0 + S + 2 * M, y1 = y0 + S + 2 * M;
      // A slide outside the part being painted is neither asked for nor drawn.
      if (x0 >= visible.Right || y0 >= visible.Bottom || x1 < visible.Left || y1 < visible.Top)
        continue;
      // This default also applies when no handler is set: each slide then shows a white box with
      // its number.
      TImageRequestProcessing how = irpShowEmpty;
      Integer markIt = -1;
      // The buffer keeps the size and pixels of the previous request, so a handler answering
      // irpShowSlide has to set both anew.
      if (!ImgBuffer) ImgBuffer = std::make_unique<TBitmap>();
      if (OnImageRequest) OnImageRequest(this, id, how, markIt, ImgBuffer);
      if (how != irpShowNothing) {
        const TColor fill = GetSelectedSlide(id) ? FColorSelected : FColorCover;
        c.Pen().SetStyle(psSolid);
        c.Pen().SetMode(pmCopy);
        c.Pen().SetColor(fill);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(fill);
        // Rectangle leaves out its right and bottom edge, so 1 is added to fill the cell up to x1
        // and y1.
        c.Rectangle(x0, y0, x1 + 1, y1 + 1);
        DrawFrame(c, FOuterFrameStyle, x0, y0, x1, y1, clWhite, clSilver, clGray, clBlack, clBlack);
        c.Pen().SetColor(clBlack);
      }
      if (how == irpShowEmpty) {
        c.Brush().SetColor(clWhite);
        c.Rectangle(x0 + M, y0 + M + 20, x1 - M, y1 - M - 20);
        const String num = IntToStr(id);
        c.Font().SetColor(clBlack);
        c.TextOut((x0 + x1) / 2 - c.TextWidth(num) / 2, (y0 + y1) / 2 - c.TextHeight(num) / 2, num);
      } else if (how == irpShowSlide && ImgBuffer && ImgBuffer->Width() > 0 &&
                 ImgBuffer->Height() > 0) {
        const Integer w = ImgBuffer->Width(), h = ImgBuffer->Height();
        TRect dst;
        // The longer side fills S and the shorter is scaled and centred. A picture of 60 x 80 with
        // S = 120 gets f = 90 and starts 15 pixels further right. Working in Double keeps w * S
        // from overflowing.
        if (w < h) {
          const Integer f = static_cast<Integer>(Round(Double(w) * S / h));
          const Integer xa = x0 + M + (S - f) / 2;
          dst = {xa, y0 + M, xa + f, y1 - M};
        } else {
          const Integer f = static_cast<Integer>(Round(Double(h) * S / w));
          const Integer ya = y0 + M + (S - f) / 2;
          dst = {x0 + M, ya, x1 - M, ya + f};
        }
        c.SetStretchMode(FAntiAlias ? HALFTONE : COLORONCOLOR);
        c.SetCopyMode(cmSrcCopy);
        c.CopyRect(dst, ImgBuffer->Canvas(), {0, 0, w, h});
        DrawFrame(c, FInnerFrameStyle, dst.Left, dst.Top, dst.Right, dst.Bottom, clWhite, clSilver,
                  clGray, clBlack, clBlack);
      }
      // Marks and OnSlideRendered do not depend on the answer, so they also apply to a slide with
      // irpShowNothing.
      if (markIt != -1) {
        c.Pen().SetColor(FMarkColor);
        DrawMarkOnCanvas(c, static_cast<Byte>(markIt & 0xFF), x0 + 10, y0 + 12);
      }
      if (OnSlideRendered) OnSlideRendered(this, c, x0, y0, id);
    }
  // Closes the bracket opened by OnFirstImageRequest, but is not reached when a handler raises.
  if (OnLastImageRequest) OnLastImageRequest(this);
}

}  // namespace kyt

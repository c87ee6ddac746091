/*
 * Computes and paints a progress bar whose length follows the value's place in its range. Most
 * property setters store a field and repaint through StoreAndPaint, so the fields are the single
 * source from which Paint rebuilds the picture. Paint draws in layers, from margin and background
 * through bar and frames to the value text, because later layers must cover earlier ones. The pure
 * functions at the top turn a fraction into a clipped pixel length and a pixel position into a
 * colour table index for DrawBar. A two-phase timer, with a start delay and then a repeat
 * interval, raises the value and repaints.
 */
#include "controls/KYT_ProgBar.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "controls/detail/controls_common.h"
#include "core/KYT_kytcolors.h"
#include "core/KYT_stringl.h"
#include "platform/rtl/math.h"

namespace kyt {

// Right and Bottom are exclusive edges. The constructor's 300 by 28 pixels with margins of 4 give
// {4, 4, 296, 24}, an inner area of 292 by 20 pixels.
TRect ProgBarInnerRect(Integer Width, Integer Height, Integer MarginLeft, Integer MarginTop,
                       Integer MarginRight, Integer MarginBottom) {
  return {MarginLeft, MarginTop, Width - MarginRight, Height - MarginBottom};
}

// Lo must not exceed Hi. With Length 292 and Fraction 0.1, x is 29.2 and the result 29; with a
// huge Fraction the result is Hi.
Integer ProgBarLength(Integer Length, Double Fraction, Integer Lo, Integer Hi) {
  const Double x = static_cast<Double>(Length) * Fraction;
  // NaN fails both comparisons below and would reach the integer conversion, so it has to leave
  // here.
  if (std::isnan(x)) return 0;
  // Clip before rounding, so that no value (infinities included) overflows an integer.
  if (x <= static_cast<Double>(Lo)) return Lo;
  if (x >= static_cast<Double>(Hi)) return Hi;
  return std::clamp(static_cast<Integer>(Round(x)), Lo, Hi);
}

// Take n = 146, m = 292 and k = 73. cgmCover gives 1023 * 73 / 292, rounded to 256; cgmStretch
// gives 512; cgmMove gives 256 - 508 + 1023 = 771, and its last pixel, k = 145, lands exactly on
// 1023.
Integer ProgBarColorIndex(TColorMapping Mode, Integer k, Integer n, Integer m) {
  if (n <= 0 || m <= 0) return 0;
  Int64 c = 0;
  switch (Mode) {
    case cgmCover:
      c = Round(1023.0 * k / m);
      break;
    case cgmStretch:
      // The last pixel is k = n - 1, so a short bar stops before the end of the table: 10 pixels
      // end on index 921.
      c = Round(1023.0 * k / n);
      break;
    case cgmMove:
      // k, n <= 2^31 and m >= 1, so each term stays far inside Int64.
      c = Round(1023.0 * k / m) - Round(1023.0 * (n - 1) / m) + 1023;
      break;
  }
  // The clamp matters once the bar is longer than the inner rectangle: cgmCover then runs past
  // 1023, and cgmMove starts below 0.
  return static_cast<Integer>(std::clamp<Int64>(c, 0, 1023));
}

TProgBar::TProgBar(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FTimer(this, [this] { DoTimer(); }),
      AuxBmp(std::make_unique<TBitmap>(10, 10)) {
  SetBounds(Left(), Top(), 300, 28);
  // Entry 0 is pure blue and entry 1023 pure red; dividing by 1023.0 makes the fraction reach
  // exactly 1 at the last entry.
  for (Integer i = 0; i < 1024; ++i)
    FBarColorArray[i] = InterpolateColor(clBlue, clRed, i / 1023.0);
}

TProgBar::~TProgBar() = default;

// The value is not limited to Min..Max; DrawBar clips the resulting length instead.
void TProgBar::SetValue(Double Value) {
  StoreAndPaint(FProgValue, Value);
}
void TProgBar::SetMin(Double Value) {
  StoreAndPaint(FProgMin, Value);
}
void TProgBar::SetMax(Double Value) {
  StoreAndPaint(FProgMax, Value);
}

// The two limits may come in either order. SetMin and SetMax do no such sorting, and this method
// repaints once for both limits, even when neither changed.
void TProgBar::SetRange(Double AMin, Double AMax) {
  FProgMin = std::min(AMin, AMax);
  FProgMax = std::max(AMin, AMax);
  Paint();
}

void TProgBar::SetDirection(TDirection Value) {
  StoreAndPaint(FDirection, Value);
}
void TProgBar::SetShowColorGradient(bool Value) {
  StoreAndPaint(FColorGrad, Value);
}
void TProgBar::SetColorMapMode(TColorMapping Value) {
  StoreAndPaint(FColorMapMode, Value);
}

// The end entries are the inputs and stay untouched. Entries between them that were set singly
// through SetBarColorElem are overwritten.
void TProgBar::RefillColors() {
  for (Integer i = 1; i < 1023; ++i)
    FBarColorArray[i] = InterpolateColor(FBarColorArray[0], FBarColorArray[1023], i / 1023.0);
}

// There is no test for an unchanged colour: writing the same colour again still rebuilds the
// gradient over singly edited entries. Entry 0 is also the colour of a bar drawn without gradient.
void TProgBar::SetColorMin(TColor Value) {
  FBarColorArray[0] = Value;
  RefillColors();
  Paint();
}

void TProgBar::SetColorMax(TColor Value) {
  FBarColorArray[1023] = Value;
  RefillColors();
  Paint();
}

TColor TProgBar::GetBarColorElem(Integer ix) const {
  return ix >= 0 && ix <= 1023 ? FBarColorArray[ix] : clBlack;
}

// Entries 1..1022 written here last until the next SetColorMin or SetColorMax, which refill them.
void TProgBar::SetBarColorElem(Integer ix, TColor Value) {
  if (ix >= 0 && ix <= 1023) FBarColorArray[ix] = Value;
}

void TProgBar::SetColorBackGnd(TColor Value) {
  StoreAndPaint(FColorBakG, Value);
}
void TProgBar::SetColorMargin(TColor Value) {
  StoreAndPaint(FColorMargin, Value);
}
void TProgBar::SetColorGrid(TColor Value) {
  StoreAndPaint(FColorGrid, Value);
}
void TProgBar::SetGridDist(Integer Value) {
  StoreAndPaint(FGridDist, Value);
}
void TProgBar::SetMarginLeft(Integer Value) {
  StoreAndPaint(FMarginLeft, Value);
}
void TProgBar::SetMarginRight(Integer Value) {
  StoreAndPaint(FMarginRight, Value);
}
void TProgBar::SetMarginTop(Integer Value) {
  StoreAndPaint(FMarginTop, Value);
}
void TProgBar::SetMarginBottom(Integer Value) {
  StoreAndPaint(FMarginBottom, Value);
}
void TProgBar::SetFrameStyleOuter(TFrameStyle Value) {
  StoreAndPaint(FOuterFrameSt, Value);
}
void TProgBar::SetFrameStyleInner(TFrameStyle Value) {
  StoreAndPaint(FInnerFrameSt, Value);
}

// The black line colour is not passed to the scheme and keeps its value.
void TProgBar::SetColorScheme(TColorScheme Value) {
  if (FColorScheme == Value) return;
  FColorScheme = Value;
  detail::SchemeLineColors(Value, FColGrayLine, FColWhiteLine);
  Paint();
}

void TProgBar::SetBackGroundImg(const String& Value) {
  // Clearing the name is enough to remove the picture, since Paint looks at the name before it
  // uses AuxBmp; the bitmap keeps its pixels.
  if (Value.empty()) {
    FBakGndFile.clear();
  } else {
    try {
      // Loading comes before the name is stored, so an exception skips the assignment. The same
      // name given again reloads the file.
      AuxBmp->LoadFromFile(Value);
      FBakGndFile = Value;
    } catch (const Exception&) {
      // A picture that cannot be loaded is ignored; the old name stays.
    }
  }
  Paint();
}

void TProgBar::SetTextVisible(bool Value) {
  FShowValue = Value;
  Paint();
}
void TProgBar::SetTextPosX(Integer Value) {
  // The inner max keeps the clamp's bounds in order. The limit is the width at this moment; a
  // later resize does not clamp again, but DrawValueText shifts the text into the control.
  FTextPosX = std::clamp(Value, 0, std::max(0, Width()));
  Paint();
}
void TProgBar::SetTextPosY(Integer Value) {
  FTextPosY = std::clamp(Value, 0, std::max(0, Height()));
  Paint();
}
void TProgBar::SetTextDecPlaces(Integer Value) {
  FTextDecPlaces = std::clamp(Value, -2, 10);
  Paint();
}
void TProgBar::SetTextAngle(Integer Value) {
  // The angle is clamped, not wrapped: 370 becomes 360, not 10.
  FTextAngle = std::clamp(Value, 0, 360);
  Paint();
}
void TProgBar::SetTextAlignment(TAlignment Value) {
  StoreAndPaint(FAlignment, Value);
}

// ---- auto-increment ------------------------------------------------------------------------

void TProgBar::SetAutoInc(bool Value) {
  if (FTimerEnabled == Value) return;
  FTimerEnabled = Value;
  // In the designer the flag is kept, but no timer runs.
  if (ComponentState().Contains(csDesigning)) return;
  if (Value) {
    // InitTimer reads FTimerEnabled, so the flag has to be set before this call.
    InitTimer();
  } else {
    FTimer.Stop();
  }
}

void TProgBar::SetAutoIncStep(Double Value) {
  // A negative step is accepted and makes the bar count down. NaN passes both inequality tests,
  // hence the separate check.
  if (Value != 0 && Value != FAutoIncStep && !std::isnan(Value)) FAutoIncStep = Value;
}

// The minimum is applied before the comparison, so 5 on a stored 10 changes nothing. A real change
// begins the start phase again, even if the timer was already repeating.
void TProgBar::SetStartInterval(Integer Value) {
  Value = std::max(Value, 10);
  if (Value == FStartIv) return;
  FStartIv = Value;
  if (!ComponentState().Contains(csDesigning)) InitTimer();
}

// UpdateTimer ends the start phase, so a change made during the start delay brings the next tick
// after the repeat interval.
void TProgBar::SetRepeatInterval(Integer Value) {
  Value = std::max(Value, 10);
  if (Value == FRepeatIv) return;
  FRepeatIv = Value;
  if (!ComponentState().Contains(csDesigning)) UpdateTimer();
}

void TProgBar::SetOnAutoInc(TNotifyEvent Value) {
  FOnAutoInc = std::move(Value);
  // Setting a handler also restarts the timer in its repeat phase, cutting short a pending start
  // delay.
  if (!ComponentState().Contains(csDesigning)) UpdateTimer();
}

// FIsStart is set even while the timer is disabled. Start is tried only when FTimerEnabled holds,
// so a disabled timer cannot raise the exception.
void TProgBar::InitTimer() {
  FIsStart = true;
  FTimer.Stop();
  if (FStartIv > 0 && FTimerEnabled && !FTimer.Start(static_cast<UINT>(FStartIv)))
    throw EKYTProgBar(detail::ComponentMessage(*this, u"no timer available"));
}

void TProgBar::UpdateTimer() {
  FIsStart = false;
  FTimer.Stop();
  if (FRepeatIv > 0 && FTimerEnabled && !FTimer.Start(static_cast<UINT>(FRepeatIv)))
    throw EKYTProgBar(detail::ComponentMessage(*this, u"no timer available"));
}

// With the default intervals the ticks come at about 1500, 2200 and 2900 ms, and a value of 10
// becomes 11, 12 and 13. The handler runs last and sees the raised value.
void TProgBar::DoTimer() {
  if (FIsStart) UpdateTimer();
  AutoIncEvent(this);
  if (FOnAutoInc) FOnAutoInc(this);
}

void TProgBar::AutoIncEvent(TObject*) {
  FProgValue += FAutoIncStep;
  Paint();
}

// ---- copying -------------------------------------------------------------------------------

void TProgBar::Assign(TPersistent* Source) {
  // A null or foreign source gives a null pointer here and is passed to the base class.
  auto* s = dynamic_cast<TProgBar*>(Source);
  if (s == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  FOuterFrameSt = s->FOuterFrameSt;
  FInnerFrameSt = s->FInnerFrameSt;
  FProgValue = s->FProgValue;
  FProgMin = s->FProgMin;
  FProgMax = s->FProgMax;
  FColorMargin = s->FColorMargin;
  FColBlackLine = s->FColBlackLine;
  FColGrayLine = s->FColGrayLine;
  FColWhiteLine = s->FColWhiteLine;
  FColorScheme = s->FColorScheme;
  FDirection = s->FDirection;
  // The whole table is copied, so singly edited entries survive; rebuilding it from the two end
  // colours would lose them.
  FBarColorArray = s->FBarColorArray;
  // The pixels go into this bar's own bitmap. FBakGndFile must be copied with them, as Paint shows
  // the bitmap only for a non-empty name.
  AuxBmp->Assign(s->AuxBmp.get());
  FColorBakG = s->FColorBakG;
  FColorGrad = s->FColorGrad;
  FColorGrid = s->FColorGrid;
  FGridDist = s->FGridDist;
  FColorMapMode = s->FColorMapMode;
  FMarginLeft = s->FMarginLeft;
  FMarginRight = s->FMarginRight;
  FMarginTop = s->FMarginTop;
  FMarginBottom = s->FMarginBottom;
  FBakGndFile = s->FBakGndFile;
  FTextPosX = s->FTextPosX;
  FTextPosY = s->FTextPosY;
  FTextDecPlaces = s->FTextDecPlaces;
  FTextAngle = s->FTextAngle;
  FAlignment = s->FAlignment;
  OnShowValue = s->OnShowValue;
  FShowValue = s->FShowValue;
  // The fields above are written directly rather than through the setters, so the copy causes one
  // repaint.
  Paint();
}

void TProgBar::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TProgBar, TGraphicControl>(this, Dest);
}

// ---- painting ------------------------------------------------------------------------------

void TProgBar::Paint() {
  // An invisible control is still painted in the designer.
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  const Integer W = Width(), H = Height();
  detail::TVisiblePicture picture(Canvas(), W, H);
  TCanvas& c = picture.Canvas();
  c.Brush().SetColor(FColorMargin);
  c.FillRect({0, 0, W, H});
  const TRect inner = ProgBarInnerRect(W, H, FMarginLeft, FMarginTop, FMarginRight, FMarginBottom);
  // Pen and brush share one colour, so the rectangle shows no outline.
  c.Pen().SetColor(FColorBakG);
  c.Brush().SetColor(FColorBakG);
  c.Rectangle(inner);
  if (!FBakGndFile.empty()) {
    try {
      c.StretchDraw(inner, *AuxBmp);
    } catch (const Exception&) {
      // A failed stretch may leave part of a picture behind; the plain background is drawn over
      // it.
      c.Rectangle(inner);
    }
  }
  DrawBar(c, inner, W, H);
  // The frames follow the bar because it fills the full thickness of the inner rectangle and would
  // cover the inner frame's lines.
  DrawFrameRule(c, FInnerFrameSt, inner);
  DrawFrameRule(c, FOuterFrameSt, {0, 0, W, H});
  if (FShowValue) DrawValueText(c);
  picture.Show();
}

// The bar's end is clipped to the bitmap (0 .. W or 0 .. H) before any loop runs: a column
// beyond the bitmap would draw nothing, and for a value far beyond the range the loops would
// otherwise run once per pixel of the bar's nominal length.
void TProgBar::DrawBar(TCanvas& C, const TRect& In, Integer W, Integer H) {
  // For the default value 10 in 0..100, q is 0.1. With an inner width of 292, n becomes 29 and the
  // bar {4, 4, 33, 24}.
  const Double q = detail::RangeFraction(FProgValue, FProgMin, FProgMax);
  if (FProgMax == FProgMin || std::isnan(q)) return;
  const Integer L = In.Left, T = In.Top, R = In.Right, B = In.Bottom;
  const Integer bw = R - L, bh = B - T;
  const bool horizontal = FDirection == dirRightward || FDirection == dirLeftward;
  const Integer m = horizontal ? bw : bh;
  Integer n = 0;  // current length of the bar in pixels
  switch (FDirection) {
    case dirRightward:
      // These bounds keep L + n within 0..W. A value of 150 in 0..100 would need 438 pixels; with
      // L = 4 and W = 300 it is cut to 296, so the bar ends at 300. The other directions bound
      // their far edge in the same way.
      n = ProgBarLength(bw, q, -L, W - L);
      break;
    case dirLeftward:
      n = ProgBarLength(bw, q, R - W, R);
      break;
    case dirUpward:
      n = ProgBarLength(bh, q, B - H, B);
      break;
    case dirDownward:
      n = ProgBarLength(bh, q, -T, H - T);
      break;
  }
  // The bar as a rectangle, and position k (from the bar's start) as one line across it.
  TRect bar;
  auto line = [&](Integer k) {
    switch (FDirection) {
      case dirRightward:
        C.MoveTo(L + k, T), C.LineTo(L + k, B);
        break;
      case dirLeftward:
        // R is exclusive, so position 0 falls on column R - 1: with R = 296 the first columns are
        // 295, 294 and 293.
        C.MoveTo(R - k - 1, T), C.LineTo(R - k - 1, B);
        break;
      case dirUpward:
        C.MoveTo(L, B - k - 1), C.LineTo(R, B - k - 1);
        break;
      case dirDownward:
        C.MoveTo(L, T + k), C.LineTo(R, T + k);
        break;
    }
  };
  switch (FDirection) {
    case dirRightward:
      bar = {L, T, L + n, B};
      break;
    case dirLeftward:
      bar = {R - n, T, R, B};
      break;
    case dirUpward:
      bar = {L, B - n, R, B};
      break;
    case dirDownward:
      bar = {L, T, R, T + n};
      break;
  }
  if (!FColorGrad) {
    C.Pen().SetColor(FBarColorArray[0]);
    C.Brush().SetColor(FBarColorArray[0]);
    C.Rectangle(bar);
  } else {
    // The gradient is drawn as one line per pixel; a length of zero or less draws none.
    for (Integer k = 0; k < n; ++k) {
      C.Pen().SetColor(FBarColorArray[ProgBarColorIndex(FColorMapMode, k, n, m)]);
      line(k);
    }
  }
  // Besides switching the grid off, the test keeps the step of the loop below positive.
  if (FGridDist > 1) {
    C.Pen().SetColor(FColorGrid);
    // Rightward and downward lines start at the bar's start edge, leftward and upward ones one
    // pixel inside it (at R - 1 and B - 1); they run while they lie within the bar's end.
    const bool fromStart = FDirection == dirRightward || FDirection == dirDownward;
    // With n = 30 and a distance of 10, a rightward bar gets lines at 0, 10, 20 and 30, the last
    // on its end edge. A leftward one stops at 20, because position 30 would already lie outside
    // it.
    const Int64 last = fromStart ? n : Int64{n} - 1;
    // The 64-bit counter cannot overflow when a very large grid distance is added.
    for (Int64 k = 0; k <= last; k += FGridDist) line(static_cast<Integer>(k));
  }
}

void TProgBar::DrawFrameRule(TCanvas& C, TFrameStyle Style, const TRect& Rc) {
  const Integer Left = Rc.Left, Top = Rc.Top, Right = Rc.Right, Bottom = Rc.Bottom;
  // A clear brush makes the Rectangle calls draw outlines only, leaving the bar inside the frame
  // visible.
  C.Brush().SetStyle(bsClear);
  // First colours the left and top lines, Second the bottom and right ones. Dark first looks
  // sunken, light first looks raised.
  auto bevel = [&](TColor First, TColor Second) {
    C.Pen().SetColor(First);
    C.MoveTo(Left + 1, Bottom - 3);
    C.LineTo(Left + 1, Top + 1);
    C.LineTo(Right - 1, Top + 1);
    C.Pen().SetColor(Second);
    C.MoveTo(Left + 1, Bottom - 1);
    C.LineTo(Right - 1, Bottom - 1);
    C.LineTo(Right - 1, Top);
    C.Pen().SetColor(FColGrayLine);
    C.Rectangle(Left, Top, Right - 1, Bottom - 1);
  };
  // Two outlines offset by one pixel; the second is drawn over the first where they cross.
  // Exchanging the colours turns embossed into engraved.
  auto pair = [&](TColor Outer, TColor Inner) {
    C.Pen().SetColor(Outer);
    C.Rectangle(Left + 1, Top + 1, Right, Bottom);
    C.Pen().SetColor(Inner);
    C.Rectangle(Left, Top, Right - 1, Bottom - 1);
  };
  switch (Style) {
    case fsNone:
      return;
    case fsSimple:
      C.Pen().SetColor(FColGrayLine);
      C.Rectangle(Left, Top, Right, Bottom);
      return;
    case fsLowered:
      bevel(FColBlackLine, FColWhiteLine);
      break;
    case fsRaised:
      bevel(FColWhiteLine, FColBlackLine);
      break;
    case fsEmbossed:
      pair(FColGrayLine, FColWhiteLine);
      break;
    case fsEngraved:
      pair(FColWhiteLine, FColGrayLine);
      break;
  }
  // These two corner pixels lie outside both offset rectangles, so the bar or background would
  // show there.
  C.SetPixels(Left, Bottom - 1, FColorMargin);
  C.SetPixels(Right - 1, Top, FColorMargin);
}

void TProgBar::DrawValueText(TCanvas& C) {
  C.Font().Assign(&Font());
  // Orientation counts tenths of a degree, so 45 degrees become 450.
  C.Font().SetOrientation(FTextAngle * 10);
  C.Font().SetCharset(DEFAULT_CHARSET);
  C.Font().SetQuality(fqDefault);
  C.Font().SetPitch(fpDefault);
  C.Brush().SetStyle(bsClear);
  Integer d = FTextDecPlaces;
  // The codes -1 and -2 change places for ShownFixed. Both tests read the field, not d, so the
  // second cannot undo the first.
  if (FTextDecPlaces == -1) d = -2;
  if (FTextDecPlaces == -2) d = -1;
  String text = detail::ShownFixed(FProgValue, d, detail::kOverflowIndicator);
  // The handler may replace the text, so measuring has to wait until after it.
  if (OnShowValue) OnShowValue(this, text);
  const Double hw = C.TextWidth(text) / 2, hh = C.TextHeight(text) / 2;
  const Double a = FTextAngle * std::numbers::pi / 180;
  const Double sa = std::sin(a), ca = std::cos(a);
  Double dx = 0, dy = 0;
  // dx and dy lead from the anchor to the text's start corner, with y growing downward. A centred
  // text of 40 by 16 pixels at angle 0 gives -20 and -8, so the anchor (14, 14) yields (-6, 6),
  // and the correction below moves that to (0, 6).
  switch (FAlignment) {
    case taLeftJustify:
      dx = -hh * sa;
      dy = -hh * ca;
      break;
    case taCenter:
      dx = -hw * ca - hh * sa;
      dy = hw * sa - hh * ca;
      break;
    case taRightJustify:
      dx = -2 * hw * ca - hh * sa;
      dy = 2 * hw * sa - hh * ca;
      break;
  }
  Integer x = FTextPosX + static_cast<Integer>(Round(dx));
  Integer y = FTextPosY + static_cast<Integer>(Round(dy));
  // A text that would cross an edge of the control (a wide text at the anchor near an edge)
  // moves inside as far as it needs, its start first where it is wider than the control: the
  // box it covers, turned by the angle, spans these offsets from the point of TextOut.
  const Double w = C.TextWidth(text), h = C.TextHeight(text);
  const Double xs[] = {0, w * ca, h * sa, w * ca + h * sa};
  const Double ys[] = {0, -w * sa, h * ca, -w * sa + h * ca};
  const auto [x0, x1] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [y0, y1] = std::minmax_element(std::begin(ys), std::end(ys));
  const auto inside = [](Integer at, Double lo, Double hi, Integer size) {
    // The tolerance absorbs rounding noise: at 90 degrees the cosine is about 6e-17 rather than 0,
    // and a bare ceil would turn that into a whole pixel.
    const Integer right = at + static_cast<Integer>(std::ceil(hi - 1e-9));
    if (right > size) at -= right - size;
    const Integer left = at + static_cast<Integer>(std::floor(lo + 1e-9));
    // This test runs last, so its correction wins when the text is larger than the control.
    if (left < 0) at -= left;
    return at;
  };
  x = inside(x, *x0, *x1, Width());
  y = inside(y, *y0, *y1, Height());
  C.TextOut(x, y, text);
}

}  // namespace kyt

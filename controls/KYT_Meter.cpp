/*
 * Places a value on a circular scale, reads a value back from a pixel, and paints the dial around
 * it. Sweep, radius and centre are worked out from the control's size, layout and rims by
 * CalcMeterLayoutParams and then shared by the painting and the pixel conversions, so it has to
 * run before Paint when size or layout changes. The value and range setters limit and adjust the
 * numbers they hold, then repaint; while the component is loading they store them as given. Layout
 * and tick computation are free functions without meter state. Paint works from back to front, so
 * the order of its steps decides what covers what.
 */
#include "controls/KYT_Meter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "controls/detail/controls_common.h"
#include "core/KYT_stringl.h"
#include "numerics/KYT_math1.h"
#include "platform/rtl/math.h"
#include "platform/sys/files.h"

namespace kyt {

namespace {

constexpr Double kDeg = std::numbers::pi / 180;
constexpr Integer kMaxTicks = 1000;

// Pixel coordinates stay within this range, so that lines to points of a degenerate scale
// (a NaN or infinite range) remain short.
Integer PixelCoord(Double v) {
  // std::clamp lets a NaN through, because each of its comparisons is false, and converting a NaN
  // to an integer is undefined, so it is caught first.
  if (std::isnan(v)) return 0;
  return static_cast<Integer>(Round(std::clamp(v, -32768.0, 32767.0)));
}

// a + k * b; where that overflows for a finite a and b (the ticks of -1e308 .. 1e308) it is
// taken on halves, which scale exactly, so that ticks within the Double range stay finite and a
// sum that does not overflow keeps its bits.
Double Along(Double a, Double k, Double b) {
  const Double v = a + k * b;
  if (std::isfinite(v) || !(std::isfinite(a) && std::isfinite(b))) return v;
  // For a = -1e308, k = 2, b = 1e308 the product overflows although the sum is 1e308; on halves it
  // is -5e307 + 2 * 5e307 = 5e307, and doubling gives 1e308.
  return 2 * (a / 2 + k * (b / 2));
}

// x + 1, or the next larger number where adding 1 changes nothing; x - 1 likewise.
Double StepUp(Double x) {
  const Double y = x + 1;
  // At x = 2^53 the sum rounds back to x, so the next representable number, 2^53 + 2, is returned.
  // SetMeterMinValue relies on a result different from x to keep the range from becoming empty.
  return y == x ? std::nextafter(x, std::numeric_limits<Double>::infinity()) : y;
}
Double StepDown(Double x) {
  const Double y = x - 1;
  return y == x ? std::nextafter(x, -std::numeric_limits<Double>::infinity()) : y;
}

}  // namespace

// ---- geometry --------------------------------------------------------------------------------

TMeterGeometry MeterLayoutParams(TMeterLayout Layout, Integer Width, Integer Height, Integer RimTop,
                                 Integer RimBottom, Integer RimSide) {
  TMeterGeometry g;
  // For 90 and 120 degrees the centre sits 8 pixels above the bottom rim and the radius takes the
  // height left after 8 pixels of space at either end. A height of 209 with rims 8 and 10 gives a
  // radius of 175 and a centre y of 191.
  g.Radius = Height - RimBottom - RimTop - 16;
  g.CenterX = Width / 2;
  g.CenterY = Height - RimBottom - 8;
  g.Sweep = 90;
  // The height of a sweep's arc in radii: 1 above the centre, plus the drop of its ends below
  // the centre, cos(180 - A/2) for sweeps beyond 180 degrees (1.866 for 300, as given).
  Double arcHeight = 0;
  switch (Layout) {
    case mlCirc90:
      return g;
    case mlCirc120:
      g.Sweep = 120;
      // The ends of a 120 degree arc lie R * sin 60 to either side of the centre, and 1.1547 is 1
      // / sin 60, so this limit keeps them 8 pixels inside the side rims. Width 297 with side rims
      // of 10 allows (148.5 - 18) * 1.1547, about 150.7.
      g.Radius = std::min(g.Radius, (Width / 2.0 - RimSide - 8) * 1.1547);
      return g;
    case mlCirc180:
      g.Sweep = 180;
      arcHeight = 1;
      break;
    case mlCirc270:
      g.Sweep = 270;
      arcHeight = 1 + std::numbers::sqrt2 / 2;
      break;
    case mlCirc300:
      g.Sweep = 300;
      arcHeight = 1.866;
      break;
    case mlCirc360:
      g.Sweep = 360;
      arcHeight = 2;
      break;
  }
  // The smaller of the width and height limits wins, so the arc fits both ways. For 270 degrees on
  // 297 x 209 with rims 8, 10 and 10 the width allows 130 and the height 175 / 1.7071 = 102.5; the
  // radius is 102.5 and the centre y becomes Round(118.5...) = 119.
  g.Radius =
      std::min<Double>(Width / 2 - RimSide - 8, (Height - RimTop - RimBottom - 16) / arcHeight);
  g.CenterY = static_cast<Integer>(Round(RimTop + 8 + g.Radius));
  return g;
}

Double MeterFraction(Double v, Double Min, Double Max, bool Logarithmic) {
  // The base of the logarithm cancels out. With a range of 1 to 100 the value 10 lies at ln 10 /
  // ln 100 = 0.5. The value and both ends must be above zero, which the callers see to.
  if (Logarithmic) return (std::log(v) - std::log(Min)) / (std::log(Max) - std::log(Min));
  return detail::RangeFraction(v, Min, Max);
}

std::vector<TMeterTick> MeterTicks(Integer NrTicks, Double Min, Double Max, bool Logarithmic,
                                   bool ShortTicks) {
  std::vector<TMeterTick> ticks;
  Double F = 0, S = 0;
  Word n = 1;
  // As used below, F is the first major tick, S the distance between major ticks and n the number
  // of short steps in one S.
  CalcScalePars(NrTicks, Min, Max, F, S, n);
  const Double s = S / n;
  // The tests are written so that a NaN fails them too. The short step s is tested apart from S
  // because dividing by n can underflow to 0, and a step of 0 would never reach Max.
  if (!(std::isfinite(S) && S > 0 && std::isfinite(s) && s > 0 && std::isfinite(F))) return ticks;
  // The short ticks start one step before F: F - S + k * s, or F + (k - n) * s where F - S
  // lies beyond the Double range (the ticks of -DBL_MAX .. DBL_MAX).
  auto shortTick = [&](Integer k) {
    const Double v = F - S + k * s;
    return std::isfinite(v) ? v : Along(F, k - static_cast<Double>(n), s);
  };
  if (ShortTicks) {
    for (Integer k = 0; k < kMaxTicks; ++k) {
      const Double v = shortTick(k);
      // A short tick whose distance from F leaves practically no remainder in steps of S coincides
      // with a major tick and is dropped. With F = 0, S = 0.5 and s = 0.1, k = 5 gives 0 and is
      // left out, k = 6 gives 0.1 and stays; k = 1 gives -0.4, below a Min of 0.
      if (!(std::fabs(Frac((v - F) / S)) <= 1e-5) && v >= Min && std::isfinite(v))
        ticks.push_back({v, false, false});
      // Looks at the next short tick, and ends once that one passes Max by more than a thousandth
      // of a step. The tolerance keeps a tick meant to lie on Max from being lost to rounding.
      if (Along(F, k + 1, s) - S - Max > 0.001 * s) break;
    }
  }
  // A logarithmic range of less than a decade falls through to the evenly stepped major ticks
  // below, since multiples of powers of ten would give it too few.
  if (Logarithmic && Min > 0 && Max > 0 && std::fabs(std::log10(Max / Min)) >= 1) {
    // The power of ten from which the decades are counted up. Multiples that still lie below Min
    // are dropped by the range test in the loop.
    const Double b = std::pow(10.0, IntNeg(std::log10(0.999999999 * Min)));
    Integer count = 0;
    for (Double m = 1; count < kMaxTicks; m *= 10) {
      for (Integer k = 1; k <= 9 && count < kMaxTicks; ++k) {
        const Double t = k * b * m;
        // The small factor widens both ends a little, so that a tick computed as Min or Max is
        // accepted in spite of rounding: for a Min of 1 the tick 1 passes as 1 < 1.000000001.
        if (Min < t / 0.999999999 && Max > 0.999999999 * t) {
          ticks.push_back({t, true, k == 1 || k == 2 || k == 5});
          ++count;
        }
      }
      // Ends when the first tick of the next decade would lie beyond Max. The count cannot end the
      // loop by itself, as it grows only with accepted ticks.
      if (Max < 0.999999999 * b * 10 * m || !std::isfinite(m)) break;
    }
    return ticks;
  }
  for (Integer k = 0; k < kMaxTicks; ++k) {
    const Double v = Along(F, k, S);
    if (!std::isfinite(v)) break;
    ticks.push_back({v, true, true});
    // Same look ahead as for the short ticks. With F = 0, S = 0.5 and Max = 1 the loop gives 0,
    // 0.5 and 1, then stops because 1.5 exceeds 1 by more than 0.0005.
    if (Along(F, k + 1, S) - Max > 0.001 * S) break;
  }
  return ticks;
}

// ---- TNeedleLayout ---------------------------------------------------------------------------

void TNeedleLayout::SetColorBody(TColor Value) {
  Store(FColorFill, Value);
}
void TNeedleLayout::SetColorOutline(TColor Value) {
  Store(FColorLine, Value);
}
void TNeedleLayout::SetHeadSize(Integer Value) {
  Store(FSize1, Value);
}
void TNeedleLayout::SetThickness(Integer Value) {
  Store(FThickness, Value);
}
void TNeedleLayout::SetPercentNeedleLength(Integer Value) {
  // Limited before Store compares, so asking for 150 while 100 is held counts as no change and
  // raises no OnChange.
  Store(FPctNeedleLeng, std::clamp(Value, 0, 100));
}
void TNeedleLayout::SetHeadAngle(Integer Value) {
  Store(FAngle1, std::clamp(Value, 0, 180));
}
void TNeedleLayout::SetHeadMidLeng(Integer Value) {
  Store(FBackShift1, Value);
}
void TNeedleLayout::SetShadowDx(Integer Value) {
  Store(FShadowDx, Value);
}
void TNeedleLayout::SetShadowDy(Integer Value) {
  Store(FShadowDy, Value);
}
void TNeedleLayout::SetShadowColor(TColor Value) {
  Store(FShadowColor, Value);
}
void TNeedleLayout::SetVisible(bool Value) {
  Store(FVisible, Value);
}

void TNeedleLayout::Changed() {
  if (OnChange) OnChange(this);
}

void TNeedleLayout::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TNeedleLayout*>(Source);
  if (s == nullptr) {
    // Reached for a null source as well as for an object of another class, because the cast gives
    // null in both cases.
    TPersistent::Assign(Source);
    return;
  }
  // The fields are copied directly instead of through the setters, so a full copy raises OnChange
  // once rather than once for each differing field. Changed is called even if nothing differed.
  FColorFill = s->FColorFill;
  FColorLine = s->FColorLine;
  FSize1 = s->FSize1;
  FThickness = s->FThickness;
  FPctNeedleLeng = s->FPctNeedleLeng;
  FAngle1 = s->FAngle1;
  FBackShift1 = s->FBackShift1;
  FShadowDx = s->FShadowDx;
  FShadowDy = s->FShadowDy;
  FShadowColor = s->FShadowColor;
  FVisible = s->FVisible;
  Changed();
}

// ---- TMeter: construction and geometry -----------------------------------------------------

TMeter::TMeter(TComponent* AOwner)
    : TGraphicControl(AOwner),
      AuxBGBmp(std::make_unique<TBitmap>(10, 10)),
      AuxACBmp(std::make_unique<TBitmap>(10, 10)),
      AuxACMaskBmp(std::make_unique<TBitmap>(10, 10)),
      FFontCaption(std::make_unique<TFont>()),
      FNeedleLayout(std::make_unique<TNeedleLayout>()),
      FNeedle2Layout(std::make_unique<TNeedleLayout>()) {
  // The layout is computed while the rims are still 0; the rims take effect at the next
  // resize or layout change.
  SetBounds(Left(), Top(), 297, 209);
  // Written to the fields directly, so neither geometry nor picture is touched. Until the next
  // layout computation the radius is 209 - 16 = 193 and the centre (148, 201).
  FTRim = 8;
  FBRim = 10;
  FSRim = 10;
  for (TNeedleLayout* n : {FNeedleLayout.get(), FNeedle2Layout.get()}) {
    n->SetPercentNeedleLength(100);
    n->SetColorOutline(clBlack);
    n->SetColorBody(clSilver);
    n->SetShadowColor(clGray);
    n->SetHeadSize(20);
    n->SetHeadMidLeng(20);
    n->SetThickness(0);
    n->SetHeadAngle(30);
    // Attached after the setters above, so that they do not each cause a Paint. Making the first
    // needle visible below does reach Paint through this handler, so the objects Paint uses must
    // exist by then. The meter owns both layouts, which keeps the captured pointer valid for them.
    n->OnChange = [this](TObject* Sender) { StyleChanged(Sender); };
  }
  FNeedleLayout->SetVisible(true);
  FFontCaption->Assign(&Font());
}

TMeter::~TMeter() = default;

void TMeter::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The base class goes first, because the layout computation reads the new size back through
  // Width() and Height().
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  CalcMeterLayoutParams();
}

void TMeter::CalcMeterLayoutParams() {
  const TMeterGeometry g = MeterLayoutParams(FMeterLayout, Width(), Height(), FTRim, FBRim, FSRim);
  FMeterAngle = g.Sweep;
  FMeterRadius = g.Radius;
  FMeterCenterX = g.CenterX;
  FMeterCenterY = g.CenterY;
}

Double TMeter::CalcNeedleAngle(Double Value) const {
  Value = std::clamp(Value, FMinValue, FMaxValue);
  const Double f = MeterFraction(Value, FMinValue, FMaxValue, FLogarithmic);
  // With a sweep of 90 on 0..1, the value 0.25 gives 180 - (45 - 22.5) = 157.5, between 135 for
  // the minimum and 225 for the maximum.
  return 180 - (FMeterAngle / 2.0 - FMeterAngle * f);
}

void TMeter::ConvertToPixelCoords(Double Value, Double PctRadius, Integer& X, Integer& Y) const {
  // Changes from degrees clockwise from straight down to the mathematical angle. A needle angle of
  // 180 becomes -270 degrees, whose cosine is 0 and sine 1, so the point lies straight above the
  // centre.
  const Double a = (-90 - CalcNeedleAngle(Value)) * kDeg;
  const Double r = PctRadius * 0.01 * FMeterRadius;
  X = PixelCoord(std::cos(a) * r + FMeterCenterX);
  Y = PixelCoord(FMeterCenterY - std::sin(a) * r);
}

bool TMeter::ConvertPixelToValue(Integer XPos, Integer YPos, Double& MeterValue) const {
  // Brings the pixel's direction to the angles of CalcNeedleAngle, counted from straight down,
  // with negative results wrapped into 0..360. The distance from the centre plays no part: a pixel
  // far outside the arc still counts as within range if its direction lies in the sweep.
  Double d = AngleToXAxis(XPos - FMeterCenterX, YPos - FMeterCenterY) / kDeg - 90;
  if (d < 0) d += 360;
  const Double lo = 180 - FMeterAngle / 2.0, hi = 180 + FMeterAngle / 2.0;
  if (d < lo || d > hi) {
    MeterValue = 0;
    return false;
  }
  // The inverse of CalcNeedleAngle: with a sweep of 90 the angle 157.5 gives (157.5 - 135) / 90 =
  // 0.25.
  const Double f = (d - lo) / FMeterAngle;
  if (FLogarithmic) {
    // Interpolates between the logarithms and goes back with exp: halfway along a scale of 1 to
    // 100 the result is 10, not 50.5.
    MeterValue = std::exp(std::log(FMinValue) + f * (std::log(FMaxValue) - std::log(FMinValue)));
  } else {
    MeterValue = detail::RangeValue(f, FMinValue, FMaxValue);
  }
  return true;
}

Integer TMeter::CalcM(Integer DecPlaces, Double a, Double b) const {
  // The MeterDecPlaces setter keeps its property to 0..4, so a number set there passes straight
  // through; the automatic choice is for callers that hand in -2 themselves.
  if (DecPlaces != -2) return DecPlaces;
  const Double d = std::fabs(a - b);
  if (d >= 1000000 || d <= 0.0001) return -1;
  if (d >= 100) return 0;
  // A smaller span gets more decimals: a span of 50 gives 2 - Round(1.56) = 0, a span of 1 gives 2
  // and a span of 0.01 gives 2 - Round(-1.84) = 4.
  return 2 - static_cast<Integer>(Round(std::log(d) / 2.5));
}

// ---- values, range, thresholds ---------------------------------------------------------------

void TMeter::ApplyValue(Double& Field, Double Value, const TNeedleLayout& Layout) {
  // The value is stored, and the matching flag set, before an event fires, so a handler that reads
  // the meter sees the new state. The high threshold is tested first: if both thresholds are
  // equal, a value on them counts as overflow.
  Field = std::clamp(Value, FMinValue, FMaxValue);
  FOFL = false;
  FUFL = false;
  if (!Layout.Visible()) return;
  if (Field >= FHighThreshold) {
    FOFL = true;
    DoOverFlowEvent();
  } else if (Field <= FLowThreshold) {
    FUFL = true;
    DoUnderFlowEvent();
  } else {
    DoNormalRangeEvent();
  }
}

void TMeter::SetValue(Double Value) {
  if (std::isnan(Value)) return;  // no needle position
  // During loading the range may not have been read yet, so the value is stored unlimited and
  // without events; Loaded brings it into the range.
  if (Loading()) {
    FValue = Value;
    return;
  }
  // Compares the value as given, before it is limited. On a range of 0..1 the value 5 is held as
  // 1, so setting 5 again is no match and fires the event and repaints once more.
  if (Value == FValue) return;
  ApplyValue(FValue, Value, *FNeedleLayout);
  Paint();
}

void TMeter::SetValueSec(Double Value) {
  if (std::isnan(Value)) return;  // no needle position
  if (Loading()) {
    FValue2 = Value;
    return;
  }
  if (Value == FValue2) return;
  ApplyValue(FValue2, Value, *FNeedle2Layout);
  // With the second needle hidden the picture does not depend on its value.
  if (FNeedle2Layout->Visible()) Paint();
}

void TMeter::SetMeterMinValue(Double Value) {
  if (std::isnan(Value) || (FLogarithmic && Value < 1e-100)) return;
  if (Loading()) {
    FMinValue = Value;
    return;
  }
  if (Value == FMinValue) return;
  FMinValue = Value;
  if (Value >= FMaxValue) FMaxValue = StepUp(Value);
  // Values and thresholds follow the new minimum. They are written directly, so no range event
  // fires. Setting the minimum of a 0..1 range to 5 gives 5..6 and lifts a value of 0.5 to 5.
  for (Double* v : {&FValue, &FValue2, &FLowThreshold, &FHighThreshold}) *v = std::max(*v, Value);
  Paint();
}

void TMeter::SetMeterMaxValue(Double Value) {
  if (std::isnan(Value) || (FLogarithmic && Value < 1e-100)) return;
  if (Loading()) {
    FMaxValue = Value;
    return;
  }
  if (Value == FMaxValue) return;
  FMaxValue = Value;
  if (Value <= FMinValue) {
    FMinValue = StepDown(Value);
    // One step down can leave the positive numbers, where a logarithmic scale has no place. For a
    // new maximum of 0.5 the step gives -0.5, so a decade below is taken instead: 0.05.
    if (FLogarithmic && FMinValue <= 0) FMinValue = Value / 10;
  }
  for (Double* v : {&FValue, &FValue2, &FLowThreshold, &FHighThreshold}) *v = std::min(*v, Value);
  Paint();
}

void TMeter::SetThresholdLow(Double Value) {
  if (std::isnan(Value) || (FLogarithmic && Value < 1e-100)) return;
  if (Loading()) {
    FLowThreshold = Value;
    return;
  }
  if (Value == FLowThreshold) return;
  FLowThreshold = std::clamp(Value, FMinValue, FMaxValue);
  // Pushes the other threshold along so that low never ends up above high; the normal zone is then
  // empty.
  if (FLowThreshold > FHighThreshold) FHighThreshold = FLowThreshold;
  FUFL = false;
  if (FLowThreshold >= FValue) {
    FUFL = true;
    DoUnderFlowEvent();
  }
  Paint();
}

void TMeter::SetThresholdHigh(Double Value) {
  if (std::isnan(Value) || (FLogarithmic && Value < 1e-100)) return;
  if (Loading()) {
    FHighThreshold = Value;
    return;
  }
  if (Value == FHighThreshold) return;
  FHighThreshold = std::clamp(Value, FMinValue, FMaxValue);
  // The mirror of SetThresholdLow: with thresholds 0.3 and 0.8, setting the high one to 0.2 moves
  // the low one to 0.2 as well.
  if (FHighThreshold < FLowThreshold) FLowThreshold = FHighThreshold;
  FOFL = false;
  if (FValue >= FHighThreshold) {
    FOFL = true;
    DoOverFlowEvent();
  }
  Paint();
}

void TMeter::SetLogarithmic(bool Value) {
  // Stored without the check below, because the range ends may not have been read yet.
  if (Loading()) {
    FLogarithmic = Value;
    return;
  }
  if (Value == FLogarithmic) return;
  // A request for a logarithmic scale is turned down without an error if either end is too small
  // for a usable logarithm; the scale then stays linear.
  FLogarithmic = Value && FMinValue > 1e-100 && FMaxValue > 1e-100;
  Paint();
}

void TMeter::DoOverFlowEvent() {
  if (OnOverFlow) OnOverFlow(this);
}
void TMeter::DoUnderFlowEvent() {
  if (OnUnderFlow) OnUnderFlow(this);
}
void TMeter::DoNormalRangeEvent() {
  if (OnNormalRange) OnNormalRange(this);
}

void TMeter::MouseMoveInMeter(bool WithinRange, TShiftState Shift, Double MeterValue) {
  if (OnMouseMoveInMeter) OnMouseMoveInMeter(this, WithinRange, Shift, MeterValue);
}

void TMeter::WndProc(TMessage& Message) {
  TGraphicControl::WndProc(Message);
  if (Message.Msg != WM_MOUSEMOVE) return;
  const TWMMouse m(Message);
  Double v = 0;
  // Moves outside the sector are reported too, with WithinRange false and a value of 0, so that a
  // handler can tell when the pointer leaves the scale.
  const bool within = ConvertPixelToValue(m.XPos(), m.YPos(), v);
  MouseMoveInMeter(within, KeysToShiftState(m.Keys()), v);
}

void TMeter::StyleChanged(TObject*) {
  Paint();
}

// ---- the other properties ----------------------------------------------------------------------

void TMeter::SetMeterLayout(TMeterLayout Value) {
  if (Value == FMeterLayout) return;
  FMeterLayout = Value;
  // Has to come before Paint, which draws from the stored sweep, radius and centre and does not
  // compute them.
  CalcMeterLayoutParams();
  Paint();
}

void TMeter::SetMeterNrTicks(Integer Value) {
  StoreAndPaint(FNrTicks, std::clamp(Value, 2, 21));
}
void TMeter::SetMeterDecPlaces(Integer Value) {
  StoreAndPaint(FDecPlaces, std::clamp(Value, 0, 4));
}
void TMeter::SetMeterShortTicks(bool Value) {
  StoreAndPaint(FShortTicks, Value);
}
void TMeter::SetMeterScaleLine(bool Value) {
  StoreAndPaint(FScaleLine, Value);
}
void TMeter::SetScaleVisible(bool Value) {
  // Repaints even if the value is unchanged, unlike the setters that go through StoreAndPaint.
  FScaleVis = Value;
  Paint();
}
void TMeter::SetScaleBkVisible(bool Value) {
  FScaleBkVis = Value;
  Paint();
}
void TMeter::SetScaleBkWidth(Double Value) {
  if (std::isnan(Value)) return;
  FScaleBakWidth = std::clamp(Value, 0.0, 100.0);
  Paint();
}
void TMeter::SetColorScale(TColor Value) {
  StoreAndPaint(FColorScale, Value);
}
void TMeter::SetColorSclBkLow(TColor Value) {
  StoreAndPaint(FColorBakGLow, Value);
}
void TMeter::SetColorSclBkNorm(TColor Value) {
  StoreAndPaint(FColorBakGNorm, Value);
}
void TMeter::SetColorSclBkHigh(TColor Value) {
  StoreAndPaint(FColorBakGHigh, Value);
}
void TMeter::SetColorBakG(TColor Value) {
  StoreAndPaint(FColorBakG, Value);
}
void TMeter::SetColorCover(TColor Value) {
  StoreAndPaint(FColorCover, Value);
}
void TMeter::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  // These two colours are used by the lowered, raised, embossed and engraved frames; the window
  // bevel and the lamps have fixed colours.
  detail::SchemeLineColors(Value, FColGrayLine, FColWhiteLine);
  Paint();
}
void TMeter::SetFrameStyle(TFrameStyle Value) {
  StoreAndPaint(FFrameStyle, Value);
}
void TMeter::SetRimTop(Integer Value) {
  // The cover strips and window edges in Paint follow the new rim at once, while centre and radius
  // keep their values until the layout is computed again. The other two rims behave alike.
  StoreAndPaint(FTRim, Value);
}
void TMeter::SetRimBottom(Integer Value) {
  StoreAndPaint(FBRim, Value);
}
void TMeter::SetRimSide(Integer Value) {
  StoreAndPaint(FSRim, Value);
}
void TMeter::SetCaption(const String& Value) {
  FCaption = Value;
  Paint();
}
void TMeter::SetFontCaption(TFont& Value) {
  FFontCaption->Assign(&Value);
  Paint();
}
void TMeter::SetLimWatchHighOn(bool Value) {
  StoreAndPaint(FLimWatHighOn, Value);
}
void TMeter::SetLimWatchLowOn(bool Value) {
  StoreAndPaint(FLimWatLowOn, Value);
}
void TMeter::SetLimWatchActColor(TColor Value) {
  StoreAndPaint(FLimWatActCol, Value);
}
void TMeter::SetLimWatchPsvColor(TColor Value) {
  StoreAndPaint(FLimWatPsvCol, Value);
}
void TMeter::SetAnchorCovered(bool Value) {
  StoreAndPaint(FAnchorCovrd, Value);
}
void TMeter::SetAnchorSize(Integer Value) {
  StoreAndPaint(FSizeAnchor, Value);
}
void TMeter::SetBkgndFillMode(TBkgFill Value) {
  FBGFillMode = Value;
  Paint();
}

void TMeter::SetNeedleLayout(TNeedleLayout& Value) {
  // No Paint is needed here: Assign ends in Changed, whose OnChange handler leads to StyleChanged
  // and Paint.
  FNeedleLayout->Assign(&Value);
}
void TMeter::SetNeedleLayoutSec(TNeedleLayout& Value) {
  FNeedle2Layout->Assign(&Value);
}

// ---- bitmap files ------------------------------------------------------------------------------

void TMeter::SetBackGroundImg(const String& Value) {
  if (FileExists(Value)) {
    // Loaded aside first: a file that cannot be read leaves name and picture as they were.
    auto loaded = std::make_unique<TBitmap>();
    loaded->LoadFromFile(Value);
    AuxBGBmp = std::move(loaded);
    FBakGndFName = Value;
  } else {
    // Paint decides by the name whether to draw the picture, so clearing it brings back the plain
    // background although the old bitmap is still held.
    FBakGndFName.clear();
  }
  Paint();
}

void TMeter::LoadAnchorImage() {
  // Both pictures are loaded aside and taken together: a second load that fails after the
  // first succeeded left the cover new and its mask old.
  auto Cover = std::make_unique<TBitmap>(), Mask = std::make_unique<TBitmap>();
  try {
    Cover->LoadFromFile(FACoverFName);
    Mask->LoadFromFile(FACoverFName);
  } catch (const Exception&) {
    // An empty name makes Paint draw the plain anchor; the bitmaps held before stay in place but
    // are not drawn.
    FACoverFName.clear();
    return;
  }
  AuxACBmp = std::move(Cover);
  AuxACMaskBmp = std::move(Mask);
  DeriveAnchorMask();
}

void TMeter::SetAnchorImage(const String& Value) {
  if (FileExists(Value)) {
    // The name must be set before the call, which reads the file name from this field and clears
    // it again on failure.
    FACoverFName = Value;
    LoadAnchorImage();
  } else {
    FACoverFName.clear();
  }
  Paint();
}

// The mask is white where the image is black (there the dial shows through: the mask is
// ANDed onto the picture, then the image ORed), black elsewhere; built per pixel from the
// image in whatever pixel format it has, written as 32-bit rows.
void TMeter::DeriveAnchorMask() {
  const TBitmap& img = *AuxACBmp;
  TBitmap& mask = *AuxACMaskBmp;
  // The format is set before the colours are encoded and the rows written, because the loop stores
  // one 32-bit word per pixel.
  mask.SetPixelFormat(pf32bit);
  mask.SetSize(img.Width(), img.Height());
  const std::uint32_t white = mask.Encode(clWhite), black = mask.Encode(clBlack);
  for (Integer y = 0; y < img.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(mask.ScanLine(y));
    for (Integer x = 0; x < img.Width(); ++x)
      row[x] = img.GetPixel(x, y) == clBlack ? white : black;
  }
}

void TMeter::Loaded() {
  TGraphicControl::Loaded();
  FValue = std::clamp(FValue, FMinValue, FMaxValue);
  if (!FBakGndFName.empty()) {
    try {
      // A file that cannot be read ends in an empty name and a plain background instead of an
      // exception that would break off the loading.
      AuxBGBmp->LoadFromFile(FBakGndFName);
    } catch (const Exception&) {
      FBakGndFName.clear();
    }
  }
  if (!FACoverFName.empty()) LoadAnchorImage();
  Paint();
}

// ---- painting ----------------------------------------------------------------------------------

Double TMeter::Theta(Double v) const {
  // Unlike CalcNeedleAngle this does not limit the value and gives the mathematical angle,
  // counterclockwise from the right: on 0..1 with a sweep of 90 the minimum lies at 135, the
  // maximum at 45 and 0.25 at 112.5. The logarithm is used only where all its arguments are
  // positive.
  const bool log = FLogarithmic && v > 0 && FMinValue > 0 && FMaxValue > 0;
  return FMeterAngle / 2.0 + 90 - FMeterAngle * MeterFraction(v, FMinValue, FMaxValue, log);
}

TPoint TMeter::PointAt(Double Theta, Double R) const {
  return {PixelCoord(std::cos(Theta * kDeg) * R + FMeterCenterX),
          PixelCoord(FMeterCenterY - std::sin(Theta * kDeg) * R)};
}

void TMeter::DrawNeedle(TCanvas& C, const TNeedleLayout& Layout, Double Value) {
  const Double R = FMeterRadius, th = Theta(Value) * kDeg;
  // Paint leaves the brush clear after the scale, while head and shaft have to be filled.
  C.Brush().SetStyle(bsSolid);
  const TPoint T = PointAt(Theta(Value), Layout.PercentNeedleLength() * (R - 4) * 0.01);
  const Double a = Layout.HeadAngle() * kDeg, hs = Layout.HeadSize(), ml = Layout.HeadMidLeng();
  // Half the shaft's width, at right angles to the needle. For a needle straight up with thickness
  // 4 this is (2, 0), so the shaft reaches 2 pixels to either side.
  const Double hx = std::sin(th) * Layout.Thickness() / 2,
               hy = std::cos(th) * Layout.Thickness() / 2;
  const Double Tx = T.X, Ty = T.Y, Cx = FMeterCenterX, Cy = FMeterCenterY;
  // The points run once round the outline: barb, tip, other barb, down one side of the shaft to
  // the centre, and back up the other side. Another order would make the polygon cross itself.
  // Straight up with size 20 and angle 30, the barbs lie about 5 pixels to either side and 19
  // below the tip.
  std::vector<TPoint> p = {
      {PixelCoord(Tx - std::cos(th + a / 2) * hs), PixelCoord(Ty + std::sin(th + a / 2) * hs)},
      T,
      {PixelCoord(Tx - std::cos(th - a / 2) * hs), PixelCoord(Ty + std::sin(th - a / 2) * hs)},
      {PixelCoord(Tx - hx - std::cos(th) * ml), PixelCoord(Ty - hy + std::sin(th) * ml)},
      {PixelCoord(Cx - hx), PixelCoord(Cy - hy)},
      {PixelCoord(Cx + hx), PixelCoord(Cy + hy)},
      {PixelCoord(Tx + hx - std::cos(th) * ml), PixelCoord(Ty + hy + std::sin(th) * ml)}};
  // Drawn before the needle, which then covers it. The offsets are subtracted, so positive ones
  // move the shadow left and up.
  if (Layout.ShadowDx() != 0 || Layout.ShadowDy() != 0) {
    std::vector<TPoint> shadow = p;
    for (TPoint& q : shadow) {
      q.X -= Layout.ShadowDx();
      q.Y -= Layout.ShadowDy();
    }
    C.Pen().SetColor(Layout.ShadowColor());
    C.Brush().SetColor(Layout.ShadowColor());
    C.Polygon(shadow);
  }
  C.Pen().SetColor(Layout.ColorOutline());
  C.Brush().SetColor(Layout.ColorBody());
  C.Polygon(p);
}

void TMeter::Paint() {
  const Double R = FMeterRadius;
  // A control too small for its rims has no positive radius, and then nothing is drawn, not even
  // the frame. The negated test also stops a NaN.
  if (!(R > 0)) return;
  const Integer W = Width(), H = Height(), Cx = FMeterCenterX, Cy = FMeterCenterY;
  const auto Rr = static_cast<Integer>(Round(R));
  const Integer A = FMeterAngle;
  detail::TVisiblePicture picture(Canvas(), W, H);
  TCanvas& c = picture.Canvas();
  auto line = [&c](TColor Color, std::initializer_list<TPoint> Points) {
    c.Pen().SetColor(Color);
    auto p = Points.begin();
    c.MoveTo(p->X, p->Y);
    for (++p; p != Points.end(); ++p) c.LineTo(p->X, p->Y);
  };

  // 2. Background.
  if (!FBakGndFName.empty()) {
    const TBitmap& img = *AuxBGBmp;
    switch (FBGFillMode) {
      case bfSimple:
        c.Rectangle(0, 0, W, H);
        c.Draw(0, 0, img);
        break;
      case bfStretch:
        c.StretchDraw({0, 0, W, H}, img);
        break;
      case bfTile:
        // An empty bitmap has no size to divide by. The counts round up so that the last tile may
        // stick out: a width of 297 with tiles of 100 takes 296 / 100 + 1 = 3.
        if (!img.Empty())
          for (Integer i = 1; i <= (W - 1) / img.Width() + 1; ++i)
            for (Integer j = 1; j <= (H - 1) / img.Height() + 1; ++j)
              c.StretchDraw({img.Width() * (i - 1), img.Height() * (j - 1), img.Width() * i,
                             img.Height() * j},
                            img);
        break;
    }
  } else {
    c.Font().Assign(&Font());
    c.Pen().SetColor(FColorBakG);
    c.Brush().SetColor(FColorBakG);
    c.Rectangle(0, 0, W, H);
  }

  // 3. Coloured zones: pies from Ri out to Ro, the inside covered by a disc.
  const Double thMin = A / 2.0 + 90, thMax = 90 - A / 2.0;
  const Double thLo = Theta(FLowThreshold), thHi = Theta(FHighThreshold);
  if (FScaleBkVis) {
    const auto Ro = static_cast<Integer>(Round(R + 4));
    const auto Ri = static_cast<Integer>(Round((100 - FScaleBakWidth) * R / 100));
    auto pie = [&](TColor Color, Double From, Double To) {
      // A zone without width is skipped, such as the low one while the low threshold sits at the
      // minimum.
      if (!(std::fabs(From - To) * kDeg > 1e-6)) return;
      c.Pen().SetColor(Color);
      c.Brush().SetColor(Color);
      const TPoint p = PointAt(From, Ro), q = PointAt(To, Ro);
      c.Pie(Cx - Ro, Cy - Ro, Cx + Ro + 1, Cy + Ro, p.X, p.Y, q.X, q.Y);
    };
    // Each zone runs from its smaller angle to its larger one, counterclockwise. With a sweep of
    // 90 on 0..1 and thresholds 0.2 and 0.8 the low zone covers 117..135, the normal one 63..117
    // and the high one 45..63.
    pie(FColorBakGLow, thLo, thMin);
    pie(FColorBakGNorm, thHi, thLo);
    pie(FColorBakGHigh, thMax, thHi);
    c.Pen().SetColor(FColorBakG);
    c.Brush().SetColor(FColorBakG);
    // Covers the inner part of the pies and leaves a ring: for a radius of 100 and a width of 20
    // percent it reaches from 80 to 104. It must precede scale and needles, which it would
    // otherwise hide.
    c.Ellipse(Cx - Ri, Cy - Ri, Cx + Ri + 1, Cy + Ri);
  }

  // 4., 5. The scale.
  c.Brush().SetStyle(bsClear);
  if (FScaleVis) {
    c.Pen().SetColor(FColorScale);
    if (FScaleLine) {
      const TPoint p = PointAt(thMax, Rr), q = PointAt(thMin, Rr);
      c.Arc(Cx - Rr, Cy - Rr, Cx + Rr + 1, Cy + Rr, p.X, p.Y, q.X, q.Y);
    }
    const Integer d = CalcM(FDecPlaces, FMaxValue, FMinValue);
    const String widest = detail::ShownFixed(FMaxValue, d, detail::kOverflowIndicator);
    // Labels are centred on a smaller curve inside the scale, pulled in by half the text size plus
    // 15 pixels, which leaves room for the 8 pixel major ticks.
    const Double lw = c.TextWidth(widest) / 2 + 15, lh = c.TextHeight(widest) / 2 + 15;
    c.Font().Assign(&Font());
    for (const TMeterTick& t :
         MeterTicks(FNrTicks, FMinValue, FMaxValue, FLogarithmic, FShortTicks)) {
      const Double th = Theta(t.Value);
      const TPoint outer = PointAt(th, R), inner = PointAt(th, t.Major ? R - 8 : R - 4);
      c.Pen().SetColor(FColorScale);
      c.MoveTo(outer.X, outer.Y);
      c.LineTo(inner.X, inner.Y);
      if (!t.Labelled) continue;
      const Integer ax = PixelCoord(std::cos(th * kDeg) * (R - lw) + Cx);
      const Integer ay = PixelCoord(Cy - std::sin(th * kDeg) * (R - lh));
      String label = detail::ShownFixed(t.Value, d, detail::kOverflowIndicator);
      // The handler gets the label by reference and may change it. The text is therefore measured
      // again afterwards to stay centred, and an emptied label is not drawn.
      if (OnBeforeDrawScaleLabel)
        OnBeforeDrawScaleLabel(this, c, label, ax - c.TextWidth(label) / 2,
                               ay - c.TextHeight(label) / 2);
      if (!label.empty())
        c.TextOut(ax - c.TextWidth(label) / 2, ay - c.TextHeight(label) / 2, label);
    }
  }

  // 6. Caption.
  c.Font().Assign(FFontCaption.get());
  c.TextOut(Cx - c.TextWidth(FCaption) / 2,
            Cy - static_cast<Integer>(Round(R / 3)) - c.TextHeight(FCaption) / 2, FCaption);

  // 7. Needles.
  bool drawn = false;
  if (OnBeforeDrawNeedle) OnBeforeDrawNeedle(this, c, drawn);
  // A handler that sets the flag takes over the first needle; the second one is still drawn if it
  // is visible.
  if (!drawn) DrawNeedle(c, *FNeedleLayout, FValue);
  if (FNeedle2Layout->Visible()) DrawNeedle(c, *FNeedle2Layout, FValue2);

  // 8. Rims.
  c.Pen().SetColor(FColorCover);
  c.Brush().SetColor(FColorCover);
  // The rims come after zones, scale and needles so that they cut off whatever reaches beyond the
  // window.
  c.Rectangle(0, 0, FSRim - 1, H);
  c.Rectangle(0, 0, W, FTRim);
  c.Rectangle(W - FSRim, 0, W, H);
  c.Rectangle(0, H - FBRim, W, H);

  // 9. Anchor and window bevel.
  auto bevel = [&] {
    // Light edges at the bottom and right with dark ones at the top and left make the window look
    // sunken.
    line(clWhite, {{FSRim - 1, H - FBRim}, {W - FSRim, H - FBRim}, {W - FSRim, FTRim}});
    line(clGray, {{W - FSRim, FTRim}, {FSRim - 1, FTRim}, {FSRim - 1, H - FBRim}});
  };
  const Integer SA = FSizeAnchor;
  if (!FAnchorCovrd) {
    bevel();
  } else if (!FACoverFName.empty()) {
    bevel();
    const TBitmap& img = *AuxACBmp;
    const TRect r = Bounds(Cx - img.Width() / 2, Cy - img.Height() / 2, img.Width(), img.Height());
    // The AND must come first. Where the image is black the white mask keeps the dial and ORing
    // black changes nothing; elsewhere the black mask clears the pixel, so the OR puts in the
    // image's own colour. The copy mode is then set back for later drawing.
    c.SetCopyMode(cmSrcAnd);
    c.StretchDraw(r, *AuxACMaskBmp);
    c.SetCopyMode(cmSrcPaint);
    c.StretchDraw(r, img);
    c.SetCopyMode(cmSrcCopy);
  } else if (FMeterLayout == mlCirc270 || FMeterLayout == mlCirc300 || FMeterLayout == mlCirc360) {
    c.Pen().SetColor(FColorCover);
    c.Brush().SetColor(FColorCover);
    // With these wide sweeps the dial also extends below the centre, so the anchor is a free disc.
    // Its edge is drawn in two halves split along the diagonal, light at the upper left and dark
    // at the lower right, which makes it look raised.
    c.Ellipse(Cx - SA, Cy - SA, Cx + SA, Cy + SA);
    bevel();
    c.Pen().SetColor(clWhite);
    c.Arc(Cx - SA, Cy - SA, Cx + SA, Cy + SA, Cx + SA, Cy - SA, Cx - SA, Cy + SA);
    c.Pen().SetColor(clGray);
    c.Arc(Cx - SA, Cy - SA, Cx + SA, Cy + SA, Cx - SA, Cy + SA, Cx + SA, Cy - SA);
  } else {
    c.Pen().SetColor(FColorCover);
    c.Brush().SetColor(FColorCover);
    // For the narrower sweeps the anchor is an upper half disc standing on a block that reaches
    // down to the bottom rim. The lines below lead the window's bevel around that block instead of
    // straight across it.
    c.Pie(Cx - SA, Cy - SA, Cx + SA, Cy + SA, W, Cy, 0, Cy);
    c.Rectangle(Cx - SA, Cy, Cx + SA, H - FBRim);
    line(clGray, {{Cx + SA - 1, Cy}, {Cx + SA - 1, H - FBRim}});
    line(clWhite, {{Cx + SA - 1, H - FBRim}, {W - FSRim, H - FBRim}, {W - FSRim, FTRim}});
    line(clGray, {{W - FSRim, FTRim}, {FSRim - 1, FTRim}, {FSRim - 1, H - FBRim}});
    line(clWhite, {{FSRim - 1, H - FBRim}, {Cx - SA, H - FBRim}, {Cx - SA, Cy - 1}});
    c.Pen().SetColor(clWhite);
    c.Arc(Cx - SA, Cy - SA, Cx + SA, Cy + SA, W, Cy, 0, Cy);
    c.Pen().SetColor(clGray);
    c.Arc(Cx - SA, Cy - SA, Cx + SA, Cy + SA, Cx + SA, Cy, Cx + SA, Cy - SA);
  }

  // 10. Limit-watch lamps, the high one first.
  auto lamp = [&](Integer x0, bool Lit) {
    const Integer y0 = FTRim + 8;
    c.Pen().SetColor(clBlack);
    // The lit state comes from the flags kept by the setters; Paint does not compare the value
    // with the thresholds itself.
    c.Brush().SetColor(Lit ? FLimWatActCol : FLimWatPsvCol);
    c.Rectangle(x0, y0, x0 + 10, y0 + 10);
    line(clWhite, {{x0 + 1, y0 + 9}, {x0 + 9, y0 + 9}, {x0 + 9, y0}});
    line(clSilver, {{x0 + 2, y0 + 8}, {x0 + 8, y0 + 8}, {x0 + 8, y0 + 1}});
    line(clGray, {{x0 + 1, y0 + 8}, {x0 + 1, y0 + 1}, {x0 + 9, y0 + 1}});
  };
  // The box is 10 pixels wide, so 18 leaves a gap of 8 to the right rim, the same as the low lamp
  // has on the left.
  if (FLimWatHighOn) lamp(W - FSRim - 18, FOFL);
  if (FLimWatLowOn) lamp(FSRim + 8, FUFL);

  // 11. The application's drawing over the finished meter.
  if (OnMeterRendered) OnMeterRendered(this, c);

  // 12. Frame.
  switch (FFrameStyle) {
    case fsNone:
      break;
    case fsSimple:
      line(FColorBakG, {{0, H - 1}, {0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}});
      break;
    case fsLowered:
    case fsRaised: {
      const bool lowered = FFrameStyle == fsLowered;
      // Dark at the top and left and light at the bottom and right looks pressed in; swapping the
      // two colours makes the control look raised.
      line(lowered ? FColGrayLine : FColWhiteLine, {{0, H - 1}, {0, 0}, {W - 1, 0}});
      line(lowered ? FColWhiteLine : FColGrayLine, {{W - 1, 0}, {W - 1, H - 1}, {0, H - 1}});
      break;
    }
    case fsEmbossed:
    case fsEngraved: {
      const bool embossed = FFrameStyle == fsEmbossed;
      const TColor path = embossed ? FColWhiteLine : FColGrayLine;
      const TColor lines = embossed ? FColGrayLine : FColWhiteLine;
      // A closed rectangle in one colour, accompanied by lines of the other colour shifted by one
      // pixel, forms a ridge or a groove depending on which of the two is the light one.
      line(path, {{0, 0}, {W - 2, 0}, {W - 2, H - 2}, {0, H - 2}, {0, 0}});
      line(lines, {{1, H - 3}, {1, 1}, {W - 2, 1}});
      line(lines, {{1, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
      break;
    }
  }

  // 13. One copy onto the control.
  picture.Show();
}

}  // namespace kyt

// TMeter: an analogue meter drawn on a windowless control: a circular scale over a sector of a
// dial, a needle that shows Value (and an optional second one for ValueSec), coloured scale
// zones below, between and above two thresholds, two limit-watch lamps, a caption, an anchor
// (the needle's pivot, optionally a bitmap), an optional background bitmap and a frame.
//
// Geometry (MeterLayoutParams, pure): the sweep A in degrees, the scale radius R and the dial's
// centre. Angles of values count from straight down, clockwise (90 left, 180 up, 270 right):
// the minimum lies at 180 - A/2, the maximum at 180 + A/2; a linear scale places value v at
// the fraction (v - min) / (max - min) (on halves where max - min overflows, as for -1e308 ..
// 1e308), a logarithmic one at (ln v - ln min) / (ln max - ln min).
// Decided here: mlCirc180, mlCirc270 and mlCirc360 sweep 180, 270 and 360 degrees and take
// radius and centre by the rule of mlCirc300 (radius Width div 2 - RimSide - 8, at most the
// free height divided by the height the arc needs in radii: 1 for 180, 1 + cos 45 for 270, 2
// for 360; centre y = Round(RimTop + 8 + radius)).
//
// Value rules: a NaN is refused (the property keeps its value) by Value, ValueSec,
// MeterMinValue, MeterMaxValue, both thresholds and ScaleBkWidth, also while loading. Value
// and ValueSec are kept within the range; each change (of a visible needle) fires OnOverFlow
// at or above ThresholdHigh, OnUnderFlow at or below ThresholdLow, else OnNormalRange. Setting
// MeterMinValue at or above the maximum moves the maximum to x + 1, or to the next larger
// number where x + 1 = x (|x| >= 2^53), so the range never becomes empty; MeterMaxValue
// mirrors it. Scale ticks are drawn only for a finite positive
// step, and at most 1000 of each kind; a range wider than the largest Double (-1e308 ..
// 1e308) gets its ticks as any other. A scale label in the fixed form (MeterDecPlaces 0 or
// more) of a value beyond the 64-bit range is the overflow indicator "*********".
//
// Painting builds the whole picture in an off-screen bitmap and copies it once; the second
// needle (NeedleLayoutSec, when Visible) is drawn right after the first with the same
// routine. The anchor image's mask is built per pixel from an image of any pixel format:
// black pixels become transparent.
#pragma once

#include <memory>
#include <vector>

#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

enum TMeterLayout : std::uint8_t {
  mlCirc90,
  mlCirc120,
  mlCirc180,
  mlCirc270,
  mlCirc300,
  mlCirc360
};

using TMeterRenderedEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;
using TMouseMoveInMeterEvent =
    std::function<void(TObject* Sender, bool WithinRange, TShiftState Shift, Double MeterValue)>;
using TBeforeDrawNeedleEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, bool& NeedleDrawn)>;
using TmtBeforeDrawScaleLabelEvent = std::function<void(
    TObject* Sender, TCanvas& Canvas, String& CurrentTickLabel, Integer ChartX, Integer ChartY)>;

// The layout parameters of a meter.
struct TMeterGeometry {
  Integer Sweep = 90;  // degrees
  Double Radius = 0;   // pixels
  Integer CenterX = 0, CenterY = 0;
};
TMeterGeometry MeterLayoutParams(TMeterLayout Layout, Integer Width, Integer Height, Integer RimTop,
                                 Integer RimBottom, Integer RimSide);

// Fraction of the scale at value v (not limited): logarithmic when Logarithmic is true.
Double MeterFraction(Double v, Double Min, Double Max, bool Logarithmic);

// One tick of the scale: its value, whether it is a major tick, whether a major tick gets a
// label.
struct TMeterTick {
  Double Value;
  bool Major;
  bool Labelled;
};
// The ticks of a scale from Min to Max with about NrTicks major intervals (CalcScalePars):
// minor ticks (MeterShortTicks), then the major ones; a logarithmic scale spanning a decade or
// more gets the ticks 1..9 x 10^n with labels at 1, 2 and 5. Empty for a step that is not
// finite and positive; at most 1000 ticks of each kind.
std::vector<TMeterTick> MeterTicks(Integer NrTicks, Double Min, Double Max, bool Logarithmic,
                                   bool ShortTicks);

// The look of a needle. Every setter stores a changed value and calls Changed (OnChange).
class TNeedleLayout : public TPersistent {
 public:
  KYT_CLASSNAME(TNeedleLayout)
  TColor ColorBody() const { return FColorFill; }
  void SetColorBody(TColor Value);
  TColor ColorOutline() const { return FColorLine; }
  void SetColorOutline(TColor Value);
  // Length of the arrow head's barbs in pixels.
  Integer HeadSize() const { return FSize1; }
  void SetHeadSize(Integer Value);
  // Width of the shaft in pixels.
  Integer Thickness() const { return FThickness; }
  void SetThickness(Integer Value);
  // Needle length in percent of (scale radius - 4), 0..100.
  Integer PercentNeedleLength() const { return FPctNeedleLeng; }
  void SetPercentNeedleLength(Integer Value);
  // Opening angle of the head in degrees, 0..180.
  Integer HeadAngle() const { return FAngle1; }
  void SetHeadAngle(Integer Value);
  // Distance from the tip back to where the head meets the shaft.
  Integer HeadMidLeng() const { return FBackShift1; }
  void SetHeadMidLeng(Integer Value);
  Integer ShadowDx() const { return FShadowDx; }
  void SetShadowDx(Integer Value);
  Integer ShadowDy() const { return FShadowDy; }
  void SetShadowDy(Integer Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Changed();
  // Copies every published property of another TNeedleLayout (not OnChange), then Changed.
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

 private:
  template <typename T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  TColor FColorFill = 0, FColorLine = 0;
  Integer FSize1 = 0, FThickness = 0, FPctNeedleLeng = 0, FAngle1 = 0, FBackShift1 = 0;
  Integer FShadowDx = 0, FShadowDy = 0;
  TColor FShadowColor = 0;
  bool FVisible = false;
};

class TMeter : public TGraphicControl {
 public:
  KYT_CLASSNAME(TMeter)
  explicit TMeter(TComponent* AOwner = nullptr);
  ~TMeter() override;

  Double Value() const { return FValue; }
  void SetValue(Double Value);
  Double ValueSec() const { return FValue2; }
  void SetValueSec(Double Value);
  Double MeterMinValue() const { return FMinValue; }
  void SetMeterMinValue(Double Value);
  Double MeterMaxValue() const { return FMaxValue; }
  void SetMeterMaxValue(Double Value);
  Double ThresholdLow() const { return FLowThreshold; }
  void SetThresholdLow(Double Value);
  Double ThresholdHigh() const { return FHighThreshold; }
  void SetThresholdHigh(Double Value);
  // True only while both range ends lie above 1e-100.
  bool Logarithmic() const { return FLogarithmic; }
  void SetLogarithmic(bool Value);
  TMeterLayout MeterLayout() const { return FMeterLayout; }
  void SetMeterLayout(TMeterLayout Value);
  // Wished number of major intervals, 2..21.
  Integer MeterNrTicks() const { return FNrTicks; }
  void SetMeterNrTicks(Integer Value);
  // Decimals of the scale labels, 0..4.
  Integer MeterDecPlaces() const { return FDecPlaces; }
  void SetMeterDecPlaces(Integer Value);
  bool MeterShortTicks() const { return FShortTicks; }
  void SetMeterShortTicks(bool Value);
  bool MeterScaleLine() const { return FScaleLine; }
  void SetMeterScaleLine(bool Value);
  bool ScaleVisible() const { return FScaleVis; }
  void SetScaleVisible(bool Value);
  bool ScaleBkVisible() const { return FScaleBkVis; }
  void SetScaleBkVisible(bool Value);
  // Width of the zone band in percent of the radius, kept to 0..100 (NaN refused).
  Double ScaleBkWidth() const { return FScaleBakWidth; }
  void SetScaleBkWidth(Double Value);
  TColor ColorScale() const { return FColorScale; }
  void SetColorScale(TColor Value);
  TColor ColorSclBkLow() const { return FColorBakGLow; }
  void SetColorSclBkLow(TColor Value);
  TColor ColorSclBkNorm() const { return FColorBakGNorm; }
  void SetColorSclBkNorm(TColor Value);
  TColor ColorSclBkHigh() const { return FColorBakGHigh; }
  void SetColorSclBkHigh(TColor Value);
  TColor ColorBakG() const { return FColorBakG; }
  void SetColorBakG(TColor Value);
  TColor ColorCover() const { return FColorCover; }
  void SetColorCover(TColor Value);
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  // The rims take effect in the geometry at the next resize or layout change.
  Integer RimTop() const { return FTRim; }
  void SetRimTop(Integer Value);
  Integer RimBottom() const { return FBRim; }
  void SetRimBottom(Integer Value);
  Integer RimSide() const { return FSRim; }
  void SetRimSide(Integer Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TFont& FontCaption() { return *FFontCaption; }
  void SetFontCaption(TFont& Value);
  bool LimWatchHighOn() const { return FLimWatHighOn; }
  void SetLimWatchHighOn(bool Value);
  bool LimWatchLowOn() const { return FLimWatLowOn; }
  void SetLimWatchLowOn(bool Value);
  TColor LimWatchActColor() const { return FLimWatActCol; }
  void SetLimWatchActColor(TColor Value);
  TColor LimWatchPsvColor() const { return FLimWatPsvCol; }
  void SetLimWatchPsvColor(TColor Value);
  bool AnchorCovered() const { return FAnchorCovrd; }
  void SetAnchorCovered(bool Value);
  Integer AnchorSize() const { return FSizeAnchor; }
  void SetAnchorSize(Integer Value);
  // Bitmap files: a name that does not exist is cleared. A background that cannot be read
  // raises the load error and keeps the name and picture held before; an anchor image that
  // cannot be read clears the name.
  const String& AnchorImage() const { return FACoverFName; }
  void SetAnchorImage(const String& Value);
  const String& BackGroundImg() const { return FBakGndFName; }
  void SetBackGroundImg(const String& Value);
  TBkgFill BkgndFillMode() const { return FBGFillMode; }
  void SetBkgndFillMode(TBkgFill Value);
  // The meter's own layout objects; setting copies the given layout's values into them.
  TNeedleLayout& NeedleLayout() { return *FNeedleLayout; }
  void SetNeedleLayout(TNeedleLayout& Value);
  TNeedleLayout& NeedleLayoutSec() { return *FNeedle2Layout; }
  void SetNeedleLayoutSec(TNeedleLayout& Value);
  // The lamps' states: overflow lights the high lamp, underflow the low one.
  bool OverFlow() const { return FOFL; }
  bool UnderFlow() const { return FUFL; }
  // The anchor image's transparency mask (white where the image is black).
  const TBitmap& AnchorMask() const { return *AuxACMaskBmp; }

  Integer OriginX() const { return FMeterCenterX; }
  Integer OriginY() const { return FMeterCenterY; }
  Double ScaleRadius() const { return FMeterRadius; }
  Integer MeterAngle() const { return FMeterAngle; }

  TNotifyEvent OnOverFlow, OnUnderFlow, OnNormalRange;
  TMouseMoveInMeterEvent OnMouseMoveInMeter;
  TmtBeforeDrawScaleLabelEvent OnBeforeDrawScaleLabel;
  TMeterRenderedEvent OnMeterRendered;
  TBeforeDrawNeedleEvent OnBeforeDrawNeedle;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void CalcMeterLayoutParams();
  // Angle of a value (kept within the range) in degrees, 180 straight up, clockwise.
  Double CalcNeedleAngle(Double Value) const;
  // The pixel at PctRadius percent of the scale radius in the direction of the value.
  void ConvertToPixelCoords(Double Value, Double PctRadius, Integer& X, Integer& Y) const;
  // The value under a pixel; false (and 0) outside the scale's sector.
  bool ConvertPixelToValue(Integer XPos, Integer YPos, Double& MeterValue) const;
  // Decimals of the scale labels: DecPlaces, or for -2 a choice from |a - b|.
  Integer CalcM(Integer DecPlaces, Double a, Double b) const;
  void Paint() override;

 protected:
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void DoOverFlowEvent();
  void DoUnderFlowEvent();
  void DoNormalRangeEvent();
  void MouseMoveInMeter(bool WithinRange, TShiftState Shift, Double MeterValue);
  void StyleChanged(TObject* Sender);

 private:
  bool Loading() const { return ComponentState().Contains(csLoading); }
  void ApplyValue(Double& Field, Double Value, const TNeedleLayout& Layout);
  void LoadAnchorImage();
  void DeriveAnchorMask();
  void DrawNeedle(TCanvas& C, const TNeedleLayout& Layout, Double Value);
  TPoint PointAt(Double Theta, Double R) const;
  Double Theta(Double v) const;
  template <typename T>
  void StoreAndPaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Paint();
  }

  bool FAnchorCovrd = true;
  std::unique_ptr<TBitmap> AuxBGBmp, AuxACBmp, AuxACMaskBmp;
  String FBakGndFName;
  TBkgFill FBGFillMode = bfSimple;
  String FACoverFName;
  bool FLogarithmic = false;
  bool FScaleVis = true;
  Integer FSizeAnchor = 24;
  bool FLimWatHighOn = true, FLimWatLowOn = true;
  TColor FLimWatActCol = clRed, FLimWatPsvCol = clGray;
  bool FOFL = false, FUFL = false;
  TColor FColorScale = clNavy;
  String FCaption;
  TFrameStyle FFrameStyle = fsRaised;
  Integer FDecPlaces = 1;
  Integer FNrTicks = 3;
  Integer FBRim = 0, FSRim = 0, FTRim = 0;
  bool FShortTicks = true, FScaleLine = true;
  TColor FColorBakG = clWhite, FColorCover = clBtnFace;
  // The frame's grey and white line colours (ColorScheme); the meter draws no black frame line.
  TColor FColGrayLine = clGray, FColWhiteLine = clWhite;
  TColorScheme FColorScheme = csBWG;
  TColor FColorBakGLow = 0x00FF00, FColorBakGNorm = 0x0080FF, FColorBakGHigh = 0x0000FF;
  std::unique_ptr<TFont> FFontCaption;
  Double FScaleBakWidth = 0.0;
  bool FScaleBkVis = false;
  Double FLowThreshold = 0.0, FHighThreshold = 1.0;
  std::unique_ptr<TNeedleLayout> FNeedleLayout, FNeedle2Layout;
  TMeterLayout FMeterLayout = mlCirc90;
  Integer FMeterAngle = 90;
  Double FMeterRadius = 0;
  Integer FMeterCenterX = 0, FMeterCenterY = 0;
  Double FValue = 0.0, FValue2 = 0.0;
  Double FMinValue = 0.0, FMaxValue = 1.0;
};

}  // namespace kyt

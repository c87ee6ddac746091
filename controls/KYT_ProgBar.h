// TProgBar: a progress bar that fills an inner rectangle from one side in proportion to Value
// between Min and Max, in one colour or with a gradient from a table of 1024 colours, inside
// margins, an inner and an outer frame, optional grid lines and an optional background
// picture; the value can be written as text at any angle, and a timer can raise Value
// automatically.
//
// Geometry (pure functions below): the inner rectangle is (MarginLeft, MarginTop, Width -
// MarginRight, Height - MarginBottom); the bar's far end is Round(length * q) pixels from its
// start, q = (Value - Min) / (Max - Min) (not limited to 0..1; taken on halves where Max - Min
// or Value - Min overflows, as for -1e308 .. 1e308). The bar's end is clipped to
// the bitmap before anything is drawn, so a Value far beyond Max paints as a bar that ends
// just past the bitmap's edge, in time independent of the value.
//
// Decided here where the behaviour is open:
// - dirDownward mirrors dirRightward (bar from the top edge down, gradient rows from the top,
//   grid lines at T, T + GridDist, ...), dirLeftward mirrors dirUpward (bar from the right
//   edge, gradient columns from the right, grid lines at R - 1, R - 1 - GridDist, ...).
// - Max = Min (and a NaN Value) draws an empty bar.
// - BarColors outside 0..1023 reads clBlack; writes there are ignored.
// - The value text in the fixed form (TextDecPlaces 0..10) of a value whose whole part lies
//   beyond the 64-bit range, which would run to hundreds of digits past the frame, is the
//   overflow indicator "*********"; NaN and the infinities show their names.
//
// Auto-increment runs on timer 1 of a hidden window: the first tick after StartInterval ms,
// then every RepeatInterval ms, each adding AutoIncStep to Value (not limited to Max). A
// system without a free timer raises EKYTProgBar "Component "<Name>": no timer available".
#pragma once

#include <array>
#include <memory>

#include "controls/detail/controls_common.h"
#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

KYT_DECLARE_EXCEPTION(EKYTProgBar, EKYTError);

// How the colour table maps onto the bar: cgmCover spans the whole inner rectangle,
// cgmStretch the current bar, cgmMove keeps cgmCover's scale but ends on colour 1023.
enum TColorMapping : std::uint8_t { cgmCover, cgmStretch, cgmMove };

using TBeforeShowValueEvent = std::function<void(TObject* Sender, String& ValueText)>;

// The inner rectangle of a progress bar of the given size and margins.
TRect ProgBarInnerRect(Integer Width, Integer Height, Integer MarginLeft, Integer MarginTop,
                       Integer MarginRight, Integer MarginBottom);

// The bar's length in pixels: Round(Length * Fraction) clipped to Lo .. Hi (clipped before
// rounding, so that no value overflows); a NaN fraction gives 0 (no bar).
Integer ProgBarLength(Integer Length, Double Fraction, Integer Lo, Integer Hi);

// Colour table index (0..1023) at position k (0 = the bar's start) of a bar n pixels long in
// an inner rectangle m pixels long; n and m > 0.
Integer ProgBarColorIndex(TColorMapping Mode, Integer k, Integer n, Integer m);

class TProgBar : public TGraphicControl {
 public:
  KYT_CLASSNAME(TProgBar)
  explicit TProgBar(TComponent* AOwner = nullptr);
  ~TProgBar() override;

  Double Value() const { return FProgValue; }
  void SetValue(Double Value);
  Double Min() const { return FProgMin; }
  void SetMin(Double Value);
  Double Max() const { return FProgMax; }
  void SetMax(Double Value);
  // Min := the smaller, Max := the larger of the two; repaints.
  void SetRange(Double AMin, Double AMax);
  TDirection Direction() const { return FDirection; }
  void SetDirection(TDirection Value);
  bool ShowColorGradient() const { return FColorGrad; }
  void SetShowColorGradient(bool Value);
  TColorMapping ColorMapMode() const { return FColorMapMode; }
  void SetColorMapMode(TColorMapping Value);
  // Entries 0 and 1023 of the colour table; writing one refills entries 1..1022 by
  // InterpolateColor between the two and repaints.
  TColor ColorMin() const { return FBarColorArray[0]; }
  void SetColorMin(TColor Value);
  TColor ColorMax() const { return FBarColorArray[1023]; }
  void SetColorMax(TColor Value);
  // Entry ix of the colour table (no repaint); see the header comment for ix outside 0..1023.
  TColor BarColors(Integer ix) const { return GetBarColorElem(ix); }
  void SetBarColors(Integer ix, TColor Value) { SetBarColorElem(ix, Value); }
  TColor GetBarColorElem(Integer ix) const;
  void SetBarColorElem(Integer ix, TColor Value);
  TColor ColorBackGnd() const { return FColorBakG; }
  void SetColorBackGnd(TColor Value);
  TColor ColorMargin() const { return FColorMargin; }
  void SetColorMargin(TColor Value);
  TColor ColorGrid() const { return FColorGrid; }
  void SetColorGrid(TColor Value);
  // Distance of the grid lines in pixels; lines appear for values above 1.
  Integer GridDist() const { return FGridDist; }
  void SetGridDist(Integer Value);
  Integer MarginLeft() const { return FMarginLeft; }
  void SetMarginLeft(Integer Value);
  Integer MarginRight() const { return FMarginRight; }
  void SetMarginRight(Integer Value);
  Integer MarginTop() const { return FMarginTop; }
  void SetMarginTop(Integer Value);
  Integer MarginBottom() const { return FMarginBottom; }
  void SetMarginBottom(Integer Value);
  TFrameStyle FrameStyleOuter() const { return FOuterFrameSt; }
  void SetFrameStyleOuter(TFrameStyle Value);
  TFrameStyle FrameStyleInner() const { return FInnerFrameSt; }
  void SetFrameStyleInner(TFrameStyle Value);
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  // A bitmap file stretched over the inner rectangle. A name that cannot be loaded is ignored
  // (the old name stays); an empty name removes the picture.
  const String& BackGroundImg() const { return FBakGndFile; }
  void SetBackGroundImg(const String& Value);
  bool TextVisible() const { return FShowValue; }
  void SetTextVisible(bool Value);
  // Anchor of the value text, clamped to 0..Width and 0..Height.
  Integer TextPosX() const { return FTextPosX; }
  void SetTextPosX(Integer Value);
  Integer TextPosY() const { return FTextPosY; }
  void SetTextPosY(Integer Value);
  // Decimals of the value text, -2..10 (-1: exponent form with two digits, -2: with four).
  Integer TextDecPlaces() const { return FTextDecPlaces; }
  void SetTextDecPlaces(Integer Value);
  // Angle of the value text in degrees, 0..360, counterclockwise.
  Integer TextAngle() const { return FTextAngle; }
  void SetTextAngle(Integer Value);
  TAlignment TextAlignment() const { return FAlignment; }
  void SetTextAlignment(TAlignment Value);

  bool AutoInc() const { return FTimerEnabled; }
  void SetAutoInc(bool Value);
  Double AutoIncStep() const { return FAutoIncStep; }
  // Stored when non-zero and not NaN; no repaint.
  void SetAutoIncStep(Double Value);
  // Intervals in ms, at least 10.
  Integer StartInterval() const { return FStartIv; }
  void SetStartInterval(Integer Value);
  Integer RepeatInterval() const { return FRepeatIv; }
  void SetRepeatInterval(Integer Value);
  const TNotifyEvent& OnAutoInc() const { return FOnAutoInc; }
  void SetOnAutoInc(TNotifyEvent Value);
  // Called with the value text before it is written; may change it.
  TBeforeShowValueEvent OnShowValue;

  // Copies the look (frames, value, range, colours and table, background picture, grid,
  // mapping, margins, text settings, OnShowValue) from another TProgBar, then repaints; the
  // auto-increment settings stay.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Paint() override;

  // Start phase of the timer (StartInterval) and repeat phase (RepeatInterval).
  void InitTimer();
  void UpdateTimer();

 protected:
  // One timer tick: leaves the start phase, adds AutoIncStep, then OnAutoInc.
  virtual void DoTimer();
  void AutoIncEvent(TObject* Sender);

 private:
  void DrawBar(TCanvas& C, const TRect& Inner, Integer W, Integer H);
  void DrawFrameRule(TCanvas& C, TFrameStyle Style, const TRect& R);
  void DrawValueText(TCanvas& C);
  void RefillColors();
  template <typename T>
  void StoreAndPaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Paint();
  }

  detail::TControlTimer FTimer;
  bool FTimerEnabled = false;
  TNotifyEvent FOnAutoInc;
  Double FAutoIncStep = 1.0;
  Integer FRepeatIv = 700, FStartIv = 1500;
  bool FIsStart = false;
  TFrameStyle FOuterFrameSt = fsRaised, FInnerFrameSt = fsLowered;
  Double FProgValue = 10.0, FProgMax = 100.0, FProgMin = 0.0;
  TDirection FDirection = dirRightward;
  std::array<TColor, 1024> FBarColorArray{};
  std::unique_ptr<TBitmap> AuxBmp;
  TColor FColorMargin = clSilver, FColorBakG = clSilver;
  bool FColorGrad = false;
  TColor FColorGrid = clBlack;
  Integer FGridDist = 0;
  TColor FColBlackLine = clBlack, FColGrayLine = clGray, FColWhiteLine = clWhite;
  TColorScheme FColorScheme = csBWG;
  TColorMapping FColorMapMode = cgmStretch;
  Integer FMarginLeft = 4, FMarginRight = 4, FMarginTop = 4, FMarginBottom = 4;
  String FBakGndFile;
  Integer FTextPosX = 14, FTextPosY = 14, FTextDecPlaces = 0, FTextAngle = 0;
  TAlignment FAlignment = taCenter;
  bool FShowValue = true;
};

}  // namespace kyt

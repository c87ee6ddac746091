/*
 * Fills a control with a colour gradient made of flat bands, optionally with grid lines and a
 * frame. Two free functions give each band its rectangle and colour; DrawGradientOn loops over
 * them for both the screen and a caller's bitmap. Setters only store and invalidate, leaving the
 * drawing to Paint.
 */
#include "controls/KYT_gradfl.h"

#include <algorithm>

#include "controls/detail/controls_common.h"
#include "platform/graphics/colors.h"

namespace kyt {

// A band ends by the same expression that starts the next, so rounding leaves no gaps or overlaps,
// and the last ends exactly at the full size. With more bands than pixels some are empty.
TRect GradFillBandRect(TGradType GradType, Integer n, Integer NrColors, Integer Width,
                       Integer Height) {
  if (GradType == gtHoriz || GradType == gtMidBandHoriz)
    return {0, MulDiv(n, Height, NrColors), Width, MulDiv(n + 1, Height, NrColors)};
  return {MulDiv(n, Width, NrColors), 0, MulDiv(n + 1, Width, NrColors), Height};
}

// Linear types divide by NrColors, so the last band stops short of ColorLast: four bands from 0 to
// 200 give 0, 50, 100, 150. Mid-band types rise to the middle and mirror back: five bands give 0,
// 100, 200, 100, 0.
TColor GradFillBandColor(TGradType GradType, Integer n, Integer NrColors, TColor ColorFirst,
                         TColor ColorLast) {
  const TColor c0 = ColorToRGB(ColorFirst), c1 = ColorToRGB(ColorLast);
  Integer k = n, d = NrColors;
  if (GradType == gtMidBandHoriz || GradType == gtMidBandVert) {
    d = NrColors / 2;
    if (n > d) k = NrColors - n - 1;
  }
  // Must precede the channel computation, since d is 0 for a single mid band.
  if (NrColors < 2) return c0;  // a single band, of any type, is the first colour
  // One byte per channel: the sum wraps modulo 256.
  auto channel = [&](Integer a, Integer b) { return Byte((a + MulDiv(k, b - a, d)) & 0xFF); };
  return RGB(channel(GetRValue(c0), GetRValue(c1)), channel(GetGValue(c0), GetGValue(c1)),
             channel(GetBValue(c0), GetBValue(c1)));
}

TGradFill::TGradFill(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 121, 121);
}

void TGradFill::SeTGradType(TGradType Value) {
  if (Value == FGradType) return;
  FGradType = Value;
  Invalidate();
}

void TGradFill::SetNrColors(Integer Value) {
  FNrColors = std::clamp(Value, 1, 255);
  Invalidate();
}

// The Org pair holds the colours in unflipped order, so while flipped the first colour belongs in
// the last slot.
void TGradFill::SetColorFirst(TColor Value) {
  FColorFirst = Value;
  (FColorsFlipped ? FColLastOrg : FColFirstOrg) = Value;
  Invalidate();
}

void TGradFill::SetColorLast(TColor Value) {
  FColorLast = Value;
  (FColorsFlipped ? FColFirstOrg : FColLastOrg) = Value;
  Invalidate();
}

// Derives both colours from the Org pair instead of swapping them, so setting the same value twice
// changes nothing.
void TGradFill::SetColorFlipped(bool Value) {
  FColorsFlipped = Value;
  FColorFirst = Value ? FColLastOrg : FColFirstOrg;
  FColorLast = Value ? FColFirstOrg : FColLastOrg;
  Invalidate();
}

void TGradFill::SetFrameStyle(TFrameStyle Value) {
  FFrameStyle = Value;
  Invalidate();
}

void TGradFill::SetGridColor(TColor Value) {
  FGridColor = Value;
  Invalidate();
}

void TGradFill::SetGridMode(TGridMode Value) {
  FGridMode = Value;
  Invalidate();
}

// Draws at the control's size, whatever the size of the bitmap.
void TGradFill::DrawGradient(TBitmap& Bmp) {
  DrawGradientOn(Bmp.Canvas());
}

void TGradFill::DrawGradientOn(TCanvas& c) {
  const Integer W = Width(), H = Height(), N = FNrColors;
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Brush().SetStyle(bsSolid);
  for (Integer n = 0; n < N; ++n) {
    c.Brush().SetColor(GradFillBandColor(FGradType, n, N, FColorFirst, FColorLast));
    c.FillRect(GradFillBandRect(FGradType, n, N, W, H));
  }
  if (FGridMode != gmNone) {
    c.Pen().SetColor(FGridColor);
    c.Pen().SetWidth(1);
    for (Integer n = 1; n < N; ++n) {
      if (FGridMode == gmHoriz || FGridMode == gmBoth) {
        // The same expression as the band edges, so lines along the bands sit exactly on their
        // borders.
        const Integer y = MulDiv(n, H, N);
        c.MoveTo(0, y);
        c.LineTo(W, y);
      }
      if (FGridMode == gmVert || FGridMode == gmBoth) {
        const Integer x = MulDiv(n, W, N);
        c.MoveTo(x, 0);
        c.LineTo(x, H);
      }
    }
  }
  DrawFrame(c, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, clSilver, clGray, clBlack, clBlack);
}

void TGradFill::Paint() {
  TCanvas& out = Canvas();
  out.SetCopyMode(cmSrcCopy);
  detail::TVisiblePicture picture(out, Width(), Height());
  DrawGradientOn(picture.Canvas());
  picture.Show();
  // Called after the picture is shown, so a handler's drawing on the canvas stays on top.
  if (OnPaint) OnPaint(this);
}

}  // namespace kyt

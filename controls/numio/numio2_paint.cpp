// TNumIO2: painting. The whole picture is built in an off-screen bitmap and copied to the
// control in one step.
#include <algorithm>
#include <cmath>

#include "controls/KYT_NumIO.h"
#include "controls/detail/controls_common.h"
#include "platform/rtl/math.h"

namespace kyt {

// The frame of the text box and the freeze box with the current brush: fsNone and fsSimple a
// plain rectangle (fsNone in the box colour when Flag is set, else silver), the bevelled
// styles a grey (white for fsEmbossed) rectangle one pixel smaller and two lines inside and
// below it.
void TNumIO2::PaintFrame(TCanvas& C, Integer X1, Integer Y1, Integer X2, Integer Y2, bool Flag) {
  if (FFrameStyle == fsNone) {
    C.Pen().SetColor(Flag ? FColorBoxBG : clSilver);
  } else {
    C.Pen().SetColor(FFrameStyle == fsEmbossed ? FColWhiteLine : FColGrayLine);
  }
  if (FFrameStyle == fsNone || FFrameStyle == fsSimple) {
    C.Rectangle(X1, Y1, X2, Y2);
    return;
  }
  // The rectangle stops one pixel short because a canvas rectangle leaves out its right and bottom
  // edge. With X1 = 0 and X2 = 20 its right side lies at 18, which leaves column 19 free for the
  // second polyline.
  C.Rectangle(X1, Y1, X2 - 1, Y2 - 1);
  TColor first = FColBlackLine, second = FColWhiteLine;  // fsLowered
  if (FFrameStyle == fsRaised) {
    first = FColWhiteLine;
    second = FColBlackLine;
  } else if (FFrameStyle == fsEmbossed) {
    first = second = FColGrayLine;
  } else if (FFrameStyle == fsEngraved) {
    first = second = FColWhiteLine;
  }
  C.Pen().SetColor(first);
  C.Polyline({{X1 + 1, Y2 - 3}, {X1 + 1, Y1 + 1}, {X2 - 2, Y1 + 1}});
  C.Pen().SetColor(second);
  C.Polyline({{X1 + 1, Y2 - 1}, {X2 - 1, Y2 - 1}, {X2 - 1, Y1}});
}

void TNumIO2::PaintButtons(TCanvas& C) {
  // Both buttons share one rectangle split by a line. An odd height loses a pixel: FButHeight 17
  // gives half = 8, rows 0 to 14 and the divider at row 7, so both halves stay equal.
  const Integer B0 = FLeftSpace + FTextBoxWidth + FButSpace;
  const Integer half = FButHeight / 2, cx = B0 + 1 + FButWidth / 2;
  C.Pen().SetColor(clGray);
  C.Brush().SetColor(FButColor);
  C.Rectangle(B0, 0, B0 + FButWidth + 1, 2 * half - 1);
  C.MoveTo(B0, half - 1);
  C.LineTo(B0 + FButWidth, half - 1);
  if (FBut3D) {
    C.Pen().SetColor(clWhite);
    C.MoveTo(B0 + 1, 2 * half - 3);
    C.LineTo(B0 + 1, half);
    C.LineTo(B0 + FButWidth, half);
    C.MoveTo(B0 + 1, half - 2);
    C.LineTo(B0 + 1, 1);
    C.LineTo(B0 + FButWidth, 1);
    // The black shadow runs one pixel outside the rectangle, at column B0 + FButWidth + 1 and row
    // 2 * half - 1, so it doesn't cover the grey outline.
    C.Pen().SetColor(clBlack);
    C.MoveTo(B0 + 1, 2 * half - 1);
    C.LineTo(B0 + FButWidth + 1, 2 * half - 1);
    C.LineTo(B0 + FButWidth + 1, 1);
  }
  C.Pen().SetColor(Enabled() && !FReadOnly ? clBlack : clGray);
  // LineTo leaves out its end point, so a stroke covers 2 * d pixels, from cx - d to cx + d - 1.
  auto stroke = [&](Integer d, Integer y) {
    C.MoveTo(cx - d, y);
    C.LineTo(cx + d, y);
  };
  // Three strokes make each arrow. With half = 8, q is 4: the upper one widens downwards over rows
  // 3, 4 and 5, the lower one upwards over rows 12, 11 and 10.
  const Integer q = half / 2;
  stroke(1, q - 1);
  stroke(2, q);
  stroke(3, q + 1);
  stroke(1, half + q);
  stroke(2, half + q - 1);
  stroke(3, half + q - 2);
}

void TNumIO2::PaintGauge(TCanvas& C, Integer H, Integer S) {
  const Integer L = FGaugeLeftMarg, R = FGaugeLeftMarg + FGaugeWidth;
  // The gauge is placed in the strip of height S at the bottom, directly below the text box, which
  // ends at H - S.
  const Integer T = H - S + FGaugeTopMarg, B = T + FGaugeHeight;
  C.Brush().SetColor(FGaugeColorBg);
  C.Pen().SetColor(FGaugeFrameSt != fsNone ? FGaugeColorFrm : FGaugeColorBg);
  C.Rectangle(L, T, R, B);
  // The fraction the meter and the progress bar take, also on a range wider than the largest
  // Double (-1e308 .. 1e308).
  Double f = 1.0;
  if (FMaximum != FMinimum) f = detail::RangeFraction(GetNioValue(), FMinimum, FMaximum);
  // NaN is caught first because clamp would return it unchanged and it has no pixel width. A
  // fraction of 0.25 on a gauge 100 wide fills 25 pixels.
  f = std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
  C.Brush().SetColor(Enabled() && !FReadOnly ? FGaugeColor : clGray);
  C.FillRect({L, T, L + static_cast<Integer>(Round(FGaugeWidth * f)), B});
  // The frame is drawn after the bar, so its rectangles need a clear brush or they would fill over
  // the bar.
  C.Brush().SetStyle(bsClear);
  // Outline, then an inner line along the left and top edges and an outer line along the
  // bottom and right edges.
  auto bevel = [&](TColor Outline, TColor Inner, TColor Outer) {
    C.Pen().SetColor(Outline);
    C.Rectangle(L, T, R, B);
    C.Pen().SetColor(Inner);
    C.Polyline({{L + 1, B - 2}, {L + 1, T + 1}, {R - 1, T + 1}});
    C.Pen().SetColor(Outer);
    C.Polyline({{L + 1, B}, {R, B}, {R, T}});
  };
  switch (FGaugeFrameSt) {
    case fsNone:
      break;
    case fsSimple:
      C.Pen().SetColor(FGaugeColorFrm);
      C.Rectangle(L, T, R, B);
      break;
    case fsLowered:
      bevel(FColGrayLine, FColBlackLine, FColWhiteLine);
      break;
    case fsRaised:
      bevel(FColGrayLine, FColWhiteLine, FColBlackLine);
      break;
    case fsEmbossed:
      bevel(FColWhiteLine, FColGrayLine, FColGrayLine);
      break;
    case fsEngraved:
      bevel(FColGrayLine, FColWhiteLine, FColWhiteLine);
      break;
  }
}

void TNumIO2::Paint() {
  // FPainting blocks a nested call, which a handler or property read during painting could cause.
  // The reset object clears it on every way out, an exception included; otherwise the control
  // would never paint again.
  if (FSuppressPaint || FPainting || !HandleAllocated()) return;
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  FPainting = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FPainting};

  const Integer W = Width(), H = Height(), S = GaugeStrip();
  const bool enabled = Enabled();
  // Without buttons D is 0, so the right text and the freeze box move up against the text box.
  const Integer D = FButVisible ? FButWidth + FButSpace : 0;
  TCanvas& out = Canvas();
  detail::TVisiblePicture picture(out, W, H);
  TCanvas& c = picture.Canvas();
  c.Font().Assign(&Font());
  // A fixed sample sets the line height, so the side texts and the number share one y whatever
  // characters they hold. With H = 25, S = 4 and th = 13, y is 4.
  const Integer th = c.TextHeight(u"(8g]}\u00DC\u00C4\u00A7");
  const Integer y = (H - S - th) / 2;

  c.Pen().SetColor(FColorOutBG);
  c.Brush().SetColor(FColorOutBG);
  c.Rectangle(0, 0, W, H);

  // A side text at x, or when disabled engraved: white at xLight one pixel lower, then grey.
  auto sideText = [&](const String& text, Integer x, Integer xLight) {
    if (enabled) {
      c.Font().SetColor(FColorOutText);
      c.TextOut(x, y, text);
    } else {
      // With a filled background the grey copy would wipe out the white one beneath it.
      c.Brush().SetStyle(bsClear);
      c.Font().SetColor(clWhite);
      c.TextOut(xLight, y + 1, text);
      c.Font().SetColor(clGray);
      c.TextOut(x, y, text);
    }
  };
  const Integer lw = c.TextWidth(FLeftText);
  switch (FLTAlignment) {
    case taLeftJustify:
      sideText(FLeftText, 7, 8);
      break;
    case taRightJustify:
      sideText(FLeftText, FLeftSpace - lw - 5, FLeftSpace - lw - 4);
      break;
    case taCenter:
      sideText(FLeftText, (FLeftSpace - lw) / 2, (FLeftSpace - lw) / 2 + 1);
      break;
  }

  if (FButVisible) PaintButtons(c);

  // PaintButtons leaves its own colour in the brush, and an enabled side text is written on the
  // brush colour, so the outer background must be set again.
  c.Brush().SetColor(FColorOutBG);
  const Integer rw = c.TextWidth(FRightText), base = FLeftSpace + D + FTextBoxWidth;
  switch (FRTAlignment) {
    case taLeftJustify:
      sideText(FRightText, base + 7, base + 8);
      break;
    case taRightJustify:
      sideText(FRightText, W - rw - 6, W - rw - 5);
      break;
    case taCenter:
      // The text is centred between base and the right edge: W = 200, base = 120 and rw = 40 give
      // x = 141.
      sideText(FRightText, (W - (base + rw)) / 2 + base + 1, (W - (base + rw)) / 2 + base + 2);
      break;
  }

  if (FFreezeBoxVisib) {
    const Integer F0 = base + FFreezeBoxLeft + 8;
    c.Brush().SetColor(enabled ? FColorBoxBG : clSilver);
    // Passing enabled makes the fsNone pen match the brush just set, so no outline shows in either
    // state.
    PaintFrame(c, F0, FFreezeBoxTop, F0 + FFreezeBoxSize, FFreezeBoxTop + FFreezeBoxSize, enabled);
    if (FFreezeBoxChecked) {
      const Integer cx = F0 + FFreezeBoxSize / 2, cy = FFreezeBoxTop + FFreezeBoxSize / 2;
      c.Pen().SetColor(clBlack);
      // The tick is drawn twice, one pixel apart, to make it thicker.
      c.Polyline({{cx - 4, cy + 1}, {cx - 2, cy + 3}, {cx + 4, cy - 3}});
      c.Polyline({{cx - 3, cy + 1}, {cx - 1, cy + 3}, {cx + 5, cy - 3}});
    }
  }

  if (FGaugeVisib) PaintGauge(c, H, S);

  const bool outOfRange = OutOfRange();
  // Grey takes precedence over the warning colours, so a disabled or frozen box doesn't show that
  // its value is out of range.
  const bool grey = !enabled || FFreezeBoxChecked;
  c.Brush().SetColor(grey ? clSilver : (outOfRange ? FColorWarnBG : FColorBoxBG));
  PaintFrame(c, FLeftSpace, 0, FLeftSpace + FTextBoxWidth + 2, H - S, FFreezeBoxChecked);

  if (!FHideNumInEdi) {
    c.Font().SetColor(grey ? clGray : (outOfRange ? FColorWarnTxt : FColorBoxText));
    const Integer tw = c.TextWidth(FInBuffer);
    // A negative FCaretPos must become 0 before the cast, which would otherwise turn it into a
    // huge count and measure the whole text.
    const Integer cw =
        c.TextWidth(FInBuffer.substr(0, static_cast<std::size_t>(std::max(FCaretPos, 0))));
    // x is a canvas position, while k counts from FLeftSpace. In each alignment k equals x -
    // FLeftSpace + cw - 1, which puts the caret one pixel before the next character; change both
    // together.
    Integer x = 0, k = 0;
    switch (FAlignment) {
      case taLeftJustify:
        x = FLeftSpace + 4;
        k = cw + 3;
        break;
      case taRightJustify:
        x = FLeftSpace + FTextBoxWidth - tw - 2;
        k = FTextBoxWidth + cw - tw - 3;
        break;
      case taCenter:
        x = FLeftSpace + (FTextBoxWidth - tw) / 2 + 2;
        k = cw + (FTextBoxWidth - tw) / 2 + 1;
        break;
    }
    c.TextRect({FLeftSpace + 3, 2, FLeftSpace + FTextBoxWidth - 1, H - S - 3}, x, y, FInBuffer);
    if (k > 0 && k < FTextBoxWidth && FCaretVisib) {
      c.Pen().SetColor(clBlack);
      c.MoveTo(FLeftSpace + k, 3);
      c.LineTo(FLeftSpace + k, H - S - 3);
    }
  }

  if (FSelBegin < FSelEnd && (Focused() || !FHideSel)) {
    const Integer lo = FLeftSpace, hi = FLeftSpace + FTextBoxWidth;
    // Clamping keeps a selection in a number wider than the box from inverting the side text or
    // the buttons.
    const TRect r{std::clamp(CharPosToXCoords(FSelBegin), lo, hi), 3,
                  std::clamp(CharPosToXCoords(FSelEnd), lo, hi), H - S - 3};
    // Copying the area onto itself inverted marks the selection, so this must come after the text
    // and caret are drawn. The normal copy mode is put back for later copies.
    c.SetCopyMode(cmNotSrcCopy);
    c.CopyRect(r, c, r);
    c.SetCopyMode(cmSrcCopy);
  }

  out.SetCopyMode(cmSrcCopy);
  picture.Show();
}

}  // namespace kyt

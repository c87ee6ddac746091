/*
 * Turns a number into display text and paints it in a framed field between two side texts. The
 * free functions work out texts, positions and mouse areas from their arguments alone, without a
 * control. The property setters store a field and mostly repaint at once, so a new value shows
 * without a further call. Paint brings the parts together: it builds the whole image on a separate
 * canvas, asks NumLabText for the text, lets OnBeforeDisplay change it, tests its width, and
 * copies the finished image to the control last.
 */
#include "controls/KYT_NumLab.h"

#include <algorithm>
#include <cmath>

#include "controls/detail/controls_common.h"
#include "core/KYT_kytbase_draw.h"
#include "numerics/KYT_math1.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"

namespace kyt {

namespace {

// The text of dtInt (Digits 0) and dtZeroInt: the value rounded, halves to even, zero-padded to
// Digits. Beyond the 64-bit range the rounded value's own digits (every Double of that size is
// a whole number), which the field usually replaces by the overflow indicator; NaN and the
// infinities by name. Never a number of the other sign.
String WholeNumberText(Double Value, Integer Digits) {
  // The fallback text from FixedForm is built on every call, before ShownWhole decides whether it
  // is needed. Digits acts as a minimum digit count: 2.5 rounds to 2 and gives "002" with Digits
  // 3, while Digits 0 adds no padding.
  const detail::TShownWhole w =
      detail::ShownWhole(Value, detail::kInt64Lo, detail::kInt64Hi, FixedForm(Value, 0, 0));
  return w.Shown ? Format(u"%*.*d", {1, Digits, w.Whole}) : w.Text;
}

// The 32-bit pattern of dtHex (8 digits), dtBin (32) and dtOct (11) of the rounded value, which
// must lie within -2^31 .. 2^32 - 1 (a negative one as its two's complement); Shown false
// beyond, with Overflow as the text, and for NaN and the infinities, with their names.
detail::TShownWhole PatternText(Double Value, TDisplay Type, const String& Overflow) {
  detail::TShownWhole w =
      detail::ShownWhole(Value, detail::kPatternLo, detail::kPatternHi, Overflow);
  if (!w.Shown) return w;
  const Integer p = detail::PatternOf(w.Whole);
  // The widths are fixed so that leading zeros show: -1 gives FFFFFFFF and 8 gives 00000000010 in
  // octal. Eleven octal digits hold 33 bits, enough for the 32-bit pattern.
  w.Text = Type == dtHex ? IntToHex(p, 8) : (Type == dtBin ? Bin(p, 32) : Octal(p, 11));
  return w;
}

}  // namespace

// Cases that break go on to the separator and plus sign steps at the end; cases that return skip
// both. A new display type has to choose between the two on purpose.
String NumLabText(TDisplay DisplayType, Double Value, Integer Precision, bool Comma,
                  bool ForcePlusSign, const String& DTFormat, const String& StateText,
                  const String& Overflow) {
  String t;
  switch (DisplayType) {
    case dtFloat:
      t = Format(u"%*.*g", {1, Precision, Value});
      break;
    case dtFixP:
      t = Format(u"%*.*f", {1, Precision, Value});
      break;
    case dtExp:
      t = Format(u"%*.*e", {1, Precision, Value});
      break;
    case dtInt:
      t = WholeNumberText(Value, 0);
      break;
    case dtZeroInt:
      t = WholeNumberText(Value, Precision);
      break;
    case dtHex:
    case dtBin:
      return PatternText(Value, DisplayType, Overflow).Text;
    case dtOct: {
      // A name or the overflow indicator is shown as it stands.
      const detail::TShownWhole w = PatternText(Value, DisplayType, Overflow);
      if (!w.Shown) return w.Text;
      t = w.Text;
      break;
    }
    case dtDeg:
      t = DegreeToStr(Value, dfDeg, Precision);
      break;
    case dtDegMin:
      t = DegreeToStr(Value, dfDegMin, Precision);
      break;
    case dtDegMinSec:
      t = DegreeToStr(Value, dfDegMinSec, Precision);
      break;
    case dtEEng:
      t = EEngStr(Value, Precision);
      break;
    case dtEEngNoDP:
      t = EEngStr(Value, -Precision);
      break;
    // Returning here keeps the separators of the date as formatted. With Comma false, the
    // replacement below would turn the comma of a format such as "mmm-dd, yyyy" into a point.
    case dtDateTime:
      return detail::ShownDateText(DTFormat, Value, Overflow);
    case dtState:
      return StateText;
  }
  // Works in both directions, so the result does not depend on which separator the formatting call
  // wrote: "3,14" and "3.14" both end as "3,14" with Comma set.
  std::replace(t.begin(), t.end(), Comma ? u'.' : u',', Comma ? u',' : u'.');
  // The test uses the unrounded value, so 0.001 with two decimals shows as "+0.00". Zero, negative
  // values and NaN get no plus sign.
  if (ForcePlusSign && Value > 0) t = u"+" + t;
  return t;
}

// With LeftSpace 35, LabelWidth 80, Width 160 and a text 20 pixels wide, a right-justified left
// text starts at 35 - 20 - 5 = 10. A centred right text starts at (160 - 35 - 80 - 20) / 2 + 115 +
// 1 = 128, the halving dropping the remainder.
TNumLabTextPos NumLabTextX(bool RightSide, TAlignment Alignment, Integer LeftSpace,
                           Integer LabelWidth, Integer Width, Integer TW) {
  const Integer end = LeftSpace + LabelWidth;  // where the right text area starts
  Integer x = 0;
  if (!RightSide) {
    switch (Alignment) {
      case taLeftJustify:
        return {7, 8};
      case taRightJustify:
        return {LeftSpace - TW - 5, LeftSpace - TW - 4};
      case taCenter:
        x = (LeftSpace - TW) / 2;
        return {x, x + 1};
    }
  }
  switch (Alignment) {
    case taLeftJustify:
      return {end + 7, end + 8};
    case taRightJustify:
      return {Width - TW - 6, Width - TW - 7};
    case taCenter:
      x = (Width - LeftSpace - LabelWidth - TW) / 2 + end + 1;
      return {x, x + 1};
  }
  return {0, 0};
}

// Positions are in control coordinates, not relative to the field. With LeftSpace 35, LabelWidth
// 80 and a text 30 pixels wide, centring gives 35 + 2 + 25 = 62.
Integer NumLabValueX(TAlignment Alignment, Integer LeftSpace, Integer LabelWidth, Integer TW) {
  switch (Alignment) {
    case taLeftJustify:
      return LeftSpace + 4;
    case taRightJustify:
      return LeftSpace + LabelWidth - 2 - TW;
    case taCenter:
      break;
  }
  return LeftSpace + 2 + (LabelWidth - TW) / 2;
}

Integer NumLabAreaCode(Integer X, Integer LeftSpace, Integer LabelWidth) {
  if (X > LeftSpace + LabelWidth) return 2;
  return X > LeftSpace ? 1 : 0;
}

TNumLab::TNumLab(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 160, 28);
}

TNumLab::~TNumLab() = default;

// StoreAndPaint skips equal values, but NaN never equals itself, so storing NaN repaints on every
// call.
void TNumLab::SetValue(Double Value) {
  StoreAndPaint(FLabValue, Value);
}
void TNumLab::SetDisplayType(TDisplay Value) {
  StoreAndPaint(FDisplayType, Value);
}

void TNumLab::SetPrecision(Integer Value) {
  if (Value < 0) return;
  StoreAndPaint(FDecP, std::min(Value, 15));
}

void TNumLab::SetComma(bool Value) {
  StoreAndPaint(FComma, Value);
}
void TNumLab::SetForcePlusSign(bool Value) {
  StoreAndPaint(FPlusSign, Value);
}
void TNumLab::SetEmpty(bool Value) {
  StoreAndPaint(FEmpty, Value);
}

// The limit is the width at the time of the call, so when both change, set the control's width
// first: at width 160, a value of 200 is stored as 160 and does not grow with a later widening.
void TNumLab::SetLeftSpace(Integer Value) {
  if (Value < 0) return;
  StoreAndPaint(FLeftSpace, std::min(Value, Width()));
}

void TNumLab::SetLabelWidth(Integer Value) {
  StoreAndPaint(FLabWidth, Value);
}
void TNumLab::SetLeftText(const String& Value) {
  StoreAndPaint(FLeftText, Value);
}
void TNumLab::SetRightText(const String& Value) {
  StoreAndPaint(FRightText, Value);
}
void TNumLab::SetLeftTextAlignment(TAlignment Value) {
  StoreAndPaint(FLTAlignment, Value);
}
void TNumLab::SetRightTextAlignment(TAlignment Value) {
  StoreAndPaint(FRTAlignment, Value);
}
void TNumLab::SetAlignment(TAlignment Value) {
  StoreAndPaint(FAlignment, Value);
}
void TNumLab::SetOverflowIndicator(const String& Value) {
  StoreAndPaint(FOverFlowIndi, Value);
}
void TNumLab::SetStateText(const String& Value) {
  StoreAndPaint(FStateText, Value);
}
void TNumLab::SetDTFormat(const String& Value) {
  StoreAndPaint(FDtFormat, Value);
}
void TNumLab::SetFrameStyle(TFrameStyle Value) {
  StoreAndPaint(FFrameStyle, Value);
}
void TNumLab::SetColorLabBakG(TColor Value) {
  StoreAndPaint(FColorLabBakG, Value);
}
void TNumLab::SetColorLabText(TColor Value) {
  StoreAndPaint(FColorLabText, Value);
}
void TNumLab::SetColorOutBakG(TColor Value) {
  StoreAndPaint(FColorOutBakG, Value);
}
void TNumLab::SetColorOutText(TColor Value) {
  StoreAndPaint(FColorOutText, Value);
}

void TNumLab::SetColorScheme(TColorScheme Value) {
  if (FColorScheme == Value) return;
  FColorScheme = Value;
  detail::SchemeLineColors(Value, FColGrayLine, FColWhiteLine);
  Paint();
}

void TNumLab::SetTransparent(bool Value) {
  if (FTransParent == Value) return;
  FTransParent = Value;
  if (Value) {
    Invalidate();
  } else {
    // No help from the parent is needed here, because the opaque picture covers the whole control.
    Paint();
  }
}

// The base class must store the state first, since Paint reads Enabled() to choose the colours.
// There is no test for an unchanged value, so each call refreshes.
void TNumLab::SetEnabled(bool Value) {
  TGraphicControl::SetEnabled(Value);
  Refresh();
}

void TNumLab::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Set before the base class handles the move, so code that runs from there already reads the new
  // area.
  FMouseAreaCode = NumLabAreaCode(X, FLeftSpace, FLabWidth);
  TGraphicControl::MouseMove(Shift, X, Y);
}

// A null Source also fails the cast and is left to the base class. Fields are copied directly
// rather than through the setters, which gives a single repaint at the end but also bypasses their
// limits. A new property needs its own line here to be copied.
void TNumLab::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TNumLab*>(Source);
  if (s == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  FLeftSpace = s->FLeftSpace;
  FEmpty = s->FEmpty;
  FLabWidth = s->FLabWidth;
  FDecP = s->FDecP;
  FLeftText = s->FLeftText;
  FRightText = s->FRightText;
  FFrameStyle = s->FFrameStyle;
  FAlignment = s->FAlignment;
  FRTAlignment = s->FRTAlignment;
  FLTAlignment = s->FLTAlignment;
  FOverFlowIndi = s->FOverFlowIndi;
  FLabValue = s->FLabValue;
  FStateText = s->FStateText;
  FTransParent = s->FTransParent;
  FColorLabBakG = s->FColorLabBakG;
  FColorLabText = s->FColorLabText;
  FColorOutBakG = s->FColorOutBakG;
  FColorOutText = s->FColorOutText;
  FColBlackLine = s->FColBlackLine;
  FColGrayLine = s->FColGrayLine;
  FColWhiteLine = s->FColWhiteLine;
  FColorScheme = s->FColorScheme;
  FDisplayType = s->FDisplayType;
  Paint();
}

void TNumLab::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TNumLab, TGraphicControl>(this, Dest);
}

void TNumLab::Paint() {
  // Setters call Paint directly, so a hidden control has to be stopped here; at design time it is
  // drawn all the same.
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  TCanvas& out = Canvas();
  out.Font().Assign(&Font());
  const Integer TH = out.TextHeight(u"(8g]}\u00DC\u00C4\u00A7");
  const Integer W = Width(), H = Height();
  const Integer y = (H - TH) / 2;
  detail::TVisiblePicture picture(out, W, H);
  TCanvas& c = picture.Canvas();
  c.Font().Assign(&Font());
  // White is neutral when the picture is combined by AND: white AND any colour leaves that colour,
  // so the background outside the field stays visible.
  const TColor outer = FTransParent ? clWhite : FColorOutBakG;
  c.Pen().SetColor(outer);
  c.Brush().SetColor(outer);
  c.Rectangle(0, 0, W, H);

  // The left and right texts: plain, or engraved (a white copy one pixel lower right, then the
  // text in grey) when the control is disabled.
  auto sideText = [&](bool rightSide, const String& text, TAlignment alignment) {
    const TNumLabTextPos x =
        NumLabTextX(rightSide, alignment, FLeftSpace, FLabWidth, W, c.TextWidth(text));
    if (Enabled()) {
      c.Font().SetColor(FColorOutText);
      c.TextOut(x.Normal, y, text);
    } else {
      // With a clear brush, the grey text does not wipe out the white copy beneath it.
      c.Brush().SetStyle(bsClear);
      c.Font().SetColor(clWhite);
      c.TextOut(x.Light, y + 1, text);
      c.Font().SetColor(clGray);
      c.TextOut(x.Normal, y, text);
    }
  };
  sideText(false, FLeftText, FLTAlignment);
  sideText(true, FRightText, FRTAlignment);

  c.Brush().SetColor(FColorLabBakG);
  DrawFrame(c, FFrameStyle, FLeftSpace + 1, 0, FLeftSpace + FLabWidth, H - 2, clWhite, clSilver,
            clGray, clBlack, clBlack);
  if (!FEmpty) {
    String text = NumLabText(FDisplayType, FLabValue, FDecP, FComma, FPlusSign, FDtFormat,
                             FStateText, FOverFlowIndi);
    // Runs before the width test, so a text changed by the handler is also checked for overflow.
    if (OnBeforeDisplay) OnBeforeDisplay(this, text);
    if (c.TextWidth(text) > FLabWidth - 6 && FDisplayType != dtState) text = FOverFlowIndi;
    // Measured again because the indicator may have replaced the text, and alignment must use the
    // width of what is drawn.
    const Integer TW = c.TextWidth(text);
    c.Font().SetColor(Enabled() ? FColorLabText : clBtnShadow);
    c.TextRect({FLeftSpace + 3, 2, FLeftSpace + FLabWidth - 1, H - 3},
               NumLabValueX(FAlignment, FLeftSpace, FLabWidth, TW), y, text);
  }

  if (FTransParent) {
    // Clears the field to a colour that survives the AND. For black text it is the field's own
    // background, and a colour AND itself is unchanged while black stays black; for other text
    // colours white lets the picture through as drawn.
    const TColor fill = FColorLabText == clBlack ? FColorLabBakG : clWhite;
    out.Pen().SetColor(fill);
    out.Brush().SetColor(fill);
    out.Rectangle(FLeftSpace + 2, 2, FLeftSpace + FLabWidth, H - 2);
    out.SetCopyMode(cmSrcAnd);
  } else {
    // Set explicitly on each opaque paint, so that an AND mode from an earlier transparent paint
    // cannot carry over.
    out.SetCopyMode(cmSrcCopy);
  }
  picture.Show();
}

}  // namespace kyt

// TNumLab: a read-only display of one number in a framed label field between a left text (a
// caption) and a right text (a unit). The number is formatted by the display type; when the
// text is wider than the field (LabelWidth - 6 pixels) the overflow indicator replaces it.
//
// Geometry, in pixels of the control (W = Width): the left text runs from 0 to LeftSpace,
// the label field from LeftSpace to LeftSpace + LabelWidth, the right text from there to W.
// Texts are centred vertically on the height of the text "(8g]}ÜÄ§" in the control's font.
//
// Texts of the display types (Precision = P):
//   dtFloat "%.*g", dtFixP "%.*f", dtExp "%.*e" with P; dtInt the value rounded (halves to
//   even) as a whole number; dtZeroInt the same, zero-padded to P digits; beyond the 64-bit
//   range both write the value's digits as the fixed form does (18 significant digits, then
//   zeros) and NaN and the infinities by name, so such a value never shows with the wrong sign;
//   dtHex 8 hexadecimal digits, dtBin 32 binary digits, dtOct 11 octal digits of the rounded
//   value's 32-bit pattern, for a rounded value within -2^31 .. 2^32 - 1 (a negative one as
//   its two's complement); beyond, the overflow indicator, and NaN and the infinities by name
//   ("NAN", "INF", "-INF"), so that no other number shows;
//   dtDeg, dtDegMin, dtDegMinSec DegreeToStr of the value with P decimals (at most 8);
//   dtEEng engineering notation with an SI prefix letter (EEngStr with P), dtEEngNoDP the
//   same with the letter in place of the decimal point;
//   dtDateTime FormatDateTime(DTFormat, Value) for a value of the years 1..9999, NaN and the
//   infinities by name and any other day as the overflow indicator; dtState StateText.
// Every type but dtHex, dtDateTime, dtState and dtBin then gets "," or "." as decimal
// separator by Comma and, with ForcePlusSign and a value above 0, a leading "+" (not the
// overflow indicator of dtOct). A dtState text is never replaced by the overflow indicator
// (it is clipped instead).
//
// The framework has no visual styles, so the styled colour choices never apply here.
#pragma once

#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

enum TDisplay : std::uint8_t {
  dtFloat,
  dtFixP,
  dtExp,
  dtHex,
  dtZeroInt,
  dtInt,
  dtDateTime,
  dtState,
  dtBin,
  dtOct,
  dtDeg,
  dtDegMin,
  dtDegMinSec,
  dtEEng,
  dtEEngNoDP
};

using TBeforeDisplayEvent = std::function<void(TObject* Sender, String& Text)>;

// The text of Value for a display type (before OnBeforeDisplay and the overflow test);
// Overflow where the type cannot show the value (see the header comment).
String NumLabText(TDisplay DisplayType, Double Value, Integer Precision, bool Comma,
                  bool ForcePlusSign, const String& DTFormat, const String& StateText,
                  const String& Overflow = u"*********");

// The x positions of the left (RightSide false) or right text of width TW: Normal for the
// text itself, Light for the light copy of a disabled control (drawn one pixel lower).
struct TNumLabTextPos {
  Integer Normal, Light;
};
TNumLabTextPos NumLabTextX(bool RightSide, TAlignment Alignment, Integer LeftSpace,
                           Integer LabelWidth, Integer Width, Integer TW);
// The x of the number of width TW in the label field.
Integer NumLabValueX(TAlignment Alignment, Integer LeftSpace, Integer LabelWidth, Integer TW);
// 0 over the left text (X <= LeftSpace), 1 over the label field, 2 over the right text
// (X > LeftSpace + LabelWidth).
Integer NumLabAreaCode(Integer X, Integer LeftSpace, Integer LabelWidth);

class TNumLab : public TGraphicControl {
 public:
  KYT_CLASSNAME(TNumLab)
  explicit TNumLab(TComponent* AOwner = nullptr);
  ~TNumLab() override;

  Double Value() const { return FLabValue; }
  void SetValue(Double Value);
  TDisplay DisplayType() const { return FDisplayType; }
  void SetDisplayType(TDisplay Value);
  // Decimals or digits, 0..15 (negative values are ignored, larger ones stored as 15).
  Integer Precision() const { return FDecP; }
  void SetPrecision(Integer Value);
  bool Comma() const { return FComma; }
  void SetComma(bool Value);
  bool ForcePlusSign() const { return FPlusSign; }
  void SetForcePlusSign(bool Value);
  // Draws the texts and the frame but no number.
  bool Empty() const { return FEmpty; }
  void SetEmpty(bool Value);
  // Width of the left text area (negative values ignored, at most Width).
  Integer LeftSpace() const { return FLeftSpace; }
  void SetLeftSpace(Integer Value);
  Integer LabelWidth() const { return FLabWidth; }
  void SetLabelWidth(Integer Value);
  const String& LeftText() const { return FLeftText; }
  void SetLeftText(const String& Value);
  const String& RightText() const { return FRightText; }
  void SetRightText(const String& Value);
  TAlignment LeftTextAlignment() const { return FLTAlignment; }
  void SetLeftTextAlignment(TAlignment Value);
  TAlignment RightTextAlignment() const { return FRTAlignment; }
  void SetRightTextAlignment(TAlignment Value);
  // Alignment of the number in the label field.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  const String& OverflowIndicator() const { return FOverFlowIndi; }
  void SetOverflowIndicator(const String& Value);
  const String& StateText() const { return FStateText; }
  void SetStateText(const String& Value);
  const String& DTFormat() const { return FDtFormat; }
  void SetDTFormat(const String& Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  TColor ColorLabBakG() const { return FColorLabBakG; }
  void SetColorLabBakG(TColor Value);
  TColor ColorLabText() const { return FColorLabText; }
  void SetColorLabText(TColor Value);
  TColor ColorOutBakG() const { return FColorOutBakG; }
  void SetColorOutBakG(TColor Value);
  TColor ColorOutText() const { return FColorOutText; }
  void SetColorOutText(TColor Value);
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  // Combines the label with what the parent drew: switching it on invalidates the control so
  // that the parent's background is drawn first; the picture is then copied with SRCAND.
  bool Transparent() const { return FTransParent; }
  void SetTransparent(bool Value);
  // Stores the value in the framework's Enabled and refreshes the control.
  void SetEnabled(bool Value) override;
  // Where the mouse was last over: 0 left text, 1 label field, 2 right text.
  Integer MouseAreaCode() const { return FMouseAreaCode; }
  TBeforeDisplayEvent OnBeforeDisplay;

  // Copies the settings of another TNumLab (not Comma, ForcePlusSign, Enabled, DTFormat and
  // OnBeforeDisplay) and repaints.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Paint() override;

 protected:
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

 private:
  template <typename T>
  void StoreAndPaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Paint();
  }

  Integer FLeftSpace = 35;
  bool FEmpty = false;
  Integer FLabWidth = 80;
  Integer FDecP = 2;
  bool FComma = false;
  bool FPlusSign = false;
  bool FTransParent = false;
  String FLeftText, FRightText;
  TFrameStyle FFrameStyle = fsLowered;
  String FStateText = u"undefined";
  TAlignment FAlignment = taCenter, FLTAlignment = taRightJustify, FRTAlignment = taLeftJustify;
  Integer FMouseAreaCode = 0;
  String FOverFlowIndi = u"*********";
  Double FLabValue = 0.0;
  TColor FColorLabBakG = clBtnFace, FColorLabText = clBlack, FColorOutBakG = clBtnFace,
         FColorOutText = clBlack;
  TColor FColBlackLine = clBlack, FColGrayLine = clGray, FColWhiteLine = clWhite;
  TColorScheme FColorScheme = csBWG;
  TDisplay FDisplayType = dtFixP;
  String FDtFormat = u"mmm-dd, yyyy";
};

}  // namespace kyt

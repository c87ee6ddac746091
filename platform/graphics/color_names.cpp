// The framework's colour names.
#include <array>
#include <utility>

#include "platform/graphics/colors.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
// Names in the order a value looks them up: the first name of a value is its name.
constexpr std::pair<TColor, const char16_t*> kColorNames[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
    {clLtGray, u"clLtGray"},
    {clDkGray, u"clDkGray"},
};
}  // namespace

// Compares the stored value, not the RGB it resolves to: clBtnFace is 0xFF00000F and is found
// under its own name, though it draws as the same grey as clSilver. The scan stops at the first
// match, so 0x808080 gives clGray and never clDkGray. Ident is left unchanged on failure.
bool ColorToIdent(TColor Color, String& Ident) {
  for (const auto& [value, name] : kColorNames) {
    if (value == Color) {
      Ident = name;
      return true;
    }
  }
  return false;
}

// Searches the same table by name, so both names of a shared value are accepted: clDkGray gives
// 0x808080, which ColorToIdent then reports as clGray. Color is written only on a match.
bool IdentToColor(StringView Ident, TColor& Color) {
  for (const auto& [value, name] : kColorNames) {
    if (SameText(Ident, name)) {
      Color = value;
      return true;
    }
  }
  return false;
}

String ColorToString(TColor Color) {
  String name;
  if (ColorToIdent(Color, name)) return name;
  // Eight digits keep the top byte visible: 0x123456 gives $00123456, and 0xFF0000FF, which has no
  // name, gives $FF0000FF.
  return u"$" + IntToHex(static_cast<Integer>(Color), 8);
}

TColor StringToColor(StringView Text) {
  TColor c = 0;
  if (IdentToColor(Text, c)) return c;
  // Reached only when no name matched. Red is the low byte, so 255 and $FF both give the value of
  // clRed; a text that is not a number raises the error of StrToInt.
  return StrToInt(Text);
}

}  // namespace kyt

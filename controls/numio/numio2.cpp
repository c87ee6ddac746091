// TNumIO2: properties, value and text, keys, mouse, caret timer and copying. Painting is in
// numio2_paint.cpp.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "controls/KYT_NumIO.h"
#include "controls/detail/controls_common.h"
#include "controls/numio/numio_detail.h"
#include "core/KYT_stringl.h"
#include "numerics/KYT_math1.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
constexpr UINT kCaretInterval = 500;
constexpr UINT kBeep = 0xFFFF;
constexpr Integer kMinHeight = 18;

// The character a key enters under the separator setting Sep, 0 for a key that enters none.
// With Shift, 4, 5 and 6 enter "$", "%" and "&"; the other digit keys and the main keyboard's
// minus, comma and point type characters that are no part of a number ("(", "*", "_", "<",
// ">"), so they enter none.
Char KeyCharacter(Word Key, bool Shifted, TDecPSep Sep) {
  if (Key >= '0' && Key <= '9') {
    if (!Shifted) return static_cast<Char>(Key);
    if (Key == '4') return u'$';
    if (Key == '5') return u'%';
    if (Key == '6') return u'&';
    return 0;
  }
  if (Shifted && (Key == VK_OEM_MINUS || Key == VK_OEM_COMMA || Key == VK_OEM_PERIOD)) return 0;
  if (Key >= 'A' && Key <= 'F') return static_cast<Char>(Key);
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return static_cast<Char>(u'0' + (Key - VK_NUMPAD0));
  switch (Key) {
    case VK_ADD:
    case VK_OEM_PLUS:
      return u'+';
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      return u'-';
    case VK_DECIMAL:
    case VK_SEPARATOR:
      return detail::PadSeparator(Sep, u',');
    case VK_OEM_COMMA:
      return u',';
    case VK_OEM_PERIOD:
      return u'.';
    default:
      return 0;
  }
}

// Index of the element nearest to v (the first of equally near ones); Values is not empty.
std::size_t NearestIndex(const TDoubleArray& Values, Double v) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < Values.size(); ++i)
    if (std::fabs(Values[i] - v) < std::fabs(Values[best] - v)) best = i;
  return best;
}

}  // namespace

TNumIO2::TNumIO2(TComponent* AOwner)
    : TCustomControl(AOwner),
      FMeasure(std::make_unique<TBitmap>(1, 1)),
      FCaretTimer(this, [this] { CaretTimerEvent(this); }) {
  // The control paints everything itself: no background fill before Paint.
  TControlStyle style = ControlStyle();
  style.Include(csOpaque);
  SetControlStyle(style);
  // The field takes keys, so Tab finds it like any other edit box.
  SetTabStop(true);
  SetBounds(Left(), Top(), 160, 28);
  UpdateTimer();
}

TNumIO2::~TNumIO2() = default;

void TNumIO2::CreateWnd() {
  TCustomControl::CreateWnd();
  FSuppressPaint = false;
  ApplyAutoHeight();
}

void TNumIO2::DestroyWnd() {
  FSuppressPaint = true;
  TCustomControl::DestroyWnd();
}

// ---- geometry and measuring ----------------------------------------------------------------

Integer TNumIO2::GaugeStrip() const {
  return FGaugeVisib ? FGaugeHeight + FGaugeTopMarg + 1 : 0;
}

Integer TNumIO2::TextWidthOf(const String& Text) const {
  TCanvas& c = FMeasure->Canvas();
  c.Font().Assign(const_cast<TFont*>(&Font()));
  return c.TextWidth(Text);
}

Integer TNumIO2::AutoHeight() const {
  TCanvas& c = FMeasure->Canvas();
  c.Font().Assign(const_cast<TFont*>(&Font()));
  return c.TextHeight(u"E0") + 6;
}

void TNumIO2::ApplyAutoHeight() {
  if (FAutoSize) SetBounds(Left(), Top(), Width(), Height());
}

void TNumIO2::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FAutoSize) AHeight = AutoHeight();
  AHeight = std::max(AHeight, kMinHeight);
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  FButHeight = std::min(FButHeight, Height());
  // A new size repaints through the paint message; a move keeps the picture.
}

void TNumIO2::FontChanged() {
  TCustomControl::FontChanged();
  ApplyAutoHeight();
}

void TNumIO2::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  ApplyAutoHeight();
  Paint();
}

// Caret positions: the text starts at LeftSpace + 4 (left), ends at LeftSpace + TextBoxWidth
// - 2 (right) or is centred with its start at LeftSpace + (TextBoxWidth - tw) div 2 + 2.
Integer TNumIO2::CharPosToXCoords(Integer CharPos) const {
  const Integer n = std::clamp(CharPos, 0, Length(FInBuffer));
  const Integer tw = TextWidthOf(FInBuffer);
  const Integer cw = TextWidthOf(FInBuffer.substr(0, static_cast<std::size_t>(n)));
  switch (FAlignment) {
    case taLeftJustify:
      return cw + FLeftSpace + 4;
    case taRightJustify:
      return cw + FLeftSpace + FTextBoxWidth - tw - 2;
    case taCenter:
      break;
  }
  return cw + FLeftSpace + (FTextBoxWidth - tw) / 2 + 2;
}

Integer TNumIO2::XCoordsToCharPos(Integer X) const {
  const Integer len = Length(FInBuffer);
  if (len == 0) return 0;
  const Integer tw = TextWidthOf(FInBuffer);
  const Integer a = tw / len;  // mean character width
  if (a == 0) return 0;
  Integer c = 0;
  switch (FAlignment) {
    case taLeftJustify:
      c = X - FLeftSpace - 3;
      break;
    case taRightJustify:
      c = X + tw - FLeftSpace - FTextBoxWidth + 3;
      break;
    case taCenter:
      c = X - FLeftSpace - (FTextBoxWidth - tw) / 2 - 1;
      break;
  }
  c = std::clamp(c, 0, tw);
  return (c + a / 2) / a;
}

// ---- text and value ------------------------------------------------------------------------

bool TNumIO2::CheckValidity(const String& Instring) const {
  // A number beyond the Doubles would read as 1.7E308: no valid text.
  if (FInputFormat == itExp || FInputFormat == itFloat || FInputFormat == itFixPoint ||
      (FInputFormat == itDynamic && !Instring.empty() && Instring[0] != u'$' &&
       Instring[0] != u'%' && Instring[0] != u'&')) {
    Integer pos = 1;
    if (detail::BeyondDoubles(StringView(Instring), ScanFPNum(Instring, true, 3, pos)))
      return false;
  }
  switch (FInputFormat) {
    case itExp:
      return detail::IsWholeNumber(Instring, true, FDecPSep);
    case itFloat:
      return IsValidFPNum(Instring, FDecPSep);
    case itFixPoint: {
      // The decimals are counted from the separator the setting admits (the comma too); a
      // text without one is no fixed-point number.
      const std::size_t sep = detail::SeparatorIndex(Instring, FDecPSep);
      return IsValidFPNum(Instring, FDecPSep) && sep != String::npos &&
             static_cast<Integer>(sep) + 1 == Length(Instring) - FDecP;
    }
    case itInt: {
      // A whole number of 32 bits: a longer one would read as another number.
      Integer v = 0;
      return IsValidDecInt(Instring) && TryStrToInt(Instring, v);
    }
    // Digits of 32 bits at most: a longer text would wrap into another number.
    case itHex:
      return IsValidHex(Instring) && detail::DigitsFit32(Instring, 4);
    case itOct:
      return IsValidOct(Instring) && detail::DigitsFit32(Instring, 3);
    case itBin:
      return IsValidBin(Instring) && detail::DigitsFit32(Instring, 1);
    case itDynamic:
      break;
  }
  if (Instring.empty()) return false;
  const StringView rest = StringView(Instring).substr(1);
  switch (Instring[0]) {
    case u'$':
      return IsValidHex(rest) && detail::DigitsFit32(rest, 4);
    case u'%':
      return IsValidBin(rest) && detail::DigitsFit32(rest, 1);
    case u'&':
      return IsValidOct(rest) && detail::DigitsFit32(rest, 3);
    default:
      return detail::IsWholeNumber(Instring, true, FDecPSep);
  }
}

Double TNumIO2::GetNioValue() const {
  const String& t = FInBuffer;
  Integer pos = 1;
  switch (FInputFormat) {
    case itExp:
    case itFloat:
    case itFixPoint:
      return ScanFPNum(t, true, 3, pos);
    case itInt: {
      if (t.empty() || !IsValidDecInt(t)) return 0.0;
      Integer v = 0;
      return TryStrToInt(t, v) ? static_cast<Double>(v) : 2147483647.0;
    }
    case itHex:
      return detail::UnsignedValue(ScanHex(t, pos));
    case itOct:
      return detail::UnsignedValue(ScanOctal(t, pos));
    case itBin:
      return detail::UnsignedValue(ScanBin(t, pos));
    case itDynamic:
      break;
  }
  if (t.empty()) return 0.0;
  const String rest = t.substr(1);
  switch (t[0]) {
    case u'$':
      return detail::UnsignedValue(ScanHex(rest, pos));
    case u'%':
      return detail::UnsignedValue(ScanBin(rest, pos));
    case u'&':
      return detail::UnsignedValue(ScanOctal(rest, pos));
    default:
      return ScanFPNum(t, true, 3, pos);
  }
}

std::optional<String> TNumIO2::FormatValue(Double Value) const {
  // NaN, the infinities and values beyond what the scanner reads (which would read back as
  // 1.7E308) have no text.
  if (!detail::Readable(Value)) return std::nullopt;
  switch (FInputFormat) {
    case itExp:
      return detail::WithSeparatorOf(detail::ExponentText(Value, FSigDig + 6), FDecPSep);
    case itFloat:
    case itFixPoint:
      return detail::WithSeparatorOf(strff(Value, 1, FDecP), FDecPSep);
    case itInt: {
      const detail::TShownWhole w = detail::ShownWhole(Value, INT32_MIN, INT32_MAX, {});
      if (!w.Shown) return std::nullopt;
      return IntToStr(w.Whole);
    }
    case itDynamic: {
      // Beyond the 64-bit range the rounded value's own digits, which the field reads back.
      const detail::TShownWhole w =
          detail::ShownWhole(Value, detail::kInt64Lo, detail::kInt64Hi, FixedForm(Value, 0, 0));
      return w.Shown ? IntToStr(w.Whole) : w.Text;
    }
    case itHex:
    case itOct:
    case itBin:
      break;
  }
  const detail::TShownWhole w =
      detail::ShownWhole(Value, detail::kPatternLo, detail::kPatternHi, {});
  if (!w.Shown) return std::nullopt;
  const Integer p = detail::PatternOf(w.Whole);
  if (FInputFormat == itHex) return Hex(p, 8);
  return FInputFormat == itOct ? Octal(p, 11) : Bin(p, 32);
}

void TNumIO2::SetNioValue(Double Value) {
  WriteValue(Value);
}

bool TNumIO2::WriteValue(Double Value) {
  const std::optional<String> text = FormatValue(Value);
  // A text rounded past the largest Double (1.797695E308 with six digits) would read as
  // another number: not written.
  if (!text || !CheckValidity(*text)) return false;
  FInBuffer = *text;
  FOverwriteSel = false;
  // The caret and the selection stay where they are, within the new text.
  const Integer len = Length(FInBuffer);
  FCaretPos = std::min(FCaretPos, len);
  FSelBegin = std::min(FSelBegin, len);
  FSelEnd = std::min(FSelEnd, len);
  Paint();
  return true;
}

Integer TNumIO2::GetNioIntValue() const {
  const Double v = GetNioValue();
  // Compared as Doubles before the conversion, which outside the range would be undefined.
  if (v > 2147483647.0 || v < -2147483648.0)
    throw EKYTNumIO2Error(detail::ComponentMessage(*this, u"integer overflow"));
  return static_cast<Integer>(Round(v));
}

bool TNumIO2::OutOfRange() const {
  const Double v = GetNioValue();
  return v < FMinimum || v > FMaximum;
}

void TNumIO2::SetText(const String& Value) {
  if (Value == FInBuffer) return;
  if (!Value.empty() && !CheckValidity(Value)) return;
  FInBuffer = Value;
  FCaretPos = 0;
  FSelBegin = 0;
  FSelEnd = 0;
  FOverwriteSel = false;
  Paint();
}

void TNumIO2::SetInputFormat(TInFormat Value) {
  if (Value == FInputFormat) return;
  const Double v = GetNioValue();
  FInputFormat = Value;
  // A value the new format cannot show leaves the empty text (read as 0), not a text of the
  // old format that the new one would refuse.
  if (!WriteValue(v)) SetText(String());
}

void TNumIO2::SetFixPointDecPlaces(Integer Value) {
  if (Value == FDecP || Value < 1) return;
  const Double v = GetNioValue();
  FDecP = std::min(Value, 15);
  SetNioValue(v);
}

void TNumIO2::SetSignificantDigits(Integer Value) {
  if (Value == FSigDig || Value < 1) return;
  const Double v = GetNioValue();
  FSigDig = std::min(Value, 15);
  SetNioValue(v);
}

void TNumIO2::SetDecPlaceSep(TDecPSep Value) {
  if (Value == FDecPSep) return;
  if (Value != dsBoth) {
    const Char locale = FormatSettings.DecimalSeparator;
    const Char oldChar = FDecPSep == dsComma ? u',' : (FDecPSep == dsSystem ? locale : u'.');
    const Char newChar = Value == dsComma ? u',' : (Value == dsSystem ? locale : u'.');
    if (FDecPSep == dsBoth) {
      FInBuffer = ReplaceCharInString(ReplaceCharInString(FInBuffer, u'.', newChar), u',', newChar);
    } else if (oldChar != newChar) {
      FInBuffer = ReplaceCharInString(FInBuffer, oldChar, newChar);
    }
  }
  FDecPSep = Value;
  Paint();
}

void TNumIO2::SetRangeLow(Double Value) {
  if (std::isnan(Value)) return;  // no bound
  FMinimum = Value;
  if (FMinimum > FMaximum) FMaximum = FMinimum;
  Paint();
}

void TNumIO2::SetRangeHigh(Double Value) {
  if (std::isnan(Value)) return;  // no bound
  FMaximum = Value;
  if (FMaximum < FMinimum) FMinimum = FMaximum;
  Paint();
}

// ---- selection -----------------------------------------------------------------------------

void TNumIO2::SetSelBegin(Integer Value) {
  const Integer p = std::clamp(Value, 0, Length(FInBuffer));
  FOverwriteSel = false;
  FSelBegin = p;
  FCaretPos = p;
  if (FSelEnd < p) FSelEnd = p;
  Paint();
}

void TNumIO2::SetSelEnd(Integer Value) {
  const Integer p = std::clamp(Value, 0, Length(FInBuffer));
  FOverwriteSel = false;
  FSelEnd = p;
  FCaretPos = p;
  if (FSelBegin > p) FSelBegin = p;
  Paint();
}

void TNumIO2::DeleteSelection(bool ZeroRule) {
  const Integer len = Length(FInBuffer);
  const Integer b = std::clamp(FSelBegin, 0, len), e = std::clamp(FSelEnd, b, len);
  FInBuffer.erase(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
  if (ZeroRule && FInBuffer.empty()) FInBuffer = *FormatValue(0.0);
  FSelBegin = std::min(b, Length(FInBuffer));
  FSelEnd = FSelBegin;
  FCaretPos = FSelBegin;
}

// ---- plain properties ----------------------------------------------------------------------

void TNumIO2::SetLeftSpace(Integer Value) {
  if (Value == FLeftSpace || Value < 0) return;
  FLeftSpace = std::min(Value, Width());
  Paint();
}
void TNumIO2::SetTextBoxWidth(Integer Value) {
  StoreAndPaint(FTextBoxWidth, Value);
}
void TNumIO2::SetLeftText(const String& Value) {
  StoreAndPaint(FLeftText, Value);
}
void TNumIO2::SetRightText(const String& Value) {
  StoreAndPaint(FRightText, Value);
}
void TNumIO2::SetAlignment(TAlignment Value) {
  StoreAndPaint(FAlignment, Value);
}
void TNumIO2::SetLeftTextAlignment(TAlignment Value) {
  StoreAndPaint(FLTAlignment, Value);
}
void TNumIO2::SetRightTextAlignment(TAlignment Value) {
  StoreAndPaint(FRTAlignment, Value);
}
void TNumIO2::SetFrameStyle(TFrameStyle Value) {
  StoreAndPaint(FFrameStyle, Value);
}
void TNumIO2::SetButVisible(bool Value) {
  StoreAndPaint(FButVisible, Value);
}
void TNumIO2::SetBut3D(bool Value) {
  StoreAndPaint(FBut3D, Value);
}
void TNumIO2::SetButWidth(Integer Value) {
  StoreAndPaint(FButWidth, std::clamp(Value, 8, 50));
}
void TNumIO2::SetButHeight(Integer Value) {
  StoreAndPaint(FButHeight, std::min(std::max(Value, 18), Height()));
}
void TNumIO2::SetButSpace(Integer Value) {
  StoreAndPaint(FButSpace, std::clamp(Value, 0, 50));
}
void TNumIO2::SetButIncrem(Double Value) {
  if (std::isnan(Value)) return;  // no step
  StoreAndPaint(FButIncrem, Value);
}
void TNumIO2::SetButColor(TColor Value) {
  StoreAndPaint(FButColor, Value);
}
void TNumIO2::SetFreezeBoxVisible(bool Value) {
  StoreAndPaint(FFreezeBoxVisib, Value);
}

void TNumIO2::SetFreezeBoxChecked(bool Value) {
  if (Value == FFreezeBoxChecked) return;
  FFreezeBoxChecked = Value;
  SetReadOnly(Value);
  Paint();
}

void TNumIO2::SetFreezeBoxSize(Integer Value) {
  Value = std::clamp(Value, 12, 25);
  if (Value == FFreezeBoxSize) return;
  FFreezeBoxSize = Value;
  FFreezeBoxTop = (Height() - (FGaugeHeight + FGaugeTopMarg + 1) - FFreezeBoxSize) / 2;
  Paint();
}

void TNumIO2::SetFreezeBoxLeft(Integer Value) {
  StoreAndPaint(FFreezeBoxLeft, Value);
}
void TNumIO2::SetFreezeBoxTop(Integer Value) {
  StoreAndPaint(FFreezeBoxTop, Value);
}
void TNumIO2::SetHideInputOnFreeze(bool Value) {
  StoreAndPaint(FHideInputOnFreeze, Value);
}
void TNumIO2::SetHideInputEditor(bool Value) {
  StoreAndPaint(FHideNumInEdi, Value);
}
void TNumIO2::SetGaugeVisible(bool Value) {
  StoreAndPaint(FGaugeVisib, Value);
}
void TNumIO2::SetGaugeHeight(Integer Value) {
  StoreAndPaint(FGaugeHeight, std::max(std::min(Value, Height() - FGaugeTopMarg - 18), 3));
}
void TNumIO2::SetGaugeWidth(Integer Value) {
  StoreAndPaint(FGaugeWidth, std::min(std::max(Value, 10), Width() - FGaugeLeftMarg));
}
void TNumIO2::SetGaugeLeftMargin(Integer Value) {
  StoreAndPaint(FGaugeLeftMarg, std::max(std::min(Value, Width() - FGaugeWidth), 0));
}
void TNumIO2::SetGaugeTopMargin(Integer Value) {
  StoreAndPaint(FGaugeTopMarg, std::max(std::min(Value, Height() - FGaugeHeight - 18), 0));
}
void TNumIO2::SetGaugeColor(TColor Value) {
  StoreAndPaint(FGaugeColor, Value);
}
void TNumIO2::SetGaugeColorBg(TColor Value) {
  StoreAndPaint(FGaugeColorBg, Value);
}
void TNumIO2::SetGaugeColorFrame(TColor Value) {
  StoreAndPaint(FGaugeColorFrm, Value);
}
void TNumIO2::SetGaugeFrameStyle(TFrameStyle Value) {
  StoreAndPaint(FGaugeFrameSt, Value);
}
void TNumIO2::SetColorBoxBG(TColor Value) {
  StoreAndPaint(FColorBoxBG, Value);
}
void TNumIO2::SetColorBoxText(TColor Value) {
  StoreAndPaint(FColorBoxText, Value);
}
void TNumIO2::SetColorOutBG(TColor Value) {
  StoreAndPaint(FColorOutBG, Value);
}
void TNumIO2::SetColorOutText(TColor Value) {
  StoreAndPaint(FColorOutText, Value);
}

void TNumIO2::SetColorWarnBG(TColor Value) {
  FColorWarnBG = Value;
  Paint();
}

void TNumIO2::SetColorWarnText(TColor Value) {
  FColorWarnTxt = Value;
  Paint();
}

void TNumIO2::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  detail::SchemeLineColors(Value, FColGrayLine, FColWhiteLine);
  Paint();
}

void TNumIO2::SetHideSelection(bool Value) {
  StoreAndPaint(FHideSel, Value);
}

// ---- editing state and the caret timer -----------------------------------------------------

void TNumIO2::StopCaret() {
  FCaretTimer.Stop();
  FCaretVisib = false;
}

// ReadOnly and BlockKbdInput: locking stops the caret timer and hides the caret, unlocking
// starts it again.
void TNumIO2::SetEditLock(bool& Field, bool Value) {
  if (Value == Field) return;
  Field = Value;
  if (Value) {
    StopCaret();
  } else {
    UpdateTimer();
  }
  Paint();
}

void TNumIO2::SetReadOnly(bool Value) {
  SetEditLock(FReadOnly, Value);
}

void TNumIO2::SetBlockKbdInput(bool Value) {
  SetEditLock(FBlockKbd, Value);
}

void TNumIO2::SetEnabled(bool Value) {
  TCustomControl::SetEnabled(Value);
  if (FBlockKbd) StopCaret();
  Refresh();
}

void TNumIO2::UpdateTimer() {
  FCaretTimer.Stop();
  FCaretVisib = true;
  if (!FCaretTimer.Start(kCaretInterval))
    throw EKYTNumIO2Error(detail::ComponentMessage(*this, u"no timer available"));
  Paint();
}

void TNumIO2::CaretTimerEvent(TObject*) {
  if (Focused()) {
    FCaretVisib = !FCaretVisib;
  } else {
    StopCaret();
  }
  Paint();
}

void TNumIO2::SetFocus() {
  TCustomControl::SetFocus();
  if (Editable()) UpdateTimer();
}

void TNumIO2::Click() {
  if (CanFocus()) SetFocus();
  if (Editable()) UpdateTimer();
  TCustomControl::Click();
}

void TNumIO2::Changed() {
  if (OnChange) OnChange(this);
}

// ---- keys ----------------------------------------------------------------------------------

void TNumIO2::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_KEYDOWN:
      // Ctrl+Tab, and Tab on a field that takes no input, are the framework's navigation, so
      // that the keyboard always finds a way out of the field.
      if (Message.WParam == VK_TAB && (GetKeyState(VK_CONTROL) < 0 || !Editable())) {
        TCustomControl::WndProc(Message);
        return;
      }
      // Handled here and left going on (Result 0): the key-down message, with the form's
      // preview and OnKeyDown, and the character follow. Tab moves the focus here (not through
      // the inherited navigation) and is taken, as the framework's navigation takes it.
      KeyDownNotification(static_cast<Word>(Message.WParam));
      Message.Result = Message.WParam == VK_TAB && !FKeyCntrl ? 1 : 0;
      return;
    case CN_KEYUP:
      if (Message.WParam == VK_SHIFT) FKeyShifted = false;
      if (Message.WParam == VK_CONTROL) FKeyCntrl = false;
      Message.Result = 0;
      return;
    case WM_SETFOCUS:
      // Shift and Ctrl may have gone down or up while another control had the keys (Shift+Tab
      // out of the field releases Shift elsewhere): the flags start from the keys' state.
      FKeyShifted = GetKeyState(VK_SHIFT) < 0;
      FKeyCntrl = GetKeyState(VK_CONTROL) < 0;
      if (Editable()) UpdateTimer();
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

void TNumIO2::KeyDownNotification(Word Key) {
  if (Key == VK_SHIFT) {
    FKeyShifted = true;
    return;
  }
  if (Key == VK_CONTROL) {
    FKeyCntrl = true;
    return;
  }
  // Alt, and a key with Alt (without Ctrl: AltGr), belong to the form's accelerators and menus:
  // the field neither types nor beeps.
  if (Key == VK_MENU || (GetKeyState(VK_MENU) < 0 && !FKeyCntrl)) return;
  // The keys of the spin buttons and the freeze box, as a click on them: Ctrl+Up and Ctrl+Down
  // step the value (not while read-only), Space checks or clears the box (also while the box
  // keeps the field read-only).
  if (FKeyCntrl && (Key == VK_UP || Key == VK_DOWN) && FButVisible) {
    if (!FReadOnly) SpinStep(Key == VK_DOWN);
    return;
  }
  if (!FKeyCntrl && Key == VK_SPACE && FFreezeBoxVisib) {
    ToggleFreezeBox();
    return;
  }
  // Copying (Ctrl+C, Ctrl+Insert) and selecting the whole text (Ctrl+A) work on read-only text
  // too.
  const bool copyKey = FKeyCntrl && (Key == 'C' || Key == VK_INSERT);
  const bool selectAllKey = FKeyCntrl && Key == 'A';
  if (!Editable() && !copyKey && !selectAllKey) return;
  const String savedText = FInBuffer;
  const Integer savedCaret = FCaretPos;
  const Integer savedSelBegin = FSelBegin, savedSelEnd = FSelEnd;
  const bool selected = FSelBegin < FSelEnd;
  // Shift with a key that moves the caret extends the selection from its anchor: the end of
  // the user's selection away from the caret, else the caret (the digit the field selected
  // itself in fixed point is no selection of the user's).
  const bool userSelected = selected && !FOverwriteSel;
  const bool savedOverwriteSel = FOverwriteSel;
  const Integer anchor = userSelected && FCaretPos == FSelBegin ? FSelEnd
                         : userSelected                         ? FSelBegin
                                                                : FCaretPos;
  bool extend = false;
  // The digit the field selected behind the caret is no selection of the user's for Backspace.
  const bool overwriteSel = FOverwriteSel && FInputFormat == itFixPoint && FCaretPos == FSelBegin &&
                            FSelEnd == FSelBegin + 1 && FCaretPos > Length(FInBuffer) - FDecP - 1;
  FOverwriteSel = false;
  Char typed = 0;
  bool refused = false;
  // The part [editBegin, editEnd) of the text that an edit replaces, and what it puts there.
  Integer editBegin = 0, editEnd = 0;
  String inserted;
  auto selection = [this] {
    const Integer len = Length(FInBuffer);
    const Integer b = std::clamp(FSelBegin, 0, len), e = std::clamp(FSelEnd, b, len);
    return FInBuffer.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
  };
  auto beep = [this] {
    if (FBeep) MessageBeep(kBeep);
  };
  const Integer len = Length(FInBuffer);
  auto replaceSelection = [&] {
    editBegin = std::clamp(FSelBegin, 0, len);
    editEnd = std::clamp(FSelEnd, editBegin, len);
  };
  auto paste = [&]() {
    if (!Clipboard().HasFormat(CF_TEXT)) return false;
    if (selected) {
      replaceSelection();
      DeleteSelection(false);
    } else {
      editBegin = editEnd = FCaretPos;
    }
    // Up to the first line break, as the desktop's single-line edits take it: text from other
    // programs (a copied spreadsheet cell, a line of a terminal) often ends with one.
    const String clip = Clipboard().AsText();
    inserted = clip.substr(0, clip.find_first_of(u"\r\n"));
    FInBuffer.insert(static_cast<std::size_t>(FCaretPos), inserted);
    FCaretPos += Length(inserted);
    FSelBegin = 0;
    FSelEnd = 0;
    return true;
  };
  auto cut = [&]() {
    if (!selected) return false;
    Clipboard().SetAsText(selection());
    replaceSelection();
    DeleteSelection(true);
    return true;
  };
  bool counts = false;
  if (FKeyCntrl) {
    switch (Key) {
      case 'C':
      case VK_INSERT:
        if (selected) Clipboard().SetAsText(selection());
        break;
      case 'V':
        counts = paste();
        break;
      case 'X':
        counts = cut();
        break;
      case 'A':
        FCaretPos = len;
        break;
      default:
        refused = true;
        beep();
    }
  } else {
    switch (Key) {
      case VK_BACK:
        if (selected && !overwriteSel) {
          replaceSelection();
          DeleteSelection(true);
        } else if (FCaretPos > 0) {
          editBegin = FCaretPos - 1;
          editEnd = FCaretPos;
          FInBuffer.erase(static_cast<std::size_t>(FCaretPos - 1), 1);
          --FCaretPos;
          FSelBegin = FSelEnd = FCaretPos;
        }
        counts = true;
        break;
      case VK_TAB:
        // Shift+Tab goes back. The key state is read, not the Shift flag: a Shift pressed
        // before the focus came here (Shift+Tab twice) never reached this field.
        if (Parent() != nullptr) Parent()->Perform(WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
        break;
      case VK_END:
        FCaretPos = len;
        extend = FKeyShifted;
        break;
      case VK_HOME:
        FCaretPos = 0;
        extend = FKeyShifted;
        break;
      // Without Shift, a selection of the user's is left at its start (end), as in the
      // desktop's edit boxes; otherwise the caret moves one place.
      case VK_LEFT:
      case VK_UP:
        extend = FKeyShifted;
        if (userSelected && !extend) {
          FCaretPos = FSelBegin;
        } else if (FCaretPos > 0) {
          --FCaretPos;
        }
        break;
      case VK_RIGHT:
      case VK_DOWN:
        extend = FKeyShifted;
        if (userSelected && !extend) {
          FCaretPos = FSelEnd;
        } else if (FCaretPos < len) {
          ++FCaretPos;
        }
        break;
      case VK_DELETE:
        // Shift+Delete cuts, as in the desktop's edit boxes (nothing without a selection).
        if (FKeyShifted) {
          counts = cut();
          break;
        }
        if (selected) {
          replaceSelection();
          DeleteSelection(true);
        } else if (FCaretPos < len) {
          editBegin = FCaretPos;
          editEnd = FCaretPos + 1;
          FInBuffer.erase(static_cast<std::size_t>(FCaretPos), 1);
        }
        counts = true;
        break;
      case VK_INSERT:
        // Shift+Insert pastes, as in the desktop's edit boxes; Insert alone enters nothing.
        if (FKeyShifted) {
          counts = paste();
        } else {
          refused = true;
          beep();
        }
        break;
      default:
        typed = KeyCharacter(Key, FKeyShifted, FDecPSep);
        if (typed != 0) {
          if (selected) {
            replaceSelection();
            DeleteSelection(false);
          } else {
            editBegin = editEnd = FCaretPos;
          }
          inserted = String(1, typed);
          FInBuffer.insert(static_cast<std::size_t>(FCaretPos), 1, typed);
          ++FCaretPos;
          counts = true;
        } else {
          refused = true;
          beep();
        }
    }
  }
  // Online check of a key that changed the text (moving the caret checks nothing, so that a
  // text the field would not take as typed can still be left): every prefix the user may still
  // complete passes (the empty text, a sign, under itDynamic a prefix character alone, under
  // itFixPoint a sign and separator with no digit yet); a fixed-point number with fewer
  // decimals is completed; anything else must be valid. In itFixPoint an edit that takes the
  // separator out while decimals stay behind it would multiply the number: refused. A refused
  // key leaves the text, the caret and the selection as they were.
  if (FOnlineCheck && FInBuffer != savedText) {
    bool valid = false;
    if (FInputFormat == itFixPoint && inserted.empty() && editEnd == editBegin + 1 &&
        ErasesPadding(savedText, editBegin)) {
      // Only the separator and the zeros it was written with stood behind the sign: taking the
      // separator out leaves the sign alone (the empty text without one).
      FInBuffer = savedText.substr(0, static_cast<std::size_t>(editBegin));
      FCaretPos = editBegin;
      valid = true;
    } else if (FInputFormat == itFixPoint &&
               detail::MovesDecimalsIntoWholePart(savedText, static_cast<std::size_t>(editBegin),
                                                  static_cast<std::size_t>(editEnd), inserted,
                                                  FDecPSep)) {
      valid = false;
    } else if (IsNumberBegun(FInBuffer)) {
      valid = true;
    } else if (FInputFormat == itFixPoint && counts) {
      switch (FixPointEdit(savedText, typed)) {
        case TFixPointEdit::Taken:
          valid = true;
          break;
        case TFixPointEdit::Jumped:
          // A second separator typed: the text stays, the caret goes behind the separator.
          FInBuffer = savedText;
          FCaretPos = static_cast<Integer>(detail::SeparatorIndex(savedText, FDecPSep)) + 1;
          valid = true;
          counts = false;
          beep();
          break;
        case TFixPointEdit::Check:
          valid = CheckValidity(FInBuffer);
          break;
      }
    } else {
      valid = CheckValidity(FInBuffer);
    }
    if (!valid) {
      FInBuffer = savedText;
      FCaretPos = savedCaret;
      FSelBegin = savedSelBegin;
      FSelEnd = savedSelEnd;
      counts = false;
      refused = true;
      beep();
    }
  }
  const Integer n = Length(FInBuffer);
  FCaretPos = std::clamp(FCaretPos, 0, n);
  if (refused) {
    FSelEnd = std::clamp(FSelEnd, 0, n);
    FSelBegin = std::clamp(FSelBegin, 0, FSelEnd);
    FOverwriteSel = overwriteSel;
  } else if (copyKey) {
    // Copying leaves the caret and the selection as they were.
    FCaretPos = savedCaret;
    FSelBegin = savedSelBegin;
    FSelEnd = savedSelEnd;
    FOverwriteSel = savedOverwriteSel;
  } else if (selectAllKey) {
    // The whole text, the caret behind it, as in the desktop's edit boxes.
    FSelBegin = 0;
    FSelEnd = n;
  } else if (extend) {
    FSelBegin = std::min(anchor, FCaretPos);
    FSelEnd = std::max(anchor, FCaretPos);
  } else if (FInputFormat == itFixPoint && FCaretPos > n - FDecP - 1) {
    // Within the decimals the digit after the caret is selected, so that the next digit
    // overwrites it and the number of decimals stays.
    FSelBegin = FCaretPos;
    FSelEnd = std::min(FCaretPos + 1, n);
    FOverwriteSel = FSelBegin < FSelEnd;
  } else {
    // No selection is left: it is empty at the caret, where the caret keys moved it.
    FSelBegin = FSelEnd = FCaretPos;
  }
  FCaretVisib = true;
  // A key that left the text as it was changes nothing to report.
  if (counts && FInBuffer != savedText) Changed();
  Paint();
}

bool TNumIO2::ErasesPadding(const String& Before, Integer At) const {
  return detail::SeparatorIndex(Before, FDecPSep) == static_cast<std::size_t>(At) &&
         detail::IsSignAndPadding(Before, FDecPSep);
}

bool TNumIO2::IsNumberBegun(const String& Text) const {
  if (Text.empty() || Text == u"-" || Text == u"+") return true;
  switch (FInputFormat) {
    case itDynamic:
      return Text == u"$" || Text == u"%" || Text == u"&";
    case itFixPoint:
      return detail::HasNoDigit(Text) && IsValidFPNum(Text, FDecPSep);
    default:
      return false;
  }
}

// Worked example, two decimals over a selected "3.25": "7" is completed to "7.00" with the
// caret behind the 7; "5" gives "75.00", valid as it stands; "." is a second separator, so the
// caret goes behind the point and the 0 after it is selected; "5" overwrites it: "75.50".
TNumIO2::TFixPointEdit TNumIO2::FixPointEdit(const String& Before, Char Typed) {
  const Integer separators = detail::SeparatorCount(FInBuffer, FDecPSep);
  if (separators > 1 && detail::IsDecimalSeparator(Typed, FDecPSep) &&
      detail::SeparatorCount(Before, FDecPSep) == 1)
    return TFixPointEdit::Jumped;
  if (!IsValidFPNum(FInBuffer, FDecPSep)) return TFixPointEdit::Check;
  const std::size_t sep = detail::SeparatorIndex(FInBuffer, FDecPSep);
  const Integer decimals =
      sep == String::npos ? 0 : Length(FInBuffer) - static_cast<Integer>(sep) - 1;
  if (decimals >= FDecP) return TFixPointEdit::Check;
  String fixed = detail::TypedFixedText(FInBuffer, FDecP, FDecPSep);
  if (fixed.empty()) fixed = detail::FixedPointText(GetNioValue(), FDecP, FDecPSep);
  // The caret keeps its place counted from the separator.
  const Integer caret =
      FCaretPos - detail::IntegerEnd(FInBuffer, FDecPSep) + detail::IntegerEnd(fixed, FDecPSep);
  FInBuffer = fixed;
  FCaretPos = std::clamp(caret, 0, Length(fixed));
  return TFixPointEdit::Taken;
}

// ---- mouse ---------------------------------------------------------------------------------

Double TNumIO2::GaugeValueAt(Integer X) const {
  // Also on a range wider than the largest Double (-1e308 .. 1e308).
  Double v =
      detail::RangeValue(static_cast<Double>(X - FGaugeLeftMarg) / FGaugeWidth, FMinimum, FMaximum);
  if (!ButtonPivots.empty()) v = ButtonPivots[NearestIndex(ButtonPivots, v)];
  return std::max(FMinimum, std::min(v, FMaximum));
}

void TNumIO2::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const Integer H = Height(), S = GaugeStrip();
  if (Editable()) FCaretVisib = true;
  if (Y > 0 && Y < H - S) {
    // A click behind the last character puts the caret behind it.
    const Integer p = std::clamp(XCoordsToCharPos(X), 0, Length(FInBuffer));
    FCaretPos = p;
    FSelBegin = p;
    FSelEnd = p;
    FOverwriteSel = false;
    Paint();
  }
  if (FGaugeVisib && !FReadOnly && Y > H - S && X >= FGaugeLeftMarg &&
      X <= FGaugeLeftMarg + FGaugeWidth && WriteValue(GaugeValueAt(X)))
    FValueChanged = true;
  const Integer B0 = FLeftSpace + FTextBoxWidth + FButSpace;
  if (FButVisible && !FReadOnly && X > B0 && X < B0 + FButWidth && Y > 0 && Y < FButHeight)
    SpinStep(Y > FButHeight / 2);
  if (FFreezeBoxVisib) {
    const Integer D = FButVisible ? FButWidth + FButSpace : 0;
    const Integer F0 = FLeftSpace + D + FTextBoxWidth + FFreezeBoxLeft + 8;
    if (X > F0 && X < F0 + FFreezeBoxSize && Y > FFreezeBoxTop &&
        Y < FFreezeBoxTop + FFreezeBoxSize)
      ToggleFreezeBox();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TNumIO2::SpinStep(bool Down) {
  Double v = GetNioValue();
  if (ButtonPivots.empty()) {
    v = Down ? v - FButIncrem : v + FButIncrem;
    v = std::max(FMinimum, std::min(v, FMaximum));
  } else {
    const Double e = std::pow(10.0, -FDecP);
    std::size_t i = NearestIndex(ButtonPivots, v);
    if (Down && v <= ButtonPivots[i] + e && i > 0) --i;
    if (!Down && v >= ButtonPivots[i] - e && i + 1 < ButtonPivots.size()) ++i;
    v = ButtonPivots[i];
  }
  // A value the format cannot show is no step (no OnChange).
  if (WriteValue(v)) Changed();
}

void TNumIO2::ToggleFreezeBox() {
  FFreezeBoxChecked = !FFreezeBoxChecked;
  FHideNumInEdi = FHideInputOnFreeze && FFreezeBoxChecked;
  SetReadOnly(FFreezeBoxChecked);
  Paint();
  Changed();
}

void TNumIO2::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  FMouseAreaCode = 0;
  if (X > FLeftSpace) FMouseAreaCode = 1;
  if (X > FLeftSpace + FTextBoxWidth) FMouseAreaCode = 2;
  if (Shift.Contains(ssLeft)) {
    const Integer H = Height(), S = GaugeStrip();
    if (Y > 0 && Y < H - S) {
      const Integer p = XCoordsToCharPos(X);
      if (p > FSelBegin) {
        SetSelEnd(p);
      } else {
        SetSelBegin(p);
      }
    }
    if (FGaugeVisib && !FReadOnly && Y > H - S && X >= FGaugeLeftMarg - 1 &&
        X <= FGaugeLeftMarg + FGaugeWidth + 1) {
      const Double v = GaugeValueAt(X);
      if (WriteValue(v)) {
        FValueChanged = true;
        if (OnGaugeChange) OnGaugeChange(this, Shift, v);
      }
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TNumIO2::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FValueChanged) {
    FValueChanged = false;
    Changed();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- copying -------------------------------------------------------------------------------

void TNumIO2::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TNumIO2*>(Source);
  if (s == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  FLeftSpace = s->FLeftSpace;
  FTextBoxWidth = s->FTextBoxWidth;
  FDecP = s->FDecP;
  FSigDig = s->FSigDig;
  FLeftText = s->FLeftText;
  FRightText = s->FRightText;
  FFrameStyle = s->FFrameStyle;
  FFreezeBoxVisib = s->FFreezeBoxVisib;
  FFreezeBoxSize = s->FFreezeBoxSize;
  FFreezeBoxLeft = s->FFreezeBoxLeft;
  FFreezeBoxTop = s->FFreezeBoxTop;
  FFreezeBoxChecked = s->FFreezeBoxChecked;
  FHideInputOnFreeze = s->FHideInputOnFreeze;
  FAlignment = s->FAlignment;
  FLTAlignment = s->FLTAlignment;
  FRTAlignment = s->FRTAlignment;
  FColorBoxBG = s->FColorBoxBG;
  FColorBoxText = s->FColorBoxText;
  FColorOutBG = s->FColorOutBG;
  FColorOutText = s->FColorOutText;
  FColBlackLine = s->FColBlackLine;
  FColGrayLine = s->FColGrayLine;
  FColWhiteLine = s->FColWhiteLine;
  FColorScheme = s->FColorScheme;
  FInputFormat = s->FInputFormat;
  FInBuffer = s->FInBuffer;
  FCaretPos = s->FCaretPos;
  FCaretVisib = s->FCaretVisib;
  FMouseAreaCode = s->FMouseAreaCode;
  FColorWarnBG = s->FColorWarnBG;
  FColorWarnTxt = s->FColorWarnTxt;
  FSelBegin = s->FSelBegin;
  FSelEnd = s->FSelEnd;
  FDecPSep = s->FDecPSep;
  FKeyShifted = s->FKeyShifted;
  FKeyCntrl = s->FKeyCntrl;
  FHideSel = s->FHideSel;
  FHideNumInEdi = s->FHideNumInEdi;
  FMaximum = s->FMaximum;
  FMinimum = s->FMinimum;
  FOnlineCheck = s->FOnlineCheck;
  FBeep = s->FBeep;
  FReadOnly = s->FReadOnly;
  FAutoSize = s->FAutoSize;
  ApplyAutoHeight();
  Paint();
}

void TNumIO2::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TNumIO2, TCustomControl>(this, Dest);
}

}  // namespace kyt

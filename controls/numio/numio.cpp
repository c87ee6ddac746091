// TNumIO: an edit box that checks every change of its text by input format and range.
#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/KYT_NumIO.h"
#include "controls/detail/controls_common.h"
#include "controls/numio/numio_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "platform/controls/messages.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
constexpr Integer kMinDigits = 8;

// Digits of base 2^Bits the 32-bit Pattern needs (at least 1).
Integer DigitsNeeded(Integer Pattern, Integer Bits) {
  auto u = static_cast<Cardinal>(Pattern);
  Integer n = 1;
  while ((u >>= Bits) != 0) ++n;
  return n;
}

// The unsigned value of a text of digits of one base (an empty digit text is 0).
bool ConvertDigits(StringView Digits, TInFormat Format, Double& Value) {
  if (Digits.empty()) {
    Value = 0.0;
    return true;
  }
  // More digits than 32 bits hold would wrap into another number: no such text converts.
  const unsigned bits = Format == itHex ? 4 : (Format == itOct ? 3 : 1);
  if (!detail::DigitsFit32(Digits, bits)) return false;
  Integer pos = 1;
  switch (Format) {
    case itHex:
      if (!IsValidHex(Digits)) return false;
      Value = detail::UnsignedValue(ScanHex(Digits, pos));
      return true;
    case itOct:
      if (!IsValidOct(Digits)) return false;
      Value = detail::UnsignedValue(ScanOctal(Digits, pos));
      return true;
    default:
      if (!IsValidBin(Digits)) return false;
      Value = detail::UnsignedValue(ScanBin(Digits, pos));
      return true;
  }
}
}  // namespace

TNumIO::TNumIO(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetEditText(String());
  if (ComponentState().Contains(csDesigning)) {
    FMinimum = -static_cast<Double>(uc_MaxDouble);
    FMaximum = static_cast<Double>(uc_MaxDouble);
  }
}

TNumIO::~TNumIO() = default;

void TNumIO::SetInputFormat(TInFormat Value) {
  if (Value == FInFormat) return;
  FInFormat = Value;
  FOldText.clear();
  Change();
}

void TNumIO::SetFixPointDecPlaces(Integer Value) {
  FFixPDecPl = std::clamp(Value, 1, 8);
}

void TNumIO::SetRangeLow(Double Value) {
  if (std::isnan(Value)) return;  // no bound
  if (Value < FMaximum) {
    FMinimum = Value;
  } else {
    FMinimum = FMaximum;
    FMaximum = Value;
  }
  FOldText.clear();
  Change();
}

void TNumIO::SetRangeHigh(Double Value) {
  if (std::isnan(Value)) return;  // no bound
  if (Value > FMinimum) {
    FMaximum = Value;
  } else {
    FMaximum = FMinimum;
    FMinimum = Value;
  }
  FOldText.clear();
  Change();
}

void TNumIO::SetDecPlaceSep(TDecPSep Value) {
  if (Value == FDecPSep) return;
  FDecPSep = Value;
  FOldText.clear();
  Change();
}

void TNumIO::SetEditText(const String& Text) {
  FInternalChg = true;
  const bool outer = FWriting;
  FWriting = true;
  try {
    SetText(Text);
  } catch (...) {
    FWriting = outer;
    throw;
  }
  FWriting = outer;
}

bool TNumIO::Acceptable(const String& Text, Double& Value) const {
  // The empty text does not convert, but the box may stand empty (as when made), so that
  // Backspace, Delete and cut can take the last character and a new number be typed.
  if (Text.empty()) {
    Value = 0.0;
    return true;
  }
  if (!ConvertNumString(Text, Value)) return false;
  // The range holds the value the box shows: in fixed point the rounded one (0.996 with two
  // decimals is 1.00, above a RangeHigh of 0.996).
  Double shown = Value;
  if (FInFormat == itFixPoint && !ConvertNumString(FixedForm(Text, Value), shown)) return false;
  return (shown >= FMinimum && shown <= FMaximum) || shown == 0.0;
}

bool TNumIO::MovesDecimals(const String& Before, const String& After) const {
  // The selection the user's edit started from, when this edit is the one recorded.
  const bool known = FEditBefore == Before;
  const std::size_t changedFrom = known ? FEditSelStart : String::npos;
  const std::size_t keptFrom = known ? FEditSelEnd : 0;
  std::size_t b = 0, e = 0;
  detail::EditedRange(Before, After, changedFrom, keptFrom, b, e);
  const std::size_t inserted = After.size() - (Before.size() - e) - b;
  return detail::MovesDecimalsIntoWholePart(Before, b, e, StringView(After).substr(b, inserted),
                                            FDecPSep);
}

void TNumIO::EditKeyDown(Word Key, TShiftState Shift) {
  RecordEdit();
  TCustomEdit::EditKeyDown(Key, Shift);
  FEditBefore.clear();
}

void TNumIO::EditKeyPress(Char Key) {
  RecordEdit();
  TCustomEdit::EditKeyPress(Key);
  FEditBefore.clear();
}

void TNumIO::RecordEdit() {
  FEditBefore = Text();
  FEditSelStart = static_cast<std::size_t>(SelStart());
  FEditSelEnd = static_cast<std::size_t>(SelStart() + SelLength());
}

bool TNumIO::ConvertNumString(const String& Text, Double& Value) const {
  if (Text.empty()) return false;
  Value = 0.0;
  const Integer sep = detail::DecPChar(FDecPSep);
  const std::size_t first = Text.find_first_not_of(u' ');
  if (first == String::npos) return true;  // blanks only
  String t = LowerCase(Text.substr(first));
  if (t.find(u' ') != String::npos) return false;

  TInFormat format = FInFormat;
  if (format == itDynamic) {
    switch (t[0]) {
      case u'$':
        return ConvertDigits(StringView(t).substr(1), itHex, Value);
      case u'%':
        return ConvertDigits(StringView(t).substr(1), itBin, Value);
      case u'&':
        return ConvertDigits(StringView(t).substr(1), itOct, Value);
      default:
        format = itExp;
    }
  }
  Integer pos = 1;
  switch (format) {
    case itExp:
      // The scanner reads an exponent being typed ("1.5e", "1.5e-") to the end and leaves it
      // out of the value; one without a number before it ("e", "-e-") it does not read, so
      // that no such text stands in the box.
      Value = ScanFPNum(t, true, sep, pos);
      // A number beyond the Doubles would read as 1.7E308: it does not convert.
      if (detail::BeyondDoubles(StringView(t), Value)) return false;
      break;
    case itFloat:
    case itFixPoint:
      Value = ScanFPNum(t, false, sep, pos);
      if (detail::BeyondDoubles(StringView(t), Value)) return false;
      break;
    case itInt: {
      Value = ScanDecimal(t, pos);
      // A number beyond 32 bits would wrap into the range: it does not convert. A lone sign
      // (the start of a number being typed) holds no digit and reads as 0.
      Integer v = 0;
      if (pos == Length(t) + 1 && !detail::HasNoDigit(t) && !TryStrToInt(t, v)) return false;
      break;
    }
    default:
      return ConvertDigits(t, format, Value);
  }
  return pos == Length(t) + 1;
}

void TNumIO::Change() {
  if (ComponentState().Contains(csDesigning)) return;
  // What the box showed before this change, for the separator rule below; the text as it
  // stands when this notification ends.
  const String shown = FShown;
  struct TShownUpdate {
    TNumIO& Box;
    ~TShownUpdate() { Box.FShown = Box.Text(); }
  } shownUpdate{*this};
  if (FInternalChg) {
    FInternalChg = false;
    // The flag may still stand from an earlier write of an equal text, which caused no
    // notification. An edit of the user (the edit marks it Modified) is checked all the same.
    // A text the program sets then (the application's Text on a fresh box, say) passes
    // unchecked; when it is valid it is the last valid text, so that a refused key later
    // brings it back.
    if (FWriting) return;
    if (!Modified()) {
      Double v = 0.0;
      if (Acceptable(Text(), v)) FOldText = Text();
      return;
    }
  }
  String typed = Text();
  // A deletion that leaves no digit in fixed point, only the separator and the zeros it was
  // written with, erases the number: the sign alone stays (the empty text without one), so
  // that Backspace and Delete reach the empty box instead of the zero written again.
  if (FInFormat == itFixPoint && detail::OnlyDeleted(shown, typed) &&
      detail::IsSignAndPadding(typed, FDecPSep)) {
    typed.resize(detail::SeparatorIndex(typed, FDecPSep));
    SetEditText(typed);
    SetSelStart(Length(typed));
  }
  // Under itFixPoint the box shows the last valid text in fixed form, and a refused change puts
  // it back in that form.
  const String lastShown = FInFormat == itFixPoint ? FixPointForm(FOldText) : FOldText;
  bool caretPlaced = false;
  if (FInFormat == itFixPoint) {
    // With the separator deleted the caret goes before the separator shown last, with a second
    // separator typed behind it (0-based SelStart q, kept within the text; the reformatted or
    // restored text keeps it). A last text without a separator (empty, or a sign alone) gives
    // no place. Separators are the characters the setting admits.
    const std::size_t shownSep = detail::SeparatorIndex(lastShown, FDecPSep);
    const Integer q = shownSep == String::npos ? 0 : static_cast<Integer>(shownSep) + 1;
    const Integer separators = detail::SeparatorCount(typed, FDecPSep);
    if (separators == 0) {
      if (q > 0) {
        SetSelStart(q > 1 ? q - 1 : q);
        caretPlaced = true;
      }
    } else if (separators > 1) {
      SetSelStart(q);
      caretPlaced = true;
    }
  }
  Double v = 0.0;
  // In fixed point an edit that takes the separator out while decimals stay behind it (Delete
  // or Backspace at it, a digit typed over it) would multiply the number: refused, the caret
  // before the separator (placed above).
  const bool ok = Acceptable(typed, v) && !(FInFormat == itFixPoint && MovesDecimals(shown, typed));
  if (ok) {
    FOldText = typed;
    // An equal text is not written again: that would leave the flag raised.
    if (FInFormat == itFixPoint) {
      const String fixed = FixedForm(typed, v);
      if (fixed != typed) {
        // The caret stays behind the character it stood behind, counted from the separator.
        const Integer caret =
            SelStart() - detail::IntegerEnd(typed, FDecPSep) + detail::IntegerEnd(fixed, FDecPSep);
        SetEditText(fixed);
        SetSelStart(std::clamp(caret, 0, Length(fixed)));
      }
    }
    // OnChange reports the text the box holds, after the fixed-point rewrite, when it changed
    // (a padding zero deleted is written again: no change).
    if (Text() != shown) TCustomEdit::Change();
    return;
  }
  // A refused key: the caret goes back to where it was typed, unless placed above.
  if (!caretPlaced) SetSelStart(std::max(SelStart() - 1, 0));
  Update();
  if (FBeep) MessageBeep(0);
  SetEditText(lastShown);
}

void TNumIO::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  FPadDecimal = Key == VK_DECIMAL || Key == VK_SEPARATOR;
}

void TNumIO::KeyPress(Char& Key) {
  // The numeric pad's decimal key enters the separator the setting admits, whatever the
  // keyboard layout makes of it.
  if (FPadDecimal && (Key == u'.' || Key == u',')) Key = detail::PadSeparator(FDecPSep, Key);
  FPadDecimal = false;
  TCustomEdit::KeyPress(Key);
}

String TNumIO::FixedForm(const String& Typed, Double Value) const {
  // A number only begun ("-", "+", ".", "-.") stays as it is typed.
  if (detail::HasNoDigit(Typed)) return Typed;
  // Written with the separator the setting admits, so that the text converts again; the
  // typed digits stay where no decimal is rounded away.
  const String typed = detail::TypedFixedText(Typed, FFixPDecPl, FDecPSep);
  return typed.empty() ? detail::FixedPointText(Value, FFixPDecPl, FDecPSep) : typed;
}

String TNumIO::FixPointForm(const String& Text) const {
  Double v = 0.0;
  return ConvertNumString(Text, v) ? FixedForm(Text, v) : Text;
}

void TNumIO::SetLabValue(Double Value) {
  // NaN, the infinities and values beyond what the scanners read (which would read back as
  // 1.7E308) have no text in the box.
  if (!detail::Readable(Value)) return;
  String t;
  switch (FInFormat) {
    case itExp:
    case itDynamic:
      t = detail::ExponentText(Value, 12);
      break;
    case itFloat:
      t = strff(Value, 1, 8);
      break;
    case itFixPoint:
      t = strff(Value, 1, FFixPDecPl);
      break;
    case itInt:
      // A whole number of 32 bits (the box reads no other).
      if (!detail::ShownWhole(Value, INT32_MIN, INT32_MAX, {}).Shown) return;
      t = strff(Value, 1, 0);
      break;
    case itHex:
    case itOct:
    case itBin: {
      // The digits show the 32-bit pattern of -2^31 .. 2^32 - 1 only.
      const detail::TShownWhole w =
          detail::ShownWhole(Value, detail::kPatternLo, detail::kPatternHi, {});
      if (!w.Shown) return;
      const Integer pattern = detail::PatternOf(w.Whole);
      if (FInFormat == itHex) {
        t = Hex(pattern, kMinDigits);
      } else {
        const Integer bits = FInFormat == itOct ? 3 : 1;
        const Integer digits = std::max(kMinDigits, DigitsNeeded(pattern, bits));
        t = FInFormat == itOct ? Octal(pattern, static_cast<Byte>(digits))
                               : Bin(pattern, static_cast<Byte>(digits));
      }
      break;
    }
  }
  t = detail::WithSeparatorOf(t, FDecPSep);
  // A value the box cannot show (NaN, an infinity, a number beyond its format) is refused: the
  // text would read as another number.
  Double v = 0.0;
  if (!ConvertNumString(t, v)) return;
  SetEditText(t);
  // A value the program writes is the last valid text when the box would take it.
  if (Acceptable(t, v)) FOldText = t;
}

Double TNumIO::GetLabValue() const {
  String t = Text();
  if (!detail::CommaOnly(FDecPSep)) {
    const std::size_t c = t.find(u',');
    if (c != String::npos) t[c] = u'.';
    if (!t.empty() && t.back() == u'.') t += u'0';
  }
  Double v = 0.0;
  return ConvertNumString(t, v) ? v : 0.0;
}

void TNumIO::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TNumIO*>(Source);
  if (s == nullptr) {
    TCustomEdit::Assign(Source);
    return;
  }
  FInFormat = s->FInFormat;
  FBeep = s->FBeep;
  FMinimum = s->FMinimum;
  FMaximum = s->FMaximum;
  FDecPSep = s->FDecPSep;
}

void TNumIO::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TNumIO, TCustomEdit>(this, Dest);
}

}  // namespace kyt

// What the key targets of the two number boxes share: the reading of an input (the settings
// and the actions), and the oracle, a reading of number texts written here from the rules of
// the boxes' formats rather than with the library's scanners.
//
// Input: byte 0 chooses the input format (bits 0-2), the separator setting (bits 3-5 modulo 5:
// dsSystem under a "." locale, dsSystem under a "," locale, dsDot, dsComma, dsBoth) and the
// fixed-point decimals (bits 6-7: 1, 2, 5 or 8; both boxes take no fewer than 1); byte 1 the
// range (bit 0: 5 .. 10, which excludes 0, else -1000 .. 1000). Each byte after them (64
// actions at the most) is a key below 0xC0 (kKeys[b % kKeyCount]); from 0xC0 a program action
// whose parameter is the next byte: 0xC0 .. 0xDF by bits 0-1 a selection, Value written again,
// a value written outside the range, a fresh value; 0xE0 .. 0xFF by bit 0 a value of the edge
// table (kEdgeValues: NaN, the infinities, +-1e19, +-2^63, +-1e308, +-DBL_MAX, the 32-bit
// limits) or a text put on the clipboard (kClipTexts), which the paste keys insert.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "controls/KYT_NumIO.h"
#include "fuzz/controls_common.h"
#include "fuzz/fuzz_input.h"
#include "platform/controls/backend.h"
#include "platform/controls/messages.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/numtext.h"

namespace kyt::fuzz {

// The keys a user types. Kind tells how a box is given the key: a character typed (with the
// key that types it), a key of the numeric pad that enters Char, or a key alone.
enum class TKeyKind : std::uint8_t { Typed, Pad, Plain };
struct TFuzzKey {
  TKeyKind Kind;
  Word Key;
  Char C;               // the character the key enters (0 for none)
  TShiftState Shift{};  // with Plain keys
};

inline const TFuzzKey kKeys[] = {
    {TKeyKind::Typed, '0', u'0'},
    {TKeyKind::Typed, '1', u'1'},
    {TKeyKind::Typed, '2', u'2'},
    {TKeyKind::Typed, '3', u'3'},
    {TKeyKind::Typed, '4', u'4'},
    {TKeyKind::Typed, '5', u'5'},
    {TKeyKind::Typed, '6', u'6'},
    {TKeyKind::Typed, '7', u'7'},
    {TKeyKind::Typed, '8', u'8'},
    {TKeyKind::Typed, '9', u'9'},
    {TKeyKind::Pad, VK_NUMPAD0, u'0'},
    {TKeyKind::Pad, VK_NUMPAD1, u'1'},
    {TKeyKind::Pad, VK_NUMPAD7, u'7'},
    {TKeyKind::Pad, VK_ADD, u'+'},
    {TKeyKind::Pad, VK_SUBTRACT, u'-'},
    {TKeyKind::Pad, VK_DECIMAL, u'.'},
    {TKeyKind::Typed, VK_OEM_MINUS, u'-'},
    {TKeyKind::Typed, VK_OEM_PLUS, u'+'},
    {TKeyKind::Typed, VK_OEM_PERIOD, u'.'},
    {TKeyKind::Typed, VK_OEM_COMMA, u','},
    {TKeyKind::Typed, 'E', u'E'},
    {TKeyKind::Typed, 'A', u'A'},
    {TKeyKind::Typed, 'F', u'F'},
    {TKeyKind::Typed, 'X', u'X'},
    {TKeyKind::Typed, '4', u'$'},
    {TKeyKind::Typed, '5', u'%'},
    {TKeyKind::Typed, '6', u'&'},
    {TKeyKind::Plain, VK_HOME, 0},
    {TKeyKind::Plain, VK_END, 0},
    {TKeyKind::Plain, VK_LEFT, 0},
    {TKeyKind::Plain, VK_RIGHT, 0},
    {TKeyKind::Plain, VK_LEFT, 0, {ssShift}},
    {TKeyKind::Plain, VK_RIGHT, 0, {ssShift}},
    {TKeyKind::Plain, VK_HOME, 0, {ssShift}},
    {TKeyKind::Plain, VK_END, 0, {ssShift}},
    {TKeyKind::Plain, VK_BACK, 0},
    {TKeyKind::Plain, VK_DELETE, 0},
    {TKeyKind::Plain, 'A', 0, {ssCtrl}},
    // The pad's decimal key of a layout that gives the comma.
    {TKeyKind::Pad, VK_DECIMAL, u','},
    // Shifted digits and signs that type no part of a number (US keyboard).
    {TKeyKind::Typed, '9', u'('},
    {TKeyKind::Typed, '8', u'*'},
    {TKeyKind::Typed, VK_OEM_MINUS, u'_'},
    // The clipboard keys that edit: paste (Ctrl+V, Shift+Insert) and cut.
    {TKeyKind::Plain, 'V', 0, {ssCtrl}},
    {TKeyKind::Plain, VK_INSERT, 0, {ssShift}},
    {TKeyKind::Plain, 'X', 0, {ssCtrl}},
};
inline constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// The settings of byte 0 and byte 1.
struct TFuzzSettings {
  TInFormat Format;
  TDecPSep Sep;
  Char Locale;
  Integer Decimals;
  Double Low, High;
};

inline TFuzzSettings SettingsOf(std::uint8_t B0, std::uint8_t B1) {
  static constexpr TDecPSep kSeps[] = {dsSystem, dsSystem, dsDot, dsComma, dsBoth};
  static constexpr Integer kDecimals[] = {1, 2, 5, 8};
  const int s = ((B0 >> 3) & 7) % 5;
  TFuzzSettings t{static_cast<TInFormat>(B0 & 7),
                  kSeps[s],
                  s == 1 ? u',' : u'.',
                  kDecimals[B0 >> 6],
                  -1000,
                  1000};
  if ((B1 & 1) != 0) {
    t.Low = 5;
    t.High = 10;
  }
  return t;
}

// The system's decimal separator for one input, put back at its end.
class TLocaleSeparator {
 public:
  explicit TLocaleSeparator(Char C) : FSaved(FormatSettings.DecimalSeparator) {
    FormatSettings.DecimalSeparator = C;
  }
  TLocaleSeparator(const TLocaleSeparator&) = delete;
  TLocaleSeparator& operator=(const TLocaleSeparator&) = delete;
  ~TLocaleSeparator() { FormatSettings.DecimalSeparator = FSaved; }

 private:
  Char FSaved;
};

// What the OnChange handler of a box saw: how often it ran, and the box's Text and Value then.
struct TChanges {
  int Count = 0;
  String Text;
  Double Value = 0.0;
};

// A box of either kind on the shared form, with the settings, Beep, an OnChange that records
// what it sees, and the focus; the keyboard and the beep log start quiet.
template <class TBox>
std::unique_ptr<TBox> NewBox(const TFuzzSettings& S, TChanges& Changes) {
  HeadlessBackend().ResetInput();
  TForm& form = SharedForm();
  auto box = std::make_unique<TBox>(&form);
  box->SetParent(&form);
  box->SetBounds(10, 10, 200, 28);
  box->SetInputFormat(S.Format);
  box->SetDecPlaceSep(S.Sep);
  box->SetFixPointDecPlaces(S.Decimals);
  box->SetRangeLow(S.Low);
  box->SetRangeHigh(S.High);
  box->SetBeep(true);
  TBox* b = box.get();
  box->OnChange = [&Changes, b](TObject*) {
    ++Changes.Count;
    Changes.Text = b->Text();
    Changes.Value = b->Value();
  };
  box->SetFocus();
  HeadlessBackend().ClearBeepLog();
  return box;
}

// The program actions: a selection, the value written again, a value outside the range, a
// fresh value, a value of the edge table, a text on the clipboard.
enum TProgramAction : std::uint8_t { paSelect, paEqual, paOutside, paFresh, paEdge, paClipboard };

inline const Double kEdgeValues[] = {std::numeric_limits<Double>::quiet_NaN(),
                                     std::numeric_limits<Double>::infinity(),
                                     -std::numeric_limits<Double>::infinity(),
                                     1e19,
                                     -1e19,
                                     9223372036854775808.0,
                                     -9223372036854775808.0,
                                     1e308,
                                     -1e308,
                                     std::numeric_limits<Double>::max(),
                                     -std::numeric_limits<Double>::max(),
                                     2147483648.0,
                                     -2147483649.0,
                                     4294967296.0,
                                     -2147483648.0,
                                     4294967295.0};
inline const char16_t* const kClipTexts[] = {u"5",  u"12", u"1.5",  u"1,5", u"-",    u"7e2",
                                             u"$F", u"x",  u"0.25", u".5",  u"3.25", u""};

// Runs the actions of an input (from byte 2, 64 at the most) on a box, then frees it: a key
// through Key(const TFuzzKey&), a program action here (a selection through Select(start,
// length)), followed by Done(TProgramAction, the value written, if any).
template <class TBox, class FKey, class FSelect, class FDone>
void RunActions(std::unique_ptr<TBox>& Box, const std::uint8_t* Data, std::size_t Size, FKey&& Key,
                FSelect&& Select, FDone&& Done) {
  TBox& N = *Box;
  for (std::size_t k = 2, actions = 0; k < Size && actions < 64; ++k, ++actions) {
    const std::uint8_t b = Data[k];
    if (b < 0xC0) {
      Key(kKeys[b % kKeyCount]);
      continue;
    }
    const std::uint8_t p = k + 1 < Size ? Data[++k] : 0;
    const auto action = b < 0xE0 ? static_cast<TProgramAction>(b & 3)
                                 : static_cast<TProgramAction>(paEdge + (b & 1));
    Double written = 0.0;
    switch (action) {
      case paSelect:
        Select(p & 15, p >> 4);
        break;
      case paEqual:
        written = N.Value();
        break;
      case paOutside:
        written = (p & 1) != 0 ? -5000.0 : 5000.0;
        break;
      case paFresh:
        written = (static_cast<int>(p) - 128) / 8.0;
        break;
      case paEdge:
        written = kEdgeValues[p % std::size(kEdgeValues)];
        break;
      case paClipboard:
        Clipboard().SetAsText(kClipTexts[p % std::size(kClipTexts)]);
        break;
    }
    if (action != paSelect && action != paClipboard) N.SetValue(written);
    Done(action, written);
  }
  // The box goes, and the messages it left with it.
  Box.reset();
  Application().ProcessMessages();
}

// ---- the oracle ----------------------------------------------------------------------------

// True for a character the setting admits as decimal separator: the point under dsDot, the
// comma under dsComma, either under dsBoth, and under dsSystem the point when the system's
// separator is the point, else the comma.
inline bool Admitted(Char C, TDecPSep Sep) {
  switch (Sep) {
    case dsDot:
      return C == u'.';
    case dsComma:
      return C == u',';
    case dsBoth:
      return C == u'.' || C == u',';
    case dsSystem:
      break;
  }
  return C == (FormatSettings.DecimalSeparator == u'.' ? u'.' : u',');
}

// The separator the numeric pad's decimal key enters: the one the setting admits, or under
// dsBoth, which admits either, Typed.
inline Char PadSeparator(TDecPSep Sep, Char Typed) {
  if (Sep == dsBoth) return Typed;
  return Admitted(u'.', Sep) ? u'.' : u',';
}

// True when the pad's decimal key typed at the end of T (nothing selected) in itFloat is to
// enter its separator: T holds a digit and no separator yet.
inline bool TakesPadSeparator(const String& T, TInFormat Format, TDecPSep Sep) {
  bool digit = false;
  for (const Char c : T) {
    if (Admitted(c, Sep)) return false;
    digit = digit || (c >= u'0' && c <= u'9');
  }
  return Format == itFloat && digit;
}

inline bool HasDigit(const String& T) {
  for (const Char c : T)
    if (c >= u'0' && c <= u'9') return true;
  return false;
}

// The reading of a text: Number when the whole text is a number of its format or the
// beginning of one (leading blanks allowed); Value what it stands for.
struct TReading {
  bool Number = false;
  Double Value = 0.0;
};

// Digits of one base: no number beyond 32 bits (the boxes refuse such a text).
inline TReading ReadDigits(const String& T, std::size_t I, unsigned Base) {
  std::uint64_t v = 0;
  for (; I < T.size(); ++I) {
    const Char c = T[I];
    unsigned d = 99;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    if (d >= Base) return {};
    v = v * Base + d;
    if (v > 0xFFFFFFFFu) return {};
  }
  return {true, static_cast<Double>(v)};
}

// A signed decimal integer; Saturate gives 2147483647 beyond 32 bits (TNumIO2's reading),
// otherwise such a text is no number of the box (TNumIO refuses it).
inline TReading ReadInteger(const String& T, std::size_t I, bool Saturate) {
  bool negative = false;
  if (I < T.size() && (T[I] == u'-' || T[I] == u'+')) negative = T[I++] == u'-';
  long double v = 0;
  for (; I < T.size(); ++I) {
    if (T[I] < u'0' || T[I] > u'9') return {};
    v = v * 10 + (T[I] - u'0');
  }
  if (negative) v = -v;
  if (v > 2147483647.0L || v < -2147483648.0L) {
    if (!Saturate) return {};
    return {true, 2147483647.0};
  }
  return {true, static_cast<Double>(v)};
}

// A floating-point number: a sign, digits, one separator, digits, and with Exp an exponent
// (E, a sign, digits) after a digit or the separator. A beginning reads as what it holds: no
// mantissa digit 0, an exponent without digits is left out. Beyond the Double range it is no
// number (the boxes refuse it: their scanners would read 1.7E308).
inline TReading ReadFloat(const String& T, std::size_t I, bool Exp, TDecPSep Sep) {
  std::string mantissa, exponent;
  bool separator = false, digit = false, inExponent = false;
  for (; I < T.size(); ++I) {
    const Char c = T[I];
    if (inExponent) {
      if ((c == u'-' || c == u'+') && exponent.empty()) {
        exponent += static_cast<char>(c);
      } else if (c >= u'0' && c <= u'9') {
        exponent += static_cast<char>(c);
      } else {
        return {};
      }
    } else if (c == u'-' || c == u'+') {
      if (!mantissa.empty()) return {};
      mantissa += static_cast<char>(c);
    } else if (c >= u'0' && c <= u'9') {
      mantissa += static_cast<char>(c);
      digit = true;
    } else if (Admitted(c, Sep) && !separator) {
      mantissa += '.';
      separator = true;
    } else if (Exp && (c == u'E' || c == u'e') && (digit || separator)) {
      inExponent = true;
    } else {
      return {};
    }
  }
  if (!digit) return {true, 0.0};
  std::string text = mantissa;
  if (!exponent.empty() && exponent.back() >= '0' && exponent.back() <= '9') text += "e" + exponent;
  Double v = std::strtod(text.c_str(), nullptr);
  if (std::isinf(v)) return {};
  return {true, v};
}

// The reading of a box's text in its format; Field: TNumIO2's readings of itInt.
inline TReading ReadNumber(const String& T, TInFormat Format, TDecPSep Sep, bool Field) {
  std::size_t i = 0;
  while (i < T.size() && T[i] == u' ') ++i;
  if (Format == itDynamic && i < T.size()) {
    if (T[i] == u'$') return ReadDigits(T, i + 1, 16);
    if (T[i] == u'%') return ReadDigits(T, i + 1, 2);
    if (T[i] == u'&') return ReadDigits(T, i + 1, 8);
  }
  switch (Format) {
    case itHex:
      return ReadDigits(T, i, 16);
    case itOct:
      return ReadDigits(T, i, 8);
    case itBin:
      return ReadDigits(T, i, 2);
    case itInt:
      return ReadInteger(T, i, Field);
    case itFloat:
    case itFixPoint:
      return ReadFloat(T, i, false, Sep);
    case itExp:
    case itDynamic:
      break;
  }
  return ReadFloat(T, i, true, Sep);
}

// The oracle on what a box shows: the text is a number of the format or the beginning of one,
// and Value is the number it shows. Field: TNumIO2, which also takes a sign alone under every
// format (where numbers have none too), as 0, so that a number can be begun with it.
template <class TBox>
void CheckShown(const TBox& N, TInFormat Format, bool Field) {
  if (Field && (N.Text() == u"-" || N.Text() == u"+")) {
    Expect(N.Value() == 0.0);
    return;
  }
  const TReading r = ReadNumber(N.Text(), Format, N.DecPlaceSep(), Field);
  Expect(r.Number);
  Expect(N.Value() == r.Value);
}

// An edit a key makes: the characters [B, E) of the text replaced by Inserted; Edits false for
// a key that edits nothing.
struct TEdit {
  bool Edits = false;
  Integer B = 0, E = 0;
  String Inserted;
};

// The edit of a key on a text with the selection [SelB, SelE) (the caret at SelE when nothing
// is selected); Typed the character a character key enters, Clip the clipboard text.
inline TEdit EditOf(const TFuzzKey& K, Integer Length, Integer SelB, Integer SelE, Char Typed,
                    const String& Clip) {
  TEdit ed;
  const bool selected = SelB < SelE;
  auto replace = [&](const String& Inserted) {
    ed = {true, selected ? SelB : SelE, SelE, Inserted};
  };
  if (K.Kind != TKeyKind::Plain) {
    replace(String(1, Typed));
  } else if (K.Key == VK_BACK && K.Shift.Empty()) {
    if (selected) {
      replace(String());
    } else if (SelE > 0) {
      ed = {true, SelE - 1, SelE, String()};
    }
  } else if (K.Key == VK_DELETE && K.Shift.Empty()) {
    if (selected) {
      replace(String());
    } else if (SelE < Length) {
      ed = {true, SelE, SelE + 1, String()};
    }
  } else if (K.Key == 'X' && K.Shift.Contains(ssCtrl)) {
    if (selected) replace(String());
  } else if ((K.Key == 'V' && K.Shift.Contains(ssCtrl)) ||
             (K.Key == VK_INSERT && K.Shift.Contains(ssShift))) {
    replace(Clip);
  }
  return ed;
}

// True when the edit takes the one separator of a fixed-point text out while a digit behind it
// stays (it replaces the separator by no separator, and a digit follows the part it replaces):
// the digits behind it would join the whole part and multiply the number.
inline bool MovesDecimals(const String& T, const TEdit& Ed, TDecPSep Sep) {
  if (!Ed.Edits) return false;
  Integer separators = 0, at = -1;
  for (Integer i = 0; i < static_cast<Integer>(T.size()); ++i)
    if (Admitted(T[static_cast<std::size_t>(i)], Sep)) {
      ++separators;
      at = i;
    }
  if (separators != 1 || at < Ed.B || at >= Ed.E) return false;
  for (const Char c : Ed.Inserted)
    if (Admitted(c, Sep)) return false;
  return HasDigit(T.substr(static_cast<std::size_t>(Ed.E)));
}

// True for a fixed-point text of a sign (or none), its separator and zeros only: Backspace or
// Delete of the separator leaves the sign alone (the zeros were written with it).
inline bool OnlyPadding(const String& T, TDecPSep Sep) {
  std::size_t i = !T.empty() && (T[0] == u'-' || T[0] == u'+') ? 1 : 0;
  if (i >= T.size() || !Admitted(T[i], Sep)) return false;
  for (++i; i < T.size(); ++i)
    if (T[i] != u'0') return false;
  return true;
}

// A fixed-point text that holds a digit shows exactly Decimals decimals behind its separator.
inline bool HasItsDecimals(const String& T, TDecPSep Sep, Integer Decimals) {
  if (!HasDigit(T)) return true;
  for (std::size_t i = 0; i < T.size(); ++i)
    if (Admitted(T[i], Sep)) return static_cast<Integer>(T.size() - i - 1) == Decimals;
  return false;
}

// Whether a box writes a value in its format (else it refuses it and keeps its text): never
// NaN or an infinity (every finite Double up to the largest is read back); in itInt a rounded
// value of 32 bits; in itHex, itOct and itBin one within -2^31 .. 2^32 - 1.
inline bool Writable(Double V, TInFormat Format) {
  if (!std::isfinite(V)) return false;
  const Double r = std::nearbyint(V);
  switch (Format) {
    case itInt:
      return r >= -2147483648.0 && r <= 2147483647.0;
    case itHex:
    case itOct:
    case itBin:
      return r >= -2147483648.0 && r <= 4294967295.0;
    default:
      return true;
  }
}

// True when a box that wrote V shows it: its reading lies within what the format's digits
// resolve (Decimals decimals, six significant digits of the exponent forms, whole numbers),
// or is the pattern of V (a negative V as its two's complement). Integral: TNumIO2's itDynamic,
// which writes whole numbers.
inline bool ShowsWritten(Double Reading, Double V, TInFormat Format, Integer Decimals,
                         bool Integral) {
  const Double r = std::nearbyint(V);
  Double tolerance = 0;
  switch (Format) {
    case itHex:
    case itOct:
    case itBin:
      return Reading == r || Reading == r + 4294967296.0;
    case itInt:
      tolerance = 0.5;
      break;
    case itFloat:
    case itFixPoint:
      tolerance = 0.5 * std::pow(10.0, -Decimals);
      break;
    case itExp:
    case itDynamic:
      tolerance = Integral ? 0.5 : 5e-6 * std::fabs(V);
      break;
  }
  return std::fabs(Reading - V) <= tolerance * (1 + 1e-9) + 1e-15 * std::fabs(V);
}

}  // namespace kyt::fuzz

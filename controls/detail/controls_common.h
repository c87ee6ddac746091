// Pieces that every self-drawn control of the package shares: the frame line colours of a
// colour scheme, the component error text (shared with the numerics), the hidden window that
// runs a control's timer, and how a control shows a Double as a whole number, as a date and as
// a place on a range.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/KYT_kytbase.h"
#include "core/KYT_stringl_detail.h"
#include "core/KYT_univconst.h"
#include "numerics/detail/component_message.h"
#include "platform/classes/classes.h"
#include "platform/controls/controls.h"
#include "platform/controls/messages.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

namespace kyt::detail {

// True when the system code page holds c (a text cell stores it as itself, not as '?').
inline bool InCodePage(Char c) {
  return AnsiCharToChar(CharToAnsiChar(c)) == c;
}

// True for a character of code 32 or above (a table's comment keeps no others).
inline bool IsNoControlChar(Char c) {
  return c >= 32;
}

// An edit field (TEdit, TComboBox, TMemo ...) for text whose store holds only the characters
// Keeps accepts, by default those of the system code page: a change of the user's that brings
// other characters (typed or pasted) has them taken out again, with a beep, before the change
// is reported; the caret stays behind what was kept. Texts the program sets pass as they are.
// MaxLength limits the field to the length of its store.
template <class TBase, bool (*Keeps)(Char) = InCodePage>
class TCodePageField : public TBase {
 public:
  using TBase::TBase;

 protected:
  void Change() override {
    if (FCleaning) {
      FReported = true;
      TBase::Change();
      return;
    }
    // The program's texts pass as they are (an edit's own are not Modified).
    if constexpr (requires { this->Modified(); }) {
      if (!this->Modified()) {
        TBase::Change();
        return;
      }
    }
    const String t = this->Text();
    String kept;
    kept.reserve(t.size());
    Integer caret = this->SelStart();
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (Keeps(t[i])) {
        kept += t[i];
      } else if (static_cast<Integer>(i) < this->SelStart()) {
        --caret;
      }
    }
    if (kept.size() == t.size()) {
      TBase::Change();
      return;
    }
    MessageBeep(0);
    FCleaning = true;
    FReported = false;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FCleaning};
    this->SetText(kept);
    this->SetSelStart(std::max(caret, 0));
    // A field whose program-set text reports no change still reports the user's.
    if (!FReported) TBase::Change();
  }

 private:
  bool FCleaning = false;
  bool FReported = false;
};

// The fraction (v - Lo) / (Hi - Lo) of a range, also for a range wider than the largest Double
// (-1e308 .. 1e308): where Hi - Lo or v - Lo overflows for finite ends and value, the fraction is
// taken on halves, which cannot overflow. Otherwise the plain quotient (infinite or NaN inputs
// give what it gives).
Double RangeFraction(Double v, Double Lo, Double Hi);
// The value at fraction f of the range Lo .. Hi, the inverse of RangeFraction: Lo + f * (Hi -
// Lo), or (1 - f) * Lo + f * Hi where Hi - Lo overflows (both weights lie within 0 .. 1 for f
// within 0 .. 1, so nothing overflows).
Double RangeValue(Double f, Double Lo, Double Hi);

// What a control shows where a number does not fit or cannot be written: TNumLab's default
// overflow indicator, nine asterisks (strff's own asterisks mean the same).
inline const String kOverflowIndicator = u"*********";

// The whole number a control shows for a Double, for every control and display format that
// shows one: Value rounded to the nearest whole number (halves to even) when that lies within
// Lo .. Hi (whole numbers of the 64-bit range). Otherwise Shown is false and Text holds what the
// control shows instead: "NAN", "INF" or "-INF" for a value that is no number, Overflow for a
// finite one beyond the range (the control's overflow indicator, or the digits it writes
// there).
struct TShownWhole {
  bool Shown = false;
  Int64 Whole = 0;
  String Text;
};
TShownWhole ShownWhole(Double Value, Int64 Lo, Int64 Hi, const String& Overflow);
// The whole numbers of the 64-bit range, and those that a 32-bit digit pattern (hexadecimal,
// octal, binary) shows as themselves: -2^31 .. 2^32 - 1, a negative one as its two's
// complement.
inline constexpr Int64 kInt64Lo = INT64_MIN, kInt64Hi = INT64_MAX;
inline constexpr Int64 kPatternLo = -2147483648LL, kPatternHi = 4294967295LL;
// The text of Value as strff(Value, 1, Decimals) writes it, as a control shows it on a scale or
// beside a bar: with Decimals 0 or more (the fixed form) a value whose whole part lies beyond
// the 64-bit range, which would run to hundreds of digits, shows as Overflow, NaN and the
// infinities by name (ShownWhole); the exponent forms (Decimals below 0) as strff writes them.
String ShownFixed(Double Value, Integer Decimals, const String& Overflow);
// The 32-bit pattern of a whole number of kPatternLo .. kPatternHi.
inline Integer PatternOf(Int64 Whole) {
  return static_cast<Integer>(static_cast<std::uint32_t>(Whole));
}

// The date a control shows for a Double, for every control and format that shows one: true for
// a value of the years 1..9999 (the day numbers -693593 .. 2958465 from 1899-12-30, with any
// time of day that does not round into the year 10000); false for NaN, the infinities and every
// other day.
bool ShownDate(TDateTime Value);
// The text of a date a control shows: FormatDateTime(Format, Value) for a value ShownDate
// takes; "NAN", "INF" or "-INF" for a value that is no number; Overflow for any other day.
String ShownDateText(StringView Format, TDateTime Value, const String& Overflow);

// An off-screen picture of the part of a control that Out, the control's canvas, reaches (its
// clip: the part on the form, or the part being painted). Drawn on in the control's own
// coordinates, it holds only that part, so that a control far larger than its form costs its
// visible area, not its whole one. Keep, when given, is the bitmap to draw in (a control keeps
// it from paint to paint); Show copies the picture to Out in Out's copy mode.
class TVisiblePicture {
 public:
  TVisiblePicture(TCanvas& Out, Integer W, Integer H, TBitmap* Keep = nullptr);
  TCanvas& Canvas() { return FBitmap->Canvas(); }
  void Show();

 private:
  TCanvas& FOut;
  TBitmap FOwn;
  TBitmap* FBitmap;
  TRect FPart;
};

// The grey and white frame line colours of a scheme: clGray and clWhite for csBWG,
// clBtnShadow and clBtnHighlight for csSystem.
void SchemeLineColors(TColorScheme Scheme, TColor& Gray, TColor& White);

// Timer 1 of a hidden window owned by a control. Each tick calls OnTick as a handler of the
// control (what it opens belongs to the control's form); an exception raised there goes to
// Application().HandleException (Sender = the control) and never leaves the window procedure.
// Every other message gets the default window procedure.
class TControlTimer {
 public:
  TControlTimer(TControl* Sender, std::function<void()> OnTick);
  TControlTimer(const TControlTimer&) = delete;
  TControlTimer& operator=(const TControlTimer&) = delete;
  HWND Handle() const { return FWindow.Handle(); }
  // Kills timer 1 (nothing when it does not run).
  void Stop();
  // (Re)starts timer 1 with the interval in ms; false when the system gives no timer.
  bool Start(UINT Interval);

 private:
  void WndProc(TMessage& Message);
  TControl* FSender;
  std::function<void()> FOnTick;
  TAllocatedHWnd FWindow;
};

// The item a moving key goes to among items First .. Last laid out Row to a row: Left and
// Right one item, Up and Down a row, Page Up and Page Down Page items (keys left alone when
// Page is 0), Home and End the first and last; To is not limited to First .. Last. false for
// another key.
bool ItemKeyTarget(Word Key, Int64 Cur, Int64 Row, Int64 Page, Int64 First, Int64 Last, Int64& To);

// The messages of a control that picks an item by the mouse or the arrow keys: it asks for
// the arrow keys (WM_GETDLGCODE, answered here: true) and a left press focuses it (false: the
// message goes on to the control).
bool PickerFocusMessage(TWinControl& Control, TMessage& Message);

}  // namespace kyt::detail

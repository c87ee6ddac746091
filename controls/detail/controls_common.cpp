/*
 * Gives the controls shared drawing, range, text, timer and input helpers. TVisiblePicture
 * collects drawing in a bitmap, and its caller must finish with Show to get it on screen. The text
 * helpers test a value before converting it, so non-finite and out-of-range input becomes a text
 * instead of a bad conversion. TControlTimer passes the ticks of its own window to a callback.
 */
#include "controls/detail/controls_common.h"

#include <algorithm>
#include <cmath>

#include "core/KYT_stringl.h"
#include "platform/controls/forms.h"
#include "platform/rtl/numtext.h"

namespace kyt::detail {

TVisiblePicture::TVisiblePicture(TCanvas& Out, Integer W, Integer H, TBitmap* Keep)
    : FOut(Out), FBitmap(Keep != nullptr ? Keep : &FOwn) {
  const TRect clip = Out.ClipRect();
  FPart = {std::max(clip.Left, 0), std::max(clip.Top, 0), std::min(clip.Right, W),
           std::min(clip.Bottom, H)};
  // An empty intersection becomes a zero rectangle, so the size is never negative and Show draws
  // nothing.
  if (FPart.Right <= FPart.Left || FPart.Bottom <= FPart.Top) FPart = {0, 0, 0, 0};
  FBitmap->SetSize(FPart.Width(), FPart.Height());
  // Callers keep drawing in whole-control coordinates: with a clip starting at x = 30, a point at
  // 30 lands on bitmap column 0.
  FBitmap->Canvas().SetOrigin({-FPart.Left, -FPart.Top});
}

void TVisiblePicture::Show() {
  if (FPart.Right > FPart.Left) FOut.Draw(FPart.Left, FPart.Top, *FBitmap);
}

Double RangeFraction(Double v, Double Lo, Double Hi) {
  const Double w = Hi - Lo, d = v - Lo;
  if ((std::isfinite(w) && std::isfinite(d)) ||
      !(std::isfinite(v) && std::isfinite(Lo) && std::isfinite(Hi)))
    return d / w;
  // Halving first keeps finite bounds from overflowing: for -1e308..1e308 the width is infinite,
  // yet v = 0 still gives 5e307 / 1e308 = 0.5.
  return (v / 2 - Lo / 2) / (Hi / 2 - Lo / 2);
}

Double RangeValue(Double f, Double Lo, Double Hi) {
  const Double w = Hi - Lo;
  if (std::isfinite(w) || !(std::isfinite(Lo) && std::isfinite(Hi))) return Lo + f * w;
  return (1 - f) * Lo + f * Hi;
}

TShownWhole ShownWhole(Double Value, Int64 Lo, Int64 Hi, const String& Overflow) {
  TShownWhole s;
  if (!std::isfinite(Value)) {
    s.Text = NonFiniteText(Value);
    return s;
  }
  // Compared as Doubles first: the conversion of a value beyond the 64-bit range is undefined.
  // 2^63 itself lies beyond (INT64_MAX as a Double rounds up to it).
  constexpr Double kTwo63 = 9223372036854775808.0;
  const Double r = std::nearbyint(Value);
  if (r >= -kTwo63 && r < kTwo63) {
    const auto w = static_cast<Int64>(r);
    // The limits apply to the rounded value: with Hi = 10, 10.4 is shown as 10 but 10.6 becomes 11
    // and yields Overflow.
    if (w >= Lo && w <= Hi) {
      s.Shown = true;
      s.Whole = w;
      return s;
    }
  }
  s.Text = Overflow;
  return s;
}

String ShownFixed(Double Value, Integer Decimals, const String& Overflow) {
  // The whole number serves only as a range check; the digits come from Value itself. Negative
  // Decimals skip the check.
  if (Decimals >= 0) {
    const TShownWhole w = ShownWhole(Value, kInt64Lo, kInt64Hi, Overflow);
    if (!w.Shown) return w.Text;
  }
  return strff(Value, 1, Decimals);
}

bool ShownDate(TDateTime Value) {
  Word y = 0, m = 0, d = 0;
  DecodeDate(Value, y, m, d);  // all zeros outside the years 1..9999 and for NaN
  return y != 0;
}

String ShownDateText(StringView Format, TDateTime Value, const String& Overflow) {
  if (!std::isfinite(Value)) return NonFiniteText(Value);
  return ShownDate(Value) ? FormatDateTime(Format, Value) : Overflow;
}

void SchemeLineColors(TColorScheme Scheme, TColor& Gray, TColor& White) {
  if (Scheme == csSystem) {
    Gray = clBtnShadow;
    White = clBtnHighlight;
  } else {
    Gray = clGray;
    White = clWhite;
  }
}

TControlTimer::TControlTimer(TControl* Sender, std::function<void()> OnTick)
    : FSender(Sender),
      FOnTick(std::move(OnTick)),
      FWindow([this](TMessage& M) { WndProc(M); }, Sender) {}

void TControlTimer::Stop() {
  KillTimer(FWindow.Handle(), 1);
}

bool TControlTimer::Start(UINT Interval) {
  // Reusing id 1 on the same window replaces a running timer, so ticks never come from two at
  // once.
  return SetTimer(FWindow.Handle(), 1, Interval) != 0;
}

void TControlTimer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    // An exception must not escape through the window procedure into the system's message
    // dispatch.
    try {
      FOnTick();
    } catch (...) {
      Application().HandleException(FSender);
    }
    return;
  }
  Message.Result = DefWindowProc(FWindow.Handle(), Message.Msg, Message.WParam, Message.LParam);
}

// To is not clamped: Left at Cur = 0 gives -1, so callers must limit it to their range.
bool ItemKeyTarget(Word Key, Int64 Cur, Int64 Row, Int64 Page, Int64 First, Int64 Last, Int64& To) {
  switch (Key) {
    case VK_LEFT:
      To = Cur - 1;
      return true;
    case VK_RIGHT:
      To = Cur + 1;
      return true;
    case VK_UP:
      To = Cur - Row;
      return true;
    case VK_DOWN:
      To = Cur + Row;
      return true;
    case VK_PRIOR:
      To = Cur - Page;
      // With no page size the key counts as unhandled, although To has been written.
      return Page != 0;
    case VK_NEXT:
      To = Cur + Page;
      return Page != 0;
    case VK_HOME:
      To = First;
      return true;
    case VK_END:
      To = Last;
      return true;
    default:
      return false;
  }
}

bool PickerFocusMessage(TWinControl& Control, TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS;
    return true;
  }
  // Returning false after taking the focus lets the caller go on processing the click.
  if (Message.Msg == WM_LBUTTONDOWN && !Control.Focused() && Control.CanFocus()) Control.SetFocus();
  return false;
}

}  // namespace kyt::detail

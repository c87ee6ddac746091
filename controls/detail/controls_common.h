// Pieces that every self-drawn control of the package shares: the frame line colours of a
// colour scheme, the component error text (shared with the numerics), and the hidden window that
// runs a control's timer.
#pragma once

#include <functional>

#include "core/KYT_kytbase.h"
#include "numerics/detail/component_message.h"
#include "platform/classes/classes.h"
#include "platform/controls/messages.h"
#include "platform/graphics/colors.h"

namespace kyt::detail {

// The fraction (v - Lo) / (Hi - Lo) of a range, also for a range wider than the largest Double
// (-1e308 .. 1e308): where Hi - Lo or v - Lo overflows for finite ends and value, the fraction is
// taken on halves, which cannot overflow. Otherwise the plain quotient (infinite or NaN inputs
// give what it gives).
Double RangeFraction(Double v, Double Lo, Double Hi);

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

}  // namespace kyt::detail

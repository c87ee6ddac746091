#include "controls/detail/controls_common.h"

#include <cmath>

#include "platform/controls/forms.h"

namespace kyt::detail {

Double RangeFraction(Double v, Double Lo, Double Hi) {
  const Double w = Hi - Lo, d = v - Lo;
  if ((std::isfinite(w) && std::isfinite(d)) ||
      !(std::isfinite(v) && std::isfinite(Lo) && std::isfinite(Hi)))
    return d / w;
  return (v / 2 - Lo / 2) / (Hi / 2 - Lo / 2);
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
  return SetTimer(FWindow.Handle(), 1, Interval) != 0;
}

void TControlTimer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    try {
      FOnTick();
    } catch (...) {
      Application().HandleException(FSender);
    }
    return;
  }
  Message.Result = DefWindowProc(FWindow.Handle(), Message.Msg, Message.WParam, Message.LParam);
}

}  // namespace kyt::detail

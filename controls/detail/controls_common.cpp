#include "controls/detail/controls_common.h"

#include "platform/controls/forms.h"

namespace kyt::detail {

void SchemeLineColors(TColorScheme Scheme, TColor& Gray, TColor& White) {
  if (Scheme == csSystem) {
    Gray = clBtnShadow;
    White = clBtnHighlight;
  } else {
    Gray = clGray;
    White = clWhite;
  }
}

TControlTimer::TControlTimer(TObject* Sender, std::function<void()> OnTick)
    : FSender(Sender), FOnTick(std::move(OnTick)), FWindow([this](TMessage& M) { WndProc(M); }) {}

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

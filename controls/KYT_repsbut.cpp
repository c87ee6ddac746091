#include "controls/KYT_repsbut.h"

namespace kyt {

namespace {
constexpr Integer kMinInterval = 10;
}

TRepSpeedButton::TRepSpeedButton(TComponent* AOwner)
    : TSpeedButton(AOwner), FRClickTimer(this, [this] { DoTimer(); }) {}

TRepSpeedButton::~TRepSpeedButton() = default;

void TRepSpeedButton::SetRepeatClickInterval(Integer Value) {
  Value = std::max(Value, kMinInterval);
  if (Value == FRepClickIv) return;
  FRepClickIv = Value;
  if (!Designing()) UpdateTimer();
}

void TRepSpeedButton::SetStartClickInterval(Integer Value) {
  Value = std::max(Value, kMinInterval);
  if (Value == FStartIv) return;
  FStartIv = Value;
  if (!Designing()) InitTimer();
}

void TRepSpeedButton::SetOnRepeatClick(TNotifyEvent Value) {
  FOnRepeatClick = std::move(Value);
  if (!Designing()) UpdateTimer();
}

void TRepSpeedButton::StartTimer(Integer Interval) {
  if (!FRClickTimer.Start(static_cast<UINT>(Interval)))
    throw EKYTRepSpeedButton(detail::ComponentMessage(*this, u"no timer available"));
}

void TRepSpeedButton::InitTimer() {
  FIsStart = true;
  FRClickTimer.Stop();
  if (FStartIv > 0 && FRClickTimerEnabled) StartTimer(FStartIv);
}

void TRepSpeedButton::UpdateTimer() {
  FIsStart = false;
  FRClickTimer.Stop();
  if (FRepClickIv > 0 && FRClickTimerEnabled) StartTimer(FRepClickIv);
}

void TRepSpeedButton::DoTimer() {
  // A repetition held by the accelerator ends when its key is found released.
  if (FAccelKey != 0 && GetKeyState(FAccelKey) >= 0) {
    FAccelKey = 0;
    FRClickTimerEnabled = false;
    UpdateTimer();
    return;
  }
  if (FIsStart) UpdateTimer();
  RepeatClickEvent(this);
  if (FOnRepeatClick) FOnRepeatClick(this);
}

void TRepSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) {
    FAccelKey = 0;  // the mouse holds it now
    FRClickTimerEnabled = true;
    InitTimer();
  }
}

void TRepSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) {
    FRClickTimerEnabled = false;
    UpdateTimer();
  }
}

void TRepSpeedButton::WndProc(TMessage& Message) {
  const bool keyRepeat = (Message.LParam & (LPARAM{1} << 30)) != 0;
  if (Message.Msg == CM_DIALOGCHAR && FAccelKey != 0 && keyRepeat && Message.WParam == FAccelKey) {
    Message.Result = 1;  // the key's own repetition: the timer repeats instead
    return;
  }
  TSpeedButton::WndProc(Message);
  // The accelerator clicked the button: the repetition runs while its key is held.
  if (Message.Msg == CM_DIALOGCHAR && Message.Result != 0 && !Designing()) {
    FAccelKey = static_cast<Word>(Message.WParam);
    FRClickTimerEnabled = true;
    InitTimer();
  }
  // Leaving the held button ends the press like a release outside it (no click); leaving a
  // button that is not held releases nothing.
  if (Message.Msg == CM_MOUSELEAVE && FRClickTimerEnabled) MouseUp(mbLeft, TShiftState{}, -1, -1);
}

}  // namespace kyt

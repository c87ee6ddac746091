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
  if (FIsStart) UpdateTimer();
  RepeatClickEvent(this);
  if (FOnRepeatClick) FOnRepeatClick(this);
}

void TRepSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) {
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
  TSpeedButton::WndProc(Message);
  // Leaving the held button ends the press like a release outside it (no click); leaving a
  // button that is not held releases nothing.
  if (Message.Msg == CM_MOUSELEAVE && FRClickTimerEnabled) MouseUp(mbLeft, TShiftState{}, -1, -1);
}

}  // namespace kyt

// TRepSpeedButton: a speed button that keeps firing OnRepeatClick while the left mouse button
// is held on it, like the arrow buttons of a spin control: the first repetition after
// StartClickInterval ms (500 by default), then one every RepeatClickInterval ms (200). OnClick
// still fires once per press and release on the button, as for any speed button.
//
// The timing runs on timer 1 of a hidden window that the button owns (deleting the button,
// also while it is held, kills the timer and drops its queued ticks). A tick runs DoTimer; an
// exception raised there (by OnRepeatClick, say) goes to Application().HandleException and
// does not stop the timer. A system without a free timer makes the press (or an interval
// change while held) raise EKYTRepSpeedButton "Component "<Name>": no timer available".
//
// Releasing the button, or the pointer leaving it while held, ends the repetition. Leaving the
// button ends the press as a release outside it does: the button comes up without a click (a
// release that the user did not make must not click it).
//
// The keyboard: the accelerator of the caption ("&Up": Alt+U, see TSpeedButton) clicks the
// button at once and holds it as the left button does: the repetitions follow while the key
// is held (the key's own auto-repeat is taken by the button and clicks nothing more); the first
// tick that finds the key released ends them.
//
// Interval changes at design time (csDesigning) are stored and leave the timer alone; outside
// design time a change of RepeatClickInterval, StartClickInterval or OnRepeatClick while the
// button is held restarts the timer at once with the new interval.
#pragma once

#include "controls/detail/controls_common.h"
#include "core/KYT_kytbase.h"
#include "platform/controls/buttons.h"

namespace kyt {

KYT_DECLARE_EXCEPTION(EKYTRepSpeedButton, EKYTError);

class TRepSpeedButton : public TSpeedButton {
 public:
  KYT_CLASSNAME(TRepSpeedButton)
  explicit TRepSpeedButton(TComponent* AOwner = nullptr);
  ~TRepSpeedButton() override;

  // Milliseconds between the repetitions; values below 10 are stored as 10.
  Integer RepeatClickInterval() const { return FRepClickIv; }
  void SetRepeatClickInterval(Integer Value);
  // Milliseconds from the press to the first repetition; values below 10 are stored as 10.
  Integer StartClickInterval() const { return FStartIv; }
  void SetStartClickInterval(Integer Value);
  // The handler of each repetition (Sender = the button).
  const TNotifyEvent& OnRepeatClick() const { return FOnRepeatClick; }
  void SetOnRepeatClick(TNotifyEvent Value);

  // Whether the left button is held on the button (the repetition runs).
  bool RepeatTimerEnabled() const { return FRClickTimerEnabled; }
  // The hidden window that receives the ticks.
  HWND TimerHandle() const { return FRClickTimer.Handle(); }

 protected:
  // One tick: after the first one the timer switches to RepeatClickInterval; then
  // RepeatClickEvent and OnRepeatClick.
  virtual void DoTimer();
  // Called on every repetition before OnRepeatClick; does nothing here (for derived buttons).
  virtual void RepeatClickEvent(TObject* Sender) { (void)Sender; }
  // Arms the timer with StartClickInterval (the next tick is the first) while held.
  void InitTimer();
  // Stops the timer and, while held, arms it with RepeatClickInterval.
  void UpdateTimer();
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WndProc(TMessage& Message) override;

 private:
  void StartTimer(Integer Interval);
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  detail::TControlTimer FRClickTimer;
  bool FRClickTimerEnabled = false;
  TNotifyEvent FOnRepeatClick;
  Integer FRepClickIv = 200;
  Integer FStartIv = 500;
  bool FIsStart = true;
  Word FAccelKey = 0;  // the accelerator's key while it holds the repetition
};

}  // namespace kyt

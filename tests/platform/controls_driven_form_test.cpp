// A form driven only through the injection API: pointer, keyboard and the virtual clock
// together, with controls built the way timer-driven controls are built on the framework (a
// hidden window per control, timer 1 on it, started and stopped by focus and mouse events).
// The expected log is worked by hand from the rules: timers tick at set time + k * interval,
// setting a running timer again restarts it, ticks due together come in the order their
// timers were set, and a Tab moves the focus to the next tab stop (wrapping around).
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using testing_util::Log;

// Milliseconds since the clock was read at the start of the test.
struct Clock {
  Cardinal Start = GetTickCount();
  std::string At() const { return "@" + std::to_string(GetTickCount() - Start); }
};

// A hidden window whose timer ticks call OnTick; every other message gets the default
// handling.
class TTickWindow {
 public:
  explicit TTickWindow(std::function<void()> OnTick) : FOnTick(std::move(OnTick)) {}
  HWND Handle() const { return FWnd.Handle(); }

 private:
  std::function<void()> FOnTick;
  TAllocatedHWnd FWnd{[this](TMessage& M) {
    if (M.Msg == WM_TIMER)
      FOnTick();
    else
      M.Result = DefWindowProc(FWnd.Handle(), M.Msg, M.WParam, M.LParam);
  }};
};

// An entry field with a blinking caret: a click focuses it; while it has the focus the caret
// toggles every 500 ms; the first tick after it lost the focus stops the timer. Typed
// characters are appended, Backspace removes the last one.
class TBlinkEntry : public TCustomControl {
 public:
  TBlinkEntry(TWinControl* Parent, const TRect& Bounds, const std::string& Name, Log& Out,
              const Clock& Time)
      : TCustomControl(Parent), FName(Name), FOut(Out), FTime(Time) {
    SetBoundsRect(Bounds);
    SetTabStop(true);
    SetParent(Parent);
  }
  std::u16string Text;

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_SETFOCUS) UpdateTimer();
    TCustomControl::WndProc(M);
  }
  void Click() override {
    SetFocus();
    UpdateTimer();
    TCustomControl::Click();
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (Key == VK_BACK && !Text.empty()) Text.pop_back();
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(Char& Key) override {
    if (Key >= u' ') Text += Key;
    TCustomControl::KeyPress(Key);
  }

 private:
  void UpdateTimer() {
    FCaretVisible = true;
    SetTimer(FTimerWnd.Handle(), 1, 500);
  }
  void CaretTick() {
    if (Focused()) {
      FCaretVisible = !FCaretVisible;
      FOut.push_back(FName + " caret " + (FCaretVisible ? "on " : "off ") + FTime.At());
    } else {
      KillTimer(FTimerWnd.Handle(), 1);
      FCaretVisible = false;
      FOut.push_back(FName + " caret stops " + FTime.At());
    }
  }

  std::string FName;
  Log& FOut;
  const Clock& FTime;
  bool FCaretVisible = true;
  TTickWindow FTimerWnd{[this] { CaretTick(); }};
};

// A button that repeats while the left button is held on it: the first repeat 500 ms after
// the press, then every 200 ms; a release or the pointer leaving it stops the repeats.
class TRepeatButton : public TGraphicControl {
 public:
  TRepeatButton(TWinControl* Parent, const TRect& Bounds, Log& Out, const Clock& Time)
      : TGraphicControl(Parent), FOut(Out), FTime(Time) {
    SetBoundsRect(Bounds);
    SetParent(Parent);
  }

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FFirst = true;
    SetTimer(FTimerWnd.Handle(), 1, 500);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) Stop("release");
  }
  void MouseLeave() override {
    TGraphicControl::MouseLeave();
    Stop("leave");
  }

 private:
  void Stop(const char* Why) {
    if (KillTimer(FTimerWnd.Handle(), 1)) FOut.push_back(std::string("R stops on ") + Why);
  }
  void Tick() {
    if (FFirst) {
      FFirst = false;
      SetTimer(FTimerWnd.Handle(), 1, 200);
    }
    FOut.push_back("R repeat " + FTime.At());
  }

  Log& FOut;
  const Clock& FTime;
  bool FFirst = true;
  TTickWindow FTimerWnd{[this] { Tick(); }};
};

class DrivenForm : public testing_util::ControlsTest {};

TEST_F(DrivenForm, MouseKeysAndTimersThroughTheInjectionApi) {
  Log out;
  Clock time;
  auto form = std::make_unique<TForm>();
  form->SetBounds(100, 100, 300, 200);
  auto* e1 = new TBlinkEntry(form.get(), Bounds(10, 10, 100, 24), "E1", out, time);
  auto* e2 = new TBlinkEntry(form.get(), Bounds(10, 50, 100, 24), "E2", out, time);
  auto* r = new TRepeatButton(form.get(), Bounds(150, 10, 60, 30), out, time);

  // t = 0: showing focuses E1 (its caret timer: 500, 1000 ...); the click focuses E2 (its
  // timer: 500, 1000 ...); the keys go to E2.
  form->Show();
  ASSERT_TRUE(e1->Focused());
  Desk().Click(*e2, 5, 5);
  ASSERT_TRUE(e2->Focused());
  Desk().TypeText(u"12\b3");
  EXPECT_EQ(e2->Text, u"13");
  EXPECT_EQ(e1->Text, u"");

  // 0 .. 1200: at 500 E1 (set first) finds itself unfocused and stops, then E2 blinks off; at
  // 1000 E2 blinks on.
  Desk().AdvanceTime(1200);
  EXPECT_EQ(out, (Log{"E1 caret stops @500", "E2 caret off @500", "E2 caret on @1000"}));
  out.clear();

  // t = 1200: Tab wraps from E2 to E1 (E1's timer: 1700, 2200 ...; E2's keeps 1500); the press
  // on R starts its repeats (first at 1700, then every 200 ms: 1900, 2100).
  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(e1->Focused());
  Desk().MouseDown(*r, mbLeft, 5, 5);
  Desk().AdvanceTime(1000);
  EXPECT_EQ(out, (Log{"E2 caret stops @1500", "E1 caret off @1700", "R repeat @1700",
                      "R repeat @1900", "R repeat @2100", "E1 caret on @2200"}));
  out.clear();

  // t = 2200: the pointer leaves R with the button still held, which stops the repeats; the
  // release over the form does not start them again. E1 blinks off at 2700.
  Desk().MouseMove(*form, 250, 150);
  Desk().MouseUp(*form, mbLeft, 250, 150);
  Desk().AdvanceTime(600);
  EXPECT_EQ(out, (Log{"R stops on leave", "E1 caret off @2700"}));
  Desk().TypeText(u"9");
  EXPECT_EQ(e1->Text, u"9");
  EXPECT_EQ(e2->Text, u"13");
  EXPECT_EQ(Desk().TimerCount(), 1) << "only E1's caret timer runs";

  form.reset();
  EXPECT_EQ(Desk().TimerCount(), 0) << "the owner deleted the controls and their timers";
}

}  // namespace
}  // namespace kyt

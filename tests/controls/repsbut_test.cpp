// TRepSpeedButton on the virtual clock: the start and repeat intervals, changes while held,
// leaving the button, design time, refused timers, a raising handler and deleting the held
// button.
#include <string>
#include <vector>

#include "controls/KYT_repsbut.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class RepSpeedButton : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 200, 120);
    Button = new TRepSpeedButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetBounds(20, 20, 40, 30);
    Button->SetCaption(u"+");
    Button->SetOnRepeatClick([this](TObject* s) {
      EXPECT_EQ(s, Button);
      Ticks.push_back(Clock);
    });
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Form->Show();
    Application().ProcessMessages();
  }
  void TearDown() override {
    Form.reset();
    ControlsTest::TearDown();
  }
  // Advances the virtual clock by Ms, one millisecond at a time, so that each tick is logged
  // with the time since the press.
  void Wait(Integer Ms) {
    for (Integer i = 0; i < Ms; ++i) {
      ++Clock;
      Desk().AdvanceTime(1);
    }
  }
  void Press() {
    Desk().AdvanceTime(1000);  // no double click with an earlier press
    Clock = 0;
    Desk().MouseDown(*Button, mbLeft, 10, 10);
  }
  void Release() { Desk().MouseUp(*Button, mbLeft, 10, 10); }
  std::unique_ptr<TForm> Form;
  TRepSpeedButton* Button = nullptr;
  std::vector<Integer> Ticks;
  Integer Clock = 0;
  int Clicks = 0;
};

TEST_F(RepSpeedButton, DefaultsAndLowerLimits) {
  EXPECT_EQ(Button->RepeatClickInterval(), 200);
  EXPECT_EQ(Button->StartClickInterval(), 500);
  Button->SetRepeatClickInterval(5);
  EXPECT_EQ(Button->RepeatClickInterval(), 10);
  Button->SetStartClickInterval(-3);
  EXPECT_EQ(Button->StartClickInterval(), 10);
  Button->SetStartClickInterval(777);
  EXPECT_EQ(Button->StartClickInterval(), 777);
  EXPECT_EQ(Desk().TimerCount(), 0);  // nothing held, nothing runs
}

TEST_F(RepSpeedButton, ShortPressFiresNoRepetition) {
  Press();
  Wait(499);
  Release();
  Wait(2000);
  EXPECT_TRUE(Ticks.empty());
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Desk().TimerCount(), 0);
}

TEST_F(RepSpeedButton, StartThenRepeatInterval) {
  Press();
  EXPECT_TRUE(Button->RepeatTimerEnabled());
  Wait(1100);
  // 500, then every 200 ms.
  EXPECT_EQ(Ticks, (std::vector<Integer>{500, 700, 900, 1100}));
  Release();
  EXPECT_FALSE(Button->RepeatTimerEnabled());
  Wait(1000);
  EXPECT_EQ(Ticks.size(), 4u);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Desk().TimerCount(), 0);
}

// The caption's accelerator holds the button as the left button does: one click at once, the
// repetitions while the key is held (its own auto-repeat clicks nothing more), none after the
// first tick that finds it released; a short tap is one click.
TEST_F(RepSpeedButton, AcceleratorHeldRepeats) {
  Button->SetCaption(u"&Up");
  struct Case {
    const char* Name;
    Integer Hold;  // ms the key is held; the keyboard repeats it every 30 ms meanwhile
    std::vector<Integer> Ticks;
  };
  const Case cases[] = {
      {"tap", 100, {}},
      {"held", 1100, {500, 700, 900, 1100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Ticks.clear();
    Clicks = 0;
    Clock = 0;
    Desk().KeyDown(VK_MENU);
    Desk().KeyDown('U');
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Button->RepeatTimerEnabled());
    for (Integer t = 0; t < c.Hold; t += 10) {
      Wait(10);
      if (Clock % 30 == 0) Desk().KeyDown('U');
    }
    Desk().KeyUp('U');
    Desk().KeyUp(VK_MENU);
    Wait(1000);
    EXPECT_EQ(Ticks, c.Ticks);
    EXPECT_EQ(Clicks, 1);
    EXPECT_FALSE(Button->RepeatTimerEnabled());
    EXPECT_EQ(Desk().TimerCount(), 0);
  }
}

TEST_F(RepSpeedButton, IntervalChangeWhileHeldRestartsAtOnce) {
  Press();
  Wait(600);  // tick at 500
  Button->SetRepeatClickInterval(50);
  Wait(160);  // restarted at 600: 650, 700, 750
  EXPECT_EQ(Ticks, (std::vector<Integer>{500, 650, 700, 750}));
  // A new start interval arms the first tick again: 760 + 100 = 860, then every 50.
  Button->SetStartClickInterval(100);
  Wait(150);
  EXPECT_EQ(Ticks, (std::vector<Integer>{500, 650, 700, 750, 860, 910}));
  Release();
}

TEST_F(RepSpeedButton, LeavingTheButtonStopsWithoutAClick) {
  Press();
  Wait(550);
  ASSERT_EQ(Ticks.size(), 1u);
  Desk().MouseMove(*Button, 100, 10);  // off the button, still held
  EXPECT_FALSE(Button->RepeatTimerEnabled());
  Wait(1000);
  EXPECT_EQ(Ticks.size(), 1u);
  Desk().MouseUp(*Button, mbLeft, 100, 10);
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(Desk().TimerCount(), 0);
  // Hovering over and off the button without a press releases nothing.
  bool up = false;
  Button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { up = true; };
  Desk().MouseMove(*Button, 10, 10);
  Desk().MouseMove(*Button, 100, 10);
  EXPECT_FALSE(up);
}

TEST_F(RepSpeedButton, DesignTimeChangesLeaveTheTimerAlone) {
  Press();
  Wait(600);  // tick at 500, next at 700
  Button->SetDesigning(true);
  Button->SetRepeatClickInterval(20);
  Button->SetStartClickInterval(30);
  Button->SetOnRepeatClick([this](TObject*) { Ticks.push_back(-Clock); });
  EXPECT_EQ(Button->RepeatClickInterval(), 20);
  EXPECT_EQ(Button->StartClickInterval(), 30);
  Wait(300);  // the old timing goes on: 700, 900
  EXPECT_EQ(Ticks, (std::vector<Integer>{500, -700, -900}));
  Button->SetDesigning(false);
  Release();
}

TEST_F(RepSpeedButton, RaisingHandlerGoesToTheApplication) {
  Button->SetName(u"Plus");
  Button->SetOnRepeatClick([this](TObject*) {
    Ticks.push_back(Clock);
    throw EKYTError(u"boom");
  });
  Press();
  Wait(700);
  EXPECT_EQ(Ticks, (std::vector<Integer>{500, 700}));
  ASSERT_EQ(Application().ExceptionLog().size(), 2u);
  EXPECT_EQ(Application().ExceptionLog()[0], u"boom");
  Release();
}

TEST_F(RepSpeedButton, RefusedTimer) {
  Button->SetName(u"Plus");
  Desk().SetRefuseTimers(true);
  // The press arrives through the message path: the error goes to the application.
  Press();
  Desk().SetRefuseTimers(false);
  ASSERT_EQ(Application().ExceptionLog().size(), 1u);
  EXPECT_EQ(Application().ExceptionLog()[0], u"Component \"Plus\": no timer available");
  Release();
  Application().ClearExceptionLog();
  // Directly: an interval change while held.
  Press();
  Desk().SetRefuseTimers(true);
  KYT_EXPECT_RAISES(Button->SetRepeatClickInterval(300), EKYTRepSpeedButton,
                    "Component \"Plus\": no timer available");
  Desk().SetRefuseTimers(false);
  Release();
}

TEST_F(RepSpeedButton, DeletingTheHeldButton) {
  Press();
  Wait(550);
  ASSERT_EQ(Ticks.size(), 1u);
  EXPECT_EQ(Desk().TimerCount(), 1);
  delete Button;
  Button = nullptr;
  EXPECT_EQ(Desk().TimerCount(), 0);
  Wait(1000);  // no tick reaches the deleted button
  EXPECT_EQ(Ticks.size(), 1u);
  Desk().MouseUp(TMouseButton::mbLeft, TPoint{130, 130});
}

// The button's corners on the form's surface (the button covers 20..59 x 20..49). Up, it has a
// raised edge: the outer line light at the top-left and dark at the bottom-right, the inner
// line highlight and shadow. Held, it looks sunken: a one-pixel shadow frame on every side, the
// face colour just inside it.
TEST_F(RepSpeedButton, PictureShowsTheHeldButtonSunken) {
  auto corners = [this] {
    const TBitmap& s = Desk().SurfaceOf(*Button);
    return std::vector<TColor>{s.GetPixel(20, 20), s.GetPixel(59, 49), s.GetPixel(21, 21),
                               s.GetPixel(58, 48)};
  };
  const std::vector<TColor> up{ColorToRGB(cl3DLight), ColorToRGB(cl3DDkShadow),
                               ColorToRGB(clBtnHighlight), ColorToRGB(clBtnShadow)};
  const std::vector<TColor> held{ColorToRGB(clBtnShadow), ColorToRGB(clBtnShadow),
                                 ColorToRGB(clBtnFace), ColorToRGB(clBtnFace)};
  EXPECT_EQ(corners(), up);
  Press();
  Application().ProcessMessages();
  testing_util::SavePicture(*Form, "repsbut_held");
  EXPECT_EQ(corners(), held);
  Release();
  Application().ProcessMessages();
  testing_util::SavePicture(*Form, "repsbut_up");
  EXPECT_EQ(corners(), up);
}

}  // namespace
}  // namespace kyt

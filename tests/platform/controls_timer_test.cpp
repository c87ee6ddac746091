// Hidden windows, timers on the virtual clock, the queue and its handling of exceptions.
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/timer_list.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Checks timers and the message queue through hidden windows whose messages go to lambdas. Time is
// virtual: AdvanceTime moves the clock and delivers the ticks that fall due on the way, posted
// messages wait for ProcessMessages, and SendMessage runs the handler before it returns.
// Exceptions leaving a handler end up at Application(), which logs them or passes them to
// OnException. The last test drives the timer list alone, with the clock passed in as a number.
class Timers : public testing_util::ControlsTest {};

// The ticks a hidden window receives, as "<timer id>@<ms since the start>".
struct TickLog {
  std::vector<std::string> Ticks;
  Cardinal Start = GetTickCount();
  // Declared last because the handler uses Ticks and Start: they exist before the window does and
  // outlive it on destruction. The lambda holds this, so a TickLog must stay where it was built.
  TAllocatedHWnd Window{[this](TMessage& M) {
    if (M.Msg == WM_TIMER) {
      Ticks.push_back(std::to_string(M.WParam) + "@" + std::to_string(GetTickCount() - Start));
      // One AdvanceTime may cover several ticks, so the clock has to stand at each tick's due time
      // while it is handled, not already at the end of the step.
      EXPECT_EQ(GetMessageTime(), GetTickCount()) << "a tick is handled at its own time";
    } else {
      M.Result = DefWindowProc(Window.Handle(), M.Msg, M.WParam, M.LParam);
    }
  }};
};

TEST_F(Timers, TwoIntervalsTickInTimeOrder) {
  // Timer 1 every 30 ms, timer 2 every 50 ms, both set at 0: worked by hand, timer 1 falls due
  // at 30, 60, 90, 120, 150 and timer 2 at 50, 100, 150; at 150 timer 1 comes first, as it
  // was set first.
  const std::vector<std::string> expected = {"1@30",  "2@50",  "1@60",  "1@90",
                                             "2@100", "1@120", "1@150", "2@150"};
  struct Split {
    const char* Name;
    std::vector<Cardinal> Steps;
  };
  // Each split adds up to 150 ms. The second stops the clock at 45, 55 and 150, the third at 30,
  // 50, 100 and 150, where a tick due exactly at the end of a step must still arrive within it.
  const Split splits[] = {{"in one step", {150}},
                          {"in steps that end between ticks", {45, 10, 95}},
                          {"in steps that end on ticks", {30, 20, 50, 50}}};
  for (const Split& s : splits) {
    SCOPED_TRACE(s.Name);
    TickLog log;
    ASSERT_EQ(SetTimer(log.Window.Handle(), 1, 30), 1u);
    ASSERT_EQ(SetTimer(log.Window.Handle(), 2, 50), 2u);
    for (Cardinal ms : s.Steps) Desk().AdvanceTime(ms);
    EXPECT_EQ(log.Ticks, expected);
    EXPECT_EQ(GetTickCount() - log.Start, 150u);
  }
}

TEST_F(Timers, ShortIntervalsRunAtTenMilliseconds) {
  TickLog log;
  // The 3 ms are raised to 10, so 35 ms bring three ticks; at 3 ms there would be eleven.
  SetTimer(log.Window.Handle(), 7, 3);
  Desk().AdvanceTime(35);
  EXPECT_EQ(log.Ticks, (std::vector<std::string>{"7@10", "7@20", "7@30"}));
}

TEST_F(Timers, SettingATimerAgainRestartsIt) {
  TickLog log;
  SetTimer(log.Window.Handle(), 1, 40);
  Desk().AdvanceTime(30);
  SetTimer(log.Window.Handle(), 1, 40);  // now due at 70, not 40
  // The clock ends at 80, after the tick at 70 and before the next one at 110.
  Desk().AdvanceTime(50);
  EXPECT_EQ(log.Ticks, (std::vector<std::string>{"1@70"}));
  EXPECT_TRUE(KillTimer(log.Window.Handle(), 1));
  EXPECT_FALSE(KillTimer(log.Window.Handle(), 1));
}

TEST_F(Timers, AHandlerCanKillItsTimer) {
  std::vector<Cardinal> ticks;
  // Captured by reference and filled in once the window exists; the handler reads it only on a
  // tick, and the timer is set after that.
  HWND h = 0;
  TAllocatedHWnd w([&](TMessage& M) {
    if (M.Msg != WM_TIMER) return;
    ticks.push_back(GetTickCount());
    if (ticks.size() == 2) KillTimer(h, M.WParam);
  });
  h = w.Handle();
  SetTimer(h, 1, 10);
  // Ten ticks would fit into 100 ms; the kill during the second one must stop the rest.
  Desk().AdvanceTime(100);
  EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(Timers, RefusedTimersGiveZero) {
  TickLog log;
  Desk().SetRefuseTimers(true);
  EXPECT_EQ(SetTimer(log.Window.Handle(), 1, 100), 0u);
  Desk().SetRefuseTimers(false);
  EXPECT_EQ(SetTimer(0, 1, 100), 0u) << "no window";
  EXPECT_EQ(SetTimer(log.Window.Handle(), 0, 100), 1u) << "identifier 0 still succeeds";
  // The 1 returned only signals success, as 0 would mean failure; the timer is still known by 0.
  // Had this call missed it, it would tick at 100 and 200 and the log would not be empty.
  KillTimer(log.Window.Handle(), 0);
  Desk().AdvanceTime(200);
  EXPECT_TRUE(log.Ticks.empty());
}

TEST_F(Timers, ReleasingTheWindowKillsItsTimers) {
  {
    TickLog log;
    SetTimer(log.Window.Handle(), 1, 10);
    SetTimer(log.Window.Handle(), 2, 20);
    EXPECT_EQ(Desk().TimerCount(), 2);
  }
  EXPECT_EQ(Desk().TimerCount(), 0);
  // A tick delivered now would call a handler whose TickLog is already destroyed.
  Desk().AdvanceTime(100);
}

TEST_F(Timers, AnExceptionOfATickGoesToHandleException) {
  Integer ticks = 0;
  TAllocatedHWnd w([&](TMessage& M) {
    // The count goes up before the throw, so the failing tick at 20 counts too: 10, 20, 30 and 40
    // make four.
    if (M.Msg == WM_TIMER && ++ticks == 2) throw EConvertError(u"bad tick");
  });
  SetTimer(w.Handle(), 1, 10);
  Desk().AdvanceTime(40);
  EXPECT_EQ(ticks, 4) << "the loop went on";
  EXPECT_EQ(Application().ExceptionLog(), std::vector<String>{u"bad tick"});
  KillTimer(w.Handle(), 1);
}

TEST_F(Timers, AnExceptionHandlerCanRethrow) {
  TAllocatedHWnd w([](TMessage& M) {
    if (M.Msg == WM_TIMER) throw EConvertError(u"bad tick");
  });
  std::vector<std::string> seen;
  Application().OnException = [&](TObject* Sender, const std::exception& E) {
    EXPECT_EQ(Sender, nullptr) << "a hidden window has no control";
    seen.push_back(E.what());
    // Rethrows the exception being handled, which works only because OnException is called while
    // it is still caught. It then leaves through AdvanceTime, and nothing is logged.
    throw;
  };
  SetTimer(w.Handle(), 1, 10);
  KYT_EXPECT_RAISES(Desk().AdvanceTime(10), EConvertError, "bad tick");
  EXPECT_EQ(seen, std::vector<std::string>{"bad tick"});
  EXPECT_TRUE(Application().ExceptionLog().empty());
  KillTimer(w.Handle(), 1);
  // The handler refers to the local list seen, so it must be removed before the test returns.
  Application().OnException = nullptr;
}

TEST_F(Timers, EAbortIsSilent) {
  TAllocatedHWnd w([](TMessage& M) {
    if (M.Msg == WM_USER) throw EAbort(u"stop");
  });
  PostMessage(w.Handle(), WM_USER, 0, 0);
  Application().ProcessMessages();
  EXPECT_TRUE(Application().ExceptionLog().empty());
}

TEST_F(Timers, MessagesForWindowsThatAreGoneAreDropped) {
  std::vector<UINT> got;
  auto w = std::make_unique<TAllocatedHWnd>([&](TMessage& M) { got.push_back(M.Msg); });
  const HWND h = w->Handle();
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(PostMessage(h, WM_USER, 0, 0));
  SetTimer(h, 3, 10);
  // Posts by hand the message that a due timer 3 would leave in the queue, so that KillTimer has a
  // waiting tick to remove; only WM_USER is then delivered.
  EXPECT_TRUE(PostMessage(h, WM_TIMER, 3, 0));
  EXPECT_TRUE(KillTimer(h, 3)) << "the tick already queued goes with the timer";
  Application().ProcessMessages();
  EXPECT_EQ(got, std::vector<UINT>{WM_USER});
  EXPECT_TRUE(PostMessage(h, WM_USER + 1, 0, 0));
  // WM_USER + 1 is still queued here. Its handler goes with the window, so the message must be
  // dropped rather than delivered.
  w.reset();
  EXPECT_FALSE(IsWindow(h));
  Application().ProcessMessages();
  EXPECT_EQ(got, std::vector<UINT>{WM_USER});
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
}

TEST_F(Timers, SendMessageReturnsTheResultAndCatches) {
  TAllocatedHWnd w([](TMessage& M) {
    if (M.Msg == WM_USER) M.Result = static_cast<LRESULT>(M.WParam + M.LParam);
    if (M.Msg == WM_USER + 1) throw EConvertError(u"sent");
  });
  EXPECT_EQ(SendMessage(w.Handle(), WM_USER, 40, 2), 42);
  // The exception is caught before SendMessage returns, so the caller gets 0 and the error is
  // found in the log.
  EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(Application().ExceptionLog(), std::vector<String>{u"sent"});
}

TEST_F(Timers, MessageBeepIsRecorded) {
  MessageBeep(0xFFFF);
  MessageBeep(0x30);
  EXPECT_EQ(Desk().BeepLog(), (std::vector<UINT>{0xFFFF, 0x30}));
}

// A component that holds a hidden window and its timer from the constructor on.
class TTimed : public TCustomControl {
 public:
  TTimed(TComponent* Owner, TWinControl* Parent, bool FailLate) : TCustomControl(Owner) {
    SetParent(Parent);
    if (SetTimer(FTimerWnd.Handle(), 1, 500) == 0)
      throw EInvalidOperation(u"Component \"" + Name() + u"\": no timer available");
    // Thrown with the timer already running, unlike the throw above. The destructor of TTimed does
    // not run for an unfinished object; its members and base class are destroyed instead.
    if (FailLate) throw EConvertError(u"late");
  }

 private:
  // As a member it is complete before the constructor's body starts, so a throw there still
  // releases the window and, with it, the timer.
  TAllocatedHWnd FTimerWnd{[](TMessage&) {}};
};

TEST_F(Timers, AConstructorThatRaisesLeavesNothingBehind) {
  TForm owner;
  const Integer windows = Desk().WindowCount();
  owner.Show();
  const Integer shown = Desk().WindowCount();
  Desk().SetRefuseTimers(true);
  KYT_EXPECT_RAISES(new TTimed(&owner, &owner, false), EInvalidOperation,
                    "Component \"\": no timer available");
  Desk().SetRefuseTimers(false);
  KYT_EXPECT_RAISES(new TTimed(&owner, &owner, true), EConvertError, "late");
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(owner.ControlCount(), 0);
  EXPECT_EQ(Desk().WindowCount(), shown) << "hidden windows and child windows are released";
  EXPECT_EQ(Desk().TimerCount(), 0);
  owner.Hide();
  // Shows that WindowCount does notice the form's windows, so the equal counts above mean
  // something.
  EXPECT_GT(shown, windows);
}

TEST(TimerList, DueTimersComeEarliestFirstThenInTheOrderSet) {
  // Set at clock 0: (1, id 7) every 30 ms, (2, id 7) every 20 ms, (1, id 8) every 20 ms, then
  // (1, id 7) set again at 10 with 40 ms. Due times worked by hand: (1,7) 50, (2,7) 20, (1,8) 20.
  // By 60 the order is (2,7) at 20 and (1,8) at 20 (set in that order), then (1,7) at 50; a
  // display backend moves each taken timer past the clock, so none comes twice.
  TTimerList list;
  list.Start(1, 7, 30, 0);
  list.Start(2, 7, 20, 0);
  list.Start(1, 8, 20, 0);
  // Replaces the entry for window 1, id 7 instead of adding a fourth; it is now due at 10 + 40 =
  // 50.
  list.Start(1, 7, 40, 10);
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.EarliestDue(), std::optional<UInt64>(20));
  EXPECT_EQ(list.NextDue(19), nullptr);
  std::vector<std::string> order;
  // NextDue leaves the timer in the list, so the loop ends only because the body moves Due past
  // 60: 2/7 goes 20, 40, 60, 80.
  while (TTimerList::TTimer* t = list.NextDue(60)) {
    order.push_back(std::to_string(t->Wnd) + "/" + std::to_string(t->Id) + "@" +
                    std::to_string(t->Due));
    while (t->Due <= 60) t->Due += t->Interval;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"2/7@20", "1/8@20", "1/7@50"}));
  // Next due after the catch-up: (2,7) 80, (1,8) 80, (1,7) 90.
  EXPECT_EQ(list.EarliestDue(), std::optional<UInt64>(80));
  // Drops both timers of window 1, ids 7 and 8; id 7 of window 2 is a separate timer and stays.
  list.StopWindow(1);
  EXPECT_EQ(list.Count(), 1u);
  list.Stop(2, 7);
  EXPECT_EQ(list.EarliestDue(), std::nullopt);
}

}  // namespace
}  // namespace kyt

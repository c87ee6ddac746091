// A person played from the program's own thread: steps run from a timer, so that they go on
// inside the modal loops and menus the earlier steps opened.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "tests/x11/x11_test_util.h"

namespace kyt::testing_util {

// Plays steps from a 20 ms timer: each waits until its condition holds and the screen has had
// 100 ms to show what changed, then acts. A step that waits for more than 10 s fails the test
// and cancels the modal form, so that the test ends.
class TPerson {
 public:
  struct TStep {
    const char* Name;
    std::function<bool()> Ready;
    std::function<void()> Act;
  };
  explicit TPerson(std::vector<TStep> Steps) : FSteps(std::move(Steps)) {
    SetTimer(FWnd.Handle(), 1, 20);
  }
  ~TPerson() { KillTimer(FWnd.Handle(), 1); }
  TPerson(const TPerson&) = delete;
  TPerson& operator=(const TPerson&) = delete;
  bool Done() const { return FNext == FSteps.size(); }

 private:
  void Tick() {
    if (Done()) return;
    const TStep& s = FSteps[FNext];
    const auto now = Clock::now();
    if (!s.Ready()) {
      FReadySince.reset();
      if (now - FStepStart > std::chrono::seconds(10)) {
        ADD_FAILURE() << "step \"" << s.Name << "\" never became ready";
        FNext = FSteps.size();
        if (TForm* f = Screen().ActiveForm(); f != nullptr && f->Modal())
          f->SetModalResult(mrCancel);
      }
      return;
    }
    if (!FReadySince) FReadySince = now;
    if (now - *FReadySince < std::chrono::milliseconds(100)) return;
    ++FNext;
    FReadySince.reset();
    FStepStart = now;
    s.Act();
  }
  std::vector<TStep> FSteps;
  std::size_t FNext = 0;
  Clock::time_point FStepStart = Clock::now();
  std::optional<Clock::time_point> FReadySince;
  TAllocatedHWnd FWnd{[this](TMessage& M) {
    if (M.Msg == WM_TIMER) Tick();
  }};
};

}  // namespace kyt::testing_util

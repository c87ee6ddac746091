// Test helpers: what a person does, step by step, while nested message loops wait for them.
// The steps run one at a time, one at each round of whatever nested loop runs then (a menu's,
// a modal form's or one the test waits in), on a headless backend that says a person sits in
// front of it, so that menus open their windows and modal forms wait.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/responders.h"

namespace kyt::testing_util {

// A headless backend that says a person sits in front of it: menus open their windows and
// ShowModal waits in a loop.
class TPersonBackend : public THeadlessBackend {
 public:
  bool Interactive() const override { return true; }
};

// Installs a person backend for its lifetime (no window may exist then) with a short loop
// limit, so that a loop that does not end fails soon; the headless backend comes back after.
class TPersonAtTheDesk {
 public:
  TPersonAtTheDesk() : FLimit(Application().LoopLimit()) {
    SetBackend(std::make_unique<TPersonBackend>());
    HeadlessBackend().MouseMove(TPoint{1900, 1070});
    Application().SetLoopLimit(50);
  }
  ~TPersonAtTheDesk() {
    Application().SetLoopLimit(FLimit);
    SetBackend(std::make_unique<THeadlessBackend>());
  }
  TPersonAtTheDesk(const TPersonAtTheDesk&) = delete;
  TPersonAtTheDesk& operator=(const TPersonAtTheDesk&) = delete;

 private:
  Integer FLimit;
};

// The steps of a person, taken one per round of the nested loops; Done() once all ran.
class TPersonScript {
 public:
  explicit TPersonScript(std::vector<std::function<void()>> Steps)
      : FSteps(std::move(Steps)), FPlay([this](Integer) {
          if (FNext < FSteps.size()) FSteps[FNext++]();
        }) {}
  bool Done() const { return FNext >= FSteps.size(); }
  std::size_t Taken() const { return FNext; }
  // Waits in a nested loop until every step ran and Finished() holds; a loop that does not end
  // (a menu or modal form that stays open) fails the test. False then.
  bool PlayUntil(const std::function<bool()>& Finished) {
    try {
      Application().ProcessMessagesUntil([&] { return Done() && Finished(); });
    } catch (const EMessageLoopLimit&) {
      ADD_FAILURE() << "a loop did not end (" << Taken() << " steps taken)";
      return false;
    }
    return true;
  }

 private:
  std::vector<std::function<void()>> FSteps;
  std::size_t FNext = 0;
  TScopedLoopResponder FPlay;
};

// What happens to a form while something waits on it (its menu is open, its modal loop runs).
enum TFormGoes : std::uint8_t {
  fgNothing,          // nothing (a menu stays open, and the keys run its item)
  fgWindowDestroyed,  // another program destroys its window ("xdotool windowclose")
  fgCloseRequest,     // the window manager's close button or Alt+F4
  fgClose,            // the program calls Close
  fgHide,             // the program calls Hide
  fgDelete,           // the program deletes it
  fgFree,             // Close, and its OnClose says caFree
  fgRelease           // the program calls Release
};
inline const char* const kFormGoesNames[] = {
    "nothing", "window destroyed", "close request", "Close", "Hide", "delete", "caFree", "Release"};
// Does to F what Goes says (fgFree: Close, the form's OnClose says caFree) and handles what
// that queued.
inline void MakeTheFormGo(TForm& F, TFormGoes Goes) {
  switch (Goes) {
    case fgNothing:
      break;
    case fgWindowDestroyed:
    case fgCloseRequest: {
      TInputEvent e;
      e.Kind = Goes == fgWindowDestroyed ? ikWindowDestroyed : ikCloseRequest;
      e.Wnd = F.Handle();
      PostInputEvent(e);
      break;
    }
    case fgClose:
    case fgFree:
      F.Close();
      break;
    case fgHide:
      F.Hide();
      break;
    case fgDelete:
      delete &F;
      break;
    case fgRelease:
      F.Release();
      break;
  }
  Application().ProcessMessages();
}

// The menu windows on screen.
inline Integer VisibleMenuWindows() {
  Integer n = 0;
  for (Integer i = 0; i < Screen().FormCount(); ++i)
    if (Screen().Forms(i)->ClassName() == u"TMenuWindow" && Screen().Forms(i)->Visible()) ++n;
  return n;
}

// What a person sees of the menus around a step that makes something go while a menu is open.
struct TMenuGoing {
  Integer Before = -1;  // menu windows shown before the step
  Integer After = -1;   // and after it
  bool Ended = false;   // the step ran
  // The step: Goes runs while the menu is open; Down and Enter follow, which run an item of a
  // menu still open.
  std::function<void()> Step(std::function<void()> Goes) {
    return [this, Goes] {
      Before = VisibleMenuWindows();
      Goes();
      Application().ProcessMessages();
      After = VisibleMenuWindows();
      HeadlessBackend().PressKey(VK_DOWN);
      HeadlessBackend().PressKey(VK_RETURN);
      Application().ProcessMessages();
      Ended = true;
    };
  }
};

}  // namespace kyt::testing_util

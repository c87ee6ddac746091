// The form a popup menu belongs to when the program pops it up: the form of the innermost
// handler that runs, inside the innermost nested loop, else the active form. A form's own
// handlers (OnShow, OnHide, OnClose, OnCloseQuery), a timer that a control keeps and a chosen
// menu item's OnClick count as handlers of their form, so that the menu closes without a choice
// when that form goes, whichever form is active.
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/buttons.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/messages.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/menu_form_cases.h"
#include "tests/support/person_script.h"
#include "tests/support/source_tree.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

using namespace testing_util;  // NOLINT: the helpers and the TFormGoes enumerators

class ActingForm : public testing_util::ControlsTest {};

// The handler that pops the menu up, on the form F.
enum THandlerKind : std::uint8_t {
  hkOnShow,        // F's OnShow, as F is shown (or shown modally)
  hkOnHide,        // F's OnHide, as the program hides F
  hkOnClose,       // F's OnClose, as the program closes F
  hkOnCloseQuery,  // F's OnCloseQuery, as the program closes F
  hkControlTimer,  // the tick of a timer that a control of F keeps (AllocateHWnd for it)
  hkProgramTimer,  // the tick of a timer of the program's own (F is the active form)
  hkMenuItem       // the OnClick of an item of a menu a control timer of F popped up
};

struct THandlerCase {
  const char* Name;
  THandlerKind Kind;
  // A form's own handler, a control's timer and a menu item that it runs run inside a handler
  // of F (or of a control on it): F may not be deleted then (a control must not be deleted
  // inside its own handler; Release waits for it, and caFree covers that path).
  bool InAHandlerOfTheForm;
};

// For every handler kind, the form's role and every way the form goes while the menu the
// handler popped up is open: the menu closes at once without a choice (Down and Enter pressed
// after it run no item), a modal form's ShowModal returns mrCancel, the form is hidden or gone,
// and the application terminates with its main form. For a second form, the main form is the
// active one when the handler runs (the program's timer excepted, which acts for the active
// form: there the second form is active).
TEST_F(ActingForm, EveryHandlerKindsMenuGoesWithItsForm) {
  TPersonAtTheDesk desk;
  const THandlerCase handlers[] = {
      {"OnShow", hkOnShow, true},
      {"OnHide", hkOnHide, true},
      {"OnClose", hkOnClose, true},
      {"OnCloseQuery", hkOnCloseQuery, true},
      {"a control's timer", hkControlTimer, true},
      {"the program's timer", hkProgramTimer, false},
      {"a menu item", hkMenuItem, true},
  };
  for (const THandlerCase& h : handlers) {
    for (auto role : {frSecond, frModal, frMain}) {
      for (auto goes :
           {fgWindowDestroyed, fgCloseRequest, fgClose, fgHide, fgDelete, fgFree, fgRelease}) {
        if (goes == fgDelete && h.InAHandlerOfTheForm) continue;
        // While OnShow runs, the form's window is not on the screen yet: neither a window
        // manager nor another program can close it.
        if (h.Kind == hkOnShow && (goes == fgWindowDestroyed || goes == fgCloseRequest)) continue;
        SCOPED_TRACE(std::string(h.Name) + ", " + kFormRoleNames[role] + ", " +
                     kFormGoesNames[goes]);
        if (Application().Terminated()) Application().Run();
        auto* main = new TForm();
        main->SetBounds(0, 0, 300, 200);
        TForm* form = main;
        if (role != frMain) {
          form = new TForm();
          form->SetBounds(400, 0, 500, 300);
        }
        auto* memo = PutOn<TMemo>(*form, Bounds(10, 10, 200, 100));
        TFreeWatch mainGone(main), formGone(form);
        Log out;
        // The menu the handler pops up, and the one whose item does (nothing owns either).
        TPopupMenu menu, first;
        AddLoggingMenuItems(menu.Items(), {u"&Open", u"&Save"}, out);
        auto popup = [&menu] { menu.Popup(450, 50); };
        auto* item = new TMenuItem();
        item->SetCaption(u"&First");
        item->OnClick = [&](TObject*) { popup(); };
        first.Items().Add(item);
        bool armed = true;
        auto once = [&armed, &popup] {
          if (!armed) return;
          armed = false;
          popup();
        };
        if (h.Kind == hkOnShow) form->OnShow = [&](TObject*) { once(); };
        if (h.Kind == hkOnHide) form->OnHide = [&](TObject*) { once(); };
        if (h.Kind == hkOnCloseQuery) form->OnCloseQuery = [&](TObject*, bool&) { once(); };
        form->OnClose = [&](TObject*, TCloseAction& a) {
          if (h.Kind == hkOnClose) once();
          if (goes == fgFree) a = caFree;
        };
        TAllocatedHWnd controlTimer(
            [&](TMessage& M) {
              if (M.Msg != WM_TIMER) return;
              KillTimer(controlTimer.Handle(), 1);
              if (h.Kind == hkMenuItem) {
                first.Popup(450, 50);
              } else {
                once();
              }
            },
            memo);
        TAllocatedHWnd programTimer([&](TMessage& M) {
          if (M.Msg != WM_TIMER) return;
          KillTimer(programTimer.Handle(), 1);
          once();
        });
        auto fire = [](HWND Timer) {
          SetTimer(Timer, 1, 100);
          HeadlessBackend().AdvanceTime(100);
        };
        if (role != frMain) main->Show();
        if (role == frSecond && h.Kind != hkOnShow) {
          form->Show();
          // The main form is the active one, unless the program's timer is to act for F.
          if (h.Kind != hkProgramTimer) HeadlessBackend().Click(*main, 5, 5);
        }
        if (role == frMain && h.Kind != hkOnShow) main->Show();

        TModalResult result = mrNone;
        std::vector<std::function<void()>> steps;
        if (role == frModal) steps.push_back([&] { result = form->ShowModal(); });
        switch (h.Kind) {
          case hkOnShow:
            if (role != frModal) steps.push_back([&] { form->Show(); });
            break;
          case hkOnHide:
            steps.push_back([&] { form->Hide(); });
            break;
          case hkOnClose:
          case hkOnCloseQuery:
            steps.push_back([&] { form->Close(); });
            break;
          case hkControlTimer:
            steps.push_back([&] { fire(controlTimer.Handle()); });
            break;
          case hkProgramTimer:
            steps.push_back([&] { fire(programTimer.Handle()); });
            break;
          case hkMenuItem:
            steps.push_back([&] { fire(controlTimer.Handle()); });
            steps.push_back([] {
              HeadlessBackend().PressKey(VK_DOWN);
              HeadlessBackend().PressKey(VK_RETURN);
            });
            break;
        }
        // Inside the menu's loop: the form goes, then Down and Enter.
        TMenuGoing menus;
        steps.push_back(menus.Step([&] { MakeTheFormGo(*form, goes); }));
        TPersonScript(std::move(steps)).PlayUntil([&] { return menus.Ended; });
        Application().ProcessMessages();
        EXPECT_TRUE(menus.Ended);
        EXPECT_EQ(menus.Before, 1);
        EXPECT_EQ(menus.After, 0);
        EXPECT_EQ(out, Log{});
        EXPECT_EQ(VisibleMenuWindows(), 0);
        EXPECT_EQ(formGone.Freed(), goes == fgDelete || goes == fgFree || goes == fgRelease);
        if (!formGone.Freed()) {
          EXPECT_FALSE(form->Visible());
        }
        if (role == frModal) EXPECT_EQ(result, mrCancel);
        // The main form hidden (by the program, or by the hiding its OnHide ran in before a
        // Release deletes it) leaves the application running; closed or deleted while shown, it
        // terminates it.
        const bool hiddenFirst = goes == fgHide || (goes == fgRelease && h.Kind == hkOnHide);
        const bool closesIt = !hiddenFirst || h.Kind == hkOnClose || h.Kind == hkOnCloseQuery;
        EXPECT_EQ(Application().Terminated(), role == frMain && closesIt);
        if (Application().Terminated()) Application().Run();
        if (!formGone.Freed() && form != main) delete form;
        if (!mainGone.Freed()) delete main;
        Application().ProcessMessages();
        if (Application().Terminated()) Application().Run();
      }
    }
  }
}

// The form's own events in the table above are every event TForm declares (forms.h); a new one
// fails here until the table holds it. The events TForm inherits are those of every control:
// the ones a message fires (a click, a key, the focus) run inside the control's message
// handler; the ones a call of the program fires (OnResize of a SetBounds) run inside that
// call and act for the form of the handler that made it, else the active form.
TEST_F(ActingForm, TheTableHoldsEveryEventOfTheForm) {
  std::ifstream in(testing_util::SourceTop() / "platform/controls/forms.h");
  std::string line;
  bool inForm = false;
  std::set<std::string> declared;
  const std::regex event(R"(^\s+T\w*Event (On\w+);)");
  while (std::getline(in, line)) {
    if (line.rfind("class TForm ", 0) == 0) inForm = true;
    if (line.rfind("class TApplication ", 0) == 0) inForm = false;
    std::smatch m;
    if (inForm && std::regex_search(line, m, event)) declared.insert(m[1].str());
  }
  EXPECT_EQ(declared, (std::set<std::string>{"OnShow", "OnHide", "OnClose", "OnCloseQuery"}));
}

// A dialog shown with ShowModal from a button's OnClick on the main form: the menu that the
// dialog's button pops up, or that the program pops up while the dialog waits, belongs to the
// dialog (the innermost handler's form, or the active form inside the dialog's loop), not to the
// main form whose button's handler still runs around the dialog. Closing the dialog closes it.
TEST_F(ActingForm, TheInnermostHandlersFormIsTheActingOne) {
  TPersonAtTheDesk desk;
  for (const bool byTheDialogsButton : {true, false}) {
    SCOPED_TRACE(byTheDialogsButton ? "the dialog's button pops it up"
                                    : "the program pops it up while the dialog waits");
    TForm main;
    main.SetBounds(0, 0, 300, 200);
    auto* open = PutOn<TButton>(main, Bounds(10, 10, 80, 25));
    TForm dialog;
    dialog.SetBounds(400, 0, 300, 200);
    auto* pop = PutOn<TButton>(dialog, Bounds(10, 10, 80, 25));
    Log out;
    TPopupMenu menu;
    AddLoggingMenuItems(menu.Items(), {u"&Open", u"&Save"}, out);
    pop->OnClick = [&menu](TObject*) { menu.Popup(450, 50); };
    TModalResult result = mrNone;
    open->OnClick = [&](TObject*) { result = dialog.ShowModal(); };
    main.Show();
    TMenuGoing menus;
    TPersonScript script({
        [&] { HeadlessBackend().Click(*open, 5, 5); },
        [&] {
          if (byTheDialogsButton) {
            HeadlessBackend().Click(*pop, 5, 5);
          } else {
            menu.Popup(450, 50);
          }
        },
        menus.Step([&] { dialog.Close(); }),
    });
    script.PlayUntil([&] { return menus.Ended; });
    Application().ProcessMessages();
    EXPECT_EQ(menus.Before, 1);
    EXPECT_EQ(menus.After, 0);
    EXPECT_EQ(out, Log{});
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(main.Visible());
    main.Hide();
  }
}

}  // namespace
}  // namespace kyt

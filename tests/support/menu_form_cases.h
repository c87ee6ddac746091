// Test helpers: popup menus that a person has open while their form goes. A table of every way
// a menu opens (given by the test) x every way its form goes x the form's role (a second form,
// a modal form, the main form), played on a headless backend that says a person sits in front
// of it, so that menus open their windows and nested loops.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/responders.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/person_script.h"

namespace kyt::testing_util {

// Makes every leaf item of the menu write its caption into Out when it runs (before what it
// did so far).
inline void LogItemsThatRun(TMenuItem& Parent, Log& Out) {
  for (Integer i = 0; i < Parent.Count(); ++i) {
    TMenuItem* item = Parent.Items(i);
    if (item->Count() > 0) {
      LogItemsThatRun(*item, Out);
      continue;
    }
    TNotifyEvent run = item->OnClick;
    const std::string name = StringToUtf8(item->Caption());
    item->OnClick = [run, name, &Out](TObject* Sender) {
      Out.push_back(name);
      if (run) run(Sender);
    };
  }
}

// How a menu opens on a form: Build puts on F what opens it (controls, menus whose leaf items
// write their captions into Out when they run) and gives the steps that open it (the first runs
// in the loop the form waits in and opens the menu; the others run inside the menu's loop, a
// submenu opening, say), the keys that then run a leaf item of the open menu and that item's
// caption. Keep holds what must outlive the form (a menu nothing owns).
struct TMenuOpening {
  std::vector<std::function<void()>> Steps;
  std::function<void()> ChooseKeys;
  std::string Chosen;
  std::shared_ptr<void> Keep;
};
struct TMenuOpener {
  const char* Name;
  std::function<TMenuOpening(TForm& F, Log& Out)> Build;
  // Whether the menu is open inside a handler of a control of the form (its right click, a
  // button's OnClick): the form may then not be deleted (a control must not be deleted inside
  // its own handler; Release, as caFree does, waits for it), so that way is left out.
  bool InAControlsHandler = true;
};

enum TFormRole : std::uint8_t { frSecond, frModal, frMain };
inline const char* const kFormRoleNames[] = {"second form", "modal form", "main form"};

// For every opener, way and role: the menu closes at once with its form, without a choice (the
// keys pressed after it run no item), a modal form's ShowModal returns mrCancel, the form is
// hidden or gone, and the application terminates with its main form (hidden, the main form
// stays the program's). First, for a second form that stays, the keys run the item. No window
// may exist when it is called.
inline void CheckMenusGoWithTheirForm(const std::vector<TMenuOpener>& Openers) {
  TPersonAtTheDesk desk;
  for (const TMenuOpener& o : Openers) {
    for (auto role : {frSecond, frModal, frMain}) {
      for (auto goes : {fgNothing, fgWindowDestroyed, fgCloseRequest, fgClose, fgHide, fgDelete,
                        fgFree, fgRelease}) {
        if (goes == fgDelete && o.InAControlsHandler) continue;
        if (goes == fgNothing && role != frSecond) continue;
        SCOPED_TRACE(std::string(o.Name) + ", " + kFormRoleNames[role] + ", " +
                     kFormGoesNames[goes]);
        if (Application().Terminated()) Application().Run();
        auto* main = new TForm();
        main->SetBounds(0, 0, 300, 200);
        ASSERT_EQ(Application().MainForm(), main);
        TForm* form = main;
        if (role != frMain) {
          form = new TForm();
          form->SetBounds(400, 0, 500, 300);
        }
        TFreeWatch mainGone(main), formGone(form);
        Log out;
        TMenuOpening opening = o.Build(*form, out);
        if (goes == fgFree) form->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        main->Show();
        if (role == frSecond) form->Show();
        std::size_t round = 0;
        Integer menusAfter = -1;
        bool ended = false;
        TScopedLoopResponder play([&](Integer) {
          if (round < opening.Steps.size()) {
            opening.Steps[round++]();
            return;
          }
          if (round > opening.Steps.size()) return;
          ++round;
          MakeTheFormGo(*form, goes);
          menusAfter = VisibleMenuWindows();
          // A menu still open would take these keys and run an item.
          opening.ChooseKeys();
          Application().ProcessMessages();
          ended = true;
        });
        try {
          if (role == frModal) {
            EXPECT_EQ(form->ShowModal(), mrCancel);
          } else {
            Application().ProcessMessagesUntil([&] { return ended; });
          }
        } catch (const EMessageLoopLimit&) {
          ADD_FAILURE() << "a loop did not end";
        }
        Application().ProcessMessages();
        const bool stays = goes == fgNothing;
        EXPECT_TRUE(ended);
        EXPECT_EQ(menusAfter > 0, stays);
        EXPECT_GE(menusAfter, 0);
        EXPECT_EQ(out, stays ? Log{opening.Chosen} : Log{});
        EXPECT_EQ(VisibleMenuWindows(), 0);
        EXPECT_EQ(formGone.Freed(), goes == fgDelete || goes == fgFree || goes == fgRelease);
        if (!formGone.Freed()) {
          EXPECT_EQ(form->Visible(), stays);
        }
        EXPECT_EQ(Application().Terminated(), role == frMain && goes != fgHide && !stays);
        if (Application().Terminated()) Application().Run();
        if (!formGone.Freed() && form != main) delete form;
        if (!mainGone.Freed()) delete main;
        Application().ProcessMessages();
        if (Application().Terminated()) Application().Run();
      }
    }
  }
}

}  // namespace kyt::testing_util

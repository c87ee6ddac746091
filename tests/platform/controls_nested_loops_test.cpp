// Nested message loops that wait for the person (a modal form, a popup menu, the open and colour
// dialogs' forms) end when their form goes (hidden, closed by the program, its close button or
// its window destroyed, released, deleted, with its owner) or the application terminates, and
// the code around them touches nothing that went. The class check takes its scope from the
// suite's sources: every call of a loop routine (ProcessMessagesUntil, ShowModal, Popup) in the
// libraries is listed with the test that covers it, and every hidden window a timer runs on
// with the control it runs for.
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/person_script.h"
#include "tests/support/source_tree.h"
#include "tests/support/tab_ways.h"
#include "tests/support/test_paths.h"

namespace kyt {
namespace {

using namespace testing_util;  // NOLINT: the helpers and the TFormGoes enumerators

class NestedLoops : public testing_util::ControlsTest {};

enum TLoop : std::uint8_t {
  lpShowModal,    // a dialog form (owned by the form O) shown with ShowModal
  lpMenu,         // a menu the program popped up while O is the active form
  lpOpenDialog,   // TOpenDialog.Execute (the dialog owned by O, O its parent window)
  lpColorDialog,  // TColorDialog.Execute (likewise)
};
// How the loop's form goes: what happens to the form itself (Goes), or else (Else).
enum TElse : std::uint8_t {
  elNothing,
  elOwnerDeleted,  // the program deletes O, which owns the dialog (and the dialog form)
  elTerminate,     // Application().Terminate()
  elMainClosed     // the main form closes
};
struct TWay {
  const char* Name;
  TFormGoes Goes;
  TElse Else;
};
const TWay kWays[] = {{"hidden", fgHide, elNothing},
                      {"closed", fgClose, elNothing},
                      {"its close button", fgCloseRequest, elNothing},
                      {"its window destroyed", fgWindowDestroyed, elNothing},
                      {"released", fgRelease, elNothing},
                      {"deleted", fgDelete, elNothing},
                      {"its owner form deleted", fgNothing, elOwnerDeleted},
                      {"the application terminates", fgNothing, elTerminate},
                      {"the main form closed", fgNothing, elMainClosed}};

// A main form, the form O (shown after it, so active) and a dialog form that O owns.
struct TOwnerScene {
  TForm Main;
  TForm* Owner = new TForm();
  TForm* Dialog = new TForm(Owner);
  TFreeWatch OwnerGone{Owner};
  TOwnerScene() {
    Main.SetBounds(0, 0, 200, 100);
    Owner->SetBounds(300, 0, 400, 300);
    Dialog->SetBounds(350, 50, 200, 100);
  }
  void Show() {
    Main.Show();
    Owner->Show();
  }
  ~TOwnerScene() {
    if (!OwnerGone.Freed()) delete Owner;
    Main.Hide();
  }
};

// For every loop and every way its form goes: the loop ends within the step that made its form
// go, without a choice (ShowModal gives mrCancel, Execute false, no menu item runs), its form is
// hidden or gone, and only the ways of the whole application terminate it.
TEST_F(NestedLoops, EveryLoopEndsWhenItsFormGoesOrTheApplicationTerminates) {
  TPersonAtTheDesk desk;
  static const char* const kLoops[] = {"ShowModal", "a popup menu", "the open dialog",
                                       "the colour dialog"};
  for (auto loop : {lpShowModal, lpMenu, lpOpenDialog, lpColorDialog}) {
    for (const TWay& way : kWays) {
      // The menu's form is O itself.
      if (loop == lpMenu && way.Else == elOwnerDeleted) continue;
      SCOPED_TRACE(std::string(kLoops[loop]) + ", " + way.Name);
      if (Application().Terminated()) Application().Run();
      TOwnerScene scene;
      TForm* owner = scene.Owner;
      auto* open = new TOpenDialog(owner);
      open->SetInitialDir(Utf8ToString(KYT_TEST_DATA_DIR));
      auto* colour = new TColorDialog(owner);
      Log out;
      TPopupMenu menu;
      AddLoggingMenuItems(menu.Items(), {u"&Open", u"&Save"}, out);
      scene.Show();

      bool returned = false, accepted = true;
      TModalResult result = mrNone;
      TForm* loopForm = nullptr;
      std::unique_ptr<TFreeWatch> loopFormGone;
      Integer menusAfter = -1;
      TPersonScript script({
          [&] {
            switch (loop) {
              case lpShowModal:
                result = scene.Dialog->ShowModal();
                break;
              case lpMenu:
                menu.Popup(450, 50);
                break;
              case lpOpenDialog:
                accepted = open->Execute(owner->Handle());
                break;
              case lpColorDialog:
                accepted = colour->Execute(owner->Handle());
                break;
            }
            returned = true;
          },
          [&] {
            loopForm = loop == lpMenu ? owner : Screen().ActiveForm();
            ASSERT_NE(loopForm, nullptr);
            loopFormGone = std::make_unique<TFreeWatch>(loopForm);
            if (loop == lpMenu) {
              ASSERT_EQ(VisibleMenuWindows(), 1);
            } else {
              ASSERT_NE(loopForm, owner);
            }
            MakeTheFormGo(*loopForm, way.Goes);
            switch (way.Else) {
              case elNothing:
                break;
              case elOwnerDeleted:
                delete owner;
                break;
              case elTerminate:
                Application().Terminate();
                break;
              case elMainClosed:
                scene.Main.Close();
                break;
            }
            Application().ProcessMessages();
            menusAfter = VisibleMenuWindows();
            // A menu still open would take these keys and run an item; a dialog, OK.
            HeadlessBackend().PressKey(VK_DOWN);
            HeadlessBackend().PressKey(VK_RETURN);
          },
      });
      script.PlayUntil([&] { return returned; });
      Application().ProcessMessages();
      EXPECT_TRUE(returned);
      EXPECT_EQ(menusAfter, 0);
      // The dialogs' forms go with their loops; O, the menu's form, stays while the application
      // terminates.
      ASSERT_NE(loopFormGone, nullptr);
      const bool terminates = way.Else == elTerminate || way.Else == elMainClosed;
      EXPECT_EQ(!loopFormGone->Freed() && loopForm->Visible(), loop == lpMenu && terminates);
      EXPECT_EQ(out, Log{});
      if (loop == lpShowModal) EXPECT_EQ(result, mrCancel);
      if (loop == lpOpenDialog || loop == lpColorDialog) EXPECT_FALSE(accepted);
      EXPECT_EQ(scene.OwnerGone.Freed(),
                way.Else == elOwnerDeleted ||
                    (loop == lpMenu && (way.Goes == fgDelete || way.Goes == fgRelease)));
      EXPECT_EQ(Application().Terminated(), terminates);
      if (Application().Terminated()) Application().Run();
    }
  }
}

// A Release of a form waits while a form it owns is shown modally (the code around ShowModal
// reads the dialog and what the form owns when it returns): the dialog stays, and the form
// goes once the person has closed it.
TEST_F(NestedLoops, AReleaseWaitsForTheModalFormItOwns) {
  TPersonAtTheDesk desk;
  TOwnerScene scene;
  scene.Show();
  const TFreeWatch dialogGone(scene.Dialog);
  TModalResult result = mrNone;
  bool returned = false, stayed = false, ownerStayed = false;
  TPersonScript script({
      [&] {
        result = scene.Dialog->ShowModal();
        // The form that owns the dialog is still there when ShowModal returns.
        ownerStayed = !scene.OwnerGone.Freed();
        returned = true;
      },
      [&] {
        scene.Owner->Release();
        Application().ProcessMessages();
        stayed = !dialogGone.Freed() && scene.Dialog->Visible();
      },
      [&] {
        if (!dialogGone.Freed()) scene.Dialog->SetModalResult(mrOk);
      },
  });
  script.PlayUntil([&] { return returned; });
  Application().ProcessMessages();
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(ownerStayed);
  EXPECT_EQ(result, mrOk);
  EXPECT_TRUE(scene.OwnerGone.Freed());
}

// Terminate closes every open menu without a choice, whatever form it belongs to: a menu of a
// second form open when the main form closes (or the program terminates the application) ends,
// the keys after it run no item, and the loop that waits for it returns.
TEST_F(NestedLoops, TerminatingClosesTheMenusOfEveryForm) {
  TPersonAtTheDesk desk;
  for (const bool mainClosed : {true, false}) {
    SCOPED_TRACE(mainClosed ? "the main form closes" : "the program terminates");
    if (Application().Terminated()) Application().Run();
    TForm main;
    main.SetBounds(0, 0, 200, 100);
    TForm second;
    second.SetBounds(300, 0, 400, 300);
    auto* memo = PutOn<TMemo>(second, Bounds(10, 10, 200, 100));
    Log out;
    TPopupMenu menu;
    AddLoggingMenuItems(menu.Items(), {u"&Open", u"&Save"}, out);
    memo->SetPopupMenu(&menu);
    main.Show();
    second.Show();
    TMenuGoing menus;
    TPersonScript script({
        [&] { HeadlessBackend().Click(*memo, 20, 20, mbRight); },
        menus.Step([&] {
          if (mainClosed) {
            main.Close();
          } else {
            Application().Terminate();
          }
        }),
    });
    script.PlayUntil([&] { return menus.Ended; });
    Application().ProcessMessages();
    EXPECT_EQ(menus.Before, 1);
    EXPECT_EQ(menus.After, 0);
    EXPECT_EQ(out, Log{});
    EXPECT_TRUE(second.Visible());
    EXPECT_TRUE(Application().Terminated());
    Application().Run();
    main.Hide();
    second.Hide();
  }
}

// ---- the class check's scope, from the sources ------------------------------------------------

struct TListed {
  const char* Where;  // "file: routine"
  int Count;
  const char* CoveredBy;  // the tests that check it, or why it is left out
};

// Every call of a routine that handles messages or waits for the person, from inside the
// libraries: the wait itself (the backend's WaitEvents), the loops (ProcessMessagesUntil, the
// application's Run), one pass of handling (ProcessMessages), a modal form (ShowModal) and a
// popup menu (Popup), called on an object or bare (inside a class of their own). A call that
// is not listed (a new loop) fails until its loop is checked against every way its form goes
// and the application's end, or its entry says why it waits for nobody.
TEST_F(NestedLoops, EveryCallOfALoopRoutineIsChecked) {
  const TListed listed[] = {
      {"platform/controls/forms.cpp: WaitEvents", 2,
       "the only waits for the person: ProcessMessagesUntil's round and the application's Run"},
      {"platform/controls/forms.cpp: ProcessMessages", 3,
       "the rounds of ProcessMessagesUntil and Run, and ShowModal under a test's modal "
       "responder (one pass, nobody waits)"},
      {"platform/controls/forms.cpp: ProcessMessagesUntil", 1,
       "ShowModal's loop: Forms.AModalFormHiddenOrFreedEndsItsLoop, this file's "
       "EveryLoopEndsWhenItsFormGoesOrTheApplicationTerminates"},
      {"platform/controls/menus.cpp: ProcessMessagesUntil", 1,
       "the popup menu's loop: WindowEvents.EveryWayAMenuOpensItGoesWithItsForm, "
       "ActingForm.EveryHandlerKindsMenuGoesWithItsForm, this file's tests"},
      {"carto/geomap/geomap_mouse.cpp: ProcessMessagesUntil", 1,
       "TGeoMap.MouseBox: GeoMapMouse.MouseBoxEndsWhenTheMapOrItsFormGoes, "
       "GeoMapMouse.MouseBoxReenteredOrDeletedWhileWaiting"},
      {"platform/controls/dialogforms.cpp: ShowModal", 1,
       "the open and colour dialogs' forms: "
       "EveryLoopEndsWhenItsFormGoesOrTheApplicationTerminates"},
      {"controls/replist/view_editor.cpp: ShowModal", 1,
       "the report list's row editor: ReportListRowEditor.TheEditorEndsWhenItsFormOrTheListGoes"},
      {"platform/controls/control.cpp: Popup", 1,
       "a control's PopupMenu (right click, Shift+F10, the Menu key): "
       "WindowEvents.EveryWayAMenuOpensItGoesWithItsForm"},
      {"controls/ntabed/ntabed_input.cpp: Popup", 2,
       "the table editor's data and heading menus: NTabEdMenus.TheEditorsMenusGoWithItsForm"},
      {"controls/ntabed/ntabed_commands.cpp: Popup", 1,
       "the table editor's heading menu from the keyboard: "
       "NTabEdMenus.TheEditorsMenusGoWithItsForm"},
      // Left out: they handle what is queued and return, waiting for nobody.
      {"platform/controls/backend.cpp: ProcessMessages", 3,
       "the headless backend handles the input and timer ticks a test gives it"},
      {"controls/KYT_FolderTree.cpp: ProcessMessages", 1,
       "RemoveSelectedFolder lets the tree see the folder go, one pass"},
  };
  // Called on an object, or bare at the start of a statement or an expression (not declared or
  // defined: a type or a class name stands before those).
  std::map<std::string, int> found = CallsIn(
      LibrarySources(), {"WaitEvents", "ProcessMessages", "ShowModal", "Popup"},
      std::regex(R"((?:(?:\.|->)|(?:^|[^\w:.>\s])|\breturn)\s*)"
                 R"((WaitEvents|ProcessMessagesUntil|ProcessMessages|ShowModal|Popup)\s*\()"));
  // The application's Run (other classes have a Run of their own).
  for (const auto& [where, n] :
       CallsIn(LibrarySources(), {"Run"}, std::regex(R"(Application\(\)\s*\.\s*(Run)\s*\()")))
    found[where] += n;
  std::map<std::string, int> expected;
  for (const TListed& l : listed) expected[l.Where] = l.Count;
  EXPECT_EQ(found, expected) << "a loop routine is called where no test checks that its loop "
                                "ends with its form and the application";
}

// Every hidden window that the libraries make (a timer's, mostly): what runs on it counts as
// a handler of the control it runs for (AllocateHWnd's For), so that a menu a handler there
// pops up belongs to the control's form (ActingForm.EveryHandlerKindsMenuGoesWithItsForm), or
// it runs no code of the program's. A new one fails until it is listed here.
TEST_F(NestedLoops, EveryHiddenWindowRunsForItsControlOrRunsNoHandler) {
  const TListed listed[] = {
      {"controls/detail/controls_common.h: TAllocatedHWnd FWindow", 1,
       "TControlTimer (the repeat button's, progress bar's, raster label's and number box's "
       "timers): runs for its control"},
      {"platform/controls/grid_input.cpp: make_unique<TAllocatedHWnd>", 1,
       "the grid's drag scrolling: runs for the grid"},
      {"platform/controls/scrollbar.cpp: make_unique<TAllocatedHWnd>", 1,
       "a scroll bar's repeat: runs for its control"},
      {"platform/controls/caret.cpp: make_unique<TAllocatedHWnd>", 1,
       "the caret's blinking: runs no handler of the program"},
      {"platform/controls/hints.cpp: NewWindow(wkHidden", 1,
       "the hint timer: shows and hides the hint window, runs no handler of the program"},
  };
  std::vector<std::filesystem::path> files;
  for (const auto& f : LibrarySources())
    if (f.parent_path() != "platform/controls" ||
        (f.filename() != "messages.h" && f.filename() != "messages.cpp"))
      files.push_back(f);
  const std::map<std::string, int> found =
      CallsIn(files, {"HWnd", "wkHidden"},
              std::regex(R"((make_unique<TAllocatedHWnd>|NewWindow\(wkHidden|\bAllocateHWnd(?=\()|)"
                         R"(\bTAllocatedHWnd\s+\w+))"));
  std::map<std::string, int> expected;
  for (const TListed& l : listed) expected[l.Where] = l.Count;
  EXPECT_EQ(found, expected) << "a hidden window is made that no test checks";
}

}  // namespace
}  // namespace kyt

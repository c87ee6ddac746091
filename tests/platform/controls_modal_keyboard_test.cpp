// A form that the program shows, or shows modally, while the person has a popup menu, a
// drop-down list or another modal form open takes the keyboard: the open menus of the forms it
// covers or disables close without a choice, a drop-down closes with the focus leaving its
// control, and typing, Tab, Enter and Escape reach the new form.
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/messages.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/person_script.h"
#include "tests/support/pick_grid.h"
#include "tests/support/source_tree.h"

namespace kyt {
namespace {

using testing_util::AddLoggingMenuItems;
using testing_util::Log;
using testing_util::PressDialogKey;
using testing_util::TPersonAtTheDesk;
using testing_util::TPersonScript;
using testing_util::VisibleMenuWindows;

class ModalKeyboard : public testing_util::ControlsTest {};

// What is open when the program brings the new form.
enum TOpenThing : std::uint8_t {
  otMenuByRightClick,  // the memo's popup menu, opened by a right click
  otMenuByProgram,     // a menu that nothing owns, popped up by the program
  otSubmenu,           // the memo's menu with its submenu open
  otComboList,         // a csDropDownList combo box's list
  otComboEdit,         // a csDropDown combo box's list
  otPicker,            // the date picker's calendar list
  otGridPickList,      // the pick list of a grid's cell editor
  otModalForm,         // another modal form (its edit has the focus)
  otMenuOnModalForm    // the memo's menu of another modal form
};
// How the new form comes.
enum TNewForm : std::uint8_t {
  nfShowModalByTimer,    // a timer's tick calls ShowModal
  nfShowModalByProgram,  // a step of the program calls ShowModal
  nfShowByTimer          // a timer's tick shows it (not modally)
};
// What the person then does.
using testing_util::TPickGrid;

enum TKeys : std::uint8_t { kyType, kyTab, kyEnter, kyEscape };

// A form at (X, 0) with a memo whose popup menu (nothing owns it) has the items &Apple, &Banana
// and &More (its submenu: &Cherry), and the controls of every kind that drops a list down: a
// csDropDownList and a csDropDown combo box with alpha and beta, a date picker and a grid whose
// cells edit with a pick list.
struct TMenuForm {
  TForm* Form;
  TMemo* Memo;
  TComboBox* Combo;
  TComboBox* ComboEdit;
  TDateTimePicker* Picker;
  TPickGrid* Grid;
  TMenuForm(Integer X, std::unique_ptr<TPopupMenu>& Menu, Log& Out) : Form(new TForm()) {
    Form->SetBounds(X, 0, 300, 200);
    Memo = new TMemo(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(10, 10, 200, 80);
    Menu = std::make_unique<TPopupMenu>();
    AddLoggingMenuItems(Menu->Items(), {u"&Apple", u"&Banana"}, Out);
    auto* more = new TMenuItem();
    more->SetCaption(u"&More");
    Menu->Items().Add(more);
    AddLoggingMenuItems(*more, {u"&Cherry"}, Out);
    Memo->SetPopupMenu(Menu.get());
    auto combo = [this](TComboBoxStyle Style, Integer Left) {
      auto* c = new TComboBox(Form);
      c->SetParent(Form);
      c->SetBounds(Left, 100, 90, 24);
      c->SetStyle(Style);
      c->Items().Add(u"alpha");
      c->Items().Add(u"beta");
      return c;
    };
    Combo = combo(csDropDownList, 10);
    ComboEdit = combo(csDropDown, 110);
    Picker = new TDateTimePicker(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(210, 100, 80, 24);
    Grid = new TPickGrid(Form);
    Grid->PickItems = {u"red", u"green"};
    Grid->PickColumn = -1;
    Grid->PickRows = 0;
    Grid->SetParent(Form);
    Grid->SetBounds(10, 130, 280, 60);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
  }
};

// The drop-down lists on screen.
Integer VisibleDropDowns() {
  Integer n = 0;
  for (Integer i = 0; i < Screen().FormCount(); ++i)
    if (Screen().Forms(i)->ClassName() == u"TDropDownForm" && Screen().Forms(i)->Visible()) ++n;
  return n;
}

// The new form: an edit (first in tab order), OK (Default, mrOk) and Cancel (Cancel, mrCancel).
struct TNewDialog {
  TForm* Form = new TForm();
  TEdit* Edit;
  TButton* Ok;
  TButton* Cancel;
  TNewDialog() {
    Form->SetBounds(600, 300, 300, 150);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 10, 200, 24);
    Ok = new TButton(Form);
    Ok->SetParent(Form);
    Ok->SetBounds(10, 50, 75, 25);
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Cancel = new TButton(Form);
    Cancel->SetParent(Form);
    Cancel->SetBounds(95, 50, 75, 25);
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
  }
};

TEST_F(ModalKeyboard, AFormShownOverWhatIsOpenTakesTheKeys) {
  TPersonAtTheDesk desk;
  static const char* const kOpen[] = {"a menu opened by a right click",
                                      "a menu the program popped up",
                                      "a submenu",
                                      "a csDropDownList combo box's list",
                                      "a csDropDown combo box's list",
                                      "the date picker's list",
                                      "a grid cell's pick list",
                                      "another modal form",
                                      "a menu on another modal form"};
  static const char* const kNew[] = {"ShowModal by a timer", "ShowModal by the program",
                                     "Show by a timer"};
  static const char* const kKeys[] = {"typing", "Tab", "Enter", "Escape"};
  for (auto open : {otMenuByRightClick, otMenuByProgram, otSubmenu, otComboList, otComboEdit,
                    otPicker, otGridPickList, otModalForm, otMenuOnModalForm}) {
    const bool dropDown =
        open == otComboList || open == otComboEdit || open == otPicker || open == otGridPickList;
    for (auto how : {nfShowModalByTimer, nfShowModalByProgram, nfShowByTimer}) {
      for (auto keys : {kyType, kyTab, kyEnter, kyEscape}) {
        SCOPED_TRACE(std::string(kOpen[open]) + ", " + kNew[how] + ", " + kKeys[keys]);
        Log out;
        std::unique_ptr<TPopupMenu> mainMenu, modalMenu;
        TMenuForm main(0, mainMenu, out);
        std::unique_ptr<TMenuForm> other;
        if (open == otModalForm || open == otMenuOnModalForm)
          other = std::make_unique<TMenuForm>(320, modalMenu, out);
        TNewDialog dialog;
        main.Form->Show();
        TModalResult result = mrNone;
        bool broughtBack = false;  // the new form's ShowModal (or Show) returned
        auto bring = [&] {
          if (how == nfShowByTimer) {
            dialog.Form->Show();
          } else {
            result = dialog.Form->ShowModal();
          }
          broughtBack = true;
        };
        TAllocatedHWnd timer([&](TMessage& M) {
          if (M.Msg != WM_TIMER) return;
          KillTimer(timer.Handle(), 1);
          bring();
        });
        // What each step of the person's (and the program's) does.
        TMenuForm& host = other ? *other : main;
        auto openThing = [&] {
          switch (open) {
            case otMenuByRightClick:
            case otMenuOnModalForm:
              HeadlessBackend().Click(*host.Memo, 20, 20, mbRight);
              break;
            case otMenuByProgram:
              mainMenu->Popup(50, 50);
              break;
            case otSubmenu:
              HeadlessBackend().Click(*host.Memo, 20, 20, mbRight);
              break;
            case otComboList:
              host.Combo->SetFocus();
              HeadlessBackend().PressKey(VK_F4);
              break;
            case otComboEdit:
              host.ComboEdit->SetFocus();
              HeadlessBackend().PressKey(VK_F4);
              break;
            case otPicker:
              host.Picker->SetFocus();
              HeadlessBackend().PressKey(VK_F4);
              break;
            case otGridPickList:
              host.Grid->SetFocus();
              host.Grid->ShowEditor();
              HeadlessBackend().PressKey(VK_DOWN, {ssAlt});
              break;
            case otModalForm:
              host.Memo->SetFocus();
              break;
          }
        };
        std::vector<std::function<void()>> steps;
        if (other) {
          steps.push_back([&] { other->Form->ShowModal(); });
          if (open == otMenuOnModalForm) steps.push_back(openThing);
        } else {
          steps.push_back(openThing);
        }
        if (open == otSubmenu) {
          steps.push_back([] {
            HeadlessBackend().PressKey(VK_UP);  // wraps to &More
            HeadlessBackend().PressKey(VK_RIGHT);
          });
        }
        steps.push_back([&] {
          if (dropDown) EXPECT_EQ(VisibleDropDowns(), 1);
          if (!dropDown && open != otModalForm) EXPECT_GT(VisibleMenuWindows(), 0);
          if (how == nfShowModalByProgram) {
            bring();
          } else {
            SetTimer(timer.Handle(), 1, 100);
            HeadlessBackend().AdvanceTime(100);
          }
        });
        // Inside the new form's loop (or after Show): what the person sees, then the keys.
        Integer menusShown = -1, dropDownsShown = -1;
        TWinControl* focusBefore = nullptr;
        steps.push_back([&] {
          menusShown = VisibleMenuWindows();
          dropDownsShown = VisibleDropDowns();
          focusBefore = Screen().ActiveControl();
          switch (keys) {
            case kyType:
              HeadlessBackend().TypeText(u"ab");
              break;
            case kyTab:
              HeadlessBackend().TypeText(u"\t");
              break;
            case kyEnter:
              PressDialogKey(VK_RETURN);
              break;
            case kyEscape:
              PressDialogKey(VK_ESCAPE);
              break;
          }
        });
        // What the keys did, then the new form goes (when the keys left it) and so does the
        // other modal form.
        String edited;
        TWinControl* focusAfter = nullptr;
        TModalResult pending = mrNone;
        steps.push_back([&] {
          edited = dialog.Edit->Text();
          focusAfter = Screen().ActiveControl();
          pending = dialog.Form->ModalResult();
          if (dialog.Form->Visible()) dialog.Form->Close();
        });
        if (other) steps.push_back([&] { other->Form->Close(); });
        const bool ended = TPersonScript(std::move(steps)).PlayUntil([&] { return broughtBack; });
        Application().ProcessMessages();
        EXPECT_TRUE(ended);
        EXPECT_EQ(menusShown, 0) << "the menus of the covered form stay open";
        EXPECT_EQ(dropDownsShown, 0) << "the drop-down stays open";
        EXPECT_EQ(focusBefore, dialog.Edit);
        EXPECT_EQ(out, Log{}) << "a menu item ran";
        switch (keys) {
          case kyType:
            EXPECT_EQ(edited, u"ab");
            break;
          case kyTab:
            EXPECT_EQ(edited, u"");
            EXPECT_EQ(focusAfter, dialog.Ok);
            break;
          case kyEnter:
          case kyEscape:
            EXPECT_EQ(edited, u"");
            if (how == nfShowByTimer) {
              // A form shown without ShowModal has no modal result to end; its buttons are
              // pressed all the same.
              EXPECT_EQ(pending, keys == kyEnter ? mrOk : mrCancel);
            } else {
              EXPECT_EQ(result, keys == kyEnter ? mrOk : mrCancel);
            }
            break;
        }
        EXPECT_EQ(VisibleMenuWindows(), 0);
        delete dialog.Form;
        if (other) delete other->Form;
        delete main.Form;
        if (Application().Terminated()) Application().Run();
      }
    }
  }
}

// The table above holds every control of the libraries that drops a list down (makes a
// TDropDownForm); a new one fails here until it is a row of the table.
TEST_F(ModalKeyboard, TheTableHoldsEveryControlThatDropsAListDown) {
  const std::map<std::string, int> found =
      testing_util::CallsIn(testing_util::LibrarySources(), {"TDropDownForm"},
                            std::regex(R"((?:new |make_unique<)(TDropDownForm)\b)"));
  const std::map<std::string, int> listed = {
      // TComboBox, csDropDownList and csDropDown
      {"platform/controls/combobox.cpp: TDropDownForm", 1},
      // TDateTimePicker
      {"platform/controls/picker.cpp: TDropDownForm", 1},
      // TInplaceEditList, a grid cell's pick list
      {"platform/controls/grid_edit.cpp: TDropDownForm", 1},
  };
  EXPECT_EQ(found, listed);
}

}  // namespace
}  // namespace kyt

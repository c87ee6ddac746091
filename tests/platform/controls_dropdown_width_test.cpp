// Every drop-down list of the controls (the combo box's in both drop-down styles, the date
// picker's month list, the grid's pick list) shows each of its items whole, also items wider
// than the control, and stays on the screen when its control stands at the screen's right
// edge. The scope comes from the code: every place of the library that drops a list down is a
// case here.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "platform/controls/comctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/datetime.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/pick_grid.h"
#include "tests/support/source_tree.h"

namespace kyt {
namespace {

class DropDownWidth : public testing_util::ControlsTest {};

const char16_t* const kLong = u"A long item of the list, far wider than its control";

struct TOpener {
  const char* Name;
  // Builds the control on F at (X, 10), 60 pixels wide, and opens its list.
  std::function<TDropDownForm*(TForm& F, Integer X)> Open;
};

TComboBox* Combo(TForm& F, Integer X, TComboBoxStyle Style) {
  auto* c = new TComboBox(&F);
  c->SetParent(&F);
  c->SetBounds(X, 10, 60, 21);
  c->SetStyle(Style);
  c->Items().Add(u"red");
  c->Items().Add(kLong);
  c->SetFocus();
  HeadlessBackend().PressKey(VK_F4);
  return c;
}

const TOpener kOpeners[] = {
    {"combo box, csDropDown",
     [](TForm& F, Integer X) { return Combo(F, X, csDropDown)->DropDownForm(); }},
    {"combo box, csDropDownList",
     [](TForm& F, Integer X) { return Combo(F, X, csDropDownList)->DropDownForm(); }},
    {"date picker",
     [](TForm& F, Integer X) {
       auto* p = new TDateTimePicker(&F);
       p->SetParent(&F);
       p->SetBounds(X, 10, 60, 21);
       p->SetFormat(u"dddd, d MMMM yyyy");
       p->SetDateTime(EncodeDate(2024, 9, 18));
       p->SetFocus();
       HeadlessBackend().PressKey(VK_F4);
       return p->DropDownForm();
     }},
    {"grid's pick list",
     [](TForm& F, Integer X) -> TDropDownForm* {
       auto* g = new testing_util::TPickGrid(&F);
       g->PickItems = {u"red", kLong};
       g->PickColumn = -1;
       g->PickRows = 0;
       g->SetParent(&F);
       g->SetBounds(X, 10, 60, 60);
       g->SetColCount(1);
       g->SetRowCount(1);
       g->SetFixedCols(0);
       g->SetFixedRows(0);
       g->SetDefaultColWidth(50);
       g->SetOptions({goEditing});
       g->SetFocus();
       g->ShowEditor();
       auto* e = dynamic_cast<TInplaceEditList*>(g->InplaceEditor());
       if (e == nullptr) return nullptr;
       HeadlessBackend().PressKey(VK_DOWN, {ssAlt});
       return dynamic_cast<TDropDownForm*>(GetParentForm(&e->PickList()));
     }},
};

TEST_F(DropDownWidth, EveryListShowsItsItemsWholeOnTheScreen) {
  const Integer screen = Screen().Width();
  for (const TOpener& o : kOpeners) {
    // The form at the left, and with the control's right edge at the screen's right edge.
    for (const Integer formLeft : {100, screen - 80}) {
      SCOPED_TRACE(std::string(o.Name) + ", form at " + std::to_string(formLeft));
      TForm f;
      f.SetBorderStyle(bsNone);
      f.SetBounds(formLeft, 100, 80, 120);
      f.Show();
      TDropDownForm* d = o.Open(f, 10);
      ASSERT_TRUE(d != nullptr && d->Visible());
      Application().ProcessMessages();
      if (formLeft == 100) testing_util::SavePicture(*d, "dropdown_long_item");
      TCustomListBox& l = d->List();
      EXPECT_GE(d->Left(), 0);
      EXPECT_LE(d->Left() + d->Width(), screen);
      // A row starts two pixels into the list's client area.
      for (Integer i = 0; i < l.Count(); ++i)
        EXPECT_GE(l.ClientWidth(), 2 + testing_util::InkWidth(l.Font(), l.Items()[i]))
            << StringToUtf8(l.Items()[i]);
      d->CloseUp(false);
    }
  }
}

// The places of the library that drop a list down: each is an opener of the check above.
// Owner-drawn rows of a program's combo box are the program's: only it knows how wide they are.
TEST_F(DropDownWidth, EveryListOfTheLibraryIsAnOpenerOfTheCheck) {
  const std::map<std::string, int> checked = {
      {"platform/controls/combobox.cpp: DropDown", 1},   // both drop-down styles
      {"platform/controls/picker.cpp: DropDown", 1},     // the month list
      {"platform/controls/grid_edit.cpp: DropDown", 1},  // the pick list
  };
  const std::map<std::string, int> found =
      testing_util::CallsIn(testing_util::LibrarySources(), {"DropDown(*this"},
                            std::regex(R"((?:\.|->)(DropDown)\(\*this)"));
  EXPECT_EQ(found, checked);
}

// The combo boxes of the library: TComboBox's lists are the openers above; one that draws its
// rows itself gives their width (DropDownItemWidth) and has a check of its own.
TEST_F(DropDownWidth, EveryComboBoxOfTheLibraryIsChecked) {
  const std::map<std::string, int> checked = {
      {"platform/controls/stdctrls.h: TComboBox", 1},
      {"controls/KYT_Colsel.h: TColSel", 1},  // tests/controls/colsel_test.cpp
  };
  const std::map<std::string, int> found =
      testing_util::CallsIn(testing_util::LibrarySources(), {"public TCustomComboBox"},
                            std::regex(R"(class (\w+) : public TCustomComboBox)"));
  EXPECT_EQ(found, checked);
}

}  // namespace
}  // namespace kyt

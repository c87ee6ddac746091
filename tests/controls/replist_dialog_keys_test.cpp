// TReportListView on a dialog with an OK (Default) and a Cancel button: Enter and Escape in the
// list's cell editor end the edit and press none of the buttons; the list without an open
// editor leaves both keys to the dialog.
#include <memory>
#include <string>
#include <vector>

#include "tests/controls/replist_view_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::FillCells;
using testing_util::MakeViewOnForm;
using testing_util::PressDialogKey;
using testing_util::TDialogButtons;

class ReportListDialogKeys : public testing_util::ControlsTest {};

TEST_F(ReportListDialogKeys, TheCellEditorEndsItsEditBeforeTheButtons) {
  std::vector<std::string> sets;
  auto f = MakeViewOnForm(2, 3, 300, 200);
  TReportListView& v = *f.View;
  TDialogButtons b(*f.Form, 10, 210);
  TGridOptions o = v.Options();
  o.Exclude(goRowSelect);
  v.SetOptions(o);
  v.SetColumnEditable(1, true);
  FillCells(v, {{u"old"}, {u"two"}});
  v.OnSetEditText = [&](TObject*, Integer c, Integer r, const String& t) {
    sets.push_back(std::to_string(c) + "," + std::to_string(r) + " " + StringToUtf8(t));
  };
  // Data row 1 spans y 21 .. 44 below the header row; grid column 0 spans x 0 .. 63.
  Desk().AdvanceTime(1000);
  Desk().Click(v, 30, 33);
  ASSERT_TRUE(v.Options().Contains(goEditing));
  Desk().TypeText(u"new");
  ASSERT_TRUE(v.EditorMode());
  PressDialogKey(VK_RETURN);
  EXPECT_EQ(v.Elem(1, 1), u"new");
  EXPECT_EQ(sets, (std::vector<std::string>{"0,1 new"}));
  EXPECT_FALSE(v.EditorMode());
  EXPECT_EQ(b.Ok, 0);
  Desk().TypeText(u"lost");
  ASSERT_TRUE(v.EditorMode());
  PressDialogKey(VK_ESCAPE);
  EXPECT_EQ(v.Elem(1, 1), u"new");
  EXPECT_FALSE(v.EditorMode());
  EXPECT_EQ(b.Cancel, 0);
  EXPECT_TRUE(v.Focused());
  // With no editor open the keys are the dialog's.
  PressDialogKey(VK_RETURN);
  EXPECT_EQ(b.Ok, 1);
  PressDialogKey(VK_ESCAPE);
  EXPECT_EQ(b.Cancel, 1);
  EXPECT_EQ(sets.size(), 1u);
}

}  // namespace
}  // namespace kyt

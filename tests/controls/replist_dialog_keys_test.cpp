// TReportListView on a dialog with an OK (Default) and a Cancel button: Enter and Escape in the
// list's cell editor end the edit and press none of the buttons; the list without an open
// editor leaves both keys to the dialog. In the row editor dialog the keys of an open list of
// choices or month list are the list's alone: the dialog stays open.
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/comctrls.h"
#include "platform/controls/responders.h"
#include "platform/controls/stdctrls.h"
#include "tests/controls/replist_view_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/dropdown_keys.h"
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

// The row editor's list of choices (l), combo box (c) and date picker (d), each opened with F4
// and moved one row down, then a key of the open list: the dialog stays open whatever the key,
// and the next Enter, with the list closed, ends it with OK and writes the row: the row taken by
// the key, or the cell as it was.
TEST_F(ReportListDialogKeys, TheRowEditorsOpenListsKeepTheirKeys) {
  const struct {
    const char* Format;
    bool Typing;                   // an edit field takes the typed characters
    const char16_t *Cell, *Taken;  // the cell, and the row the list highlights before the key
  } columns[] = {
      {"[l][120]red|green|blue|grey|black", false, u"blue", u"grey"},
      {"[c][120]red|green|blue|grey|black", true, u"blue", u"grey"},
      {"[ddd.MM.yyyy][100]", false, u"03.03.2024", u"04.03.2024"},
  };
  for (const auto& col : columns) {
    for (const testing_util::TDropDownKeyCase& k : testing_util::kDropDownKeys) {
      if (k.Typed && col.Typing) continue;
      SCOPED_TRACE(std::string(col.Format) + ", " + k.Name);
      auto f = MakeViewOnForm(1, 1, 300, 100);
      TReportListView& v = *f.View;
      v.SetColumnFormat(1, TColFmtString(col.Format));
      v.SetElem(1, 1, col.Cell);
      bool asked = false;
      TScopedModalResponder respond([&](TForm& F) {
        asked = true;
        auto* e = dynamic_cast<TWinControl*>(F.FindComponent(u"runtime_rlre_CBox1"));
        if (e == nullptr) e = dynamic_cast<TWinControl*>(F.FindComponent(u"runtime_rlre_DtPick1"));
        ASSERT_NE(e, nullptr);
        e->SetFocus();
        auto* box = dynamic_cast<TCustomComboBox*>(e);
        auto* picker = dynamic_cast<TDateTimePicker*>(e);
        auto dropped = [&] { return box != nullptr ? box->DroppedDown() : picker->DroppedDown(); };
        Desk().PressKey(VK_F4);
        ASSERT_TRUE(dropped());
        Desk().PressKey(VK_DOWN);
        testing_util::SendDropDownKey(k);
        EXPECT_EQ(F.ModalResult(), mrNone) << "the dialog ended";
        EXPECT_EQ(dropped(), k.Effect == testing_util::deStays);
        if (dropped()) Desk().PressKey(VK_ESCAPE);
        F.SetModalResult(mrNone);
        testing_util::PressDialogKey(VK_RETURN);
        EXPECT_EQ(F.ModalResult(), mrOk);
      });
      EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
      EXPECT_TRUE(asked);
      EXPECT_EQ(v.Elem(1, 1), k.Effect == testing_util::deTakes ? col.Taken : col.Cell);
    }
  }
}

}  // namespace
}  // namespace kyt

// Tab, Shift+Tab and Ctrl+Tab on every windowed control of the framework: with default
// settings Tab goes on to the next control and Shift+Tab back to the previous one (a memo that
// wants Enter, a combo box whose list is open), and only a control set to keep Tab (a memo
// with WantTabs, a grid with goTabs) keeps it, while Ctrl+Tab leaves even that one.
#include <functional>

#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

using testing_util::Made;
using testing_util::TTabWayCase;

class TabWays : public testing_util::ControlsTest {};

std::function<void(TDrawGrid&)> GridWith(TGridOptions Extra) {
  return [Extra](TDrawGrid& g) { g.SetOptions(g.Options() + Extra); };
}

void ThreeItems(TStringList& Items) {
  Items.Add(u"one");
  Items.Add(u"two");
  Items.Add(u"three");
}

TEST_F(TabWays, EveryControlLetsTheKeyboardOut) {
  const TTabWayCase cases[] = {
      {"edit", Made<TEdit>()},
      {"memo (wants Enter)", Made<TMemo>()},
      {"memo without WantReturns", Made<TMemo>([](TMemo& m) { m.SetWantReturns(false); })},
      {"memo with WantTabs", Made<TMemo>([](TMemo& m) { m.SetWantTabs(true); }), true},
      {"button", Made<TButton>()},
      {"list box", Made<TListBox>([](TListBox& l) { ThreeItems(l.Items()); })},
      {"multi-select owner-drawn list box", Made<TListBox>([](TListBox& l) {
         ThreeItems(l.Items());
         l.SetStyle(lbOwnerDrawFixed);
         l.SetMultiSelect(true);
       })},
      {"combo box", Made<TComboBox>([](TComboBox& c) { ThreeItems(c.Items()); })},
      {"drop-down list combo box", Made<TComboBox>([](TComboBox& c) {
         ThreeItems(c.Items());
         c.SetStyle(csDropDownList);
       })},
      {"combo box with its list open", Made<TComboBox>([](TComboBox& c) { ThreeItems(c.Items()); }),
       false,
       [](TWinControl& c) {
         auto& box = dynamic_cast<TComboBox&>(c);
         box.SetDroppedDown(true);
         ASSERT_TRUE(box.DroppedDown());
       }},
      {"tree view", Made<TTreeView>([](TTreeView& t) {
         TTreeNode* n = t.Items().Add(nullptr, u"root");
         t.Items().AddChild(n, u"leaf");
       })},
      {"date picker", Made<TDateTimePicker>()},
      {"date picker with its month open", Made<TDateTimePicker>(), false,
       [](TWinControl& c) { dynamic_cast<TDateTimePicker&>(c).SetDroppedDown(true); }},
      {"draw grid", Made<TDrawGrid>()},
      {"draw grid with goTabs", Made<TDrawGrid>(GridWith({goTabs})), true},
      {"draw grid with goTabs and goRowSelect (rows take no Tab)",
       Made<TDrawGrid>(GridWith({goTabs, goRowSelect}))},
      {"draw grid editing a cell", Made<TDrawGrid>(GridWith({goEditing, goAlwaysShowEditor}))},
      {"draw grid editing a cell with goTabs",
       Made<TDrawGrid>(GridWith({goEditing, goAlwaysShowEditor, goTabs})), true},
  };
  for (const TTabWayCase& c : cases) testing_util::CheckTabWays(c);
}

// Typed text with a Tab in a memo (WantTabs off, WantReturns on): the text before the Tab
// stays in the memo, no tab character is typed, and the rest reaches the next control; Tab
// out of a combo box whose list is open closes the list, as a click elsewhere does.
TEST_F(TabWays, TabGoesOnWithoutTypingOrLeavingAListOpen) {
  TForm f;
  f.SetBounds(20, 20, 300, 200);
  auto* memo = testing_util::PutOn<TMemo>(f, Bounds(8, 8, 200, 80));
  auto* next = testing_util::PutOn<TEdit>(f, Bounds(8, 100, 100, 24));
  auto* box = testing_util::PutOn<TComboBox>(f, Bounds(8, 130, 120, 24));
  ThreeItems(box->Items());
  f.Show();
  memo->SetFocus();
  Desk().TypeText(u"ab\tc");
  Desk().PressKey(VK_TAB, {ssShift});
  Desk().TypeText(u"d");
  Application().ProcessMessages();
  EXPECT_EQ(StringToUtf8(memo->Text()), "abd");
  EXPECT_EQ(StringToUtf8(next->Text()), "c");

  box->SetFocus();
  box->SetDroppedDown(true);
  Desk().PressKey(VK_TAB);
  Application().ProcessMessages();
  EXPECT_FALSE(box->DroppedDown());
  EXPECT_TRUE(memo->Focused());
}

}  // namespace
}  // namespace kyt

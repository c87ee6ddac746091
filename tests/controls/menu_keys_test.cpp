// Every windowed control of the package opens the popup menu the application gave it from the
// keyboard as a right click does: Shift+F10 and the Menu key on the focused control pop up the
// same menu as a right click on it.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/KYT_Colsel.h"
#include "controls/KYT_FolderTree.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_marksel.h"
#include "controls/KYT_ntabed.h"
#include "controls/KYT_onoffbut.h"
#include "controls/KYT_replist.h"
#include "platform/controls/menus.h"
#include "platform/controls/responders.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/key_chars.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

using testing_util::Made;

// Builds each control of a table on its own form, gives it a popup menu, and records by name the
// menus that pop up. A right click is checked first, then each key, against the same expected
// list. The class names gathered on the way go to a closing check against the keyed classes
// declared for the controls directory.
class MenuKeys : public testing_util::ControlsTest {};

TEST_F(MenuKeys, EveryControlOpensItsPopupMenuFromTheKeyboard) {
  const struct {
    const char* ClassName;
    std::function<TWinControl*(TForm&, TRect)> Make;
  } cases[] = {
      {"TColSel", Made<TColSel>()},     {"TFolderTree", Made<TFolderTree>()},
      {"TMarkSel", Made<TMarkSel>()},   {"TMiniCal", Made<TMiniCal>()},
      {"TNumIO", Made<TNumIO>()},       {"TNumIO2", Made<TNumIO2>()},
      {"TNTabEd", Made<TNTabEd>()},     {"TReportListView", Made<TReportListView>()},
      {"TOnOffBut", Made<TOnOffBut>()}, {"TThumbnails", Made<TThumbnails>()},
  };
  std::set<std::string> covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ClassName);
    covered.insert(c.ClassName);
    TForm form;
    form.SetBounds(100, 100, 500, 340);
    TWinControl* control = c.Make(form, Bounds(8, 8, 400, 240));
    // Declared after the form, so it is destroyed before the form that owns it.
    TPopupMenu own(&form);
    own.SetName(u"Own");
    auto* item = new TMenuItem(&own);  // owned by the menu
    item->SetCaption(u"Mine");
    own.Items().Add(item);
    control->SetPopupMenu(&own);
    form.Show();
    Application().ProcessMessages();
    std::vector<std::string> seen;
    // The lambda holds seen by reference, so seen is declared first and outlives the responder.
    TScopedPopupResponder record(
        [&](TPopupMenu& Menu, TPoint) { seen.push_back(StringToUtf8(Menu.Name())); });
    // Relative to the control: one that keeps its 400 x 240 size is clicked at (200, 120).
    const TPoint middle{control->Width() / 2, control->Height() / 2};
    Desk().Click(*control, middle.X, middle.Y, mbRight);
    // Comparing the whole list demands exactly one popup; none or a second one fails.
    EXPECT_EQ(seen, std::vector<std::string>{"Own"}) << "a right click";
    control->SetFocus();
    for (const auto& [key, shift] :
         {std::pair<Word, TShiftState>{VK_APPS, {}}, {VK_F10, TShiftState{ssShift}}}) {
      // Without this, the name left by the previous popup would still be in the list.
      seen.clear();
      Desk().PressKey(key, shift);
      EXPECT_EQ(seen, std::vector<std::string>{"Own"}) << "key " << key;
    }
    form.Hide();
  }
  testing_util::CheckClassScope(covered, {}, testing_util::DeclaredKeyedClasses({"controls"}));
}

}  // namespace
}  // namespace kyt

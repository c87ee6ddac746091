// Tab, Shift+Tab and Ctrl+Tab on every windowed control of the package: with default settings
// Tab goes on to the next control of the form and Shift+Tab back to the previous one; the
// numeric table editor keeps Tab for moving between its cells, and Ctrl+Tab leaves it.
#include "tests/support/tab_ways.h"

#include <functional>

#include "controls/KYT_Colsel.h"
#include "controls/KYT_FolderTree.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_ntabed.h"
#include "controls/KYT_replist.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using testing_util::Made;
using testing_util::TTabWayCase;

class TabWays : public testing_util::ControlsTest {};

TEST_F(TabWays, EveryControlLetsTheKeyboardOut) {
  const TTabWayCase cases[] = {
      {"number edit", Made<TNumIO>()},
      {"number field", Made<TNumIO2>()},
      {"read-only number field", Made<TNumIO2>([](TNumIO2& n) { n.SetReadOnly(true); })},
      {"mini calendar", Made<TMiniCal>()},
      {"folder tree", Made<TFolderTree>()},
      {"numeric table editor", Made<TNTabEd>(), true},
      {"numeric table editor editing a cell", Made<TNTabEd>(), true,
       [](TWinControl& c) {
         HeadlessBackend().TypeText(u"7");
         EXPECT_NE(Screen().ActiveControl(), &c) << "the cell editor has the focus";
       }},
      {"colour picker", Made<TColSel>()},
      {"colour picker with its list open", Made<TColSel>(), false,
       [](TWinControl& c) { dynamic_cast<TColSel&>(c).SetDroppedDown(true); }},
      {"report list", Made<TReportListView>()},
  };
  for (const TTabWayCase& c : cases) testing_util::CheckTabWays(c);
}

}  // namespace
}  // namespace kyt

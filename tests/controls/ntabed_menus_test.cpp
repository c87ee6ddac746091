// The table editor's own popup menus (nothing owns them; the editor opens them with Popup at a
// right press) while a person has them open and the editor's form goes.
#include <string>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/menu_form_cases.h"

namespace kyt {
namespace {

using testing_util::Log;
using testing_util::LogItemsThatRun;
using testing_util::TMenuOpener;
using testing_util::TMenuOpening;

class NTabEdMenus : public testing_util::ControlsTest {};

// An editor of three columns and four rows on F; a right press on grid cell (Col, Row) opens
// its data menu (a data cell) or its heading menu (a heading). Then Down five times and Enter
// would run "Unmark All" of the data menu (the four mark submenus come first) or "Delete
// Column" of the heading menu.
TMenuOpening EditorMenu(TForm& F, Log& Out, Integer Col, Integer Row, std::string Chosen) {
  auto* ed = new TNTabEd(&F);
  ed->SetParent(&F);
  ed->SetScrollBars(ssNone);
  ed->SetBounds(0, 0, 480, 250);
  ed->OnBeforePopup = [&Out](TObject*, TPopupMenu* Menu) { LogItemsThatRun(Menu->Items(), Out); };
  return TMenuOpening{{[ed, Col, Row] {
                        const TRect r = ed->CellRect(Col, Row);
                        HeadlessBackend().Click(*ed, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2,
                                                mbRight);
                      }},
                      [] {
                        for (int i = 0; i < 5; ++i) HeadlessBackend().PressKey(VK_DOWN);
                        HeadlessBackend().PressKey(VK_RETURN);
                      },
                      std::move(Chosen),
                      nullptr};
}

TEST_F(NTabEdMenus, TheEditorsMenusGoWithItsForm) {
  const std::vector<TMenuOpener> openers = {
      {"the data menu", [](TForm& F, Log& Out) { return EditorMenu(F, Out, 3, 2, "Unmark All"); }},
      {"the heading menu",
       [](TForm& F, Log& Out) { return EditorMenu(F, Out, 3, 0, "Delete Column"); }},
  };
  testing_util::CheckMenusGoWithTheirForm(openers);
}

}  // namespace
}  // namespace kyt

// Tab, Shift+Tab and Ctrl+Tab on the map and the atlas: the keyboard gets in and out of a map,
// and through the atlas's map selector and its map, as out of any other control.
#include "tests/support/tab_ways.h"

#include <functional>
#include <iterator>
#include <memory>

#include "carto/KYT_geoatlas.h"
#include "carto/KYT_geomap.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {


class TabWays : public testing_util::ControlsTest {};

// The map is a tab stop as made: a keyboard user reaches it without the application's help.
TEST_F(TabWays, MapLetsTheKeyboardInAndOut) {
  testing_util::CheckTabWays({"map", testing_util::Made<TGeoMap>()});
}

// The atlas (no tab stop itself) takes the keyboard in its map selector, then in its map, whose
// keys pan, zoom and click it; Shift+Tab goes back the same way.
TEST_F(TabWays, AtlasTabOrderIsSelectorThenMap) {
  THeadlessBackend& desk = HeadlessBackend();
  auto form = std::make_unique<TForm>();
  form->SetBounds(20, 20, 600, 400);
  auto* before = testing_util::PutOn<TEdit>(*form, Bounds(8, 8, 100, 24));
  auto* atlas = testing_util::PutOn<TGeoAtlas>(*form, Bounds(8, 40, 400, 240));
  auto* after = testing_util::PutOn<TEdit>(*form, Bounds(8, 300, 100, 24));
  form->Show();
  Application().ProcessMessages();
  const TWinControl* order[] = {before, atlas->MapSelector(), atlas->CurrentMap(), after};
  before->SetFocus();
  for (std::size_t i = 1; i < std::size(order); ++i) {
    desk.PressKey(VK_TAB);
    Application().ProcessMessages();
    EXPECT_EQ(Screen().ActiveControl(), order[i])
        << "Tab " << i << ": " << testing_util::FocusName();
  }
  for (std::size_t i = std::size(order) - 1; i-- > 0;) {
    desk.PressKey(VK_TAB, {ssShift});
    Application().ProcessMessages();
    EXPECT_EQ(Screen().ActiveControl(), order[i])
        << "Shift+Tab " << i << ": " << testing_util::FocusName();
  }
  form.reset();
  Application().ProcessMessages();
}

}  // namespace
}  // namespace kyt

// Tab, Shift+Tab and Ctrl+Tab on the map and the atlas: the keyboard gets in and out of the
// atlas's map selector, and of a map that an application put into the tab order, as out of
// any other control.
#include "tests/support/tab_ways.h"

#include <functional>

#include "carto/KYT_geoatlas.h"
#include "carto/KYT_geomap.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using testing_util::TTabWayCase;

class TabWays : public testing_util::ControlsTest {};

// The map is no tab stop by default; an application may put it into the tab order.
TWinControl* MadeMap(TForm& F, TRect R) {
  auto* m = new TGeoMap(&F);
  EXPECT_FALSE(m->TabStop());
  m->SetParent(&F);
  m->SetBoundsRect(R);
  m->SetTabStop(true);
  return m;
}

// The atlas (no tab stop itself) takes the keyboard in its map selector.
TWinControl* MadeAtlasSelector(TForm& F, TRect R) {
  auto* a = new TGeoAtlas(&F);
  a->SetParent(&F);
  a->SetBoundsRect(R);
  return a->MapSelector();
}

TEST_F(TabWays, MapAndAtlasLetTheKeyboardOut) {
  const TTabWayCase cases[] = {
      {"map", MadeMap},
      {"atlas", MadeAtlasSelector},
  };
  for (const TTabWayCase& c : cases) testing_util::CheckTabWays(c);
}

}  // namespace
}  // namespace kyt

// A key's character belongs to the control its key-down went to: every windowed control of the
// package's headers (the map and the atlas) sends the character of a key whose OnKeyDown shows
// a modal form, moves the focus or closes the form to no other control and no other form.
#include "tests/support/key_chars.h"

#include "carto/KYT_geoatlas.h"
#include "carto/KYT_geomap.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/tab_ways.h"

namespace kyt {
namespace {

using namespace testing_util;

class KeyChars : public ControlsTest {};

template <class T>
TWinControl* Put(TForm& F) {
  return PutOn<T>(F, Bounds(10, 10, 300, 200));
}

TEST_F(KeyChars, EveryControlsActingKeySendsItsCharacterNowhereElse) {
  const std::vector<TKeyCharCase> cases = {
      {"map", "TGeoMap", Put<TGeoMap>, ActingKeysOnKeyDown()},
      {"atlas", "TGeoAtlas", Put<TGeoAtlas>, ActingKeysOnKeyDown()},
  };
  CheckKeyCharScope(cases, {}, DeclaredKeyedClasses({"carto"}));
  CheckKeyCharCases(cases);
}

}  // namespace
}  // namespace kyt

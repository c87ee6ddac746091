// A key's character belongs to the control its key-down went to. The package's controls (the
// formula and structure drawings) are graphic controls, which take no keys: its headers declare
// no windowed control, and a new one fails here until it is a case of the key check
// (tests/support/key_chars.h).
#include "tests/support/key_chars.h"

namespace kyt {
namespace {

TEST(KeyChars, ThePackageDeclaresNoWindowedControl) {
  testing_util::CheckKeyCharScope({}, {}, testing_util::DeclaredKeyedClasses({"molecule"}));
}

}  // namespace
}  // namespace kyt

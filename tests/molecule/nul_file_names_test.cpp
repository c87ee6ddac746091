// Every routine of the chemistry package's headers that takes a file name refuses a name that
// holds a NUL and acts on no file (tests/support/nul_names.h).
#include <gtest/gtest.h>

#include "molecule/KYT_cstruct.h"
#include "tests/molecule/ctab_builder.h"
#include "tests/support/nul_names.h"

namespace kyt {
namespace {

using namespace test;  // NOLINT: the class check's helpers (tests/support/nul_names.h)

const std::vector<TNulCase> kCases = {
    {"SetSubStrucTraceFile",
     [](const TNulNames& N) {
       // The search appends its trace under the name: the victim's first part must not grow.
       SetSubStrucTraceFile(N.File());
       test::Tab t({6, 8, 6}, {{1, 2, 1}, {2, 3, 1}});
       const test::Tab q({8, 6}, {{1, 2, 1}});
       AtFlagType marks;
       const bool refused = Raises([&] { (void)t.SearchSubStruc(q, marks, true); });
       SetSubStrucTraceFile(u"");
       return refused;
     },
     nullptr,
     {{TBadName::Empty, "the empty name switches the trace off, as the header says"}}},
};

TEST(NulFileNames, EveryChemistryRoutineRefusesANameHoldingANul) {
  test::CheckNulNames({"molecule"}, kCases, {});
}

}  // namespace
}  // namespace kyt

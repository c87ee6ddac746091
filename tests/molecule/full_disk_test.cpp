// Every writer of the chemistry package keeps the previous file and reports the failure when the
// disk is full (tests/support/full_disk.h).
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include "molecule/KYT_cstruct.h"
#include "tests/molecule/ctab_builder.h"
#include "tests/support/awkward_targets.h"

namespace kyt {
namespace {

using test::Raising;

const std::vector<test::TFullDiskCase> kCases = {
    // The search appends its trace under the name; the trace is switched off again even when
    // the append raises.
    {"SetSubStrucTraceFile", Raising([](const String& f) {
       SetSubStrucTraceFile(f);
       const test::Tab t({6, 8, 6}, {{1, 2, 1}, {2, 3, 1}});
       const test::Tab q({8, 6}, {{1, 2, 1}});
       AtFlagType marks;
       try {
         (void)t.SearchSubStruc(q, marks, true);
       } catch (...) {
         SetSubStrucTraceFile(u"");
         throw;
       }
       SetSubStrucTraceFile(u"");
     })},
};

TEST(FullDisk, EveryChemistryWriterKeepsThePreviousFileAndReportsTheFailure) {
  test::CheckWritersOnAFullDisk({"molecule"}, kCases, {});
}

TEST(FullDisk, EveryChemistryWriterFollowsLinksAndRefusesFoldersAndProtectedFiles) {
  test::CheckWritersOnAwkwardTargets(
      kCases, {
                  {"SetSubStrucTraceFile: a writable file in a folder that takes no new file",
                   "the trace adds to the file in place, which needs no new file"},
              });
}

}  // namespace
}  // namespace kyt

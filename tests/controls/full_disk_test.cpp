// Every writer of the controls keeps the previous file and reports the failure when the disk is
// full (tests/support/full_disk.h).
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include "controls/KYT_replist.h"
#include "tests/support/awkward_targets.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using test::Raising;

// A list of two rows and two columns, in the store (TRLData) or the view (TReportListView).
template <class L>
std::unique_ptr<L> FilledList() {
  auto List = std::make_unique<L>(nullptr);
  List->SetNrOfColumns(2);
  List->SetNrOfRows(2);
  for (Integer r = 1; r <= 2; ++r)
    for (Integer c = 1; c <= 2; ++c) List->SetElem(c, r, IntToStr(10 * r + c));
  return List;
}

template <class L>
std::vector<test::TFullDiskCase> ListCases(const std::string& Class) {
  return {
      {Class + "::ExportCSV",
       [](const String& f) {
         return FilledList<L>()->ExportCSV(f, csvComma, false, false, 0, 1, 2, 2) < 0;
       }},
      {Class + "::SaveAsXMLFile",
       Raising([](const String& f) { FilledList<L>()->SaveAsXMLFile(f, u"list"); })},
      {Class + "::ExportHTMLTable", Raising([](const String& f) {
         FilledList<L>()->ExportHTMLTable(f, 1, 1, 2, 2, {}, 0, 0, 0, true, u"", u"", u"");
       })},
  };
}

const std::map<std::string, std::string> kNotWriters = {
    {"TFolderTree::SelectPath", "selects a folder in the tree"},
    {"TFolderTree::MakeSubFolder", "makes a folder, no file"},
};

using FullDisk = testing_util::ControlsTest;

std::vector<test::TFullDiskCase> AllCases() {
  std::vector<test::TFullDiskCase> Cases = ListCases<TRLData>("TRLData");
  for (test::TFullDiskCase& c : ListCases<TReportListView>("TReportListView"))
    Cases.push_back(std::move(c));
  return Cases;
}

TEST_F(FullDisk, EveryControlsWriterKeepsThePreviousFileAndReportsTheFailure) {
  test::CheckWritersOnAFullDisk({"controls"}, AllCases(), kNotWriters);
}

TEST_F(FullDisk, EveryControlsWriterFollowsLinksAndRefusesFoldersAndProtectedFiles) {
  test::CheckWritersOnAwkwardTargets(AllCases());
}

}  // namespace
}  // namespace kyt

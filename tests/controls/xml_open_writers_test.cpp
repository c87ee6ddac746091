#include "tests/support/xml_open_writers.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/KYT_replist.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using test::TXMLOpenWriterCase;
using XmlOpenWriters = testing_util::ControlsTest;

// The cases of a class's writer into a stream and into an open file, both called (Sink,
// CreateHeader, DataID); Make(BadLast) gives the object. The comment is a report list's last
// text.
template <class T>
std::vector<TXMLOpenWriterCase> ReportListCases(const std::string& Class, const String& Bad) {
  const auto Make = [Bad](bool BadLast) {
    auto L = std::make_unique<T>(nullptr);
    L->SetNrOfRows(2);
    L->SetElem(1, 1, u"first");
    L->SetElem(1, 2, u"last cell");
    L->SetComment(BadLast ? Bad : String(u"comment"));
    return L;
  };
  return {{Class + "::WriteToXMLStream",
           [Make](TStream& S, const String& DataID, bool BadLast) {
             Make(BadLast)->WriteToXMLStream(S, true, DataID);
           },
           nullptr},
          {Class + "::WriteToOpenXMLFile", nullptr,
           [Make](TextFile& F, const String& DataID, bool BadLast) {
             Make(BadLast)->WriteToOpenXMLFile(F, true, DataID);
           }}};
}

// A writer into a caller's stream or open file that refuses a text leaves the stream or file as
// it was: the texts are checked before the first line goes out.
TEST_F(XmlOpenWriters, ARefusedTextLeavesTheStreamOrFileAsItWas) {
  const String Bad = u"last" + String(1, test::CharXMLLacks);
  std::vector<TXMLOpenWriterCase> Cases = ReportListCases<TRLData>("TRLData", Bad);
  for (const TXMLOpenWriterCase& c : ReportListCases<TReportListView>("TReportListView", Bad))
    Cases.push_back(c);
  test::ExpectXMLOpenWritersWholeOrNothing(Cases, {"controls"}, {});
}

}  // namespace
}  // namespace kyt

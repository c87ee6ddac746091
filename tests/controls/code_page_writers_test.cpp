// The class check of the controls' writers of 8-bit Windows-1252 formats without an escape
// (the report list's CSV file); see tests/support/code_page_writers.h.
#include "tests/support/code_page_writers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "controls/KYT_replist.h"

namespace kyt {
namespace {

using test::Raised;
using test::TCodePageTrial;

// Both tests below call this: the first runs the cases, the second takes the source path that each
// one names as tried, to be set against LeftOut.
std::vector<TCodePageTrial> Trials() {
  using R = std::optional<String>;
  // Spelled from controls/ on, like the keys of LeftOut, so that tried and left-out sources can be
  // compared.
  const char* const Text = "controls/replist/rldata_text.cpp";
  // A list of one cell, its column named "n".
  const auto List = [] {
    // Name and cell are plain ASCII, so the text under trial is the only one that can go beyond
    // the code page. The trials capture List by value because they run after this function has
    // returned.
    auto d = std::make_unique<TRLData>(nullptr);
    d->SetNrCols(1);
    d->SetNrRows(1);
    d->SetColName(1, TNameStrType("n"));
    d->SetElem(1, 1, u"x");
    return d;
  };
  return {
      {Text, "TRLData.ExportCSV common header", "common header",
       [List](const String& P, const String& T) -> R {
         // A new list for each call, so no text or handler carries over from an earlier one.
         auto d = List();
         d->SetCommonHeader(T);
         return Raised([&] { d->ExportCSV(P, csvComma, true, true, 1, 1, 1, 1); });
       }},
      {Text, "TRLData.ExportCSV column name of the handler", "column name 1",
       [List](const String& P, const String& T) -> R {
         auto d = List();
         // The text enters through the handler's String, while the stored name stays "n". Calls
         // with a Mode other than 1 leave S as it came. Capturing T by reference is enough, since
         // the export runs before this trial returns.
         d->OnExportText = [&T](TObject*, Integer Mode, Integer, String& S) {
           if (Mode == 1) S = T;
         };
         return Raised([&] { d->ExportCSV(P, csvComma, true, false, 1, 1, 1, 1); });
       }},
  };
}

TEST(CodePageWriters, ReportACharacterBeyondTheCodePageAndKeepThePreviousFile) {
  test::ExpectCodePageReports(Trials());
}

// The controls' sources that convert text to Windows-1252, and are no writer of such a format,
// each with the reason.
const std::map<std::string, std::string>& LeftOut() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::map<std::string, std::string> m = {
      {"controls/replist/rldata.cpp",
       "SetElem refuses a cell text the code page lacks "
       "(RLData.ACellRefusesACharacterBeyondTheCodePage); the default column names are ASCII"},
      {"controls/replist/rldata_xml.cpp",
       "the list's XML file, which writes a character the coding lacks as a character "
       "reference; its reader refuses one it cannot hold "
       "(RLData.XMLRefusesCharactersBeyondTheCodePage)"},
      {"controls/replist/view_editor.cpp",
       "the row editor's number check: a text the code page lacks is no number either way"},
      {"controls/ntabed/ntabed.cpp",
       "the popup menus' captions, which hold 8-bit names (SetPopup...Captions) already"},
      {"controls/ntabed/ntabed_commands.cpp",
       "the default names \"C-<n>\" and \"R-<n>\" are ASCII"},
      {"controls/ntabed/ntabed_input.cpp",
       "the heading editor keeps code page text as it is typed (TCodePageField); a cell text the "
       "code page lacks names no identifier "
       "(NTabEdModel.ATextBeyondTheCodePageNamesNoIdentifier)"},
  };
  return m;
}

TEST(CodePageWriters, EverySourceThatConvertsIsTriedOrLeftOutWithAReason) {
  // A source under controls that starts converting text needs a trial above or an entry with its
  // reason in LeftOut.
  test::ExpectCodePageScope({"controls"}, Trials(), LeftOut());
}

}  // namespace
}  // namespace kyt

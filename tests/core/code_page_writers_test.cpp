// The class check of the core writers of 8-bit Windows-1252 text without an escape (lines
// appended to a text file, the pattern listing of TGrep); see tests/support/code_page_writers.h.
#include "tests/support/code_page_writers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/KYT_filesys.h"
#include "core/KYT_stringl.h"

namespace kyt {
namespace {

using test::Raised;
using test::TCodePageTrial;

std::vector<TCodePageTrial> Trials() {
  using R = std::optional<String>;
  return {
      {"core/KYT_filesys_text.cpp", "AppendToTextFile", "line 1",
       [](const String& P, const String& T) -> R {
         return Raised([&] { AppendToTextFile(P, T); });
       }},
      {"core/KYT_stringl_grep.cpp", "TGrep.PrintRegExp", "token 1",
       [](const String& P, const String& T) -> R {
         TGrep g;
         g.SetRegExp(T);
         return Raised([&] { g.PrintRegExp(P); });
       }},
  };
}

// The core sources that convert text to Windows-1252, and are no writer of such a format or
// are tried elsewhere, each with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {
      {"core/KYT_dstruct_featmat.cpp",
       "TFeatureMatrix.Save and SaveToOpenFile: "
       "FeatureMatrixFile.TextsBeyondTheCodePageAreRefused"},
      {"core/KYT_xmlfile.cpp",
       "the XML writer, which writes a character the coding lacks as a character reference "
       "(WritersReaders.TextsComeBackAsTheFormatHoldsThem)"},
      {"core/KYT_dstruct_strarray_xml.cpp",
       "TStringArray's XML file, written through the XML writer; its reader refuses a cell the "
       "code page lacks (TStringArrayXML.CellsTheTableCannotHoldAreRefused)"},
      {"core/KYT_dstruct_assoc_xml.cpp",
       "a reader: an 8-bit string value read from XML is refused when the code page lacks a "
       "character (AssocArrayXML.CodePageStringBeyondTheCodePageIsRefused)"},
      {"core/KYT_htmlsupport.cpp",
       "HTML, where a character the code page lacks is written as a character reference "
       "(HtmlProducer.TemplateInUtf8OrWindows1252)"},
      {"core/KYT_kytcolors_palette.cpp", "TColorArray.StoreOnFile writes numbers only"},
      {"core/KYT_streams.cpp",
       "the conversion of a stream's text itself; its writers are the callers of "
       "TStreamText::CodePage, tried in their packages"},
      {"core/KYT_streams.h", "declares the stream codings"},
  };
  return m;
}

TEST(CodePageWriters, ReportACharacterBeyondTheCodePageAndKeepThePreviousFile) {
  test::ExpectCodePageReports(Trials());
}

TEST(CodePageWriters, EverySourceThatConvertsIsTriedOrLeftOutWithAReason) {
  test::ExpectCodePageScope({"core"}, Trials(), LeftOut());
}

}  // namespace
}  // namespace kyt

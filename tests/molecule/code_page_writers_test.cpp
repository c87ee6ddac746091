// The class check of the molecule writers of 8-bit Windows-1252 text without an escape (the
// program columns of a molfile, the name lines of clear-text records); see
// tests/support/code_page_writers.h.
#include "tests/support/code_page_writers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/KYT_streams.h"
#include "molecule/KYT_cstruct.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/molecule/ctab_builder.h"

namespace kyt {
namespace {

using test::Raised;
using test::TCodePageTrial;

// Writes through an open text file that replaces the file at Path.
template <class F>
void ToTextFile(const String& Path, F&& Write) {
  TextFile f;
  f.AssignFile(Path);
  f.Rewrite();
  Write(f);
  f.CloseFile();
}

std::vector<TCodePageTrial> Trials() {
  using R = std::optional<String>;
  const char* const Mdl = "molecule/KYT_cstruct_mdl.cpp";
  const char* const Clear = "molecule/KYT_cstruct_cleartext.cpp";
  return {
      {Mdl, "TCTab.WriteToMDLMolFile program name", "program name",
       [](const String& P, const String& T) -> R {
         return Raised([&] {
           ToTextFile(
               P, [&](TextFile& f) { test::Tab({6}, {}).WriteToMDLMolFile(f, "AB", T, 1, u""); });
         });
       }},
      {Mdl, "TCTab.WriteToMDLMolStream program name", "program name",
       [](const String& P, const String& T) -> R {
         return Raised([&] {
           TMemoryStream m;
           test::Tab({6}, {}).WriteToMDLMolStream(m, "AB", T, 1, u"");
           m.SaveToFile(P);
         });
       }},
      {Clear, "TCTab.WriteToClearTextFile structure name", "structure name",
       [](const String& P, const String& T) -> R {
         test::Tab t({6}, {});
         t.SetStrucName(T);
         return Raised([&] { ToTextFile(P, [&](TextFile& f) { t.WriteToClearTextFile(f); }); });
       }},
      {Clear, "TCTab.WriteToMolConnXFile structure name", "structure name",
       [](const String& P, const String& T) -> R {
         test::Tab t({6}, {});
         t.SetStrucName(u"line 1\r\n" + T);
         return Raised([&] { ToTextFile(P, [&](TextFile& f) { t.WriteToMolConnXFile(3, f); }); });
       }},
  };
}

// The molecule sources that convert text to Windows-1252, and are no writer of such a format
// or are tried elsewhere, each with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {};
  return m;
}

TEST(CodePageWriters, ReportACharacterBeyondTheCodePageAndKeepThePreviousFile) {
  test::ExpectCodePageReports(Trials());
}

TEST(CodePageWriters, EverySourceThatConvertsIsTriedOrLeftOutWithAReason) {
  test::ExpectCodePageScope({"molecule"}, Trials(), LeftOut());
}

}  // namespace
}  // namespace kyt

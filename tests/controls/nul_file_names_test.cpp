// Every routine of the controls' headers that takes a file or folder name refuses a name that
// holds a NUL and acts on no file (tests/support/nul_names.h): each reader finds a file of its
// own format under the name's first part and must not read it, each writer and folder routine
// must report its failure, and nothing may change.
#include <gtest/gtest.h>

#include "controls/KYT_FolderTree.h"
#include "controls/KYT_onoffbut.h"
#include "controls/KYT_replist.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/nul_names.h"

namespace kyt {
namespace {

using namespace test;  // NOLINT: the class check's helpers (tests/support/nul_names.h)

// A list of two rows and two columns, in the store (TRLData) or the view (TReportListView).
template <class L>
void Fill(L& List) {
  List.SetNrOfColumns(2);
  List.SetNrOfRows(2);
  for (Integer r = 1; r <= 2; ++r)
    for (Integer c = 1; c <= 2; ++c) List.SetElem(c, r, IntToStr(10 * r + c));
}

void PutCSV(const String& F) {
  TRLData d(nullptr);
  Fill(d);
  d.ExportCSV(F, csvComma, false, false, 0, 1, 2, 2);
}

void PutXML(const String& F) {
  TRLData d(nullptr);
  Fill(d);
  d.SaveAsXMLFile(F, u"list");
}

void PutLines(const String& F) {
  TStringList l;
  l.Add(u"one");
  l.Add(u"two");
  l.Add(u"three");
  l.SaveToFile(F);
}

// The cases of one list class, "<Class>::<routine>".
template <class L>
std::vector<TNulCase> ListCases(const std::string& Class) {
  return {
      {Class + "::ImportCSV",
       [](const TNulNames& N) {
         return ReaderRefuses(N, [](const String& F) {
           L l(nullptr);
           const Integer rows = l.ImportCSV(F, csvComma, false);
           return std::make_pair(rows, l.NrOfRows());
         });
       },
       Victim(PutCSV)},
      {Class + "::LoadLinesFromFile",
       [](const TNulNames& N) {
         return ReaderRefuses(N, [](const String& F) {
           L l(nullptr);
           l.SetNrOfColumns(1);
           const Integer lines = l.LoadLinesFromFile(1, 1, F);
           return std::make_pair(lines, l.NrOfRows());
         });
       },
       Victim(PutLines)},
      {Class + "::LoadFromXMLFile",
       [](const TNulNames& N) {
         return ReaderRefuses(N, [](const String& F) {
           L l(nullptr);
           const bool ok = l.LoadFromXMLFile(F, u"list");
           return std::make_pair(ok, l.NrOfRows());
         });
       },
       Victim(PutXML)},
      {Class + "::ExportCSV",
       [](const TNulNames& N) {
         return WriterRefuses(N, [](const String& F) {
           L l(nullptr);
           Fill(l);
           return l.ExportCSV(F, csvComma, false, false, 0, 1, 2, 2) < 0;
         });
       }},
      {Class + "::SaveAsXMLFile",
       [](const TNulNames& N) {
         return WriterRefuses(N, [](const String& F) {
           L l(nullptr);
           Fill(l);
           l.SaveAsXMLFile(F, u"list");
           return false;
         });
       }},
      {Class + "::ExportHTMLTable",
       [](const TNulNames& N) {
         return WriterRefuses(N, [](const String& F) {
           L l(nullptr);
           Fill(l);
           l.ExportHTMLTable(F, 1, 1, 2, 2, {}, 0, 0, 0, true, u"", u"", u"");
           return false;
         });
       }},
  };
}

// A folder tree on a shown form, run by Use.
template <class F>
bool WithFolderTree(F Use) {
  TForm form;
  form.SetBounds(100, 100, 300, 400);
  auto* tree = new TFolderTree(&form);
  tree->SetParent(&form);
  tree->SetBounds(8, 8, 280, 380);
  form.Show();
  Application().ProcessMessages();
  return Use(*tree);
}

std::vector<TNulCase> Cases() {
  std::vector<TNulCase> cases = {
      {"CheckIfValidReplist",
       [](const TNulNames& N) {
         return ReaderRefuses(N, [](const String& F) { return CheckIfValidReplist(F, u"list"); });
       },
       Victim(PutXML)},
      {"TOnOffBut::LoadUserGlyph",
       [](const TNulNames& N) {
         TOnOffBut b(nullptr);
         return Raises([&] { b.LoadUserGlyph(N.File()); }) && b.UserGlyph(true, true).Width() != 4;
       },
       Victim([](const String& F) {
         TBitmap b(8, 8);
         b.SaveToFile(F);
       })},
      {"TFolderTree::GetSubDirs",
       [](const TNulNames& N) {
         return WithFolderTree([&](TFolderTree& T) {
           TStringList dirs;
           return !T.GetSubDirs(N.Folder(), dirs) && dirs.Count() == 0;
         });
       },
       [](const TNulNames& N) { N.Dir().Dir("victimdir/sub"); }},
      {"TFolderTree::SelectPath",
       [](const TNulNames& N) {
         return WithFolderTree([&](TFolderTree& T) {
           const String before = T.Directory();
           return !T.SelectPath(N.Folder()) && T.Directory() == before;
         });
       }},
      {"TFolderTree::MakeSubFolder",
       [](const TNulNames& N) {
         return WithFolderTree([&](TFolderTree& T) {
           if (!N.IsCharKind())
             return T.SelectPath(N.Dir().U()) && !T.MakeSubFolder(String()) &&
                    !T.MakeSubFolder(u"victim/sub") && !T.MakeSubFolder(u"victim");
           return T.SelectPath(N.Dir().U()) && !T.MakeSubFolder(u"victimdir" + N.Nul(u"x")) &&
                  !T.MakeSubFolder(u"fresh" + N.Nul(u"x"));
         });
       }},
  };
  for (auto&& c : ListCases<TRLData>("TRLData")) cases.push_back(std::move(c));
  for (auto&& c : ListCases<TReportListView>("TReportListView")) cases.push_back(std::move(c));
  return cases;
}

using NulFileNames = testing_util::ControlsTest;

TEST_F(NulFileNames, EveryControlsRoutineRefusesANameHoldingANul) {
  test::CheckNulNames({"controls"}, Cases(), {});
}

}  // namespace
}  // namespace kyt

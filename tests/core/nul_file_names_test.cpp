// Every routine of the foundation's headers that takes a file or folder name refuses a name that
// holds a NUL and acts on no file (tests/support/nul_names.h): a reader finds a file of its own
// format under the name's first part and must not read it, a writer or a folder routine must
// not change anything.
#include <gtest/gtest.h>

#include "core/KYT_dstruct.h"
#include "core/KYT_filesys.h"
#include "core/KYT_htmlsupport.h"
#include "core/KYT_kytcolors.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"
#include "tests/support/nul_names.h"

namespace kyt {
namespace {

using namespace test;  // NOLINT: the class check's helpers (tests/support/nul_names.h)

const std::map<std::string, std::string> kTextOnly = {
    {"StripExtension", "text only"},
    {"StripPath", "text only"},
    {"ParentDir", "text only"},
    {"PathDiff", "text only"},
    {"AbridgeFilePath", "text only"},
    {"InsertBeforeFileExt", "text only"},
    {"EnsureDefaultFileExt", "text only"},
    {"ExtractDrive", "text only"},
    {"IsRootDir", "text only"},
    {"IsFN83CompliantPath", "text only"},
    {"IsDOS83Path", "text only"},
    {"ReplaceInvalidFileNameChars", "text only"},
    {"IsValidFileName", "text only"},
    {"ExtractHTTPPath", "text only: a part of a URL"},
    {"TUnivSaveDialog::SetFileName", "kept as text: the caller's choice, handed back by Execute"},
    {"TUnivSaveDialog::SetForbiddenDir",
     "kept as text; Execute compares it by its canonical name (CanonicalFileName, in the "
     "platform's check) and acts on no file through it"},
};

// The victim's text for the text-file routines: its lines, and markers around its middle one.
constexpr const char* kVictimText = "start\r\nmiddle\r\nend\r\n";
void PutText(const TNulNames& N) {
  N.Dir().Put("victim", kVictimText);
}

const std::vector<TNulCase> kCases = {
    {"CalcCRC32ofFile", [](const TNulNames& N) { return CalcCRC32ofFile(N.File()) == 0; }},
    {"SHA1FromFile",
     [](const TNulNames& N) { return Raises([&] { (void)SHA1FromFile(N.File()); }); }},
    {"TStringArray::SaveAsXMLFile",
     [](const TNulNames& N) {
       TStringArray a(nullptr);
       return Raises([&] { a.SaveAsXMLFile(N.File(), u"id"); });
     }},
    {"TStringArray::LoadFromXMLFile",
     [](const TNulNames& N) {
       TStringArray a(nullptr);
       bool read = false;
       return Raises([&] { read = a.LoadFromXMLFile(N.File(), u"id"); }) || !read;
     },
     [](const TNulNames& N) {
       TStringArray a(nullptr);
       a.SaveAsXMLFile(N.Dir().U("victim"), u"id");
     }},
    {"TFeatureMatrix::Save",
     [](const TNulNames& N) {
       TFeatureMatrix m(nullptr);
       return Raises([&] { m.Save(N.File()); });
     }},
    {"TFeatureMatrix::Load",
     [](const TNulNames& N) {
       TFeatureMatrix m(nullptr);
       Integer r = 0;
       return Raises([&] { r = m.Load(N.File()); }) || r != 0;
     },
     [](const TNulNames& N) {
       TFeatureMatrix m(nullptr);
       m.Save(N.Dir().U("victim"));
     }},
    {"SetFileDates",
     [](const TNulNames& N) { return SetFileDates(N.File(), 0, 40000.5, 40000.5) != 0; }},
    {"GetFileDates",
     [](const TNulNames& N) {
       TDateTime c = 1, a = 1, w = 1;
       return GetFileDates(N.File(), c, a, w) != 0;
     },
     nullptr,
     {{TBadName::FolderForFile, "a folder has times too"}}},
    {"GetFileSize", [](const TNulNames& N) { return GetFileSize(N.File()) == -1; }},
    {"DeleteFiles",
     [](const TNulNames& N) { return DeleteFiles(N.Mask()) == 0 && DeleteFiles(N.File()) == 0; }},
    {"MoveToRecycleBin",
     [](const TNulNames& N) {
       return MoveToRecycleBin(N.Mask()) == 0 && MoveToRecycleBin(N.File()) == 0;
     }},
    {"FileCopyFeedBk",
     [](const TNulNames& N) {
       const bool source = Raises([&] {
         if (FileCopyFeedBk(N.File(), N.Dir().U("copy"), false, nullptr) != 0)
           throw EInOutError("not copied", 2);
       });
       return source && FileCopyFeedBk(N.Dir().U("victim"), N.Fresh("copy"), false, nullptr) != 0;
     },
     nullptr,
     {{TBadName::FolderForFile,
       "Dest may name a folder: the copy goes into it, as the header says"}}},
    {"CopyFileTree",
     [](const TNulNames& N) {
       // The destination exists (and stays empty); the source's first part holds a file.
       CopyFileTree(N.Folder(), N.Dir().U("copy"), false, nullptr);
       CopyFileTree(N.Dir().U("victimdir"), N.Fresh("copy2"), false, nullptr);
       return true;
     },
     [](const TNulNames& N) { N.Dir().Dir("copy"); },
     {{TBadName::TrailingSeparator, "a folder's name may end with a separator"},
      {TBadName::FolderForFile, "copies into an existing folder"},
      {TBadName::MissingParent, "makes Dest and its parents, as the header says"}}},
    {"DelDirTree",
     [](const TNulNames& N) { return !DelDirTree(N.Folder()).empty(); },
     nullptr,
     {{TBadName::Empty, "gives '' for the empty path, as the header says, and touches nothing"}}},
    {"SetAllFilenameCase",
     [](const TNulNames& N) {
       SetAllFilenameCase(N.Mask(), true);
       SetAllFilenameCase(N.File(), true);
       return true;
     },
     nullptr,
     {{TBadName::FolderForFile, "the mask matches folders too, as the header says"}}},
    {"FileDetect", [](const TNulNames& N) { return FileDetect(N.File()).empty(); }},
    {"DOSToWinPath",
     [](const TNulNames& N) {
       // Looked up name by name: "VICTIMDIR" + NUL names no entry, so the path stays as given
       // instead of taking the spelling of "victimdir".
       const String p = N.Dir().U() + u"/VICTIMDIR" + N.Nul(u"x");
       return DOSToWinPath(p) == p;
     },
     nullptr,
     {{TBadName::Empty, "a spelling: touches no file"},
      {TBadName::TrailingSeparator, "a spelling: touches no file"},
      {TBadName::FolderForFile, "a spelling: touches no file"},
      {TBadName::MissingParent, "a spelling: touches no file"}}},
    {"DirExists", [](const TNulNames& N) { return !DirExists(N.Folder()); }},
    {"DirEmpty", [](const TNulNames& N) { return DirEmpty(N.Folder()); }},
    {"DirIsReadOnly", [](const TNulNames& N) { return DirIsReadOnly(N.Folder()); }},
    {"ScanFilesToStrList",
     [](const TNulNames& N) {
       TStringList l;
       ScanFilesToStrList(N.Mask(), true, &l, nullptr);
       ScanFilesToStrList(N.File(), false, &l, nullptr);
       return l.Count() == 0;
     }},
    {"CountFiles",
     [](const TNulNames& N) {
       return CountFiles(N.Mask(), true, nullptr) == 0 && CountFiles(N.File(), false, nullptr) == 0;
     }},
    {"AppendToTextFile",
     [](const TNulNames& N) {
       TStringList l;
       l.Add(u"more");
       return Raises([&] { AppendToTextFile(N.File(), u"more"); }) &&
              Raises([&] { AppendToTextFile(N.File(), &l); });
     }},
    {"ClearTextFile", [](const TNulNames& N) { return Raises([&] { ClearTextFile(N.File()); }); }},
    {"FilterCopyTextFile",
     [](const TNulNames& N) {
       return FilterCopyTextFile(N.File(), N.Dir().U("out"), {1}) != 0 &&
              FilterCopyTextFile(N.Dir().U("victim"), N.Fresh("out"), {1}) != 0;
     },
     PutText},
    {"EnsureCRLFInFile",
     [](const TNulNames& N) {
       return Raises([&] { EnsureCRLFInFile(N.File(), N.Dir().U("out")); }) &&
              Raises([&] { EnsureCRLFInFile(N.Dir().U("victim"), N.Fresh("out")); });
     },
     PutText},
    {"ReadStringFromTextFile",
     [](const TNulNames& N) {
       String s;
       return Raises([&] { s = ReadStringFromTextFile(N.File(), u"start", u"end"); }) || s.empty();
     },
     PutText},
    {"ReadLastNLinesOfTextFile",
     [](const TNulNames& N) {
       Integer total = 0;
       return Raises([&] { (void)ReadLastNLinesOfTextFile(N.File(), 2, total); }) || total == 0;
     },
     PutText},
    {"CountLinesInTextFile",
     [](const TNulNames& N) {
       Integer n = 0;
       return Raises([&] { n = CountLinesInTextFile(N.File(), nullptr); }) || n <= 0;
     },
     PutText},
    {"DetectStringInFile",
     [](const TNulNames& N) {
       Integer at = 0;
       return Raises([&] { at = DetectStringInFile(N.File(), u"middle", false, 100); }) || at == 0;
     },
     PutText},
    {"FindFirstMatchInTextFile",
     [](const TNulNames& N) {
       String line;
       Integer at = 0;
       return Raises([&] { at = FindFirstMatchInTextFile(N.File(), u"middle", false, line); }) ||
              at == 0;
     },
     PutText},
    {"CheckTextFileType",
     [](const TNulNames& N) {
       TTextfileType t = tftUTF8;
       return Raises([&] { t = CheckTextFileType(N.File()); }) || t == tftUnknown;
     },
     [](const TNulNames& N) { N.Dir().Put("victim", "\xEF\xBB\xBFtext\r\n"); }},
    {"ReadHeaderOfASC",
     [](const TNulNames& N) {
       String title;
       Integer c = 0, r = 0;
       bool a = false, cn = false, rn = false, nv = false;
       return Raises([&] { ReadHeaderOfASC(N.File(), title, c, r, a, cn, rn, nv); });
     },
     [](const TNulNames& N) {
       N.Dir().Put("victim", "title\r\n1\r\n1\r\nFALSE\r\nFALSE\r\nFALSE\r\nFALSE\r\n1\r\n");
     }},
    {"THtmlProducer::ReadTemplateFromFile",
     [](const TNulNames& N) {
       THtmlProducer h(nullptr);
       return Raises([&] { h.ReadTemplateFromFile(N.File()); });
     },
     PutText},
    {"THtmlProducer::WriteConvertedHTMLToFile",
     [](const TNulNames& N) {
       THtmlProducer h(nullptr);
       return Raises([&] { h.WriteConvertedHTMLToFile(N.File()); });
     }},
    {"TColorArray::LoadFromFile",
     [](const TNulNames& N) {
       TColorArray a(nullptr);
       bool read = true;
       return Raises([&] { read = a.LoadFromFile(N.File(), true); }) || !read;
     },
     [](const TNulNames& N) {
       TColorArray a(nullptr);
       a.StoreOnFile(1, 3, N.Dir().U("victim"));
     }},
    {"TColorArray::StoreOnFile",
     [](const TNulNames& N) {
       TColorArray a(nullptr);
       bool stored = true;
       return Raises([&] { stored = a.StoreOnFile(1, 3, N.File()); }) || !stored;
     }},
    {"TMixedFStream::TMixedFStream",
     [](const TNulNames& N) {
       return Raises([&] { TMixedFStream f(N.File(), fmCreate); }) &&
              Raises([&] { TMixedFStream f(N.File(), fmOpenRead); });
     }},
    {"TGrep::PrintRegExp",
     [](const TNulNames& N) {
       TGrep g;
       return Raises([&] { g.PrintRegExp(N.File()); });
     }},
};

TEST(NulFileNames, EveryFoundationRoutineRefusesANameHoldingANul) {
  test::CheckNulNames({"core"}, kCases, kTextOnly);
}

}  // namespace
}  // namespace kyt

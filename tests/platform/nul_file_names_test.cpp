// Every routine of the platform's headers that takes a file or folder name refuses a name that
// holds a NUL and acts on no file: DeleteFile("victim\0.bak") deleted "victim", TFileStream,
// TextFile.Rewrite and RenameFile created, emptied or moved it, since Linux reads a name only up
// to its NUL (tests/support/nul_names.h).
#include <gtest/gtest.h>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"
#include "platform/controls/dialogforms.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/responders.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/images.h"
#include "platform/graphics/printer.h"
#include "platform/sys/files.h"
#include "platform/sys/registry.h"
#include "platform/sys/system.h"
#include "tests/support/nul_names.h"

namespace kyt {
namespace {

using namespace test;  // NOLINT: the class check's helpers (tests/support/nul_names.h)

// Routines that take a name as text and hand none to the system.
const std::map<std::string, std::string> kTextOnly = {
    {"ExcludeTrailingPathDelimiter", "text only"},
    {"IncludeTrailingPathDelimiter", "text only"},
    {"ExpandFileName", "text only (the current folder's name and the text)"},
    {"ExtractFileExt", "text only"},
    {"ExtractFileName", "text only"},
    {"ExtractFilePath", "text only"},
    {"LastDelimiter", "text only"},
    {"MatchesMask", "text only"},
    {"Insert", "a text routine whose parameter is called Source"},
    {"ResolveDialogName", "text only: the name the open dialog goes on with"},
    {"TComponent::SetName", "a component's name, no file"},
    {"TFileSaveDialog::SetDefaultFolder",
     "kept as text; the dialog's responder or form hands it to the routines checked here"},
    {"TFileSaveDialog::SetFileName", "kept as text, as above"},
    {"TFileSaveDialog::SetFolder", "kept as text, as above"},
    {"TOpenDialog::SetFileName", "kept as text, as above"},
    {"TOpenDialog::SetInitialDir", "kept as text, as above"},
};

// A PNG of one pixel, written under the victim's name for the picture readers.
void PutPng(const TNulNames& N) {
  TBitmap b;
  b.SetSize(1, 1);
  SaveBitmapAsPng(b, N.Dir().U("victim"));
}

const std::vector<TNulCase> kCases = {
    {"NativeFileName",
     [](const TNulNames& N) { return NativeFileName(N.File()).empty(); },
     nullptr,
     {{TBadName::TrailingSeparator, "converts the text; the call it goes to judges the name"},
      {TBadName::FolderForFile, "converts the text; the call it goes to judges the name"},
      {TBadName::MissingParent, "converts the text; the call it goes to judges the name"}}},
    {"CanonicalFileName",
     [](const TNulNames& N) {
       // The name stays text: the victim's own canonical name would be the text before the NUL
       // (or the text with U+FFFD).
       return CanonicalFileName(N.File()).find(N.BadChar()) != String::npos;
     },
     nullptr,
     {{TBadName::Empty,
       "resolves the text (the empty name is the current folder's); touches no file"},
      {TBadName::TrailingSeparator, "resolves the text; touches no file"},
      {TBadName::FolderForFile, "resolves the text; touches no file"},
      {TBadName::MissingParent, "resolves the text; touches no file"}}},
    {"CreateDir",
     [](const TNulNames& N) { return !CreateDir(N.Fresh("newdir")); },
     nullptr,
     {{TBadName::TrailingSeparator, "a folder's name may end with a separator"}}},
    {"ForceDirectories",
     [](const TNulNames& N) {
       return !ForceDirectories(N.Below(u"sub")) &&
              (!N.IsCharKind() || !ForceDirectories(N.Dir().U("new") + N.Nul(u"/sub")));
     },
     nullptr,
     {{TBadName::MissingParent, "makes the missing parents: that is what it is for"}}},
    {"RemoveDir", [](const TNulNames& N) { return !RemoveDir(N.EmptyFolder()); }},
    {"SetCurrentDir", [](const TNulNames& N) { return !SetCurrentDir(N.Folder()); }},
    {"DirectoryExists", [](const TNulNames& N) { return !DirectoryExists(N.Folder()); }},
    {"CreateNewFile", [](const TNulNames& N) { return !CreateNewFile(N.Fresh("new")); }},
    {"CreateUniqueFile",
     [](const TNulNames& N) {
       String a, b;
       return CreateUniqueFile(N.Folder(), u"p", a) != 0 &&
              (!N.IsCharKind() || CreateUniqueFile(N.Dir().U(), u"p" + N.Nul(u"q"), b) != 0);
     }},
    {"DeleteFile", [](const TNulNames& N) { return !DeleteFile(N.File()); }},
    {"RenameFile",
     [](const TNulNames& N) {
       return !RenameFile(N.File(), N.Dir().U("moved")) &&
              !RenameFile(N.Dir().U("victim"), N.Fresh("moved")) &&
              !RenameFile(N.Dir().U("emptydir"), N.Folder());
     },
     nullptr,
     {{TBadName::FolderForFile, "renames folders as well as files"}}},
    {"FileExists", [](const TNulNames& N) { return !FileExists(N.File()); }},
    {"FileGetAttr",
     [](const TNulNames& N) { return FileGetAttr(N.File()) == -1; },
     nullptr,
     {{TBadName::FolderForFile, "a folder has attributes too"}}},
    {"FileSetAttr",
     [](const TNulNames& N) { return FileSetAttr(N.File(), faReadOnly) != 0; },
     nullptr,
     {{TBadName::FolderForFile, "a folder has attributes too"}}},
    {"FileSizeOf",
     [](const TNulNames& N) { return FileSizeOf(N.File()) == -1; },
     nullptr,
     {{TBadName::FolderForFile, "a folder's size is 0, as the header says"}}},
    {"FileIdentity",
     [](const TNulNames& N) {
       UInt64 device = 0, inode = 0;
       return !FileIdentity(N.File(), device, inode);
     },
     nullptr,
     {{TBadName::FolderForFile, "a folder has an identity too"}}},
    {"FindFirst",
     [](const TNulNames& N) {
       TSearchRec r;
       const Integer found = FindFirst(N.Mask(), faAnyFile, r);
       FindClose(r);
       return found != 0;
     }},
    {"GetFileTimes",
     [](const TNulNames& N) {
       TFileTime c = 0, a = 0, w = 0;
       return !GetFileTimes(N.File(), c, a, w);
     },
     nullptr,
     {{TBadName::FolderForFile, "a folder has times too"}}},
    {"GetFileTimesOpened",
     [](const TNulNames& N) {
       TFileTime c = 0, a = 0, w = 0;
       return GetFileTimesOpened(N.File(), c, a, w) != 0;
     },
     nullptr,
     {{TBadName::FolderForFile, "a folder has times too"}}},
    {"SetFileTimes",
     [](const TNulNames& N) {
       const TFileTime t = 130000000000000000;
       return SetFileTimes(N.File(), nullptr, &t, &t) != 0;
     },
     nullptr,
     {{TBadName::FolderForFile, "a folder has times too"}}},
    {"SetFileTimesOpened",
     [](const TNulNames& N) {
       const TFileTime t = 130000000000000000;
       return SetFileTimesOpened(N.File(), nullptr, &t, &t) != 0;
     }},
    {"MoveToTrash",
     [](const TNulNames& N) { return !MoveToTrash(N.File()); },
     nullptr,
     {{TBadName::FolderForFile, "trashes files and folders, as the header says"}}},
    {"SetMountTableFile",
     [](const TNulNames& N) {
       // The file before the NUL is a mount table with the root's file system and a second
       // drive: it must not be read, so that drive C alone is left, of no known type.
       SetMountTableFile(N.IsCharKind() ? N.Dir().U("mounts") + N.Nul(u".x") : N.File());
       const std::vector<TDriveInfo> drives = GetDrives();
       SetMountTableFile(String());
       return drives.size() == 1 && drives[0].FsType.empty();
     },
     [](const TNulNames& N) {
       N.Dir().Put("mounts", "/dev/vda1 / ext4 rw,relatime 0 0\n/dev/vdb1 /mnt/data ext4 rw 0 0\n");
     },
     {{TBadName::Empty, "the empty name restores the system's mount table, as the header says"}}},
    {"SetRegistryDir",
     [](const TNulNames& N) {
       SetRegistryDir(N.Folder());
       const bool refused = Raises([] {
         TRegistry r;
         if (!r.OpenKey(u"K", true)) throw ERegistryException("not opened");
         r.WriteString(u"v", u"w");
       });
       SetRegistryDir(String());
       return refused;
     },
     nullptr,
     {{TBadName::Empty, "the empty text restores the default folder, as the header says"},
      {TBadName::MissingParent, "the store makes its folder, as it must for the default one"}}},
    {"SetPrinterOutputDir",
     [](const TNulNames& N) {
       SetPrinterOutputDir(N.Folder());
       const bool refused = Raises([] {
         Printer().BeginDoc();
         try {
           Printer().EndDoc();
         } catch (...) {
           if (Printer().Printing()) Printer().Abort();
           throw;
         }
       });
       SetPrinterOutputDir(String());
       return refused;
     },
     nullptr,
     {{TBadName::Empty, "the empty text restores the default folder, as the header says"}}},
    {"TOpenDialogForm::OpenFolder",
     [](const TNulNames& N) {
       TOpenDialog d;
       d.SetInitialDir(N.Dir().U());
       bool opened = true;
       {
         TScopedModalResponder r([&](TForm& F) {
           auto& f = dynamic_cast<TOpenDialogForm&>(F);
           opened = f.OpenFolder(N.Folder());
           f.SetModalResult(mrCancel);
         });
         ShowOpenDialogForm(d);
       }
       return !opened;
     }},
    {"TFileStream::TFileStream",
     [](const TNulNames& N) {
       return Raises([&] { TFileStream f(N.File(), fmCreate); }) &&
              Raises([&] { TFileStream f(N.File(), fmOpenRead); }) &&
              Raises([&] { TFileStream f(N.File(), fmOpenReadWrite); });
     }},
    {"TMemoryStream::LoadFromFile",
     [](const TNulNames& N) {
       TMemoryStream m;
       return Raises([&] { m.LoadFromFile(N.File()); }) && m.Size() == 0;
     }},
    {"TMemoryStream::SaveToFile",
     [](const TNulNames& N) {
       TMemoryStream m;
       m.WriteBuffer("new", 3);
       return Raises([&] { m.SaveToFile(N.File()); });
     }},
    {"WriteFileWhole",
     [](const TNulNames& N) {
       return Raises(
           [&] { WriteFileWhole(N.File(), [](TStream& s) { s.WriteBuffer("new", 3); }); });
     }},
    {"TFileReplacement::TFileReplacement",
     [](const TNulNames& N) {
       int Err = 0;
       TFileReplacement Quiet(N.File(), Err);
       return Err != 0 && Raises([&] { TFileReplacement File(N.File()); });
     }},
    {"TStringList::LoadFromFile",
     [](const TNulNames& N) {
       TStringList l;
       return Raises([&] { l.LoadFromFile(N.File()); }) && l.Count() == 0;
     }},
    {"TStringList::SaveToFile",
     [](const TNulNames& N) {
       TStringList l;
       l.Add(u"new");
       return Raises([&] { l.SaveToFile(N.File()); });
     }},
    {"TextFile::AssignFile",
     [](const TNulNames& N) {
       TextFile f;
       f.AssignFile(N.File());
       const bool reset = Raises([&] { f.Reset(); });
       const bool rewrite = Raises([&] { f.Rewrite(); });
       const bool append = Raises([&] { f.Append(); });
       return reset && rewrite && append;
     }},
    {"TGraphic::LoadFromFile",
     [](const TNulNames& N) {
       TBitmap b;
       return Raises([&] { b.LoadFromFile(N.File()); });
     },
     [](const TNulNames& N) {
       TBitmap b;
       b.SetSize(1, 1);
       b.SaveToFile(N.Dir().U("victim"));
     }},
    {"TGraphic::SaveToFile",
     [](const TNulNames& N) {
       TBitmap b;
       b.SetSize(1, 1);
       return Raises([&] { b.SaveToFile(N.File()); });
     }},
    {"SaveBitmapAsPng",
     [](const TNulNames& N) {
       TBitmap b;
       b.SetSize(1, 1);
       return Raises([&] { SaveBitmapAsPng(b, N.File()); });
     }},
    {"SaveCanvasAsPng",
     [](const TNulNames& N) {
       TBitmap b;
       b.SetSize(1, 1);
       return Raises([&] { SaveCanvasAsPng(b.Canvas(), N.File()); });
     },
     PutPng},
};

TEST(NulFileNames, EveryPlatformRoutineRefusesANameHoldingANul) {
  test::CheckNulNames({"platform"}, kCases, kTextOnly);
}

}  // namespace
}  // namespace kyt

// Every writer of the platform keeps the previous file and reports the failure when the disk is
// full (tests/support/full_disk.h); the scope comes from the platform's installed headers.
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/images.h"
#include "platform/graphics/printer.h"
#include "platform/sys/files.h"
#include "platform/sys/system.h"
#include "tests/support/awkward_targets.h"

namespace kyt {
namespace {

using test::Raising;

// A picture of 200 x 200 pixels: far more than the byte the disk takes.
TBitmap& Picture() {
  // Made at the first call and shared by the graphic cases, which only read from it.
  static TBitmap b;
  b.SetSize(200, 200);
  return b;
}

// An entry names a writer and gives a call that writes to the path f and tells whether the failure
// was reported. Raising wraps bodies that return nothing and report by an exception; the plain
// lambdas work out the answer themselves. Both tests below run this table, so a new entry must
// cope with a full disk and with awkward targets.
const std::vector<test::TFullDiskCase> kCases = {
    {"TMemoryStream::SaveToFile", Raising([](const String& f) {
       TMemoryStream m;
       m.WriteBuffer("new content", 11);
       m.SaveToFile(f);
     })},
    {"WriteFileWhole", Raising([](const String& f) {
       WriteFileWhole(f, [](TStream& s) { s.WriteBuffer("new content", 11); });
     })},
    {"TFileReplacement::TFileReplacement", Raising([](const String& f) {
       // The body goes on to Commit because the failure may show at the write or only when the
       // replacement is completed; either counts.
       TFileReplacement r(f);
       r.Stream().WriteBuffer("new content", 11);
       r.Commit();
     })},
    {"TStringList::SaveToFile", Raising([](const String& f) {
       TStringList l;
       l.Add(u"new content");
       l.SaveToFile(f);
     })},
    // Rewrite replaces the file, Append adds to it: both fail whole.
    {"TextFile::AssignFile",
     [](const String& f) {
       // Opens, writes and closes within one try, since buffered text may reach the disk only at
       // CloseFile. Each call uses a new TextFile, so Append does not start from the state a
       // failed Rewrite left.
       const auto Fails = [&](void (TextFile::*Open)()) {
         TextFile t;
         t.AssignFile(f);
         try {
           (t.*Open)();
           t.WriteLn(u"new content");
           t.CloseFile();
         } catch (const EInOutError&) {
           return true;
         }
         return false;
       };
       // Append is tried only once Rewrite has reported its failure; if Rewrite does not, the
       // answer is already false.
       return Fails(&TextFile::Rewrite) && Fails(&TextFile::Append);
     }},
    {"TGraphic::SaveToFile", Raising([](const String& f) { Picture().SaveToFile(f); })},
    {"SaveBitmapAsPng", Raising([](const String& f) { SaveBitmapAsPng(Picture(), f); })},
    {"SaveCanvasAsPng", Raising([](const String& f) { SaveCanvasAsPng(Picture().Canvas(), f); })},
    // The trash's record of the file cannot be written: the file stays where it was.
    {"MoveToTrash",
     [](const String& f) {
       const test::TempDir Trash;
       // The desktop trash lies under XDG_DATA_HOME, so pointing it into a temporary folder keeps
       // the test out of the user's own trash. Declared after Trash, it is undone before that
       // folder is removed.
       const test::ScopedEnv Data("XDG_DATA_HOME", Trash.Path("data").c_str());
       // MoveToTrash reports by its result instead of raising, hence the negation.
       return !MoveToTrash(f);
     }},
};

// The counterpart of kCases: routines the header scan may take for writers, each with the reason
// it has no case. Methods are keyed with their class, free functions by name alone. A routine that
// starts to write file content has to move from here to kCases.
const std::map<std::string, std::string> kNotWriters = {
    {"ExcludeTrailingPathDelimiter", "text only"},
    {"IncludeTrailingPathDelimiter", "text only"},
    {"ExpandFileName", "text only"},
    {"NativeFileName", "text only"},
    {"CanonicalFileName", "resolves the text; writes no file"},
    {"LastDelimiter", "text only"},
    {"MatchesMask", "text only"},
    {"Insert", "a text routine whose parameter is called Source"},
    {"ResolveDialogName", "text only: the name the open dialog goes on with"},
    {"TComponent::SetName", "a component's name, no file"},
    {"TFileSaveDialog::SetDefaultFolder", "kept as text for the dialog"},
    {"TFileSaveDialog::SetFileName", "kept as text for the dialog"},
    {"TFileSaveDialog::SetFolder", "kept as text for the dialog"},
    {"TOpenDialog::SetFileName", "kept as text for the dialog"},
    {"TOpenDialog::SetInitialDir", "kept as text for the dialog"},
    {"CreateDir", "makes a folder; writes no content"},
    {"ForceDirectories", "makes folders; writes no content"},
    {"RemoveDir", "removes a folder; writes no content"},
    {"SetCurrentDir", "changes the current folder; writes no content"},
    {"DirectoryExists", "looks at a folder"},
    {"CreateNewFile", "makes an empty file; writes no content"},
    {"CreateUniqueFile", "makes an empty file; writes no content"},
    {"DeleteFile", "removes a file; writes no content"},
    {"RenameFile", "renames in one step; writes no content"},
    {"FileSetAttr", "changes the mode bits; writes no content"},
    {"FileSizeOf", "looks at a file"},
    {"FileExists", "looks at a file"},
    {"FileGetAttr", "looks at a file"},
    {"FileIdentity", "looks at a file"},
    {"SetFileTimes", "changes the times; writes no content"},
    {"SetFileTimesOpened", "changes the times; writes no content"},
    {"SetMountTableFile", "names a file that is read"},
    {"SetRegistryDir",
     "names the store's folder; the store's writes on a full disk are tried in the registry's "
     "own tests"},
    {"SetPrinterOutputDir",
     "names the folder of the printer's page files, which are new files: tried below"},
    {"TFileStream::TFileStream",
     "a stream on the file itself: fmCreate empties the file at once, as the framework's "
     "stream does; the whole-file writers go through TFileReplacement, tried above"},
};

TEST(FullDisk, EveryPlatformWriterKeepsThePreviousFileAndReportsTheFailure) {
  test::CheckWritersOnAFullDisk({"platform"}, kCases, kNotWriters);
}

TEST(FullDisk, EveryPlatformWriterFollowsLinksAndRefusesFoldersAndProtectedFiles) {
  // Each key joins a case name from kCases with the kind of target, and its text says why that
  // pair departs from the common rule. Renaming a case means renaming its keys here too.
  test::CheckWritersOnAwkwardTargets(
      kCases, {
                  {"MoveToTrash: a link to a file",
                   "the link itself goes to the trash, as rm removes a link, not its file"},
                  {"MoveToTrash: a link to a file in another folder",
                   "the link itself goes to the trash (see above)"},
                  {"MoveToTrash: a folder", "a folder goes to the trash whole"},
                  {"MoveToTrash: a FIFO", "the FIFO itself goes to the trash, as rm removes it"},
                  {"MoveToTrash: a file nobody may write",
                   "moving a file needs the right to write in its folder only, as rm and mv"},
                  {"TextFile::AssignFile: a writable file in a folder that takes no new file",
                   "Append adds to the file in place, which needs no new file"},
              });
}

// The printer's pages are new files in the folder SetPrinterOutputDir names: a page that cannot
// be written whole raises EWriteError and leaves no part of it behind.
TEST(FullDisk, APrinterPageThatCannotBeWrittenLeavesNoFile) {
  const test::TempDir Dir;
  SetPrinterOutputDir(Dir.U());
  bool Raised = false;
  {
    // The limit of one byte holds only inside this block, so changing the output folder back and
    // listing the folder run without it.
    const test::TFileSizeLimit Full(1);
    Printer().BeginDoc();
    try {
      Printer().EndDoc();
    } catch (const EWriteError& e) {
      // The message is compared as well, so an EWriteError with another text leaves Raised false
      // and fails the test.
      Raised = e.Message() == u"Stream write error";
    }
    // The printer is shared by the whole program. If the failed EndDoc left the document open, it
    // is ended here so that a later BeginDoc does not meet it.
    if (Printer().Printing()) Printer().Abort();
  }
  // The output folder is a global setting and Dir goes away with this test, so the setting must
  // not keep naming it.
  SetPrinterOutputDir(String());
  EXPECT_TRUE(Raised);
  // Dir started empty and only the printer was pointed at it, so any entry would be the remains of
  // the failed page.
  EXPECT_TRUE(test::EntryNames(Dir).empty());
}

}  // namespace
}  // namespace kyt

// Every writer of the foundation keeps the previous file and reports the failure when the disk
// is full (tests/support/full_disk.h).
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/KYT_dstruct.h"
#include "core/KYT_filesys.h"
#include "core/KYT_htmlsupport.h"
#include "core/KYT_kytcolors.h"
#include "core/KYT_stringl.h"
#include "platform/classes/stringlist.h"
#include "tests/support/awkward_targets.h"

namespace kyt {
namespace {

using test::Raising;

// A source file outside the folder that the check watches (made before the disk is full).
String Source() {
  // Dir is declared before Name because Name's initialiser writes into it. Both are built on the
  // first call and kept until the program ends, so every later call returns the same path without
  // writing again.
  static const test::TempDir Dir;
  static const String Name = [] {
    Dir.Put("source.txt", "first line\r\nsecond line\r\n");
    ::chmod(Dir.Path().c_str(), 0755);  // read by the cases that run as nobody too
    return Dir.U("source.txt");
  }();
  return Name;
}

// Each case pairs a writer's name with a call that writes to f and returns true when the writer
// reported a failure. Raising wraps the calls that return nothing. An optional third member
// prepares the ground before the writer runs.
const std::vector<test::TFullDiskCase> kCases = {
    {"TStringArray::SaveAsXMLFile", Raising([](const String& f) {
       TStringArray a(nullptr);
       (void)a.Resize(2, 2);
       // The array needs its Resize first, so that there is a cell to set.
       a.SetString(1, 1, "cell");
       a.SaveAsXMLFile(f, u"id");
     })},
    {"TFeatureMatrix::Save", Raising([](const String& f) {
       TFeatureMatrix m(nullptr);
       m.Save(f);
     })},
    {"THtmlProducer::WriteConvertedHTMLToFile", Raising([](const String& f) {
       THtmlProducer h(nullptr);
       h.SetTemplate(u"<html><body>text</body></html>");
       // Convert has to run before the write, which puts out the converted text and not the
       // template.
       h.Convert();
       h.WriteConvertedHTMLToFile(f);
     })},
    {"TColorArray::StoreOnFile",
     [](const String& f) {
       TColorArray a(nullptr);
       // StoreOnFile answers false on failure while a case answers true, hence the negation. The
       // copy routines below return a number instead, where anything but 0 counts as the failure.
       return !a.StoreOnFile(1, 3, f);
     }},
    {"TGrep::PrintRegExp", Raising([](const String& f) {
       TGrep g;
       g.SetRegExp(u"a[bc]*d");
       g.PrintRegExp(f);
     })},
    {"AppendToTextFile", Raising([](const String& f) { AppendToTextFile(f, u"another line"); })},
    {"ClearTextFile", Raising([](const String& f) { ClearTextFile(f); })},
    // Onto itself: the copy must not empty its own source either.
    {"FilterCopyTextFile", [](const String& f) { return FilterCopyTextFile(f, f, {}) != 0; }},
    // A lone CR in the previous file, so that the file written differs from it.
    {"EnsureCRLFInFile", Raising([](const String& f) { EnsureCRLFInFile(f, f); }),
     [](const String& f) { std::ofstream(StringToUtf8(f), std::ios::binary) << "a\rb"; }},
    {"FileCopyFeedBk",
     [](const String& f) { return FileCopyFeedBk(Source(), f, false, nullptr) != 0; },
     [](const String&) { (void)Source(); }},
};

// Functions that have no case in kCases, each with the reason why it needs none. A function that
// starts to write a file's contents itself has to move from here to kCases.
const std::map<std::string, std::string> kNotWriters = {
    {"TMixedFStream::TMixedFStream",
     "a stream: fmCreate opens the file itself, as TFileStream does, for the caller to write"},
    {"CopyFileTree",
     "copies a tree file by file through FileCopyFeedBk, skipping the files that fail by design"},
    {"CalcCRC32ofFile", "reads a file"},
    {"SHA1FromFile", "reads a file"},
    {"FileDetect", "reads a file"},
    {"DelDirTree", "removes files"},
    {"DeleteFiles", "removes files"},
    {"MoveToRecycleBin", "moves files into the trash"},
    {"SetAllFilenameCase", "renames files"},
    {"SetFileDates", "changes a file's times, not its bytes"},
    {"ScanFilesToStrList", "lists files"},
    {"TUnivSaveDialog::SetFileName", "kept as text: the caller's choice, handed back by Execute"},
    {"TUnivSaveDialog::SetForbiddenDir", "kept as text: compared with the chosen folder"},
};

TEST(FullDisk, EveryFoundationWriterKeepsThePreviousFileAndReportsTheFailure) {
  // Takes the failure result and the optional preparation of each case from kCases.
  test::CheckWritersOnAFullDisk({"core"}, kCases, kNotWriters);
}

TEST(FullDisk, EveryFoundationWriterFollowsLinksAndRefusesFoldersAndProtectedFiles) {
  // The same cases run against other kinds of target. Each key below joins a case's name, a colon
  // and the target, so a case renamed in kCases must be renamed here too. The text beside it says
  // why that pair behaves differently.
  test::CheckWritersOnAwkwardTargets(
      kCases,
      {
          {"FileCopyFeedBk: a folder",
           "a copy onto a folder goes into it under the source's name, as cp and shutil.copy do"},
          {"FilterCopyTextFile: a FIFO",
           "the case copies the file onto itself: the FIFO it reads first has no writer"},
          {"EnsureCRLFInFile: a FIFO",
           "the case copies the file onto itself: the FIFO it reads first has no writer"},
          {"AppendToTextFile: a writable file in a folder that takes no new file",
           "adds to the file in place, which needs no new file"},
      });
}

}  // namespace
}  // namespace kyt

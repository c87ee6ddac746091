#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "core/KYT_filesys.h"
#include "filesys_test_util.h"
#include "tests/support/current_dir.h"
#include "tests/support/kyt_test.h"
#include "tests/support/read_fault.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using testutil::Pattern;
using testutil::Shell;

std::vector<std::pair<Int64, Int64>> g_calls;
void Record(Int64 Bytes, Int64 Size) {
  g_calls.emplace_back(Bytes, Size);
}
void AbortAtSecondBlock(Int64 Bytes, Int64 Size) {
  g_calls.emplace_back(Bytes, Size);
  if (Bytes == 8192) AbortAnyFileCopying();
}

TEST(FileCopyFeedBk, CopiesInBlocksWithFeedbackAndTime) {
  TempDir d;
  d.Put("src.bin", Pattern(20000));
  ASSERT_EQ(::chmod(d.Path("src.bin").c_str(), 0640), 0);
  struct timespec ts[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001-09-09
  ASSERT_EQ(::utimensat(AT_FDCWD, d.Path("src.bin").c_str(), ts, 0), 0);
  g_calls.clear();
  EXPECT_EQ(FileCopyFeedBk(d.U("src.bin"), d.U("dst.bin"), true, Record), 0);
  EXPECT_EQ(g_calls, (std::vector<std::pair<Int64, Int64>>{
                         {0, 20000}, {0, 20000}, {8192, 20000}, {16384, 20000}, {20000, 20000}}));
  EXPECT_EQ(Shell("cmp " + d.Path("src.bin") + " " + d.Path("dst.bin")), 0);
  struct stat st {};
  ASSERT_EQ(::stat(d.Path("dst.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  // Into a directory: the source's name is appended; an existing file is overwritten.
  d.Dir("out");
  d.Put("out/src.bin", "old");
  EXPECT_EQ(FileCopyFeedBk(d.U("src.bin"), d.U("out"), false, nullptr), 0);
  EXPECT_EQ(Shell("cmp " + d.Path("src.bin") + " " + d.Path("out/src.bin")), 0);
  // Failures: destination cannot be created; missing source raises.
  EXPECT_EQ(FileCopyFeedBk(d.U("src.bin"), d.U("no/such/dir/x"), false, nullptr), -2);
  EXPECT_THROW(FileCopyFeedBk(d.U("missing"), d.U("x"), false, nullptr), EInOutError);
}

// A read of the source that fails (EIO) in its first block, at a block's start or inside a
// later block gives -4 and leaves a previous destination as it was, also where the system
// hands out the bytes before the failing part first (a short block).
TEST(FileCopyFeedBk, ReadErrorsGiveMinusFourAndKeepTheDestination) {
  TempDir d;
  d.Put("src.bin", Pattern(20000));
  for (const std::int64_t At : {100, 8192, 10000, 19999}) {
    SCOPED_TRACE(At);
    d.Put("dst.bin", "previous");
    {
      const test::TReadFault Fault(d.Path("src.bin"), At);
      EXPECT_EQ(FileCopyFeedBk(d.U("src.bin"), d.U("dst.bin"), false, nullptr), -4);
      EXPECT_GE(Fault.Failures(), 1);
    }
    EXPECT_EQ(d.Get("dst.bin"), "previous");
  }
  EXPECT_EQ(FileCopyFeedBk(d.U("src.bin"), d.U("dst.bin"), false, nullptr), 0);
  EXPECT_EQ(d.Get("dst.bin"), d.Get("src.bin"));
}

TEST(FileCopyFeedBk, AbortGivesMinusFiveAndLeavesPartialTimeAlone) {
  TempDir d;
  d.Put("src.bin", Pattern(40000));
  struct timespec ts[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, d.Path("src.bin").c_str(), ts, 0), 0);
  g_calls.clear();
  EXPECT_EQ(FileCopyFeedBk(d.U("src.bin"), d.U("dst.bin"), false, AbortAtSecondBlock), -5);
  // The block whose feedback asked for the abort is still written: two blocks in all.
  EXPECT_EQ(fs::file_size(d.Path("dst.bin")), 16384u);
  EXPECT_EQ(d.Get("dst.bin"), Pattern(40000).substr(0, 16384));
  EXPECT_EQ(g_calls.back(), (std::pair<Int64, Int64>{16384, 40000}));
  struct stat st {};
  ASSERT_EQ(::stat(d.Path("dst.bin").c_str(), &st), 0);
  EXPECT_NE(st.st_mtim.tv_sec, 1000000000);  // not the source's time
  // The next copy clears the flag again.
  EXPECT_EQ(FileCopyFeedBk(d.U("src.bin"), d.U("dst.bin"), false, nullptr), 0);
  EXPECT_EQ(Shell("cmp " + d.Path("src.bin") + " " + d.Path("dst.bin")), 0);
}

TEST(FileCopyFeedBk, SameFileUnderOtherSpellingIsNeverTruncated) {
  TempDir d;
  d.Put("f.txt", "precious");
  d.Dir("sub");
  fs::create_symlink(d.Path("f.txt"), d.Path("link.txt"));
  fs::create_hard_link(d.Path("f.txt"), d.Path("hard.txt"));
  const std::vector<String> others = {d.U("./f.txt"), d.U("sub/../f.txt"), d.U("link.txt"),
                                      d.U("hard.txt"), d.U("//f.txt")};
  for (const String& o : others) {
    SCOPED_TRACE(StringToUtf8(o));
    EXPECT_EQ(FileCopyFeedBk(d.U("f.txt"), o, false, nullptr), 0);
    EXPECT_EQ(d.Get("f.txt"), "precious");
  }
}

TEST(FileSysFiles, GetFileSizeIs64Bit) {
  TempDir d;
  d.Put("small", "12345");
  EXPECT_EQ(GetFileSize(d.U("small")), 5);
  EXPECT_EQ(GetFileSize(d.U("missing")), -1);
  // A sparse file of 5 GiB + 3 bytes (takes no disk space).
  { std::ofstream f(d.Path("big"), std::ios::binary); }
  fs::resize_file(d.Path("big"), (5ULL << 30) + 3);
  EXPECT_EQ(GetFileSize(d.U("big")), (Int64{5} << 30) + 3);
}

TEST(FileSysFiles, DeleteFilesSkipsDotNamesAndDirectories) {
  TempDir d;
  d.Put("a.txt", "");
  d.Put("b.TXT", "");
  d.Put(".c.txt", "");
  d.Put("d.dat", "");
  d.Dir("e.txt");
  EXPECT_EQ(DeleteFiles(d.U("*.txt")), 2);
  EXPECT_FALSE(fs::exists(d.Path("a.txt")));
  EXPECT_FALSE(fs::exists(d.Path("b.TXT")));
  EXPECT_TRUE(fs::exists(d.Path(".c.txt")));
  EXPECT_TRUE(fs::exists(d.Path("d.dat")));
  EXPECT_TRUE(fs::exists(d.Path("e.txt")));
}

TEST(FileSysFiles, MoveToRecycleBinUsesTheTrashOfTheDataHome) {
  TempDir d;
  d.Dir("data");
  d.Dir("w");
  d.Put("w/a.txt", "A");
  d.Put("w/b.txt", "B");
  d.Put("w/.h.txt", "H");
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string keep = old ? old : "";
  ::setenv("XDG_DATA_HOME", d.Path("data").c_str(), 1);
  EXPECT_EQ(MoveToRecycleBin(d.U("w/*.txt")), 2);
  if (old)
    ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(d.Get("data/Trash/files/a.txt"), "A");
  EXPECT_EQ(d.Get("data/Trash/files/b.txt"), "B");
  EXPECT_TRUE(fs::exists(d.Path("data/Trash/info/a.txt.trashinfo")));
  EXPECT_TRUE(fs::exists(d.Path("w/.h.txt")));
  EXPECT_FALSE(fs::exists(d.Path("w/a.txt")));
}

std::vector<std::string> g_tree_names;
std::vector<Integer> g_tree_counts;
void TreeRecord(Int64, Int64, const String& Name, Integer Count) {
  g_tree_names.push_back(StringToUtf8(Name));
  g_tree_counts.push_back(Count);
}

TEST(CopyFileTree, CopiesTreeComparedByDiff) {
  TempDir d;
  d.Dir("src/a/b");
  d.Dir("src/empty");
  d.Put("src/top.txt", Pattern(10000));
  d.Put("src/a/x.bin", Pattern(30000));
  d.Put("src/a/b/.hidden", "h");
  g_tree_names.clear();
  g_tree_counts.clear();
  CopyFileTree(d.U("src"), d.U("dst/deep"), false, TreeRecord);
  EXPECT_EQ(Shell("diff -r " + d.Path("src") + " " + d.Path("dst/deep")), 0);
  EXPECT_TRUE(fs::is_directory(d.Path("dst/deep/empty")));
  std::set<std::string> names(g_tree_names.begin(), g_tree_names.end());
  EXPECT_EQ(names, (std::set<std::string>{d.Path("dst/deep/top.txt"), d.Path("dst/deep/a/x.bin"),
                                          d.Path("dst/deep/a/b/.hidden")}));
  EXPECT_EQ(g_tree_counts.back(), 3);
}

TEST(CopyFileTree, RefusesItsOwnSubtreeAndEqualDirectories) {
  TempDir d;
  d.Dir("src/sub");
  d.Put("src/f", "x");
  fs::create_directory_symlink(d.Path("src"), d.Path("alias"));
  const std::vector<String> dests = {d.U("src/sub/copy"), d.U("src/copy"), d.U("SRC/../src/"),
                                     d.U("alias/copy"), d.U("src")};
  for (const String& dst : dests) {
    SCOPED_TRACE(StringToUtf8(dst));
    CopyFileTree(d.U("src"), dst, false, nullptr);
    EXPECT_FALSE(fs::exists(d.Path("src/sub/copy")));
    EXPECT_FALSE(fs::exists(d.Path("src/copy")));
  }
  EXPECT_EQ(Shell("find " + d.Path("src") + " -type f | wc -l | grep -qx 1"), 0);
}

// The empty destination copied into the current folder over its files; a missing source, a
// file and the empty name as the source still made the destination.
TEST(CopyFileTree, RefusesEmptyNamesAndASourceThatIsNoFolder) {
  TempDir d;
  d.Dir("src");
  d.Put("src/f", "new");
  d.Dir("work");
  d.Put("work/f", "old");
  d.Put("afile", "x");
  const test::ScopedCurrentDir cwd(d.U("work"));
  const std::vector<std::pair<String, String>> calls = {
      {d.U("src"), String()},        {String(), d.U("made")},
      {d.U("missing"), d.U("made")}, {d.U("afile"), d.U("made")},
      {d.U("afile/"), d.U("made")},  {d.U("src") + u"\xD800", d.U("made")},
  };
  for (const auto& [src, dst] : calls) {
    SCOPED_TRACE(StringToUtf8(src) + " -> " + StringToUtf8(dst));
    CopyFileTree(src, dst, false, nullptr);
    EXPECT_EQ(d.Get("work/f"), "old");
    EXPECT_FALSE(fs::exists(d.Path("made")));
    EXPECT_EQ(Shell("find " + d.Path("work") + " | wc -l | grep -qx 2"), 0);
  }
}

TEST(FileSysTrees, SymlinkedDirectoriesAreNeverFollowed) {
  TempDir d;
  d.Dir("outside");
  d.Put("outside/keep.txt", "keep");
  d.Dir("tree/sub");
  d.Put("tree/sub/f.txt", "f");
  d.Put("tree/g.txt", "g");
  fs::create_directory_symlink(d.Path("outside"), d.Path("tree/link"));
  // Copy: the link is not entered.
  CopyFileTree(d.U("tree"), d.U("copy"), false, nullptr);
  EXPECT_TRUE(fs::exists(d.Path("copy/sub/f.txt")));
  EXPECT_FALSE(fs::exists(d.Path("copy/link")));
  // Scan and count: only the two files in the tree itself.
  TStringList l;
  ScanFilesToStrList(d.U("tree/*.txt"), true, &l, nullptr);
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(CountFiles(d.U("tree/*.txt"), true, nullptr), 2);
  EXPECT_EQ(FileDetect(d.U("tree/keep.txt")), u"");
  // Delete: the link goes, what it points to stays.
  EXPECT_EQ(DelDirTree(d.U("tree")), u"");
  EXPECT_FALSE(fs::exists(d.Path("tree")));
  EXPECT_EQ(d.Get("outside/keep.txt"), "keep");
  // A link given as the directory itself is removed, not followed.
  fs::create_directory_symlink(d.Path("outside"), d.Path("link2"));
  EXPECT_EQ(DelDirTree(d.U("link2")), u"");
  EXPECT_EQ(d.Get("outside/keep.txt"), "keep");
}

TEST(FileSysTrees, DelDirTreeDepthFirstAndReportsFailure) {
  TempDir d;
  d.Dir("t/a/b");
  d.Put("t/a/b/x", "");
  d.Put("t/.y", "");
  EXPECT_EQ(DelDirTree(d.U("t/")), u"");
  EXPECT_FALSE(fs::exists(d.Path("t")));
  EXPECT_EQ(DelDirTree(u""), u"");
  EXPECT_EQ(DelDirTree(d.U("missing")), d.U("missing/"));
  if (::geteuid() != 0) {
    d.Dir("r/locked");
    d.Put("r/locked/f", "");
    fs::permissions(d.Path("r/locked"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(DelDirTree(d.U("r")), d.U("r/locked/f"));
  }
}

std::vector<std::pair<std::string, Integer>> g_scan;
void ScanRecord(const String& Dir, Integer Count) {
  g_scan.emplace_back(StringToUtf8(Dir), Count);
}

TEST(ScanFilesToStrList, ListsFullNamesDepthFirst) {
  TempDir d;
  d.Dir("s/A");
  d.Dir("s/A/deep");
  d.Put("s/one.TXT", "");
  d.Put("s/two.dat", "");
  d.Put("s/A/three.txt", "");
  d.Put("s/A/deep/four.txt", "");
  d.Dir("s/dir.txt");
  TStringList l;
  l.Add(u"kept");
  g_scan.clear();
  ScanFilesToStrList(d.U("s/*.txt"), true, &l, ScanRecord);
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[0], u"kept");  // not cleared
  EXPECT_EQ(l[1], d.U("s/one.TXT"));
  std::set<String> rest{l[2], l[3]};
  EXPECT_EQ(rest, (std::set<String>{d.U("s/A/three.txt"), d.U("s/A/deep/four.txt")}));
  EXPECT_EQ(g_scan.front(), (std::pair<std::string, Integer>{d.Path("s/"), 0}));
  EXPECT_EQ(CountFiles(d.U("s/*.txt"), false, nullptr), 1);
  EXPECT_EQ(CountFiles(d.U("s/*.txt"), true, nullptr), 3);
  ScanFilesToStrList(d.U("s/*.txt"), true, nullptr, ScanRecord);  // nil list: nothing
}

// A file whose name is not UTF-8 (byte 0xFF) was listed as "dir/\uFFFD.txt", which names the file
// beside it that really holds U+FFFD: the list named that file twice and the other one never.
// Only names that lead to the listed file are listed; DeleteFiles leaves the other file alone.
TEST(ScanFilesToStrList, LeavesOutNamesThatAreNotUtf8) {
  TempDir d;
  d.Dir("s");
  d.Put("s/\xFF.txt", "latin-1");
  d.Put("s/\xEF\xBF\xBD.txt", "utf-8");
  d.Put("s/a.txt", "");
  TStringList l;
  ScanFilesToStrList(d.U("s/*.txt"), false, &l, nullptr);
  std::vector<String> got;
  for (Integer i = 0; i < l.Count(); ++i) got.push_back(l[i]);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<String>{d.U("s/a.txt"), d.U("s/\xEF\xBF\xBD.txt")}));
  EXPECT_EQ(CountFiles(d.U("s/*.txt"), false, nullptr), 2);
  EXPECT_EQ(DeleteFiles(d.U("s/*.txt")), 2);
  EXPECT_EQ(d.Get("s/\xFF.txt"), "latin-1");
}

// A name holding a backslash (made by another program) was listed, and every routine given the
// listed name read the backslash as a separator: DeleteFiles("s/*.txt") deleted s/x/y.txt, a
// file in a subfolder that the mask does not reach, and the file listed stayed.
TEST(ScanFilesToStrList, LeavesOutNamesHoldingABackslash) {
  TempDir d;
  const test::ScopedEnv Data("XDG_DATA_HOME", d.Path("data").c_str());  // the trash inside d
  d.Dir("s/x");
  d.Put("s/x\\y.txt", "backslash");
  d.Put("s/x/y.txt", "the other file");
  TStringList l;
  ScanFilesToStrList(d.U("s/*.txt"), false, &l, nullptr);
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(CountFiles(d.U("s/*.txt"), false, nullptr), 0);
  EXPECT_EQ(DeleteFiles(d.U("s/*.txt")), 0);
  EXPECT_EQ(MoveToRecycleBin(d.U("s/*.txt")), 0);
  EXPECT_EQ(d.Get("s/x/y.txt"), "the other file");
  EXPECT_EQ(d.Get("s/x\\y.txt"), "backslash");
}

// In a current folder whose name is not UTF-8, GetFileSize("f") gave the size of the file "f"
// in the folder of the name's U+FFFD spelling beside it, and MoveToRecycleBin("f") trashed that
// file. The size is that of the file named; trashing, which needs the full name, is refused.
TEST(FileSysFiles, RelativeNamesInACurrentFolderWhoseNameIsNotUtf8) {
  using Nameless = test::ScopedNamelessCurrentDir;
  TempDir d;
  const test::ScopedEnv Data("XDG_DATA_HOME", d.Path("data").c_str());
  {
    const Nameless Cwd(d, Nameless::NotUtf8);
    ASSERT_TRUE(Cwd.Entered);
    EXPECT_EQ(GetFileSize(u"f"), static_cast<Int64>(std::string(Nameless::kInside).size()));
    EXPECT_EQ(MoveToRecycleBin(u"f"), 0);
    EXPECT_EQ(MoveToRecycleBin(u"*"), 0);
  }
  EXPECT_EQ(d.Get(std::string(Nameless::kNotUtf8Folder) + "/f"), Nameless::kInside);
  EXPECT_EQ(d.Get(std::string(Nameless::kSimilarFolder) + "/f"), Nameless::kSimilar);
}

TEST(FileSysFiles, SetAllFilenameCaseAndFileDetect) {
  TempDir d;
  d.Dir("c/Sub");
  d.Put("c/aB.txt", "");
  d.Put("c/Sub/cD.txt", "");
  d.Put("c/keep.dat", "");
  SetAllFilenameCase(d.U("c/*"), true);
  EXPECT_TRUE(fs::exists(d.Path("c/AB.TXT")));
  EXPECT_TRUE(fs::exists(d.Path("c/SUB/CD.TXT")));
  EXPECT_TRUE(fs::exists(d.Path("c/KEEP.DAT")));
  SetAllFilenameCase(d.U("c/*.TXT"), false);
  EXPECT_TRUE(fs::exists(d.Path("c/ab.txt")));
  EXPECT_TRUE(fs::exists(d.Path("c/KEEP.DAT")));
  // Two names that differ only in case: the rename would replace the other file.
  d.Put("c/x.txt", "lower");
  d.Put("c/X.TXT", "upper");
  EXPECT_THROW(SetAllFilenameCase(d.U("c/x.txt"), true), EInOutError);
  EXPECT_EQ(d.Get("c/X.TXT"), "upper");
  EXPECT_EQ(d.Get("c/x.txt"), "lower");
  // FileDetect: the stored name, in the directory or a plain subdirectory.
  EXPECT_EQ(FileDetect(d.U("c/KEEP.dat")), d.U("c/KEEP.DAT"));
  EXPECT_EQ(FileDetect(d.U("c/cd.txt")), d.U("c/SUB/CD.TXT"));
  EXPECT_EQ(FileDetect(d.U("c/none.txt")), u"");
}

TEST(FileSysDirs, ExistsEmptyAndReadOnly) {
  TempDir d;
  d.Dir("e");
  d.Dir("f");
  d.Put("f/.x", "");
  EXPECT_TRUE(DirExists(d.U("e")));
  EXPECT_FALSE(DirExists(u""));
  EXPECT_FALSE(DirExists(d.U("f/.x")));
  EXPECT_TRUE(DirEmpty(d.U("e")));
  EXPECT_FALSE(DirEmpty(d.U("f")));
  EXPECT_TRUE(DirEmpty(d.U("missing")));
  // A folder holding one entry that no String names (bytes that are not UTF-8, a backslash,
  // a folder so named) is not empty: the search leaves them out, DirEmpty said true.
  for (const char* Entry : {"\xFF.txt", "x\\y",
                            "\xFF\xFE"
                            "bad/",
                            "\\/"}) {
    SCOPED_TRACE(Entry);
    const std::string Name(Entry);
    d.Dir("g");
    if (Name.back() == '/')
      d.Dir("g/" + Name);
    else
      d.Put("g/" + Name, "");
    EXPECT_FALSE(DirEmpty(d.U("g")));
    fs::remove_all(d.Path("g"));
  }
  EXPECT_FALSE(DirIsReadOnly(d.U("e")));
  EXPECT_TRUE(DirEmpty(d.U("e")));  // the probe is gone again
  EXPECT_TRUE(DirIsReadOnly(d.U("missing")));
  EXPECT_TRUE(DirIsReadOnly(u""));
  EXPECT_TRUE(DirIsReadOnly(u"/proc"));  // no file can be created there, not even by root
  // A file with the old fixed probe name is never touched.
  d.Put("e/$%$LO%$.$$$", "user data");
  EXPECT_FALSE(DirIsReadOnly(d.U("e")));
  EXPECT_EQ(d.Get("e/$%$LO%$.$$$"), "user data");
  EXPECT_EQ(Shell("ls -A " + d.Path("e") + " | wc -l | grep -qx 1"), 0);
}

}  // namespace
}  // namespace kyt

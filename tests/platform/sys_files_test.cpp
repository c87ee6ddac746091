#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/rtl/strings.h"
#include "platform/sys/files.h"
#include "platform/sys/system.h"
#include "tests/support/current_dir.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

std::set<String> ListNames(const String& mask, Integer attr) {
  std::set<String> r;
  TSearchRec f;
  for (Integer e = FindFirst(mask, attr, f); e == 0; e = FindNext(f)) r.insert(f.Name);
  FindClose(f);
  return r;
}

TEST(SysPaths, SplitsAcceptBothSeparators) {
  EXPECT_EQ(ExtractFilePath(u"c:\\a/b\\x.txt"), u"c:\\a/b\\");
  EXPECT_EQ(ExtractFileName(u"c:\\a/b\\x.txt"), u"x.txt");
  EXPECT_EQ(ExtractFileExt(u"a.b/name.tar.gz"), u".gz");
  EXPECT_EQ(ExtractFileExt(u"a.b/name"), u"");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/x"), u"/x/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"c:\\x\\"), u"c:\\x\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/x/"), u"/x");
}

TEST(SysPaths, ExpandFileNameResolvesDotsAndWritesSlashes) {
  EXPECT_EQ(ExpandFileName(u"\\a\\.\\b\\..\\c//d"), u"/a/c/d");
  EXPECT_EQ(ExpandFileName(u"/a/b/"), u"/a/b/");
  EXPECT_EQ(ExpandFileName(u"/.."), u"/");
  EXPECT_EQ(ExpandFileName(u"rel\\x"), GetCurrentDir() + u"/rel/x");
}

TEST(SysPaths, CanonicalFileNameResolvesLinksAndKeepsMissingTail) {
  TempDir d;
  fs::create_directory(d.Path("real"));
  fs::create_directory_symlink(d.Path("real"), d.Path("link"));
  String real = Utf8ToString(fs::canonical(d.Path("real")).string());
  EXPECT_EQ(CanonicalFileName(d.U("link/../link/x/y")), real + u"/x/y");
  // ".." after a link leaves the link's target, not the link's own folder.
  fs::create_directories(d.Path("real/inner"));
  fs::create_directory_symlink(d.Path("real/inner"), d.Path("deep"));
  EXPECT_EQ(CanonicalFileName(d.U("deep/../z")), real + u"/z");
  EXPECT_EQ(CanonicalFileName(d.U("none/../z")), CanonicalFileName(d.U("z")));
}

TEST(SysPaths, MaskMatching) {
  struct Case {
    const char16_t* name;
    const char16_t* mask;
    bool match;
  } cases[] = {
      {u"readme", u"*.*", true},  // "*.*" also takes names without a point
      {u"a.txt", u"*.*", true},
      {u"A.TXT", u"*.txt", true},  // ASCII case ignored
      {u"a.txt.bak", u"*.txt", false},
      {u"abc", u"a?c", true},
      {u"ac", u"a?c", false},
      {u"report", u"report.*", true},
      {u"report.1", u"report.*", true},
      {u"reports", u"report.*", false},
      {u"x", u"*", true},
      {u"abcabd", u"*abd", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name) + " / " + StringToUtf8(c.mask));
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match);
  }
}

TEST(SysFiles, AttributesFromLinux) {
  TempDir d;
  d.Put("plain", "x");
  d.Put(".hidden", "x");
  fs::create_directory(d.Path("dir"));
  fs::create_directory_symlink(d.Path("dir"), d.Path("dirlink"));
  fs::create_symlink(d.Path("plain"), d.Path("filelink"));
  EXPECT_EQ(FileGetAttr(d.U("plain")), 0);
  EXPECT_EQ(FileGetAttr(d.U(".hidden")), faHidden);
  EXPECT_EQ(FileGetAttr(d.U("dir")), faDirectory);
  EXPECT_EQ(FileGetAttr(d.U("dirlink")), faDirectory | faSymLink);
  EXPECT_EQ(FileGetAttr(d.U("filelink")), faSymLink);
  EXPECT_EQ(FileGetAttr(d.U("missing")), -1);
  EXPECT_EQ(FileSetAttr(d.U("plain"), faReadOnly), 0);
  struct stat st {};
  ASSERT_EQ(::stat(d.Path("plain").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(FileGetAttr(d.U("plain")), faReadOnly);
  EXPECT_EQ(FileSetAttr(d.U("plain"), 0), 0);
  EXPECT_EQ(FileGetAttr(d.U("plain")), 0);
  EXPECT_TRUE(FileExists(d.U("plain")));
  EXPECT_FALSE(FileExists(d.U("dir")));
  EXPECT_TRUE(DirectoryExists(d.U("dir")));
  EXPECT_TRUE(DirectoryExists(d.U("dirlink")));
  EXPECT_FALSE(DirectoryExists(u""));
}

TEST(SysFiles, FindFirstHonoursAttributeMaskAndListsStoredNames) {
  TempDir d;
  d.Put("One.TXT", "1");
  d.Put("two.txt", "22");
  d.Put(".hid.txt", "3");
  d.Put("noext", "");
  fs::create_directory(d.Path("sub.txt"));
  EXPECT_EQ(ListNames(d.U("*.txt"), 0), (std::set<String>{u"One.TXT", u"two.txt"}));
  EXPECT_EQ(ListNames(d.U("*.txt"), faHidden),
            (std::set<String>{u"One.TXT", u"two.txt", u".hid.txt"}));
  EXPECT_EQ(
      ListNames(d.U("*.*"), faAnyFile),
      (std::set<String>{u".", u"..", u"One.TXT", u"two.txt", u".hid.txt", u"noext", u"sub.txt"}));
  // Backslashes in the mask's directory part.
  String bs = d.U("*.TXT");
  std::replace(bs.begin(), bs.end(), u'/', u'\\');
  EXPECT_EQ(ListNames(bs, 0), (std::set<String>{u"One.TXT", u"two.txt"}));
  TSearchRec f;
  ASSERT_EQ(FindFirst(d.U("two.txt"), faAnyFile, f), 0);
  EXPECT_EQ(f.Size, 2);
  EXPECT_EQ(FindNext(f), ENOENT);
  FindClose(f);
  EXPECT_NE(FindFirst(d.U("none*"), faAnyFile, f), 0);
  EXPECT_NE(FindFirst(d.U("nodir/*"), faAnyFile, f), 0);
}

// A name whose bytes are not UTF-8 (a Latin-1 byte 0xFF) was listed as "\uFFFD.txt", the name
// of the file beside it that really holds U+FFFD (UTF-8 EF BF BD): that file was listed twice,
// and a caller acting on the first entry acted on it. Such a name is not listed. Nor is a name
// holding a backslash (made by another program): "a\b" was listed, and every routine given it
// acted on the file b in the folder a.
TEST(SysFiles, FindFirstLeavesOutNamesThatAreNotUtf8OrHoldABackslash) {
  TempDir d;
  d.Put("\xFF.txt", "latin-1");
  d.Put("\xEF\xBF\xBD.txt", "utf-8");
  d.Put("ok.txt", "");
  d.Put("\xFF\xFE", "");
  d.Put("x\\y.txt", "backslash");
  d.Put("\\", "backslash alone");
  std::vector<String> names;
  TSearchRec f;
  for (Integer e = FindFirst(d.U("*"), faAnyFile, f); e == 0; e = FindNext(f))
    if (f.Name != u"." && f.Name != u"..") names.push_back(f.Name);
  FindClose(f);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<String>{u"ok.txt", u"\uFFFD.txt"}));
  // Nothing matches when the only candidate file has no UTF-8 name.
  EXPECT_EQ(FindFirst(d.U("??"), 0, f), ENOENT);
}

// A current folder that no String names (its name is not UTF-8, or it was removed) has no
// absolute form: GetCurrentDir spelt the first with U+FFFD, the name of the folder beside it,
// and ExpandFileName("f") made "/f" of the second, so that a routine that expands a relative
// name acted on a file elsewhere (MoveToTrash("f") trashed the other folder's file). Both give
// "" now, which names no file; the relative name itself still acts where it stands.
TEST(SysFiles, ACurrentFolderWithoutANameExpandsNoRelativeName) {
  using Nameless = test::ScopedNamelessCurrentDir;
  for (const Nameless::TKind Kind : {Nameless::NotUtf8, Nameless::Removed}) {
    SCOPED_TRACE(Kind == Nameless::NotUtf8 ? "not UTF-8" : "removed");
    TempDir d;
    const test::ScopedEnv Data("XDG_DATA_HOME", d.Path("data").c_str());
    {
      const Nameless Cwd(d, Kind);
      ASSERT_TRUE(Cwd.Entered);
      EXPECT_EQ(GetCurrentDir(), u"");
      EXPECT_EQ(ExpandFileName(u""), u"");
      EXPECT_EQ(ExpandFileName(u"f"), u"");
      EXPECT_EQ(ExpandFileName(u"tmp"), u"");
      EXPECT_EQ(CanonicalFileName(u"f"), u"");
      EXPECT_EQ(ExpandFileName(u"/a/./b/../c"), u"/a/c");
      EXPECT_FALSE(MoveToTrash(u"f"));
      EXPECT_EQ(FileExists(u"f"), Kind == Nameless::NotUtf8);
    }
    if (Kind == Nameless::NotUtf8) {
      EXPECT_EQ(d.Get(std::string(Nameless::kNotUtf8Folder) + "/f"), Nameless::kInside);
      EXPECT_EQ(d.Get(std::string(Nameless::kSimilarFolder) + "/f"), Nameless::kSimilar);
    }
  }
  // A link into such a folder: no String names the file it leads to.
  TempDir d;
  d.Dir(Nameless::kNotUtf8Folder);
  d.Dir(Nameless::kSimilarFolder);
  fs::create_directory_symlink(Nameless::kNotUtf8Folder, d.Path("link"));
  EXPECT_EQ(CanonicalFileName(d.U("link/f")), u"");
}

TEST(SysFiles, CreateRenameDelete) {
  TempDir d;
  EXPECT_TRUE(ForceDirectories(d.U("a\\b\\c")));
  EXPECT_TRUE(fs::is_directory(d.Path("a/b/c")));
  EXPECT_TRUE(ForceDirectories(d.U("a/b/c/")));  // existing: true
  EXPECT_FALSE(CreateDir(d.U("a")));
  d.Put("a/f", "x");
  EXPECT_TRUE(RenameFile(d.U("a/f"), d.U("a/g")));
  EXPECT_TRUE(fs::exists(d.Path("a/g")));
  EXPECT_FALSE(DeleteFile(d.U("a/b")));  // a directory
  EXPECT_TRUE(DeleteFile(d.U("a/g")));
  EXPECT_FALSE(DeleteFile(d.U("a/g")));
  EXPECT_FALSE(RemoveDir(d.U("a/b")));  // not empty
  EXPECT_TRUE(RemoveDir(d.U("a/b/c")));
  EXPECT_TRUE(CreateNewFile(d.U("new")));
  EXPECT_FALSE(CreateNewFile(d.U("new")));  // never opens an existing file
  d.Put("keep", "data");
  EXPECT_FALSE(CreateNewFile(d.U("keep")));
  std::ifstream k(d.Path("keep"));
  std::string content;
  k >> content;
  EXPECT_EQ(content, "data");
  EXPECT_EQ(FileSizeOf(d.U("keep")), 4);
  EXPECT_EQ(FileSizeOf(d.U("nothing")), -1);
}

TEST(SysFiles, CreateUniqueFileNeverOpensAnExistingFile) {
  TempDir d;
  String a, b;
  ASSERT_EQ(CreateUniqueFile(d.U() + u"/", u".probe-", a), 0);
  ASSERT_EQ(CreateUniqueFile(d.U() + u"/", u".probe-", b), 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(ExtractFilePath(a), d.U() + u"/");
  EXPECT_EQ(ExtractFileName(a).substr(0, 7), u".probe-");
  EXPECT_EQ(ExtractFileName(a).size(), 13u);
  EXPECT_EQ(FileSizeOf(a), 0);
  String c;
  EXPECT_EQ(CreateUniqueFile(d.U("missing"), u"x", c), ENOENT);
}

TEST(SysFiles, CurrentDirectory) {
  TempDir d;
  String old = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(d.U() + u"/"));
  EXPECT_EQ(GetCurrentDir(), Utf8ToString(fs::current_path().string()));
  EXPECT_EQ(ExpandFileName(u"x"), Utf8ToString(fs::current_path().string()) + u"/x");
  ASSERT_TRUE(SetCurrentDir(old));
  EXPECT_FALSE(SetCurrentDir(d.U("missing")));
}

TEST(SysFiles, TimesAgainstStat) {
  TempDir d;
  d.Put("t", "x");
  // 2001-02-03 04:05:06.7 UTC = 981173106.7 s after 1970 (python3: datetime(2001,2,3,4,5,6,
  // 700000, tz=utc).timestamp()); in 100-ns units after 1601: (981173106 + 11644473600)
  // * 10^7 + 7000000.
  const TFileTime w = (981173106ULL + 11644473600ULL) * 10000000ULL + 7000000ULL;
  const TFileTime a = w + 10000000ULL;
  TFileTime c0 = 12345;
  EXPECT_EQ(SetFileTimesOpened(d.U("t"), &c0, &a, &w), 0);
  struct stat st {};
  ASSERT_EQ(::stat(d.Path("t").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 981173106);
  EXPECT_EQ(st.st_mtim.tv_nsec, 700000000);
  EXPECT_EQ(st.st_atim.tv_sec, 981173107);
  TFileTime c = 0, la = 0, lw = 0;
  EXPECT_EQ(GetFileTimesOpened(d.U("t"), c, la, lw), 0);
  EXPECT_EQ(lw, w);
  EXPECT_EQ(la, a);
  EXPECT_NE(c, 12345u);  // setting a creation time does nothing
  // A null pointer leaves that time alone.
  EXPECT_EQ(SetFileTimes(d.U("t"), nullptr, nullptr, &a), 0);
  ASSERT_TRUE(GetFileTimes(d.U("t"), c, la, lw));
  EXPECT_EQ(lw, a);
  EXPECT_EQ(la, a);
  EXPECT_EQ(GetFileTimesOpened(d.U("none"), c, la, lw), -1);
  EXPECT_EQ(SetFileTimesOpened(d.U("none"), nullptr, &a, &a), -1);
  EXPECT_FALSE(GetFileTimes(d.U("none"), c, la, lw));
}

TEST(SysFiles, TimesBefore1970WithAFractionOfASecond) {
  // Seconds and nanoseconds as stat gives them (the seconds rounded down, the fraction
  // positive) and in 100-ns units after 1601, from python3 (datetime differences to 1970 in
  // microseconds, times 10, plus 11644473600 * 10^7); the 100-ns digit 7 of the second case
  // is added by hand.
  struct Case {
    const char* When;
    TFileTime Time;
    Int64 Sec;
    long Nsec;
  };
  const Case cases[] = {
      {"1969-07-20 20:17:40.25", 116302906602500000ULL, -14182940, 250000000},
      {"1950-01-01 00:00:00.1234567", 110133216001234567ULL, -631152000, 123456700},
      {"1969-12-31 23:59:59.5", 116444735995000000ULL, -1, 500000000},
  };
  kyt::test::TempDir d;
  d.Put("t", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.When);
    const TFileTime access = c.Time + 10000000ULL;  // one second later
    ASSERT_EQ(SetFileTimes(d.U("t"), nullptr, &access, &c.Time), 0);
    struct stat st {};
    ASSERT_EQ(::stat(d.Path("t").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, c.Sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, c.Nsec);
    EXPECT_EQ(st.st_atim.tv_sec, c.Sec + 1);
    EXPECT_EQ(st.st_atim.tv_nsec, c.Nsec);
    TFileTime cr = 0, la = 0, lw = 0;
    ASSERT_TRUE(GetFileTimes(d.U("t"), cr, la, lw));
    EXPECT_EQ(lw, c.Time);
    EXPECT_EQ(la, access);
  }
}

TEST(SysFiles, IdentityOfTwoSpellings) {
  TempDir d;
  d.Put("f", "x");
  fs::create_symlink(d.Path("f"), d.Path("l"));
  UInt64 d1 = 0, i1 = 0, d2 = 0, i2 = 0;
  ASSERT_TRUE(FileIdentity(d.U("f"), d1, i1));
  ASSERT_TRUE(FileIdentity(d.U("./l"), d2, i2));
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(i1, i2);
  EXPECT_FALSE(FileIdentity(d.U("none"), d1, i1));
}

}  // namespace
}  // namespace kyt

/*
 * Checks the path and file-time helpers, largely by passing literal inputs and comparing the exact
 * result. The path helpers are given both backslash and slash forms. DOSToWinPath and the file
 * date functions depend on what is on disk, so their tests build a temporary folder first, and the
 * dates written are compared with what stat reports.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/KYT_filesys.h"
#include "filesys_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TempDir;

struct TextCase {
  const char16_t* in;
  const char16_t* out;
};

TEST(FileSysPaths, StripExtensionAndPath) {
  // Only the last dot after the last separator counts: name.tar.gz loses .gz, while the dots in
  // dir.x and /a.b belong to folders and stay. A trailing dot is removed as an empty extension.
  const TextCase strip[] = {
      {u"c:\\dir.x\\name.tar.gz", u"c:\\dir.x\\name.tar"},
      {u"c:\\dir.x\\name", u"c:\\dir.x\\name"},
      {u"/a.b/c", u"/a.b/c"},
      {u"x.", u"x"},
      {u"", u""},
  };
  for (const TextCase& c : strip) {
    SCOPED_TRACE(StringToUtf8(c.in));
    EXPECT_EQ(StripExtension(c.in), c.out);
  }
  EXPECT_EQ(StripPath(u"c:\\a\\b.txt"), u"b.txt");
  EXPECT_EQ(StripPath(u"/a/b.txt"), u"b.txt");
  EXPECT_EQ(StripPath(u"b.txt"), u"b.txt");
}

TEST(FileSysPaths, ParentDirAndPathDiff) {
  const TextCase parent[] = {
      {u"c:\\a\\b\\", u"c:\\a\\"}, {u"c:\\a\\b", u"c:\\a\\"}, {u"file", u""},
      {u"/usr/lib/", u"/usr/"},    {u"/usr", u"/"},
  };
  for (const TextCase& c : parent) {
    SCOPED_TRACE(StringToUtf8(c.in));
    EXPECT_EQ(ParentDir(c.in), c.out);
  }
  // The order of the arguments does not matter: the shorter path is matched in any case as the
  // start of the longer one, and the remainder keeps its spelling. Unrelated paths and equal paths
  // both give an empty string, so the result cannot tell them apart.
  EXPECT_EQ(PathDiff(u"C:\\Data\\Sub\\x.txt", u"c:\\data\\"), u"Sub\\x.txt");
  EXPECT_EQ(PathDiff(u"c:\\data\\", u"C:\\Data\\Sub\\x.txt"), u"Sub\\x.txt");
  EXPECT_EQ(PathDiff(u"c:\\a", u"d:\\a\\b"), u"");
  EXPECT_EQ(PathDiff(u"c:\\a", u"C:\\A"), u"");
}

TEST(FileSysPaths, AbridgeFilePath) {
  // Folders turn into ".." from the left until the text fits. The first path has 36 characters;
  // replacing "Program Files" gives exactly 25, and replacing all three folders gives 20. The root
  // and the file name are never shortened, so a limit of 5 still returns 20 characters.
  struct Case {
    const char16_t* in;
    Integer max;
    const char16_t* out;
  } cases[] = {
      {u"C:\\Program Files\\Suite\\Data\\file.txt", 25, u"C:\\..\\Suite\\Data\\file.txt"},
      {u"C:\\Program Files\\Suite\\Data\\file.txt", 20, u"C:\\..\\..\\..\\file.txt"},
      {u"C:\\Program Files\\Suite\\Data\\file.txt", 5, u"C:\\..\\..\\..\\file.txt"},
      {u"C:\\Program Files\\Suite\\Data\\file.txt", 40,
       u"C:\\Program Files\\Suite\\Data\\file.txt"},
      {u"/home/someone/long/file.txt", 20, u"/../../long/file.txt"},
      {u"no separator at all", 3, u"no separator at all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.in) + " " + std::to_string(c.max));
    EXPECT_EQ(AbridgeFilePath(c.in, c.max), c.out);
  }
}

TEST(FileSysPaths, ExtensionsAndDrives) {
  // The text goes before the first dot of the file name, unlike StripExtension, which cuts at the
  // last one.
  EXPECT_EQ(InsertBeforeFileExt(u"_old", u"c:\\x\\name.tar.gz"), u"c:\\x\\name_old.tar.gz");
  EXPECT_EQ(InsertBeforeFileExt(u"_old", u"c:\\x.d\\name"), u"c:\\x.d\\name_old");
  EXPECT_EQ(EnsureDefaultFileExt(u"report", u"txt"), u"report.txt");
  EXPECT_EQ(EnsureDefaultFileExt(u"report", u".txt"), u"report.txt");
  EXPECT_EQ(EnsureDefaultFileExt(u"report.csv", u"txt"), u"report.csv");
  EXPECT_EQ(EnsureDefaultFileExt(u"d.x/report", u""), u"d.x/report");
  EXPECT_EQ(EnsureDefaultFileExt(u"d.x/report", u"txt"), u"d.x/report.txt");
  // Drive letters count from zero in either case, so c is 2 and Z is 25. A network name without a
  // drive letter gives -1.
  EXPECT_EQ(ExtractDrive(u"c:\\x"), 2);
  EXPECT_EQ(ExtractDrive(u"Z:"), 25);
  EXPECT_EQ(ExtractDrive(u"1:\\"), 0);
  EXPECT_EQ(ExtractDrive(u"\\\\server\\share"), -1);
  // Surrounding blanks are ignored, but the separator is required: "c:" alone is not a root.
  EXPECT_TRUE(IsRootDir(u"c:\\"));
  EXPECT_TRUE(IsRootDir(u"  C:\\ "));
  EXPECT_FALSE(IsRootDir(u"c:"));
  EXPECT_FALSE(IsRootDir(u"c:\\x"));
}

TEST(FileSysPaths, ShortNamesAndValidity) {
  // Every component is held to eight characters plus an extension of three: DOCUMENTS has nine and
  // fails, ABCDEFGH has eight and passes.
  EXPECT_TRUE(IsDOS83Path(u"C:\\DOCS\\README.TXT"));
  EXPECT_FALSE(IsDOS83Path(u"C:\\DOCUMENTS\\A.TXT"));
  EXPECT_TRUE(IsDOS83Path(u"C:\\ABCDEFGH\\ABCDEFGH.TXT"));
  EXPECT_FALSE(IsDOS83Path(u"C:\\ABCDEFGHI.TXT"));
  EXPECT_FALSE(IsDOS83Path(u"C:\\MY DOCS\\A.TXT"));  // blank outside the set
  EXPECT_TRUE(IsFN83CompliantPath(u"C:\\a_b\\(1)~$.x"));
  EXPECT_FALSE(IsFN83CompliantPath(u"C:\\a*b"));
  EXPECT_FALSE(IsFN83CompliantPath(u"C:\\\u00E4"));
  EXPECT_EQ(ReplaceInvalidFileNameChars(u"a:b?c", u'_'), u"a_b_c");
  EXPECT_EQ(ReplaceInvalidFileNameChars(u"*/:<>?\\|", u'-'), u"--------");
  // The names "." and ".." contain no forbidden character but refer to folders, so each of their
  // dots is replaced.
  EXPECT_EQ(ReplaceInvalidFileNameChars(u".", u'_'), u"_");
  EXPECT_EQ(ReplaceInvalidFileNameChars(u"..", u'_'), u"__");
  EXPECT_TRUE(IsValidFileName(u"a b.txt"));
  EXPECT_FALSE(IsValidFileName(u"a|b"));
  EXPECT_FALSE(IsValidFileName(u".."));
  EXPECT_FALSE(IsValidFileName(u"."));
}

TEST(FileSysPaths, DOSToWinPathGivesStoredSpelling) {
  TempDir d;
  d.Dir("Long Folder/Inner");
  d.Put("Long Folder/Inner/Data.TXT", "x");
  // The expected results are compared as exact text, so the base is made canonical first and only
  // the components below it are in question.
  String base = CanonicalFileName(d.U());
  EXPECT_EQ(DOSToWinPath(base + u"/long folder/INNER/data.txt"),
            base + u"/Long Folder/Inner/Data.TXT");
  // From the first missing component on, the rest is kept as given.
  EXPECT_EQ(DOSToWinPath(base + u"/LONG FOLDER/nothing/x.txt"),
            base + u"/Long Folder/nothing/x.txt");
}

TEST(FileSysTimes, ConversionsOfTheTwoOrigins) {
  // File times count units of 100 ns, 864000000000 to a day. Day 0.0 is therefore 109205 days
  // after 1601-01-01, and earlier times come out negative.
  EXPECT_EQ(FileTimeToDateTime(94353120000000000ULL), 0.0);
  // 2000-01-01 00:00: 36526 days after 1899-12-30 and 125911584000000000 units after
  // 1601-01-01 (python3 datetime differences).
  EXPECT_EQ(FileTimeToDateTime(125911584000000000ULL), 36526.0);
  EXPECT_EQ(DateTimeToFileTime(36526.0), 125911584000000000ULL);
  EXPECT_EQ(DateTimeToFileTime(0.0), 94353120000000000ULL);
  // Half a day.
  EXPECT_EQ(DateTimeToFileTime(0.5), 94353120000000000ULL + 432000000000ULL);
  EXPECT_EQ(FileTimeToDateTime(94353120000000000ULL - 864000000000ULL), -1.0);
}

TEST(FileSysTimes, SetAndGetFileDatesAgainstStat) {
  TempDir d;
  d.Put("f", "x");
  // 2001-02-03 04:05:06 = 36925.170208333... days (python3), 981173106 s after 1970.
  TDateTime t = 36925.0 + (4 * 3600 + 5 * 60 + 6) / 86400.0;
  // The times are passed in the order creation, access, write. Access gets a different day so that
  // a swap of the two would show in stat.
  ASSERT_EQ(SetFileDates(d.U("f"), t, t - 1, t), 0);
  struct stat st {};
  ASSERT_EQ(::stat(d.Path("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 981173106);
  EXPECT_EQ(st.st_atim.tv_sec, 981173106 - 86400);
  // A time 0 leaves that time alone.
  ASSERT_EQ(SetFileDates(d.U("f"), 0, 0, t + 1), 0);
  ASSERT_EQ(::stat(d.Path("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, 981173106 - 86400);
  EXPECT_EQ(st.st_mtim.tv_sec, 981173106 + 86400);
  TDateTime c = 1, a = 1, w = 1;
  ASSERT_EQ(GetFileDates(d.U("f"), c, a, w), 0);
  // The tolerance of 1e-9 days is about 86 microseconds, room for the rounding of a day count held
  // in a double.
  EXPECT_NEAR(w, t + 1, 1e-9);
  EXPECT_NEAR(a, t - 1, 1e-9);
  EXPECT_GT(c, 40000.0);  // the birth time (or last write) of a file made today
  EXPECT_EQ(SetFileDates(d.U("none"), t, t, t), -1);
  EXPECT_EQ(GetFileDates(d.U("none"), c, a, w), -1);
  // A failed read sets the results to zero instead of leaving the values of the previous call.
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(w, 0.0);
}

}  // namespace
}  // namespace kyt

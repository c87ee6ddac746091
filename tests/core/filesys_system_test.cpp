/*
 * Checks the registry, environment, drive, memory, network adapter and password routines against
 * results worked out by hand. Where a routine reads machine state, a test puts known data under it
 * first: a registry folder named by an environment variable, a written mount table, an adapter
 * provider. These settings belong to the process and outlast a call, so they are changed again
 * when the test is done. Passwords are random, so their tests check length, position and character
 * sets over many repetitions instead of fixed texts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <memory>
#include <set>

#include "core/KYT_filesys.h"
#include "filesys_test_util.h"
#include "platform/rtl/random.h"
#include "platform/sys/system.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TempDir;

// Points the registry at a temporary folder through KYT_REGISTRY_DIR.
class RegRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryDir(String());
    ::setenv("KYT_REGISTRY_DIR", dir_.Path("reg").c_str(), 1);
  }
  // The variable belongs to the whole process, so without this the tests that run later would
  // still be pointed at this test's folder.
  void TearDown() override { ::unsetenv("KYT_REGISTRY_DIR"); }
  // GoogleTest builds a new fixture object for each test, so no test finds keys left by another.
  TempDir dir_;
};

TEST_F(RegRoutines, ValuesOfEveryTypeThroughTheRoutines) {
  SetRegValue(0, u"Software\\Kyt\\Cfg", u"name", u"Alpha");
  SetRegValue(HKEY_CURRENT_USER, u"Software\\Kyt\\Cfg", u"num", u"42");
  SetRegValue(0, u"Software\\Kyt\\Cfg", u"real", u"1,5e2");
  SetRegValue(0, u"Software\\Kyt\\Cfg", u"flag", u"TRUE");
  SetRegValue(0, u"Software\\Kyt\\Cfg", u"yes", u"yes");
  SetRegValue(0, u"Software\\Kyt\\Cfg", u"one", u"1");
  {
    // The inner block ends the life of this object before the routines below read the same key.
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"Software\\Kyt\\Cfg", false));
    r.WriteInteger(u"int", 42);
    r.WriteBinaryData(u"bin", TBytes{1, 2});
    r.WriteExpandString(u"exp", u"%HOME%");
  }
  // Root 0 and HKEY_CURRENT_USER are one store: "num" is written above under the named root and
  // read below under 0.
  EXPECT_TRUE(std::filesystem::exists(dir_.Path("reg/HKEY_CURRENT_USER.reg")));
  const String key = u"Software\\Kyt\\Cfg";
  struct Case {
    const char16_t* name;
    const char16_t* text;
  } cases[] = {{u"name", u"Alpha"},
               {u"int", u"42"},
               {u"bin", u"ERROR (unknown type)"},
               {u"exp", u"%HOME%"},
               {u"missing", u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.name));
    EXPECT_EQ(GetRegValue(0, key, c.name), c.text);
  }
  EXPECT_EQ(GetRegValue(0, u"Software\\None", u"name"), u"");
  // "num" was stored as text and "int" as an integer; both must read as 42, and a missing value as
  // 0.
  EXPECT_EQ(GetRegValueAsInt(0, key, u"num"), 42);
  EXPECT_EQ(GetRegValueAsInt(0, key, u"int"), 42);
  EXPECT_EQ(GetRegValueAsInt(0, key, u"missing"), 0);
  // The comma in "1,5e2" is the decimal mark: 1.5 times 10 to the power 2 is 150.
  EXPECT_EQ(GetRegValueAsDouble(0, key, u"real"), 150.0);
  EXPECT_TRUE(GetRegValueAsBoolean(0, key, u"flag"));
  // Of the stored texts tried here, "TRUE" alone counts as true; "yes" and "1" do not.
  EXPECT_FALSE(GetRegValueAsBoolean(0, key, u"yes"));
  EXPECT_FALSE(GetRegValueAsBoolean(0, key, u"one"));
  EXPECT_FALSE(GetRegValueAsBoolean(0, key, u"missing"));
  // Replacing a value keeps one value of that name.
  SetRegValue(0, key, u"NAME", u"Beta");
  EXPECT_EQ(GetRegValue(0, key, u"name"), u"Beta");
  TStringList l;
  l.Add(u"old");
  // Six values come from SetRegValue and three from TRegistry, which makes 9. A tenth would mean
  // that "NAME" had been added beside "name".
  EXPECT_EQ(GetAllRegValueNames(0, key, &l), 9);
  EXPECT_EQ(GetAllRegSubkeys(0, u"Software", &l), 1);
  // Index 0 also shows that the list is emptied before it is filled, as "old" and the value names
  // stood there before.
  EXPECT_EQ(l[0], u"Kyt");
  EXPECT_EQ(GetAllRegSubkeys(0, u"Nothing", &l), 0);
  EXPECT_TRUE(RegValueExists(0, key, u"num"));
  EXPECT_FALSE(RegValueExists(0, key, u"nope"));
  // Only Cfg was opened by name, yet its parent exists as a key too, and the lookup ignores case.
  EXPECT_TRUE(RegKeyExists(0, u"software\\kyt"));
  EXPECT_TRUE(DeleteRegValue(0, key, u"num"));
  EXPECT_FALSE(DeleteRegValue(0, key, u"num"));
  EXPECT_FALSE(DeleteRegValue(0, u"Software\\None", u"num"));
  // Deleting the key takes its subkey Cfg along, which the next check confirms.
  EXPECT_TRUE(DeleteRegKey(0, u"Software\\Kyt"));
  EXPECT_FALSE(RegKeyExists(0, key));
  EXPECT_FALSE(DeleteRegKey(0, u"Software\\Kyt"));
}

TEST_F(RegRoutines, ProgramAssociationsFromClassesRootReadOnly) {
  TRegistry r;
  r.SetRootKey(HKEY_CLASSES_ROOT);
  auto put = [&](const String& k, const String& v) {
    // The leading backslash makes the path start at the root; without it, a second call would look
    // below the key opened by the first.
    ASSERT_TRUE(r.OpenKey(u"\\" + k, true));
    r.WriteString(String(), v);
  };
  put(u".txt\\shell\\open\\command", u"editor \"%1\"");
  put(u".csv", u"csvfile");
  put(u"csvfile\\shell\\open\\command", u"calc \"%1\"");
  put(u".xyz", u"xyzfile");
  put(u".emp", u"");
  r.CloseKey();
  std::string store = dir_.Path("reg/HKEY_CLASSES_ROOT.reg");
  // The lookup must work on a classes root the user may not write.
  ASSERT_EQ(::chmod(store.c_str(), 0444), 0);
  std::string before = dir_.Get("reg/HKEY_CLASSES_ROOT.reg");
  // "txt" holds its command itself, "csv" leads to it through the class csvfile, and "xyz" names a
  // class without a command, so the class name comes back.
  struct Case {
    const char16_t* ext;
    const char16_t* command;
  } cases[] = {{u"txt", u"editor \"%1\""},
               {u"csv", u"calc \"%1\""},
               {u"xyz", u"xyzfile"},
               {u"emp", u""},
               {u"none", u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.ext));
    EXPECT_EQ(GetProgAssoc(c.ext), c.command);
  }
  // Mode 0444 does not stop root from writing, so the contents are compared as well.
  EXPECT_EQ(dir_.Get("reg/HKEY_CLASSES_ROOT.reg"), before);
  struct stat st {};
  ASSERT_EQ(::stat(store.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(FileSysEnvironment, GetEnviroVarIgnoresCaseAndNeedsWholeName) {
  ::setenv("KYT_FS_PATHLIKE", "value=with=equals", 1);
  ::setenv("KYT_FS_\xC3\x84X", "umlaut", 1);  // KYT_FS_ÄX
  // The name ends at the first equals sign; later ones belong to the value.
  EXPECT_EQ(GetEnviroVar(u"kyt_fs_pathlike"), u"value=with=equals");
  EXPECT_EQ(GetEnviroVar(u"KYT_FS_PATH"), u"");           // only the start of the name
  EXPECT_EQ(GetEnviroVar(u"kyt_fs_\u00E4x"), u"umlaut");  // locale folding of Ä
  EXPECT_EQ(GetEnviroVar(u"KYT_FS_NOT_SET"), u"");
  ::unsetenv("KYT_FS_PATHLIKE");
  ::unsetenv("KYT_FS_\xC3\x84X");
  ASSERT_NE(std::getenv("PATH"), nullptr);
  EXPECT_EQ(GetEnviroVar(u"path"), Utf8ToString(std::getenv("PATH")));
  EXPECT_EQ(GetSystemDir(), u"/usr/lib");
  EXPECT_EQ(GetWindowsDir(), u"/usr");
  String t = GetTempDir();
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back(), u'/');
}

TEST(FileSysDrives, DrivesFromTheMountTable) {
  TempDir d;
  d.Dir("mnt");
  d.Put("mounts", "/dev/vda / ext4 rw 0 0\n/dev/vdb " + d.Path("mnt") +
                      " ext4 rw 0 0\n/dev/vdc /proc ext4 rw 0 0\n");
  SetMountTableFile(d.U("mounts"));
  TStringList l;
  l.Add(u"old");
  BuildDriveList(&l);
  // The three mounts get letters from C: on in table order, and the old entry of the list is gone.
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l[0], u"C:");
  EXPECT_EQ(l[1], u"D:");
  EXPECT_EQ(l[2], u"E:");
  // Drives are numbered from A: = 0, so 2 is C:, 3 is D: (the mnt folder), 4 is E: and 7 is H:. 25
  // would be Z:, which puts 26 out of range.
  EXPECT_EQ(GetDiskDriveType(26), 0);
  EXPECT_EQ(GetDiskDriveType(255), 0);
  EXPECT_EQ(GetDiskDriveType(2), 3);
  EXPECT_EQ(GetDiskDriveType(7), 1);  // no such drive
  EXPECT_FALSE(DiskIsReadOnly(3));
  // The table lists /proc as "rw", so this answer cannot come from the mount options.
  EXPECT_TRUE(DiskIsReadOnly(4));  // nothing can be created in /proc
  EXPECT_TRUE(DiskIsReadOnly(7));
  EXPECT_EQ(DiskFreeExtended(7), -1);
  struct statvfs v {};
  ASSERT_EQ(::statvfs(d.Path("mnt").c_str(), &v), 0);
  // Free space is f_bavail blocks of f_frsize bytes. Other programs may write between the two
  // calls, hence the margin of 64 MiB.
  EXPECT_NEAR(static_cast<double>(DiskFreeExtended(3)),
              static_cast<double>(v.f_bavail) * v.f_frsize, 64.0 * 1024 * 1024);
  SetMountTableFile(String());
}

TEST(FileSysMemory, StatusAndUse) {
  // The platform's figures are checked against /proc/meminfo in the platform tests.
  Int64 pt = 0, pa = 0;
  ASSERT_TRUE(GlobalMemoryStatus(pt, pa));
  Int64 t = -1, a = -1;
  ASSERT_TRUE(GetMemoryStatus(t, a));
  EXPECT_EQ(t, pt);
  // The total must agree exactly, but available memory moves between the two calls, so 256 MiB of
  // difference is allowed.
  EXPECT_NEAR(static_cast<double>(a), static_cast<double>(pa), 256.0 * 1024 * 1024);
  Int64 before = GetMemoryUsed();
  // make_unique sets the array to zero, so the 4 MiB are written to and not merely reserved.
  auto block = std::make_unique<char[]>(4 << 20);
  block[0] = 1;
  EXPECT_GE(GetMemoryUsed() - before, 4 << 20);
}

TEST(GetMacAddress, AdaptersMatchedByFriendlyName) {
  struct Case {
    const char* what;
    std::vector<TAdapterInfo> adapters;
    Integer err;
    Integer mode;
    // 0 is success, -1 an unknown mode, -2 ENOMEM from the provider, -3 an empty adapter list and
    // -4 a list without a match.
    Integer result;
    const char16_t* address;
  };
  const TBytes mac1{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  // Bytes below 0x10 check the padding: 0x0D must appear as "0D".
  const TBytes mac2{0xAA, 0xBB, 0xCC, 0x0D, 0x0E, 0x0F};
  const std::vector<TAdapterInfo> usual = {{u"lo", u"Loopback", TBytes(6, 0)},
                                           {u"e0", u"Ethernet", TBytes{}},  // no address: skipped
                                           {u"e1", u"Local Area Connection", mac1},
                                           {u"w0", u"WiFi", mac2}};
  const std::vector<Case> cases = {
      {"wired", usual, 0, 1, 0, u"00-1A-2B-3C-4D-5E"},
      {"wireless", usual, 0, 2, 0, u"AA-BB-CC-0D-0E-0F"},
      {"bad mode", usual, 0, 3, -1, u"00-00-00-00-00-00"},
      {"whole name must match", {{u"e", u"Ethernet 2", mac1}}, 0, 1, -4, u"00-00-00-00-00-00"},
      {"no adapter matched", {{u"lo", u"Loopback", mac1}}, 0, 2, -4, u"00-00-00-00-00-00"},
      {"no adapters", {}, 0, 1, -3, u"00-00-00-00-00-00"},
      {"no memory", {}, ENOMEM, 1, -2, u"00-00-00-00-00-00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAdapterProvider([&c](std::vector<TAdapterInfo>& l) {
      l = c.adapters;
      return c.err;
    });
    // Starting from junk shows that a failing call overwrites the address too, with zeros.
    String a = u"junk";
    EXPECT_EQ(GetMacAddress(c.mode, a), c.result);
    EXPECT_EQ(a, c.address);
  }
  // Unlike ENOMEM, which has a result code, this error is raised as an exception with the system's
  // text.
  SetAdapterProvider([](std::vector<TAdapterInfo>&) { return EIO; });
  String a;
  KYT_EXPECT_RAISES(GetMacAddress(1, a), Exception, u"Input/output error");
  // The provider stays set after the test, so the failing one must be taken out here.
  SetAdapterProvider(nullptr);
}

bool IsVowel(Char c) {
  // "y" counts as a vowel and is missing from the consonants below, so no letter is in both sets.
  // Capitals are in neither.
  return StringView(u"aeiouy").find(c) != StringView::npos;
}
bool IsConsonant(Char c) {
  return StringView(u"bcdfghjklmnpqrstvwxz").find(c) != StringView::npos;
}
bool IsDigitChar(Char c) {
  return c >= u'0' && c <= u'9';
}

TEST(InventPassword, ShapeOfThePassword) {
  // The number of letters is n held between 4 and 14, and two digits are added: 1 gives 4 + 2 = 6
  // and 20 gives 14 + 2 = 16. The digits follow the first six letters, or the last letter if there
  // are fewer.
  struct Case {
    Integer n;
    std::size_t length;
    std::size_t digitsAt;  // 0-based position of the two digits
    bool vowelFirst;
  } cases[] = {{1, 6, 4, false},  {4, 6, 4, false},   {5, 7, 5, true},
               {8, 10, 6, false}, {14, 16, 6, false}, {20, 16, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    for (int rep = 0; rep < 20; ++rep) {
      String p = InventPassword(c.n);
      // This has to be fatal, as the lines below index the password by the expected length.
      ASSERT_EQ(p.size(), c.length);
      EXPECT_TRUE(IsDigitChar(p[c.digitsAt]) && IsDigitChar(p[c.digitsAt + 1]));
      // Without the digits the letters close up into pairs of consonant and vowel: for n = 8,
      // positions 0 to 5 and 8 to 9 give four pairs. An odd count, such as 5, has a single vowel
      // in front.
      String letters = p.substr(0, c.digitsAt) + p.substr(c.digitsAt + 2);
      std::size_t i = 0;
      if (c.vowelFirst) {
        EXPECT_TRUE(IsVowel(letters[i]));
        ++i;
      }
      for (; i + 1 < letters.size(); i += 2) {
        EXPECT_TRUE(IsConsonant(letters[i]));
        EXPECT_TRUE(IsVowel(letters[i + 1]));
      }
    }
  }
}

TEST(InventPassword, SecureSourceIndependentOfSharedSeed) {
  // The same seed before each call: passwords still differ, and the shared generator is left
  // alone. (Two equal 16-character passwords have a chance below 1e-15.)
  std::set<String> seen;
  for (int i = 0; i < 5; ++i) {
    RandSeed = 12345;
    seen.insert(InventPassword(14));
    seen.insert(InventPassword(14, true, true));
    EXPECT_EQ(RandSeed, 12345);
  }
  // Five rounds of two calls make ten passwords, so a size of 10 means that none came twice.
  EXPECT_EQ(seen.size(), 10u);
}

TEST(InventPassword, CapitalsAndSpecialCharactersMixedIn) {
  bool capital = false, special = false, digitOutside = false;
  for (int rep = 0; rep < 200; ++rep) {
    String p = InventPassword(8, true, true);
    // Mixing in replaces characters and adds none: the length is still 8 + 2.
    ASSERT_EQ(p.size(), 10u);
    for (std::size_t i = 0; i < p.size(); ++i) {
      Char c = p[i];
      EXPECT_TRUE(IsVowel(c) || IsConsonant(c) || IsDigitChar(c) || (c >= u'A' && c <= u'Z') ||
                  StringView(u"_!$%#=").find(c) != StringView::npos);
      capital = capital || (c >= u'A' && c <= u'Z');
      special = special || StringView(u"_!$%#=").find(c) != StringView::npos;
      // With n = 8 the regular digits stand at 6 and 7, so a digit elsewhere can only come from
      // the mixing.
      digitOutside = digitOutside || (IsDigitChar(c) && i != 6 && i != 7);
    }
    // Without the flags nothing but small letters and the two digits.
    String q = InventPassword(8, false, false);
    for (Char c : q) EXPECT_TRUE(IsVowel(c) || IsConsonant(c) || IsDigitChar(c));
  }
  // A single password may lack any of the three kinds, so they are required only once over the 200
  // repetitions.
  EXPECT_TRUE(capital);
  EXPECT_TRUE(special);
  EXPECT_TRUE(digitOutside);
}

}  // namespace
}  // namespace kyt

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/classes/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/sys/registry.h"
#include "tests/support/awkward_targets.h"
#include "tests/support/full_disk.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;

// Points the registry at a fresh temporary folder for the test's lifetime.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryDir(dir_.U()); }
  void TearDown() override { SetRegistryDir(String()); }
  const test::TempDir dir_;
};

std::vector<String> Items(const TStringList& l) {
  std::vector<String> r;
  for (Integer i = 0; i < l.Count(); ++i) r.push_back(l[i]);
  std::sort(r.begin(), r.end());
  return r;
}

TEST_F(RegistryTest, FolderFromSettingThenEnvironment) {
  EXPECT_EQ(RegistryDir(), dir_.U());
  SetRegistryDir(String());
  {
    const test::ScopedEnv env("KYT_REGISTRY_DIR", "/some/where");
    EXPECT_EQ(RegistryDir(), u"/some/where");
  }
  {
    const test::ScopedEnv unset("KYT_REGISTRY_DIR", nullptr);
    const test::ScopedEnv env("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(RegistryDir(), u"/cfg/kyt/registry");
  }
  SetRegistryDir(dir_.U());
}

TEST_F(RegistryTest, RoundTripsEveryDataType) {
  {
    TRegistry r;
    ASSERT_FALSE(r.OpenKey(u"Software\\Kyt\\Test", false));
    ASSERT_TRUE(r.OpenKey(u"Software\\Kyt\\Test", true));
    r.WriteString(u"", u"default text");
    r.WriteString(u"str", u"tab\there\nnew line % \u00E4\u20AC");
    r.WriteExpandString(u"exp", u"%HOME%/x");
    r.WriteInteger(u"int", -42);
    r.WriteBinaryData(u"bin", TBytes{0, 1, 0xFE, 0xFF});
    r.WriteBinaryData(u"empty", TBytes{});
  }
  EXPECT_TRUE(fs::exists(dir_.Path("HKEY_CURRENT_USER.reg")));
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly(u"software/KYT/test"));  // case and separator do not matter
  EXPECT_EQ(r.CurrentPath(), u"Software\\Kyt\\Test");    // stored case kept
  EXPECT_EQ(r.ReadString(u""), u"default text");
  EXPECT_EQ(r.ReadString(u"STR"), u"tab\there\nnew line % \u00E4\u20AC");
  EXPECT_EQ(r.ReadString(u"exp"), u"%HOME%/x");  // not expanded
  EXPECT_EQ(r.ReadInteger(u"int"), -42);
  EXPECT_EQ(r.ReadBinaryData(u"bin"), (TBytes{0, 1, 0xFE, 0xFF}));
  EXPECT_EQ(r.ReadBinaryData(u"empty"), TBytes{});
  EXPECT_EQ(r.GetDataType(u"str"), rdString);
  EXPECT_EQ(r.GetDataType(u"exp"), rdExpandString);
  EXPECT_EQ(r.GetDataType(u"int"), rdInteger);
  EXPECT_EQ(r.GetDataType(u"bin"), rdBinary);
  EXPECT_EQ(r.GetDataType(u"none"), rdUnknown);
  EXPECT_EQ(r.GetDataSize(u"int"), 4);
  EXPECT_EQ(r.GetDataSize(u"bin"), 4);
  EXPECT_EQ(r.GetDataSize(u"exp"), 18);  // 8 characters + NUL, UTF-16
  EXPECT_EQ(r.GetDataSize(u"none"), -1);
  TStringList names;
  r.GetValueNames(&names);
  EXPECT_EQ(Items(names), (std::vector<String>{u"", u"bin", u"empty", u"exp", u"int", u"str"}));
  EXPECT_TRUE(r.ValueExists(u"Int"));
  EXPECT_FALSE(r.ValueExists(u"nothing"));
}

// Lone surrogates were written as U+FFFD: "x\xD800", "x\xDC00" and "x\xFFFD" became one value,
// and a key "k\xD800" was stored as "k\xFFFD".
TEST_F(RegistryTest, LoneSurrogatesInNamesValuesAndKeysStayApart) {
  const std::vector<String> texts = {u"x\xD800",
                                     u"x\xDC00",
                                     u"x\xFFFD",
                                     u"\xDC00\xD800",
                                     u"a\U0001F600b",
                                     u"%u0041\xD800"
                                     u"A"};
  {
    TRegistry r;
    for (const String& key : texts) ASSERT_TRUE(r.OpenKey(u"\\Software\\" + key, true));
    for (const String& name : texts) r.WriteString(name, name + u"=" + name);
  }
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly(u"Software"));
  TStringList keys;
  r.GetKeyNames(&keys);
  std::vector<String> sorted = texts;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Items(keys), sorted);
  ASSERT_TRUE(r.OpenKeyReadOnly(u"\\Software\\" + texts.back()));
  TStringList names;
  r.GetValueNames(&names);
  EXPECT_EQ(Items(names), sorted);
  for (const String& name : texts) EXPECT_EQ(r.ReadString(name), name + u"=" + name);
}

TEST_F(RegistryTest, ErrorsOfReadsAndWrites) {
  struct Case {
    const char* what;
    std::function<void(TRegistry&)> op;
    const char16_t* message;
  };
  TRegistry w;
  ASSERT_TRUE(w.OpenKey(u"K", true));
  w.WriteString(u"s", u"x");
  std::vector<Case> cases = {
      {"integer of a string", [](TRegistry& r) { (void)r.ReadInteger(u"s"); },
       u"Invalid data type for 's'"},
      {"binary of a missing value", [](TRegistry& r) { (void)r.ReadBinaryData(u"m"); },
       u"Invalid data type for 'm'"},
      {"write through read-only open", [](TRegistry& r) { r.WriteString(u"s", u"y"); },
       u"Failed to set data for 's'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(u"K"));
    KYT_EXPECT_RAISES(c.op(r), ERegistryException, c.message);
  }
  TRegistry closed;
  EXPECT_THROW(closed.WriteInteger(u"i", 1), ERegistryException);
  EXPECT_THROW(closed.SetRootKey(12345), ERegistryException);
  TRegistry ro;
  ASSERT_TRUE(ro.OpenKeyReadOnly(u"K"));
  EXPECT_FALSE(ro.DeleteValue(u"s"));
}

TEST_F(RegistryTest, KeysSubkeysRelativePathsAndRecursiveDelete) {
  TRegistry r;
  ASSERT_TRUE(r.CreateKey(u"A\\B\\C"));
  ASSERT_TRUE(r.CreateKey(u"A\\D"));
  ASSERT_TRUE(r.OpenKey(u"A", false));
  EXPECT_TRUE(r.HasSubKeys());
  TStringList keys;
  r.GetKeyNames(&keys);
  EXPECT_EQ(Items(keys), (std::vector<String>{u"B", u"D"}));
  ASSERT_TRUE(r.OpenKey(u"B", false));  // relative to A
  EXPECT_EQ(r.CurrentPath(), u"A\\B");
  r.WriteInteger(u"v", 7);
  ASSERT_TRUE(r.OpenKey(u"\\A\\D", false));  // from the root
  EXPECT_EQ(r.CurrentPath(), u"A\\D");
  EXPECT_FALSE(r.HasSubKeys());
  r.CloseKey();
  EXPECT_TRUE(r.KeyExists(u"a\\b\\c"));
  EXPECT_FALSE(r.KeyExists(u"A\\X"));
  EXPECT_TRUE(r.DeleteKey(u"A\\B"));
  EXPECT_FALSE(r.KeyExists(u"A\\B\\C"));
  EXPECT_FALSE(r.KeyExists(u"A\\B"));
  EXPECT_TRUE(r.KeyExists(u"A\\D"));
  EXPECT_FALSE(r.DeleteKey(u"A\\B"));
  // Roots are separate files.
  r.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(r.KeyExists(u"A"));
  ASSERT_TRUE(r.OpenKey(u".txt", true));
  r.WriteString(u"", u"txtfile");
  EXPECT_TRUE(fs::exists(dir_.Path("HKEY_CLASSES_ROOT.reg")));
  ASSERT_TRUE(r.OpenKey(u"\\", false));
  EXPECT_TRUE(r.DeleteValue(u"") == false);  // the root holds no default value
}

TEST_F(RegistryTest, DeleteKeyLeavesSiblingsThatShareItsNameAsPrefix) {
  // Deleting a key removes it and the keys below it, not the keys whose names merely begin
  // with its name (A\BC beside A\B); names compare without case.
  struct Case {
    const char16_t* Delete;
    std::vector<const char16_t*> Gone, Kept;
  };
  const Case cases[] = {
      {u"A\\B", {u"A\\B", u"A\\B\\C"}, {u"A", u"A\\BC", u"A\\BC\\D", u"A\\B C", u"AB"}},
      {u"a\\bc", {u"A\\BC", u"A\\BC\\D"}, {u"A", u"A\\B", u"A\\B\\C", u"A\\B C", u"AB"}},
      {u"A", {u"A", u"A\\B", u"A\\B\\C", u"A\\BC", u"A\\BC\\D", u"A\\B C"}, {u"AB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Delete));
    TRegistry r;
    for (const char16_t* k : {u"A\\B\\C", u"A\\BC\\D", u"A\\B C", u"AB"})
      ASSERT_TRUE(r.CreateKey(k));
    ASSERT_TRUE(r.OpenKey(u"A\\BC", false));
    r.WriteInteger(u"v", 7);
    r.CloseKey();
    EXPECT_TRUE(r.DeleteKey(c.Delete));
    for (const char16_t* k : c.Gone) EXPECT_FALSE(r.KeyExists(k)) << StringToUtf8(k);
    for (const char16_t* k : c.Kept) EXPECT_TRUE(r.KeyExists(k)) << StringToUtf8(k);
    if (r.KeyExists(u"A\\BC")) {
      ASSERT_TRUE(r.OpenKey(u"A\\BC", false));
      EXPECT_EQ(r.ReadInteger(u"v"), 7);
    }
    ASSERT_TRUE(r.OpenKey(u"\\", false));
    r.DeleteKey(u"A");
    r.DeleteKey(u"AB");
  }
}

// Root writes in any folder, so the write runs as nobody.
TEST_F(RegistryTest, UnwritableFolderRaisesOnWrite) {
  ASSERT_TRUE(TRegistry().CreateKey(u"K"));
  ::chmod(dir_.Path().c_str(), 0555);
  // 0: the write raised ERegistryException; 1: it did not raise; 2: another exception; 3: the
  // key could not be opened for reading.
  EXPECT_EQ(test::ExitCodeUnprivileged([] {
              TRegistry r;
              if (!r.OpenKey(u"K", false)) return 3;
              try {
                r.WriteString(u"x", u"y");
              } catch (const ERegistryException&) {
                return 0;
              } catch (...) {
                return 2;
              }
              return 1;
            }),
            0);
  ::chmod(dir_.Path().c_str(), 0700);
}

// The folder's lock file cannot be opened (here a folder stands in its place; a read-only
// registry folder whose root file links to a writable one does the same): each change went on
// without the lock, so that two writers at once could each replace the other's change. Each
// change is refused now, and the store stays as it was.
TEST_F(RegistryTest, AChangeWithoutTheLockIsRefused) {
  const std::string Store = "KYT registry 1\nK\t\nK\tK\nV\told\tS\tkept\n";
  dir_.Put("HKEY_CURRENT_USER.reg", Store);
  dir_.Dir(".lock");
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"K", false));
  EXPECT_THROW(r.WriteString(u"new", u"value"), ERegistryException);
  EXPECT_FALSE(r.DeleteValue(u"old"));
  EXPECT_FALSE(TRegistry().CreateKey(u"Other"));
  EXPECT_FALSE(TRegistry().DeleteKey(u"K"));
  EXPECT_FALSE(TRegistry().OpenKey(u"New", true));
  EXPECT_EQ(dir_.Get("HKEY_CURRENT_USER.reg"), Store);
}

// Lines of the store that hold no key and no value as the class writes them: an integer with
// other characters behind its digits, binary data of an odd length or with a character that is
// no hexadecimal digit, an unknown type, a line without TABs. A change of another value rewrote
// the file without them (the integer as the number before its first other character). They are
// no values, and each stays in the file as it stands, with the key it follows.
TEST_F(RegistryTest, DamagedLinesAreKeptThroughAChange) {
  const std::vector<std::string> damaged = {"V\tcount\tI\t12abc", "V\tblob\tB\tABC",
                                            "V\tblob2\tB\t0G", "V\tq\tZ\tvalue",
                                            "garbage without tabs"};
  std::string store = "KYT registry 1\nK\t\nK\tSoftware\nV\tkeep\tS\tyes\n";
  for (const std::string& line : damaged) store += line + "\n";
  store += "K\tOther\nV\tx\tI\t-7\n";
  dir_.Put("HKEY_CURRENT_USER.reg", store);
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"Software", false));
  EXPECT_EQ(r.ReadString(u"keep"), u"yes");
  for (const char16_t* name : {u"count", u"blob", u"blob2", u"q"})
    EXPECT_FALSE(r.ValueExists(name));
  r.WriteString(u"new", u"value");
  ASSERT_TRUE(r.OpenKey(u"\\Other", false));
  EXPECT_EQ(r.ReadInteger(u"x"), -7);
  r.DeleteValue(u"x");
  const std::string after = dir_.Get("HKEY_CURRENT_USER.reg");
  const std::size_t software = after.find("K\tSoftware\n"), other = after.find("K\tOther\n");
  ASSERT_NE(software, std::string::npos);
  ASSERT_NE(other, std::string::npos);
  for (const std::string& line : damaged) {
    const std::size_t at = after.find("\n" + line + "\n");
    EXPECT_NE(at, std::string::npos) << line;
    EXPECT_TRUE(at > software && at < other) << line;
  }
  EXPECT_NE(after.find("V\tnew\tS\tvalue\n"), std::string::npos);
  EXPECT_EQ(after.find("V\tx\t"), std::string::npos);
}

// A writer killed between writing its temporary file and putting it in the store's place (here
// by the limit on file sizes, SIGXFSZ, in the middle of a large value) left the temporary file
// for good: each writer named its own. The next change of the same root takes it over, so that
// the folder holds the store and its lock file alone.
TEST_F(RegistryTest, AKilledWriterLeavesNoTemporaryFile) {
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"K", true));
    r.WriteString(u"small", u"1");
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      TRegistry r;
      if (r.OpenKey(u"K", false)) r.WriteString(u"large", String(100000, u'x'));
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not killed";
  const auto entries = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path()))
      names.insert(e.path().filename().string());
    return names;
  };
  EXPECT_GT(entries().size(), 2u) << "the killed writer left no temporary file";
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"K", false));
  EXPECT_EQ(r.ReadString(u"small"), u"1");
  EXPECT_FALSE(r.ValueExists(u"large"));
  r.WriteString(u"after", u"2");
  EXPECT_EQ(entries(), (std::set<std::string>{".lock", "HKEY_CURRENT_USER.reg"}));
  EXPECT_EQ(r.ReadString(u"after"), u"2");
}

// On a full disk (no file may grow past one byte) every change of the store fails: the write
// of a value raises, the others answer false, and the store stays as it was, with no temporary
// file beside it.
TEST_F(RegistryTest, AFullDiskKeepsTheStoreAndReportsTheFailure) {
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"K\\Sub", true));
    r.WriteString(u"small", u"1");
  }
  const std::string Before = dir_.Get("HKEY_CURRENT_USER.reg");
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"K\\Sub", false));
  const struct {
    const char* Name;
    std::function<bool()> Change;  // true when the failure was reported
  } Changes[] = {
      {"WriteString",
       [&] {
         KYT_EXPECT_RAISES(r.WriteString(u"large", String(1000, u'x')), ERegistryException,
                           u"Failed to set data for 'large'");
         return true;
       }},
      {"WriteInteger",
       [&] {
         KYT_EXPECT_RAISES(r.WriteInteger(u"small", 2), ERegistryException,
                           u"Failed to set data for 'small'");
         return true;
       }},
      {"DeleteValue", [&] { return !r.DeleteValue(u"small"); }},
      {"CreateKey", [&] { return !TRegistry().OpenKey(u"New", true); }},
      {"DeleteKey", [&] { return !TRegistry().DeleteKey(u"K\\Sub"); }},
  };
  for (const auto& c : Changes) {
    SCOPED_TRACE(c.Name);
    bool Reported = false;
    {
      const test::TFileSizeLimit Full(1);
      Reported = c.Change();
    }
    EXPECT_TRUE(Reported);
    EXPECT_EQ(dir_.Get("HKEY_CURRENT_USER.reg"), Before);
    EXPECT_EQ(test::EntryNames(dir_), (std::vector<std::string>{".lock", "HKEY_CURRENT_USER.reg"}));
  }
  EXPECT_EQ(r.ReadString(u"small"), u"1");
}

// A store reached through a link (a settings folder kept elsewhere): a change replaced the link
// by a file of its own, so that the store kept elsewhere stayed as it was and the two parted.
// The file the link names takes the change, as Python's open(name, "w") writes through a link.
TEST_F(RegistryTest, AStoreReachedThroughALinkKeepsTheLink) {
  dir_.Dir("elsewhere");
  dir_.Put("elsewhere/HKEY_CURRENT_USER.reg", "KYT registry 1\nK\t\nK\tK\nV\told\tS\tkept\n");
  fs::create_symlink("elsewhere/HKEY_CURRENT_USER.reg", dir_.Path("HKEY_CURRENT_USER.reg"));
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"K", false));
  r.WriteString(u"new", u"value");
  EXPECT_TRUE(fs::is_symlink(dir_.Path("HKEY_CURRENT_USER.reg")));
  const std::string Stored = dir_.Get("elsewhere/HKEY_CURRENT_USER.reg");
  EXPECT_NE(Stored.find("V\told\tS\tkept\n"), std::string::npos) << Stored;
  EXPECT_NE(Stored.find("V\tnew\tS\tvalue\n"), std::string::npos) << Stored;
}

// A change wrote a new store with the default permissions in the old one's place, so that a
// store its user had made private (0600) became readable by everyone. It keeps its permissions
// now, however open or closed they are.
TEST_F(RegistryTest, AChangeKeepsThePermissionsOfTheStore) {
  for (const mode_t Mode : {0600, 0640, 0666}) {
    SCOPED_TRACE(Mode);
    dir_.Put("HKEY_CURRENT_USER.reg", "KYT registry 1\nK\t\nK\tK\n");
    ::chmod(dir_.Path("HKEY_CURRENT_USER.reg").c_str(), Mode);
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"K", false));
    r.WriteString(u"new", u"value");
    EXPECT_NE(dir_.Get("HKEY_CURRENT_USER.reg").find("V\tnew\tS\tvalue\n"), std::string::npos);
    struct stat St {};
    ASSERT_EQ(::stat(dir_.Path("HKEY_CURRENT_USER.reg").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, Mode);
  }
}

// Root changing a user's store made the store root's, so that its user could no longer read
// it. It keeps its owner now.
TEST_F(RegistryTest, AChangeByRootKeepsTheOwnerOfTheStore) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  dir_.Put("HKEY_CURRENT_USER.reg", "KYT registry 1\nK\t\nK\tK\n");
  ASSERT_EQ(::chown(dir_.Path("HKEY_CURRENT_USER.reg").c_str(), 65534, 65534), 0);
  TRegistry r;
  ASSERT_TRUE(r.OpenKey(u"K", false));
  r.WriteString(u"new", u"value");
  struct stat St {};
  ASSERT_EQ(::stat(dir_.Path("HKEY_CURRENT_USER.reg").c_str(), &St), 0);
  EXPECT_EQ(St.st_uid, 65534u);
  EXPECT_EQ(St.st_gid, 65534u);
}

// A store the process may not read looked empty, and the first change wrote a store holding
// that change alone over it: every other key and value was lost. Each change is refused now and
// the store stays as it was. Root reads any file, so the changes run as nobody.
TEST_F(RegistryTest, AStoreThatCannotBeReadIsNotReplaced) {
  const std::string Store = "KYT registry 1\nK\t\nK\tK\nV\told\tS\tkept\n";
  dir_.Put("HKEY_CURRENT_USER.reg", Store);
  ::chmod(dir_.Path().c_str(), 0777);
  ::chmod(dir_.Path("HKEY_CURRENT_USER.reg").c_str(), 0222);
  // The number of changes that were not refused.
  EXPECT_EQ(test::ExitCodeUnprivileged([] {
              int Done = 0;
              TRegistry r;
              Done += r.OpenKey(u"New", true);
              Done += TRegistry().CreateKey(u"Other");
              Done += TRegistry().DeleteKey(u"K");
              return Done;
            }),
            0);
  ::chmod(dir_.Path("HKEY_CURRENT_USER.reg").c_str(), 0644);
  EXPECT_EQ(dir_.Get("HKEY_CURRENT_USER.reg"), Store);
}

}  // namespace
}  // namespace kyt

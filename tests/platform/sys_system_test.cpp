#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/printer.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"
#include "platform/sys/registry.h"
#include "platform/sys/system.h"
#include "tests/support/current_dir.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;

TEST(SysEnvironment, EnvironmentAndFolders) {
  {
    const test::ScopedEnv var("KYT_SYS_TEST_VAR", "a=b");
    bool found = false;
    for (const String& e : GetEnvironmentStrings()) found = found || e == u"KYT_SYS_TEST_VAR=a=b";
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(GetSystemDirectory(), u"/usr/lib");
  EXPECT_EQ(GetWindowsDirectory(), u"/usr");
  {
    const test::ScopedEnv tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(GetTempPath(), u"/var/tmp/");
  }
  const test::ScopedEnv tmp("TMPDIR", "");
  EXPECT_EQ(GetTempPath(), u"/tmp/");
}

TEST(SysDrives, LettersFromMountTable) {
  const test::TempDir dir;
  const std::string d = dir.Path();
  std::ofstream(d + "/mounts") << "proc /proc proc rw 0 0\n"
                                  "/dev/sda1 / ext4 rw 0 0\n"
                                  "tmpfs /run tmpfs rw 0 0\n"
                                  "/dev/sdb1 /data ext4 rw 0 0\n"
                                  "/dev/sdb1 /data ext4 rw 0 0\n"  // mounted twice: one letter
                                  "server:/export /net/share nfs4 rw 0 0\n"
                                  "/dev/sr0 /media/cd\\040disk iso9660 ro 0 0\n"
                                  "/dev/sdc1 /media/stick vfat rw 0 0\n"
                                  "tmpfs /mnt/ram tmpfs rw 0 0\n";
  SetMountTableFile(Utf8ToString(d + "/mounts"));
  std::vector<TDriveInfo> drives = GetDrives();
  ASSERT_EQ(drives.size(), 6u);
  struct Expect {
    Integer drive;
    const char16_t* root;
    Integer type;
  } expect[] = {{2, u"/", 3},
                {3, u"/data", 3},
                {4, u"/net/share", 4},
                {5, u"/media/cd disk", 5},
                {6, u"/media/stick", 2},
                {7, u"/mnt/ram", 6}};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drives[i].Drive, expect[i].drive);
    EXPECT_EQ(drives[i].MountPoint, expect[i].root);
    EXPECT_EQ(GetDriveType(expect[i].drive), expect[i].type);
  }
  EXPECT_EQ(GetLogicalDrives(), 0xFCu);  // bits 2..7
  EXPECT_EQ(GetDriveType(0), 1);
  EXPECT_EQ(DriveRoot(25), u"");
  SetMountTableFile(String());
}

TEST(SysDrives, FreeSpaceOfRootWithinToleranceOfStatvfs) {
  SetMountTableFile(String());
  struct statvfs v {};
  ASSERT_EQ(::statvfs("/", &v), 0);
  double expected = static_cast<double>(v.f_bavail) * v.f_frsize;
  double got = static_cast<double>(DiskFree(2));
  EXPECT_NEAR(got, expected, 64.0 * 1024 * 1024);  // other programs write meanwhile
  EXPECT_EQ(DiskFree(25), -1);
  EXPECT_TRUE(GetLogicalDrives() & (1u << 2));
}

TEST(SysMemory, PhysicalMemoryWithinToleranceOfMeminfo) {
  std::ifstream f("/proc/meminfo");
  std::string key, unit;
  long long v = 0, total = 0, avail = 0;
  while (f >> key >> v >> unit) {
    if (key == "MemTotal:") total = v * 1024;
    if (key == "MemAvailable:") avail = v * 1024;
  }
  Int64 t = 0, a = 0;
  ASSERT_TRUE(GlobalMemoryStatus(t, a));
  EXPECT_EQ(t, total);
  EXPECT_NEAR(static_cast<double>(a), static_cast<double>(avail), 256.0 * 1024 * 1024);
}

TEST(SysMemory, HeapCountGrowsWithAllocation) {
  Int64 before = HeapBytesInUse();
  auto block = std::make_unique<char[]>(8 << 20);
  block[0] = 1;
  Int64 during = HeapBytesInUse();
  EXPECT_GE(during - before, 8 << 20);
  block.reset();
  EXPECT_LT(HeapBytesInUse(), during - (4 << 20));
}

TEST(SysAdapters, SystemListAndTestProvider) {
  std::vector<TAdapterInfo> list;
  ASSERT_EQ(GetAdapters(list), 0);
  bool lo = false;
  for (const TAdapterInfo& a : list) lo = lo || (a.Name == u"lo" && a.FriendlyName == u"Loopback");
  EXPECT_TRUE(lo);
  SetAdapterProvider([](std::vector<TAdapterInfo>& l) {
    l.push_back(TAdapterInfo{u"x0", u"Ethernet", TBytes{1, 2, 3, 4, 5, 6}});
    return 0;
  });
  ASSERT_EQ(GetAdapters(list), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, u"x0");
  SetAdapterProvider(nullptr);
  EXPECT_EQ(SysErrorMessage(ENOENT), u"No such file or directory");
}

TEST(SysSecureRandom, RangesAndSpread) {
  EXPECT_EQ(SecureRandomInt(0), 0u);
  EXPECT_EQ(SecureRandomInt(1), 0u);
  int counts[6] = {};
  for (int i = 0; i < 6000; ++i) {
    Cardinal v = SecureRandomInt(6);
    ASSERT_LT(v, 6u);
    ++counts[v];
  }
  // Each face near 1000; 700 is more than 9 standard deviations (sqrt(6000/6*5/6) = 29) away.
  for (int c : counts) EXPECT_GT(c, 700);
  double sum = 0;
  for (int i = 0; i < 4000; ++i) {
    double x = SecureRandom();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    sum += x;
  }
  EXPECT_NEAR(sum / 4000, 0.5, 0.05);  // the mean's standard deviation is 0.0046
}

TEST(SysTrash, MovesIntoFreedesktopTrashOfTestDataHome) {
  const test::TempDir dir;
  const std::string d = dir.Path();
  const test::ScopedEnv data("XDG_DATA_HOME", (d + "/data").c_str());
  EXPECT_EQ(TrashDir(), Utf8ToString(d + "/data/Trash"));
  std::ofstream(d + "/a b.txt") << "one";
  ASSERT_TRUE(MoveToTrash(Utf8ToString(d + "/a b.txt")));
  EXPECT_FALSE(fs::exists(d + "/a b.txt"));
  std::ifstream moved(d + "/data/Trash/files/a b.txt");
  std::string content;
  moved >> content;
  EXPECT_EQ(content, "one");
  std::ifstream info(d + "/data/Trash/info/a b.txt.trashinfo");
  std::string l1, l2, l3;
  std::getline(info, l1);
  std::getline(info, l2);
  std::getline(info, l3);
  EXPECT_EQ(l1, "[Trash Info]");
  EXPECT_EQ(l2, "Path=" + d + "/a%20b.txt");
  EXPECT_EQ(l3.substr(0, 13), "DeletionDate=");
  EXPECT_EQ(l3.size(), 13u + 19u);  // YYYY-MM-DDThh:mm:ss
  // A second file of the same name gets a new name in the trash.
  std::ofstream(d + "/a b.txt") << "two";
  ASSERT_TRUE(MoveToTrash(Utf8ToString(d + "/a b.txt")));
  EXPECT_TRUE(fs::exists(d + "/data/Trash/files/a b.txt.2"));
  EXPECT_TRUE(fs::exists(d + "/data/Trash/info/a b.txt.2.trashinfo"));
  EXPECT_FALSE(MoveToTrash(Utf8ToString(d + "/missing")));
}

// A data or home folder named with bytes that are not UTF-8 was spelt with U+FFFD, so that the
// trash was made in a folder of that other name and the file moved there; without a home folder
// the trash was "/.local/share/Trash", in the root. Such a variable counts as absent, and with
// no folder left there is no trash: MoveToTrash refuses and nothing moves.
TEST(SysTrash, AFolderNoStringNamesIsNoTrash) {
  const test::TempDir dir;
  const std::string BadName =
      "\xFF\xFE"
      "home";
  const std::string Bad = dir.Path(BadName), Home = dir.Path("home");
  dir.Dir(BadName);
  dir.Dir("home");
  const struct {
    const char* Data;  // XDG_DATA_HOME (nullptr: unset)
    const char* Home;  // HOME
    std::string Trash;
    bool Move;  // MoveToTrash is tried (not where the old trash was the root's)
  } cases[] = {
      {Bad.c_str(), Home.c_str(), Home + "/.local/share/Trash", false},
      {nullptr, Bad.c_str(), "", true},
      {"", nullptr, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Trash);
    const test::ScopedEnv data("XDG_DATA_HOME", c.Data);
    const test::ScopedEnv home("HOME", c.Home);
    EXPECT_EQ(TrashDir(), Utf8ToString(c.Trash));
    if (!c.Move) continue;
    dir.Put("victim", "kept");
    EXPECT_FALSE(MoveToTrash(dir.U("victim")));
    EXPECT_EQ(dir.Get("victim"), "kept");
  }
  // Nothing was made beside the two home folders and the victim.
  std::vector<std::string> Names;
  for (const auto& e : fs::directory_iterator(dir.Path())) Names.push_back(e.path().filename());
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"home", "victim",
                                             "\xFF\xFE"
                                             "home"}));
  // TMPDIR likewise: the default folder instead.
  const test::ScopedEnv tmp("TMPDIR", Bad.c_str());
  EXPECT_EQ(GetTempPath(), u"/tmp/");
}

// The registry's and the printer's folders, like the trash: a variable that names a folder with
// bytes that are not UTF-8 was spelt with U+FFFD (another folder), and without HOME the
// registry was "/.config/kyt/registry", in the root. Such a variable counts as absent; with no
// folder left there is no registry folder and a change is refused. SetPrinterOutputDir("")
// restores the default (the pages went to the root folder).
TEST(SysEnvironment, FoldersNamedWithBytesNotUtf8CountAsAbsent) {
  const std::string Bad =
      "/tmp/\xFF\xFE"
      "dir";
  const char* Good = "/good";
  const char* Unset = nullptr;
  const struct {
    const char* Routine;
    const char* First;   // KYT_REGISTRY_DIR or KYT_PRINTER_DIR
    const char* Second;  // XDG_CONFIG_HOME or TMPDIR
    const char* Home;
    const char16_t* Folder;
  } cases[] = {
      {"registry", Bad.c_str(), Good, Unset, u"/good/kyt/registry"},
      {"registry", Unset, Bad.c_str(), Good, u"/good/.config/kyt/registry"},
      {"registry", Unset, "", Bad.c_str(), u""},
      {"registry", Unset, Unset, Unset, u""},
      {"printer", Bad.c_str(), Good, Unset, u"/good"},
      {"printer", "", Bad.c_str(), Good, u"/tmp"},
  };
  SetRegistryDir(String());
  SetPrinterOutputDir(u"/somewhere");
  SetPrinterOutputDir(String());
  for (const auto& c : cases) {
    const bool Registry = std::string(c.Routine) == "registry";
    SCOPED_TRACE(std::string(c.Routine) + " " + (c.First ? c.First : "-") + " " +
                 (c.Second ? c.Second : "-") + " " + (c.Home ? c.Home : "-"));
    const test::ScopedEnv first(Registry ? "KYT_REGISTRY_DIR" : "KYT_PRINTER_DIR", c.First);
    const test::ScopedEnv second(Registry ? "XDG_CONFIG_HOME" : "TMPDIR", c.Second);
    const test::ScopedEnv home("HOME", c.Home);
    EXPECT_EQ(Registry ? RegistryDir() : PrinterOutputDir(), String(c.Folder));
  }
  // With no registry folder every root reads empty and a change is refused.
  const test::ScopedEnv first("KYT_REGISTRY_DIR", nullptr);
  const test::ScopedEnv second("XDG_CONFIG_HOME", nullptr);
  const test::ScopedEnv home("HOME", nullptr);
  ASSERT_EQ(RegistryDir(), String());  // else the write below would go into that folder
  TRegistry r;
  EXPECT_FALSE(r.KeyExists(u"Software"));
  EXPECT_FALSE(r.OpenKey(u"Software\\Kyt", true));
}

// The empty name expanded to the current folder, which went to the trash; "victim/" trashed
// the file "victim".
TEST(SysTrash, RefusesTheEmptyNameAndAFileWithATrailingSeparator) {
  const test::TempDir dir;
  const test::ScopedEnv data("XDG_DATA_HOME", dir.Path("data").c_str());
  dir.Dir("work");
  dir.Put("work/victim", "kept");
  dir.Dir("work/sub");
  const test::ScopedCurrentDir cwd(dir.U("work"));
  for (const String& name :
       {String(), dir.U("work/victim/"), dir.U("work/victim") + u"\\", String(u"victim/")}) {
    SCOPED_TRACE(StringToUtf8(name));
    EXPECT_FALSE(MoveToTrash(name));
    EXPECT_EQ(dir.Get("work/victim"), "kept");
    EXPECT_TRUE(fs::is_directory(dir.Path("work")));
    EXPECT_FALSE(fs::exists(dir.Path("data/Trash/files")) &&
                 !fs::is_empty(dir.Path("data/Trash/files")));
  }
  // A folder may be named with its separator.
  EXPECT_TRUE(MoveToTrash(dir.U("work/sub/")));
  EXPECT_TRUE(fs::is_directory(dir.Path("data/Trash/files/sub")));
}

}  // namespace
}  // namespace kyt
